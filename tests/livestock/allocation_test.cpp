/*
 * These tests drive the allocation command against a temporary database and check both what it
 * prints and what it writes. Helpers insert a farm, herd positions and field rows for 2025, then
 * run the command with or without --apply. Its output is a list of semicolon lines: kinds with
 * stock, fields with doses, leftovers, replaced N, skipped fields and a saved count. Snapshot
 * compares every affected table before and after, to show that dry runs and refusals change
 * nothing. The last test runs the solver on random problems and checks its incremental solve
 * against the full mixed-integer programme and against each constraint.
 */
#include "livestock/allocation.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <random>

#include "common/command_output.h"
#include "common/test_db.h"
#include "livestock/allocate_command.h"
#include "plan/recalc_command.h"
#include "store/database.h"
#include "store/numbers.h"

using namespace ravelta;
using ravelta::test::CommandOutcome;
using ravelta::test::RunCaptured;
using ravelta::test::TempDatabase;

namespace {

const QString kRok = QStringLiteral("2025");
const QString kRolnik = QStringLiteral("Kowalski");
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kCows6to8 = U("Bydło / Krowy mleczne 6-8 tys. l/rok");
const QString kCowsAbove8 = U("Bydło / Krowy mleczne >8 tys. l/rok");

// Every test needs this row, or the command refuses with "no such farm".
void AddFarm() { Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (?,?)"), {kRok, kRolnik}); }

// A whole-year group, fully housed, with no movements.
void AddHerd(const QString& rodzaj, const QString& system, int head) {
  // A group housed for all twelve months with no movements, so its manure depends only on kind,
  // system and head count.
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                      "okres_przebywania, stan_poczatkowy) VALUES (?,?,?,?,12,?)"),
       {kRok, kRolnik, rodzaj, system, head});
}

void AddCows(int head = 10) { AddHerd(kCows6to8, U("Płytka ściółka"), head); }

using Cols = QList<QPair<QString, QVariant>>;

// A field of the farm: percent contents, straw taken off, no previous crop or catch crop.
qint64 AddField(const QString& nr, const QString& crop, double area, double yield, const QString& soil,
                const Cols& more = {}) {
  // The defaults give a percent field with straw taken off and nothing before it, which is what
  // the worked example assumes.
  Cols cols{{"rok", kRok},          {"rolnik", kRolnik},       {"nr_dzialki", nr},   {"nr_pola", nr},
            {"gatunek_rosliny", crop}, {"powierz_uprawy", area}, {"prog_plon", yield}, {"kat_agro_gleby", soil},
            {"procent", "True"},    {"przyoranie", "False"},   {"obornik_przedplon", "False"},
            {"produkt_uboczny", "False"}};
  // Entries in more overwrite a default with the same column name and are appended otherwise. This
  // lets a case change procent or prog_plon without listing every column.
  for (const auto& c : more) {
    bool replaced = false;
    for (auto& have : cols)
      if (have.first == c.first) have.second = c.second, replaced = true;
    if (!replaced) cols << c;
  }
  QStringList names, marks;
  QVariantList values;
  for (const auto& [name, value] : cols) names << name, marks << QStringLiteral("?"), values << value;
  // Column names come from the test's own list, so only the values are bound.
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
  // Returns the highest Id, which is the row just inserted, because nothing else is written in
  // between.
  return Scalar(QStringLiteral("SELECT max(Id) FROM vesk_plan_nawoz_azot")).toLongLong();
}

qint64 Wheat(const QString& nr = QStringLiteral("1"), double area = 3, const Cols& more = {}) {
  return AddField(nr, QStringLiteral("Pszenica ozima"), area, 6, U("3 - średnia"), more);
}

QVariant FieldValue(qint64 id, const QString& column) {
  return Scalar(QStringLiteral("SELECT %1 FROM vesk_plan_nawoz_azot WHERE Id=?").arg(column), {id});
}
QString FieldText(qint64 id, const QString& column) { return FieldValue(id, column).toString(); }
double FieldNumber(qint64 id, const QString& column) { return FieldValue(id, column).toDouble(); }

