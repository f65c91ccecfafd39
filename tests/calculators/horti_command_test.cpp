// "ravelta calc horti": the doses and units as the screen shows them, and the exit statuses of
// refused inputs.
#include <gtest/gtest.h>

#include "calculators/calc_command.h"
#include "common/command_output.h"
#include "common/test_db.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// Prepends the "horti" subcommand, so each case lists only the database option and its name=value
// inputs. RunCaptured runs RunCalcCommand and hands back its exit status together with the
// captured standard output and standard error.
test::CommandOutcome CalcHorti(const QStringList& args) {
  return test::RunCaptured(RunCalcCommand, QStringList{QStringLiteral("horti")} + args);
}

}  // namespace

// The statuses come in three kinds. 0 is a computed recommendation, 1 is an input that a check or
// the value lists refuse, and 2 is a command line that cannot be parsed, such as a "--db" with no
// file after it.
TEST(HortiCommand, PrintsTheDosesAndUnitsOrRefusesWithTheStatusOfItsKind) {
  TempDatabase db;
  // The "--db=FILE" form is put before every case's own arguments. The last case then adds a bare
  // "--db" after it, and only that bare option makes the usage error with status 2.
  const QString dbArg = QStringLiteral("--db=") + db.path();
  struct Case {
    QStringList args;
    int status;
    const char* out;  // the whole standard output
    // An empty text here means the standard error must be wholly empty; any other text need only
    // appear somewhere in it.
    const char* err;  // contained in the standard error
  };
  // A failed check still prints all eight lines, with the doses empty and the units as far as the
  // group sets them. In the third case that means "N (g/m2)" for orchards and "kg/ha" for the
  // rest. A group or input name rejected while reading the arguments prints nothing to standard
  // output at all.
  const Case cases[] = {
      {{QStringLiteral("x_kategoria=Warzywa"), QStringLiteral("x_gatunek_rosliny=Cebula"), QStringLiteral("x_fosfor=60"),
        QStringLiteral("x_potas=125"), QStringLiteral("x_magnez=70"), QStringLiteral("x_nr_pola=3")},
       0,
       "x_dawka_azotu;100 - 150\nx_dawka_fosforu;0\nx_dawka_potasu;135\nx_dawka_magnezu;0\n"
       "x_jedn_azotu;N (kg/ha)\nx_jedn_fosforu;P2O5 (kg/ha)\nx_jedn_potasu;K2O (kg/ha)\nx_jedn_magnezu;MgO (kg/ha)\n",
       ""},
      // An SOM between two classes and a soil category typed by hand: "-" for what they choose.
      {{QStringLiteral("x_kategoria=Rośliny sadownicze"), QStringLiteral("x_gatunek_rosliny=Jabłoń       -  pierwsze 2 lata"),
        QStringLiteral("x_som=1.55"), QStringLiteral("x_kat_gleby=piaszczysta"), QStringLiteral("x_fosfor=10"),
        QStringLiteral("x_potas=10"), QStringLiteral("x_magnez=10")},
       0,
       "x_dawka_azotu;-\nx_dawka_fosforu;4 - 6\nx_dawka_potasu;-\nx_dawka_magnezu;-\n"
       "x_jedn_azotu;N (g/m2)\nx_jedn_fosforu;P2O5 (g/m2)\nx_jedn_potasu;K2O (g/m2)\nx_jedn_magnezu;MgO (g/m2)\n",
       ""},
      {{QStringLiteral("x_kategoria=Rośliny sadownicze"), QStringLiteral("x_gatunek_rosliny=Jabłoń"),
        QStringLiteral("x_kat_gleby=lekka")},
       1,
       "x_dawka_azotu;\nx_dawka_fosforu;\nx_dawka_potasu;\nx_dawka_magnezu;\n"
       "x_jedn_azotu;N (g/m2)\nx_jedn_fosforu;P2O5 (kg/ha)\nx_jedn_potasu;K2O (kg/ha)\nx_jedn_magnezu;MgO (kg/ha)\n",
       "Nie wybrano SOM\n"},
      {{QStringLiteral("x_kategoria=Kwiaty"), QStringLiteral("x_gatunek_rosliny=Tulipan"), QStringLiteral("x_fosfor=1"),
        QStringLiteral("x_potas=1"), QStringLiteral("x_magnez=1")},
       1,
       "x_dawka_azotu;\nx_dawka_fosforu;\nx_dawka_potasu;\nx_dawka_magnezu;\n"
       "x_jedn_azotu;N (kg/ha)\nx_jedn_fosforu;P2O5 (kg/ha)\nx_jedn_potasu;K2O (kg/ha)\nx_jedn_magnezu;MgO (kg/ha)\n",
       "„” nie jest poprawną wartością (pole Zawartość azotu)."},
      // The group by its caption only; the table's key is not one.
      {{QStringLiteral("x_kategoria=Sady"), QStringLiteral("x_gatunek_rosliny=Jabłoń")}, 1, "",
       "ravelta calc: wartość „Sady” spoza listy „x_kategoria”\nMożliwe: „Kwiaty”, „Rośliny sadownicze”, „Warzywa”, "
       "„Szkółki ozdobne”, „Inne gatunki ozdobne”\n"},
      {{QStringLiteral("x_gatunek_rosliny=Jabłoń")}, 1, "", "wartość „” spoza listy „x_kategoria”"},
      {{QStringLiteral("x_kategoria=Kwiaty"), QStringLiteral("x_wapno=1")}, 1, "", "nieznana dana „x_wapno”"},
      {{QStringLiteral("--db")}, 2, "", "Użycie: ravelta calc horti [--db PLIK]"},
  };
  // Each case runs against the same temporary database, which is only read.
  for (const Case& c : cases) {
    const test::CommandOutcome r = CalcHorti(QStringList{dbArg} + c.args);
    // The joined arguments name the failing case in every assertion message.
    const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << what;
    // Tests for an empty C string, which chooses between the exact match and the containment
    // check.
    if (*c.err)
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << what << "\n" << r.err.toStdString();
    else
      EXPECT_EQ(r.err, QString()) << what;
  }
  // A database that is not there is not created.
  const QString missing = db.dir() + QStringLiteral("/brak.db");
  // This case uses the separate "--db PATH" form. It must fail with status 1 and name the path,
  // and the last check shows that opening the database does not create the file.
  const test::CommandOutcome r = CalcHorti({QStringLiteral("--db"), missing, QStringLiteral("x_kategoria=Kwiaty"),
                               QStringLiteral("x_gatunek_rosliny=Tulipan")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(missing));
}