// Every cell of the tables the allocation could touch, to show that nothing changed.
QStringList Snapshot() {
  // Ordering by Id keeps rows in the same order on both sides of the comparison. Every value is
  // compared as text.
  QStringList rows;
  for (const char* table : {"vesk_plan_nawoz_azot", "vesk_prod_zwierzeca", "vesk_nawozy_obrot", "vesk_gospodarstwa"}) {
    QSqlQuery q = Exec(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(QLatin1String(table)));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      rows << cells.join('|');
    }
  }
  return rows;
}

QStringList RowOf(qint64 id) {
  QSqlQuery q = Exec(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Id=?"), {id});
  QStringList cells;
  if (q.next())
    for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
  return cells;
}

// Without apply the command only prints. --apply is what lets it write to the fields.
CommandOutcome Allocate(const TempDatabase& db, bool apply = false, const QStringList& args = {}) {
  QStringList all{QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), kRolnik, QStringLiteral("--year"), kRok};
  if (apply) all << QStringLiteral("--apply");
  return RunCaptured(RunAllocateCommand, all + args);
}

// Skipping empty parts drops the final newline, so each line compares exactly.
QStringList Lines(const QString& out) { return out.split('\n', Qt::SkipEmptyParts); }

// The herd and fields of the worked example: 10 dairy cows on shallow litter; wheat, a meadow
// and field beans, each in percent and with nothing before them.
struct WorkedFarm {
  qint64 wheat, meadow, bean;
};
WorkedFarm AddWorkedFarm() {
  AddFarm();
  AddCows();
  WorkedFarm f;
  f.wheat = Wheat();
  f.meadow = AddField(QStringLiteral("2"), U("Łąki III- kośne, z. m."), 2, 40, U("11 - TUZ średnia"));
  f.bean = AddField(QStringLiteral("3"), QStringLiteral("Bobik"), 1, 3.5, U("3 - średnia"));
  return f;
}

// This is the unique optimum for the worked farm. Wheat takes 3 × 23,27 + 2 × 30,09 = 129,99 t of
// solid, leaving 0,01. It takes 3 × 16,66 = 49,98 m3 of liquid, leaving 0,02. Replaced N is 351,37
// + 159,48 = 510,85.
const QStringList kWorkedLines{
    U("Nawóz;Obornik z płytkiej ściółki;130;t;5,3;0,4"),
    U("Nawóz;Gnojówka z płytkiej ściółki;50;m3;2,8;0,7"),
    U("Pole;1;1;Pszenica ozima;3;106,2;170;23,27;16,66;169,98;81,99;351,37"),
    U("Pole;2;2;Łąki III- kośne, z. m.;2;114,3;170;30,09;0;159,48;63,79;159,48"),
    U("Pole;3;3;Bobik;1;0;170;0;0;0;0;0"),
    U("Pozostaje;Obornik z płytkiej ściółki;0,01;t"),
    U("Pozostaje;Gnojówka z płytkiej ściółki;0,02;m3"),
    U("Zastąpiony azot mineralny;510,85"),
};

}  // namespace

TEST(Allocation, WorkedExamplePrintsTheUniqueOptimumAndChangesNothing) {
  TempDatabase db;
  AddWorkedFarm();
  const QStringList before = Snapshot();
  const CommandOutcome r = Allocate(db);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.err, QString());
  EXPECT_EQ(Lines(r.out), kWorkedLines);
  // A run without --apply must leave all four tables exactly as they were.
  EXPECT_EQ(Snapshot(), before);
}

TEST(Allocation, WorkedExampleAppliedLowersTheMineralDoses) {
  TempDatabase db;
  const WorkedFarm f = AddWorkedFarm();
  // Recalculation sets the mineral doses that the applied allocation then lowers.
  RecalculateFarm(kRolnik, kRok);
  EXPECT_EQ(FieldNumber(f.wheat, "nawoz_oblicz_dawka"), 152);
  EXPECT_EQ(FieldNumber(f.meadow, "nawoz_oblicz_dawka"), 143);
  EXPECT_EQ(FieldNumber(f.bean, "nawoz_oblicz_dawka"), 30);
  const QStringList herdBefore = Snapshot().filter(kCows6to8);

  const CommandOutcome r = Allocate(db, true);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(Lines(r.out), kWorkedLines + QStringList{U("Zapisano;3")});

  // 152 − 351,37/3 ≈ 34,88 rounds to 35.
  EXPECT_EQ(FieldNumber(f.wheat, "nawoz_oblicz_dawka"), 35);
  // 23,27 × 5,3 + 16,66 × 2,8 = 169,979 kg N/ha from natural fertilisers.
  EXPECT_NEAR(FieldNumber(f.wheat, "pobr_natb_n"), 169.979, 1e-9);
  EXPECT_EQ(FieldNumber(f.meadow, "nawoz_oblicz_dawka"), 63);
  EXPECT_EQ(FieldNumber(f.bean, "nawoz_oblicz_dawka"), 30);
  // Kinds go into the entries in their order, as "Mieszane" in spring with the farm's contents
  // in the field's unit (percent here).
  EXPECT_EQ(FieldText(f.wheat, "nawoz_nat1_system"), U("Obornik z płytkiej ściółki"));
  EXPECT_EQ(FieldNumber(f.wheat, "nawoz_nat1_dawka"), 23.27);
  EXPECT_EQ(FieldText(f.wheat, "nawoz_nat1_zwierze"), QStringLiteral("Mieszane"));
  EXPECT_EQ(FieldText(f.wheat, "nawoz_nat1_termin"), QStringLiteral("wiosna"));
  // 5,3 kg/t is stored as 0,53 because the field keeps contents in percent.
  EXPECT_DOUBLE_EQ(FieldNumber(f.wheat, "nawoz_nat1_azot"), 0.53);
  EXPECT_EQ(FieldText(f.wheat, "nawoz_nat2_system"), U("Gnojówka z płytkiej ściółki"));
  EXPECT_EQ(FieldNumber(f.wheat, "nawoz_nat2_dawka"), 16.66);
  EXPECT_DOUBLE_EQ(FieldNumber(f.wheat, "nawoz_nat2_azot"), 0.28);
  // The meadow gets only solid manure, so its second entry stays empty. Beans get nothing, so even
  // the first entry is empty.
  EXPECT_EQ(FieldText(f.meadow, "nawoz_nat2_system"), QString());
  EXPECT_EQ(FieldText(f.bean, "nawoz_nat1_system"), QString());
  // The herd positions are only read.
  EXPECT_EQ(Snapshot().filter(kCows6to8), herdBefore);
}

// What the programme must do on the fields' rows, one farm per case.
TEST(Allocation, CasesOfFieldsAndKinds) {
  struct Case {
    const char* name;
    // setup returns the Id of the field that check inspects.
    std::function<qint64()> setup;  // herd and fields; returns the field the checks look at
    bool apply;
    // Each listed line must appear in the output, but other lines may appear as well.
    QStringList lines;                            // each printed exactly
    std::function<void(qint64, const QStringList&)> check;  // the field and the printed lines
  };
  const QString obornik = U("Obornik z płytkiej ściółki");
  const QString gnojowka = U("Gnojówka z płytkiej ściółki");
  const QString gnojowica = U("Gnojowica/pomiot/odchody");
  const QString boughtSolid = U("Obornik z zakupu");
  const QString boughtLiquid = U("Gnojowica/nawozy płynne z zakupu");
  // Builds the five columns of manure entry n. Entries default to spring and "Mieszane".
  auto entry = [](int n, const QString& system, double dose, double azot, const char* term = "wiosna") {
    const QString p = QStringLiteral("nawoz_nat%1_").arg(n);
    return Cols{{p + "system", system}, {p + "dawka", dose}, {p + "azot", azot}, {p + "termin", U(term)},
                {p + "zwierze", QStringLiteral("Mieszane")}};
  };
  // Returns the dose cells of the first field line with this crop. A field line has seven leading
  // cells and three trailing ones, so with k kinds it has 10 + k cells. For example, 12 cells give
  // the two doses at positions 7 and 8.
  auto dosesOf = [](const QStringList& lines, const QString& crop) {
    for (const QString& line : lines) {
      const QStringList items = line.split(';');
      if (items.value(0) == QLatin1String("Pole") && items.value(3) == crop) return items.mid(7, items.size() - 10);
    }
    return QStringList();
  };
  const Case cases[] = {
      {"a legume with a positive balance needs nothing, and its own manure entry is emptied",
       [&] {
         AddCows();
         // An own manure entry already on the legume is cleared. The printed line shows a need of
         // 0 and all doses 0.
         return AddField("1", U("Soja, nasiona"), 2, 3, U("1 - bardzo lekka"), entry(1, obornik, 10, 0.53));
       },
       true,
       {U("Pole;1;1;Soja, nasiona;2;0;170;0;0;0;0;0"), U("Zapisano;1")},
       [&](qint64 id, const QStringList&) {
         EXPECT_EQ(FieldText(id, "nawoz_nat1_system"), QString());
         EXPECT_EQ(FieldText(id, "nawoz_nat1_dawka"), QString());
       }},
      {"bought manure at exactly 170 kg N/ha leaves no limit and is not flagged",
       [&] {
         AddCows();
         // 34 t at 0,5 % is 170 kg N/ha, so the limit left is 170 − 170 = 0 and no own manure is
         // added.
         return Wheat("1", 3, entry(1, boughtSolid, 34, 0.5));
       },
       true,
       {U("Pole;1;1;Pszenica ozima;3;38,2;0;0;0;0;0;0"), U("Zapisano;1")},
       [&](qint64 id, const QStringList&) {
         EXPECT_EQ(FieldNumber(id, "pobr_natb_n"), 170);
         EXPECT_EQ(FieldText(id, "nawoz_nat1_system"), boughtSolid);
         EXPECT_EQ(FieldText(id, "nawoz_nat2_system"), QString());
       }},
      {"both entries bought: nothing, whatever the need",
       [&] {
         AddCows();
         // With both entry slots taken by bought manure there is no free entry. The field gets
         // nothing, and the limit left is 170 − 8 = 162.
         return Wheat("1", 3, entry(1, boughtSolid, 1, 0.5) + entry(2, boughtLiquid, 1, 0.3));
       },
       true,
       {U("Pole;1;1;Pszenica ozima;3;102,4;162;0;0;0;0;0"), U("Zapisano;1")},
       [&](qint64 id, const QStringList&) {
         EXPECT_EQ(FieldText(id, "nawoz_nat1_system"), boughtSolid);
         EXPECT_EQ(FieldNumber(id, "nawoz_nat1_dawka"), 1);
         EXPECT_EQ(FieldText(id, "nawoz_nat2_system"), boughtLiquid);
       }},
      {"one bought entry: at most one kind, and the bought entry stays",
       [&] {
         AddCows();
         // Only slot 1 is free, so exactly one of the two own kinds gets a dose. The bought entry
         // in slot 2 is kept with its dose and content.
         return Wheat("1", 3, entry(2, boughtLiquid, 2, 0.3));
       },
       true,
       {U("Zapisano;1")},
       [&](qint64 id, const QStringList& lines) {
         const QStringList doses = dosesOf(lines, QStringLiteral("Pszenica ozima"));
         ASSERT_EQ(doses.size(), 2);
         EXPECT_EQ(doses.count(QStringLiteral("0")), 1) << doses.join(' ').toStdString();
         EXPECT_NE(FieldText(id, "nawoz_nat1_system"), QString());
         EXPECT_EQ(FieldText(id, "nawoz_nat2_system"), boughtLiquid);
         EXPECT_EQ(FieldNumber(id, "nawoz_nat2_dawka"), 2);
         EXPECT_DOUBLE_EQ(FieldNumber(id, "nawoz_nat2_azot"), 0.3);
       }},
      {"three kinds on one field: two at most, the third left whole",
       [&] {
         AddCows();
         // A second herd adds a third kind, but a field has only two entries, so one kind must be
         // dosed at zero on the wheat.
         AddHerd(kCowsAbove8, U("Bezściółkowo"), 10);
         return Wheat("1", 3);
       },
       false,
       {},
       [&](qint64, const QStringList& lines) {
         const QStringList doses = dosesOf(lines, QStringLiteral("Pszenica ozima"));
         ASSERT_EQ(doses.size(), 3);
         EXPECT_EQ(doses.count(QStringLiteral("0")), 1) << doses.join(' ').toStdString();
         const QStringList stock = {U("Nawóz;") + obornik + U(";130;"), U("Nawóz;") + gnojowka + U(";50;"),
                                    U("Nawóz;") + gnojowica + U(";250;")};
         const QStringList left = {U("Pozostaje;") + obornik + U(";130;t"), U("Pozostaje;") + gnojowka + U(";50;m3"),
                                   U("Pozostaje;") + gnojowica + U(";250;m3")};
         for (int k = 0; k < 3; ++k) {
           EXPECT_TRUE(lines.filter(stock[k]).size() == 1) << stock[k].toStdString();
           // A kind dosed at zero on the only field must appear whole in the leftovers. A kind
           // that was used must not.
           EXPECT_EQ(lines.contains(left[k]), doses[k] == QLatin1String("0")) << left[k].toStdString();
         }
       }},
      {"an own entry in autumn is replaced by a spring one",
       [&] {
         AddCows();
         // An own entry is rewritten in spring, so the autumn term does not remain.
         return Wheat("1", 3, entry(1, gnojowka, 5, 0.28, "jesień"));
       },
       true,
       {U("Zapisano;1")},
       [&](qint64 id, const QStringList&) {
         EXPECT_EQ(FieldText(id, "nawoz_nat1_termin"), QStringLiteral("wiosna"));
         EXPECT_EQ(FieldText(id, "nawoz_nat2_termin"), QStringLiteral("wiosna"));
       }},
      {"a field in kg/t gets its contents in kg/t",
       [&] {
         AddCows();
         // The same optimum as on the worked wheat field, but the contents are written as 5,3 and
         // 2,8 kg/t instead of percent.
         return Wheat("1", 3, {{"procent", "False"}});
       },
       true,
       {U("Pole;1;1;Pszenica ozima;3;106,2;170;23,27;16,66;169,98;81,99;351,37")},
       [&](qint64 id, const QStringList&) {
         EXPECT_DOUBLE_EQ(FieldNumber(id, "nawoz_nat1_azot"), 5.3);
         EXPECT_DOUBLE_EQ(FieldNumber(id, "nawoz_nat2_azot"), 2.8);
         EXPECT_NEAR(FieldNumber(id, "pobr_natb_n"), 169.979, 1e-9);
       }},
      {"100 m3 of liquid sold comes off gnojówka and gnojowica in proportion",
       [&] {
         // Thirty cows give 390 t and 150 m3, and the second herd gives 250 m3. The 100 m3 sold is
         // a quarter of 400, taken as 37,5 and 62,5, which leaves 112,5 and 187,5.
         AddCows(30);
         AddHerd(kCowsAbove8, U("Bezściółkowo"), 10);
         Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik, sprzedaz_nawozy_plynne) VALUES (?,?,100)"),
              {kRok, kRolnik});
         return Wheat("1", 3);
       },
       false,
       {U("Nawóz;") + obornik + U(";390;t;5,3;0,4"), U("Nawóz;") + gnojowka + U(";112,5;m3;2,8;0,7"),
        U("Nawóz;") + gnojowica + U(";187,5;m3;4,6;0,6")},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh database for each case keeps one case's rows from affecting the next.
    TempDatabase db;
    AddFarm();
    const qint64 id = c.setup();
    const CommandOutcome r = Allocate(db, c.apply);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    const QStringList lines = Lines(r.out);
    for (const QString& line : c.lines) EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << r.out.toStdString();
    if (c.check) c.check(id, lines);
  }
}

// Fields that take no part are printed with their reason, left as they are, and what own
// manure they keep comes off the stock.
TEST(Allocation, SkippedFieldsKeepTheirRowsAndTheirManureComesOffTheStock) {
  // These fields are skipped for different reasons: no crop, doses entered by hand, zero area, a
  // bought entry with no term, and an unparseable yield. Only field 6 is saved.
  TempDatabase db;
  AddFarm();
  AddCows();
  const QString obornik = U("Obornik z płytkiej ściółki");
  const Cols manure{{"nawoz_nat1_system", obornik}, {"nawoz_nat1_dawka", 10}, {"nawoz_nat1_termin", "wiosna"},
                    {"nawoz_nat1_zwierze", "Mieszane"}, {"nawoz_nat1_azot", 0.53}};
  const qint64 noCrop = AddField("1", QString(), 2, 6, U("3 - średnia"), manure);
  const qint64 entered = Wheat("2", 3, manure + Cols{{"dane_wprow", "True"}, {"nawoz_oblicz_dawka", 50}});
  const qint64 noArea = Wheat("3", 0, manure);
  const qint64 noTerm = Wheat("4", 1, {{"nawoz_nat1_system", U("Obornik z zakupu")}, {"nawoz_nat1_dawka", 5}});
  const qint64 bad = Wheat("5", 1, {{"prog_plon", "abc"}});
  Wheat("6", 1);
  QList<QStringList> rows;
  for (qint64 id : {noCrop, entered, noArea, noTerm, bad}) rows << RowOf(id);

  const CommandOutcome r = Allocate(db, true);
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  const QStringList lines = Lines(r.out);
  // 130 t less 10 t/ha kept on 2 ha and on 3 ha.
  EXPECT_EQ(lines.value(0), U("Nawóz;") + obornik + U(";80;t;5,3;0,4"));
  for (const QString& line :
       {U("Pominięte;1;1;;Brak roślny uprawnej"), U("Pominięte;2;2;Pszenica ozima;Dawki wprowadzone ręcznie"),
        U("Pominięte;3;3;Pszenica ozima;Brak powierzchni pola"),
        U("Pominięte;4;4;Pszenica ozima;Brak wybranego terminu  zastosowania nawozu naturalnego."),
        U("Pominięte;5;5;Pszenica ozima;Pole nie zostało przeliczone: kolumna prog_plon: „abc” nie jest liczbą."),
        U("Zapisano;1")})
    EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << r.out.toStdString();
  int i = 0;
  // Each skipped row is unchanged in every column even though --apply was given.
  for (qint64 id : {noCrop, entered, noArea, noTerm, bad}) EXPECT_EQ(RowOf(id), rows[i++]) << id;
}

TEST(Allocation, RefusalsExitWithTheirMessageAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    QStringList args;
    int status;
    QString err;  // the first line of stderr
  };
  const QStringList year{QStringLiteral("--year"), kRok};
  // Data refusals exit with 1 and a message. Argument errors exit with 2, and their text is not
  // checked.
  const Case cases[] = {
      {"no such farm", [] {}, year, 1, U("Nie ma gospodarstwa „Kowalski” w bazie.")},
      {"no positions", [] { AddFarm(), Wheat(); }, year, 1, U("Brak pozycji produkcji zwierzęcej.")},
      {"a position that cannot be computed",
       [] {
         AddFarm(), Wheat();
         // "2,5" head cannot be a whole count, so the position cannot be computed.
         Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                             "stan_poczatkowy) VALUES (?,?,?,?,?)"),
              {kRok, kRolnik, kCows6to8, U("Płytka ściółka"), QStringLiteral("2,5")});
       },
       year,
       1,
       U("Pozycja 1 (Bydło / Krowy mleczne 6-8 tys. l/rok) nie została przeliczona: kolumna stan_poczatkowy: „2,5”: "
         "liczba sztuk musi być całkowita.")},
      {"no fields in the year", [] { AddFarm(), AddCows(); }, year, 1, U("Brak pól w roku 2025.")},
      {"no own manure to spread",
       [] { AddFarm(), AddHerd(U("Konie / Ogiery"), U("Bezściółkowo"), 2), Wheat(); },
       year,
       1,
       U("Brak nawozów naturalnych z produkcji zwierzęcej do rozdysponowania.")},
      {"everything sold",
       [] {
         AddFarm(), AddCows(), Wheat();
         // Selling 200 t and 60 m3 exceeds the 130 t and 50 m3 produced, so nothing is left to
         // allocate.
         Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik, sprzedaz_nawozy_stale, sprzedaz_nawozy_plynne) "
                             "VALUES (?,?,200,60)"),
              {kRok, kRolnik});
       },
       year,
       1,
       U("Brak nawozów naturalnych z produkcji zwierzęcej do rozdysponowania.")},
      {"no --year", [] { AddFarm(), AddCows(), Wheat(); }, {}, 2, QString()},
      {"a year of two digits", [] { AddFarm(), AddCows(), Wheat(); }, {"--year", "25"}, 2, QString()},
      {"a stray argument", [] { AddFarm(), AddCows(), Wheat(); }, year + QStringList{"pole"}, 2, QString()},
      {"an unknown option", [] { AddFarm(), AddCows(), Wheat(); }, year + QStringList{"--zapisz"}, 2, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDatabase db;
    c.setup();
    const QStringList before = Snapshot();
    const QStringList args{QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), kRolnik, QStringLiteral("--apply")};
    // --apply is always passed, so each refusal must happen before anything is written.
    const CommandOutcome r = RunCaptured(RunAllocateCommand, args + c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, QString());
    if (!c.err.isEmpty()) {
      EXPECT_EQ(r.err.split('\n').value(0), c.err);
    }
    // Every case, including argument errors, must leave all four tables unchanged.
    EXPECT_EQ(Snapshot(), before);
  }
}

// The incremental solve (binaries only where a solve broke a field's entries) reaches the
// optimum of the whole mixed-integer programme, and its doses keep every constraint.
TEST(AllocationSolver, IncrementalSolveMatchesTheFullProgramme) {
  // A fixed seed makes the 300 random farms the same on every run.
  std::mt19937 random(20251213);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  int withBinaries = 0;
  for (int farm = 0; farm < 300; ++farm) {
    SCOPED_TRACE(farm);
    AllocationProblem p;
    const int kinds = pick(1, 3);
    for (int k = 0; k < kinds; ++k) p.kinds.push_back({uniform(1, 8), uniform(0.3, 0.8), uniform(0, 400)});
    const int fields = pick(1, 6);
    for (int f = 0; f < fields; ++f)
      p.fields.push_back({uniform(0.2, 10), pick(0, 1) ? 0.7 : 0.8, pick(0, 4) ? uniform(0, 200) : 0,
                          pick(0, 4) ? uniform(0, 170) : 0, pick(0, 2)});
    const AllocationSolution incremental = SolveAllocation(p);
    // EveryField adds the entry binaries on every field from the start. This gives the reference
    // optimum for the incremental solve.
    const AllocationSolution full = SolveAllocation(p, EntriesRule::EveryField);
    ASSERT_EQ(incremental.error, QString());
    ASSERT_EQ(full.error, QString());
    // The tolerance is relative once the objective exceeds 1.
    EXPECT_NEAR(incremental.objective, full.objective, 1e-6 * std::max(1.0, full.objective));
    // More than one solve means that a broken field forced binaries in.
    if (incremental.solves > 1) ++withBinaries;

    const double tol = 1e-6;
    std::vector<double> used(kinds, 0.0);
    double objective = 0;
    // The constraints are rebuilt from the incremental doses alone: natural N within the limit,
    // effective N within the need, kinds placed within the free entries, and use within stock.
    for (int f = 0; f < fields; ++f) {
      const auto& field = p.fields[f];
      double natural = 0, effective = 0;
      int placed = 0;
      for (int k = 0; k < kinds; ++k) {
        const double x = incremental.doses[f][k];
        EXPECT_GE(x, 0);
        used[k] += field.area * x;
        natural += p.kinds[k].content * x;
        effective += p.kinds[k].spring * p.kinds[k].content * x;
        if (p.kinds[k].content * x > tol) ++placed;
      }
      // Replaced N is the area divided by the utilisation, times the effective N, as in the worked
      // farm's 3/0,7 × 81,99.
      objective += field.area / field.utilisation * effective;
      EXPECT_LE(natural, field.limit + tol);
      EXPECT_LE(effective, field.need + tol);
      EXPECT_LE(placed, field.freeEntries);
    }
    for (int k = 0; k < kinds; ++k) EXPECT_LE(used[k], p.kinds[k].stock + tol);
    EXPECT_NEAR(objective, incremental.objective, 1e-6 * std::max(1.0, objective));
  }
  // The random farms do reach the mixed-integer steps.
  EXPECT_GT(withBinaries, 10);
}
