/*
 * Checks the micronutrient calculation, its soil-feature query, its command-line form and its
 * printout variables against a fresh database per test. Expected rows are read from the reference
 * table vesk_naw_mikro_zalec through Rec and Way, so the tests follow whatever text that table
 * holds. Results are compared twice: the rows CalculateMicronutrients returns, and the rows it
 * left in vesk_naw_mikro_zalec2, read back by Stored. Each case runs on the same database as the
 * case before it, so the stored list must hold only the current calculation's rows.
 */
#include "calculators/micro.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "calculators/calc_command.h"
#include "common/command_output.h"
#include "common/test_db.h"
#include "store/command_line.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// The k-th recommendation row of a crop and element in the reference table.
QString Rec(const QString& crop, const QString& element, int k = 0, const char* column = "zalecenia") {
  // The column name is spliced in with arg(), and crop, element and offset are bound. ORDER BY Id
  // with OFFSET k makes k the position among that pair's rows in insertion order, so k = 1 is the
  // second recommendation.
  QSqlQuery q = Exec(QStringLiteral("SELECT %1 FROM vesk_naw_mikro_zalec WHERE gatunek_rosliny=? AND pierwiastek=? "
                                    "ORDER BY Id LIMIT 1 OFFSET ?")
                         .arg(QLatin1String(column)),
                     {crop, element, k});
  // "<brak>" marks a missing k-th row. Needed compares against it to decide whether a "lub" row
  // exists.
  return q.next() ? q.value(0).toString() : QStringLiteral("<brak>");
}
// Reads the fertilising-way column of the same k-th row that Rec reads, so Way and Rec with equal
// k always describe one row.
QString Way(const QString& crop, const QString& element, int k = 0) { return Rec(crop, element, k, "sposob_nawozenia"); }

// A needed element's rows: the first recommendation, and a second one as "lub".
QVector<MicroRow> Needed(const QString& crop, const QString& element, bool first = true) {
  // The first row carries the element, kPotrzebne, the way and the recommendation. The crop is
  // filled only when this element opens the result list. For wheat B with two reference rows this
  // gives two rows; the second has empty crop, element and decision, and its way is prefixed "lub
  // ".
  QVector<MicroRow> rows{{first ? crop : QString(), element, kPotrzebne, Way(crop, element), Rec(crop, element)}};
  if (Rec(crop, element, 1) != QLatin1String("<brak>"))
    rows << MicroRow{QString(), QString(), QString(), QStringLiteral("lub ") + Way(crop, element, 1), Rec(crop, element, 1)};
  return rows;
}
// A not-needed element gets kZbedne with empty way and recommendation; the crop again appears only
// on the first row of the list.
MicroRow NotNeeded(const QString& crop, const QString& element, bool first = true) {
  return {first ? crop : QString(), element, kZbedne, QString(), QString()};
}

// What the result list holds, in order.
QVector<MicroRow> Stored() {
  // Columns are read in the same order as MicroRow's fields, and in Id order, so the vector
  // compares directly with the expected rows.
  QSqlQuery q = Exec(QStringLiteral("SELECT gatunek_rosliny, mikroelement, nawozenie, sposob_nawozenia, zalecenia "
                                    "FROM vesk_naw_mikro_zalec2 ORDER BY Id"));
  QVector<MicroRow> rows;
  while (q.next())
    rows << MicroRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()};
  return rows;
}

// Builds one semicolon-joined line per row, with the recommendation cut to 30 characters. It
// serves only the failure messages, so long reference texts do not flood the output.
std::string Describe(const QVector<MicroRow>& rows) {
  QStringList lines;
  for (const MicroRow& r : rows)
    lines << QStringList{r.crop, r.element, r.decision, r.way, r.recommendation.left(30)}.join(QLatin1Char(';'));
  return lines.join(QLatin1Char('\n')).toStdString();
}

// The enumerators are used as the keys of MicroInputs::contents in Inputs, so their order must
// match the order contents expects.
enum Element { B, Cu, Fe, Mn, Zn };

// Defaulted fields stay empty strings, which the calculation treats as not entered. Numbers are
// passed as typed text, with decimal commas, as a user would enter them.
MicroInputs Inputs(const QString& crop, const QString& method, std::initializer_list<std::pair<Element, QString>> contents,
                   const QString& ph = {}, const QString& phosphorus = {}, const QString& corg = {},
                   const QString& category = {}, bool mo = false) {
  MicroInputs in;
  in.crop = crop;
  in.method = method;
  for (const auto& [e, text] : contents) in.contents[e] = text;
  in.ph = ph;
  in.phosphorus = phosphorus;
  in.corg = corg;
  in.category = category;
  in.molybdenum = mo;
  return in;
}

// These names must match gatunek_rosliny in the reference tables exactly, since Rec filters on
// them.
const QString kWheat = QStringLiteral("Pszenica");
const QString kBarley = QStringLiteral("Jęczmień");
const QString kMaize = QStringLiteral("Kukurydza");
const QString kBeet = QStringLiteral("Burak cukrowy");

}  // namespace

// Decisions of whole calculations: the rows written, in order, and the same rows in the table.
TEST(Micronutrients, DecisionsAndRecommendations) {
  TempDatabase db;
  struct Case {
    const char* name;
    MicroInputs in;
    QVector<MicroRow> rows;
  };
  // Built once and reused in the "Mo after the elements" case, where the Mo row is appended after
  // boron's rows.
  const QVector<MicroRow> wheatB = Needed(kWheat, QStringLiteral("B"));
  const Case cases[] = {
      // pH 6,0 lies in 5,6-6,5: threshold 0,25; boron has two recommendations.
      {"wheat B 0,05 at pH 6,0", Inputs(kWheat, kMehlich3, {{B, "0,05"}}, "6,0"), wheatB},
      // Iron under Mehlich 3 decided by no feature: category 3, threshold 200 for any category.
      {"barley Fe below 200, category 1", Inputs(kBarley, kMehlich3, {{Fe, "199,9"}}, {}, {}, {}, "1 - bardzo lekka"),
       Needed(kBarley, QStringLiteral("Fe"))},
      {"barley Fe 200, no category", Inputs(kBarley, kMehlich3, {{Fe, "200"}}), {NotNeeded(kBarley, "Fe")}},
      // P 40 lies in 0-50: threshold 2,5.
      {"content equal to the threshold", Inputs(kWheat, kMehlich3, {{Zn, "2,5"}}, {}, "40"), {NotNeeded(kWheat, "Zn")}},
      {"only Zn examined, typed with a point", Inputs(kWheat, kMehlich3, {{Zn, "2.4"}}, {}, "40"),
       Needed(kWheat, QStringLiteral("Zn"))},
      // The crop stands in the first row only.
      {"three elements not needed", Inputs(kWheat, kMehlich3, {{B, "1"}, {Cu, "5"}, {Mn, "100"}}, "6", {}, "1,5"),
       {NotNeeded(kWheat, "B"), NotNeeded(kWheat, "Cu", false), NotNeeded(kWheat, "Mn", false)}},
      {"Mo indicated up to pH 5,5", Inputs(kBeet, kMehlich3, {}, "5,0", {}, {}, {}, true),
       {{kBeet, "Mo", kPotrzebne, Way(kBeet, "Mo"), Rec(kBeet, "Mo")}}},
      {"Mo not needed above pH 5,5", Inputs(kBeet, kMehlich3, {}, "6", {}, {}, {}, true), {NotNeeded(kBeet, "Mo")}},
      {"Mo with no range for the pH", Inputs(kBeet, kMehlich3, {}, "5,505", {}, {}, {}, true), {NotNeeded(kBeet, "Mo")}},
      {"Mo after the elements", Inputs(kWheat, kMehlich3, {{B, "0,05"}}, "6", {}, {}, {}, true),
       wheatB + QVector<MicroRow>{NotNeeded(kWheat, "Mo", false)}},
      // The method table writes "Kukurydza " with a blank; maize is found under both methods.
      {"maize B under Mehlich 3", Inputs(kMaize, kMehlich3, {{B, "0,1"}}, {}, {}, {}, "3 - średnia"),
       Needed(kMaize, QStringLiteral("B"))},
      {"maize B under 1 M HCl", Inputs(kMaize, kHcl1M, {{B, "0,7"}}, {}, {}, {}, "3 - średnia"),
       {NotNeeded(kMaize, "B")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty message marks a finished calculation.
    const MicroResult r = CalculateMicronutrients(c.in);
    EXPECT_EQ(r.message, QString());
    EXPECT_EQ(r.rows, c.rows) << Describe(r.rows) << "\nexpected:\n" << Describe(c.rows);
    // No clearing happens between cases, so a match here also shows that each calculation replaces
    // the previous result list.
    EXPECT_EQ(Stored(), c.rows) << Describe(Stored());
  }
}

// A calculation that cannot go on says so once, naming the element and the field that is
// wrong; every row appended before stays.
TEST(Micronutrients, EachStopKeepsTheRowsBeforeIt) {
  TempDatabase db;
  // Boron 1 against the 0,25 threshold at pH 6 is not needed. Every case below passes boron first,
  // so this row is already written when the later element stops.
  const MicroRow wheatB = NotNeeded(kWheat, "B");  // B 1 at pH 6: threshold 0,25
  struct Case {
    const char* name;
    MicroInputs in;
    QVector<MicroRow> rows;
    const char* wrong;
  };
  const Case cases[] = {
      {"Cu needs Corg, left empty", Inputs(kWheat, kMehlich3, {{B, "1"}, {Cu, "1"}}, "6"), {wheatB},
       "Cu: pole „Zawartość Corg.” jest puste albo nie jest liczbą."},
      {"Corg between two ranges", Inputs(kWheat, kMehlich3, {{B, "1"}, {Cu, "1"}}, "6", {}, "1,005"), {wheatB},
       "Cu: wartość 1,005 pola „Zawartość Corg.” nie należy do żadnego przedziału tabeli."},
      {"a content that is not a number", Inputs(kWheat, kMehlich3, {{B, "1"}, {Cu, "dużo"}}, "6", {}, "1,5"), {wheatB},
       "Cu: zawartość „dużo” nie jest liczbą nieujemną."},
      {"a negative content", Inputs(kWheat, kMehlich3, {{B, "1"}, {Cu, "-1"}}, "6", {}, "1,5"), {wheatB},
       "Cu: zawartość „-1” nie jest liczbą nieujemną."},
      {"P that is not a number", Inputs(kWheat, kMehlich3, {{B, "0,05"}, {Zn, "1"}}, "6", "x"),
       Needed(kWheat, QStringLiteral("B")), "Zn: pole „Zawartość P - Melhlich 3” jest puste albo nie jest liczbą."},
      {"Mo without pH", Inputs(kWheat, kMehlich3, {}, {}, {}, {}, {}, true), {},
       "Mo: pole „Odczyn gleby (pH KCl)” jest puste albo nie jest liczbą."},
      {"crop missing from the method table", Inputs(QStringLiteral("Banan"), kMehlich3, {{B, "1"}}, "6"), {},
       "B: tabela nie podaje cechy gleby dla gatunku „Banan” i metody „Mehlich 3”."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows of an earlier calculation are gone either way.
    Exec(QStringLiteral("INSERT INTO vesk_naw_mikro_zalec2 (mikroelement) VALUES ('stare')"));
    const MicroResult r = CalculateMicronutrients(c.in);
    // Every stop in this table reports the same general message; what went wrong is in r.wrong.
    EXPECT_EQ(r.message, kWrongParametersMessage);
    EXPECT_EQ(r.wrong, QString::fromUtf8(c.wrong));
    // fullMessage joins the general message and the detail with one space.
    EXPECT_EQ(r.fullMessage(), kWrongParametersMessage + QLatin1Char(' ') + QString::fromUtf8(c.wrong));
    EXPECT_EQ(r.rows, c.rows) << Describe(r.rows);
    // The 'stare' row inserted above is absent in every case, so the list is emptied before any
    // element is checked, even when the stop comes at the very first element.
    EXPECT_EQ(Stored(), c.rows) << Describe(Stored());
  }
}

// A missing crop or method is refused before the result table is touched: the stale 'stare' row
// survives both calls. Only ClearMicronutrients empties the table.
TEST(Micronutrients, NoCropOrMethodTouchesNothing) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_naw_mikro_zalec2 (mikroelement) VALUES ('stare')"));
  EXPECT_EQ(CalculateMicronutrients(Inputs({}, kMehlich3, {{B, "1"}}, "6")).message, kNoCropMessage);
  EXPECT_EQ(CalculateMicronutrients(Inputs(kWheat, {}, {{B, "1"}}, "6")).message, kNoMethodMessage);
  EXPECT_EQ(Stored().size(), 1);
  ClearMicronutrients();
  EXPECT_TRUE(Stored().isEmpty());
}

// "Akceptuj": the features the entered elements need under the crop and method.
TEST(Micronutrients, NeededFeatures) {
  TempDatabase db;
  struct Case {
    const char* name;
    MicroInputs in;
    bool category, ph, phosphorus, corg;
  };
  const Case cases[] = {
      {"wheat B, Cu, Fe under Mehlich 3", Inputs(kWheat, kMehlich3, {{B, "1"}, {Cu, "1"}, {Fe, "1"}}), false, true, true,
       true},
      {"maize B under Mehlich 3", Inputs(kMaize, kMehlich3, {{B, "1"}}), true, false, false, false},
      {"maize Fe under 1 M HCl", Inputs(kMaize, kHcl1M, {{Fe, "1"}}), false, false, false, true},
      {"nothing entered", Inputs(kMaize, kHcl1M, {}), false, false, false, false},
      {"Mo alone, no method", Inputs(kBarley, {}, {}, {}, {}, {}, {}, true), false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags say which soil features the entered elements need for this crop and method. The Mo
    // case shows that pH is asked for even with no method chosen.
    const MicroFeatures f = NeededFeatures(c.in);
    EXPECT_EQ(f.message, QString());
    EXPECT_EQ(f.category, c.category);
    EXPECT_EQ(f.ph, c.ph);
    EXPECT_EQ(f.phosphorus, c.phosphorus);
    EXPECT_EQ(f.corg, c.corg);
  }
  // A missing crop is the one input that makes the query fail.
  EXPECT_EQ(NeededFeatures(Inputs({}, kMehlich3, {{B, "1"}})).message, kNoCropMessage);
}

namespace {

using CommandRun = ravelta::test::CommandOutcome;

// Prepends "micro --db <path>" so every run uses the test's database. RunCaptured returns the exit
// status and the captured stdout and stderr.
CommandRun CalcMicro(const TempDatabase& db, QStringList args) {
  return ravelta::test::RunCaptured(RunCalcCommand, QStringList{QStringLiteral("micro"), QStringLiteral("--db"), db.path()} + args);
}

}  // namespace

TEST(MicronutrientCommand, PrintsTheRowsWrittenAndStopsWithExitOne) {
  TempDatabase db;
  // Inputs use the command's key=value names. x_nr_pola is accepted but does not show in the
  // printed rows.
  const QStringList wheatB{"x_gatunek_rosliny=Pszenica", "metoda=Mehlich 3", "b=0,05", "x_odczyn=6,0", "x_nr_pola=7"};
  // Each row prints as five semicolon-separated fields. The "lub" row has empty crop, element and
  // decision fields.
  const QString expected = QStringLiteral("Pszenica;B;potrzebne;%1;%2\n;;;lub %3;%4\n")
                               .arg(Way(kWheat, "B"), Rec(kWheat, "B"), Way(kWheat, "B", 1), Rec(kWheat, "B", 1));
  CommandRun r = CalcMicro(db, wheatB);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, QString());

  // Adding Cu without Corg stops the calculation with status 1. Stdout still holds the boron rows
  // written before the stop, and stderr holds the full message.
  r = CalcMicro(db, wheatB + QStringList{"cu=1"});  // Cu needs Corg
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, kWrongParametersMessage +
                       QStringLiteral(" Cu: pole „Zawartość Corg.” jest puste albo nie jest liczbą.\n"));

  // Mo and the category by its number.
  r = CalcMicro(db, {"x_gatunek_rosliny=Kukurydza", "metoda=1 M HCl", "b=0,7", "x_kat_gleby=3", "mo=tak", "x_odczyn=6"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Kukurydza;B;zbędne;;\n;Mo;zbędne;;\n"));
}

// Values off a list, missing crop or method, and unknown keys give status 1. An unknown option
// gives status 2 with the usage text. Nothing is printed to stdout in any case; the "Banan" case
// expects the message to list the allowed crops, Kukurydza among them.
TEST(MicronutrientCommand, RefusesInputsOffTheirLists) {
  TempDatabase db;
  struct Case {
    QStringList args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"x_gatunek_rosliny=Pszenica", "b=1"}, 1, "Nie wybrano metody badań"},
      {{"metoda=Mehlich 3", "b=1"}, 1, "Brak gatunku rośliny"},
      {{"x_gatunek_rosliny=Banan", "metoda=Mehlich 3"}, 1, "Kukurydza"},
      {{"x_gatunek_rosliny=Pszenica", "metoda=Mehlich"}, 1, "wartość „Mehlich” spoza listy „metoda”"},
      {{"x_gatunek_rosliny=Pszenica", "metoda=Mehlich 3", "mo=może"}, 1, "„tak”, „nie”"},
      {{"x_gatunek_rosliny=Pszenica", "metoda=Mehlich 3", "x_kat_gleby=5"}, 1, "4 - ciężka"},
      {{"x_gatunek_rosliny=Pszenica", "se=1"}, 1, "nieznana dana"},
      {{"x_gatunek_rosliny=Pszenica", "--trace"}, 2, "Użycie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const CommandRun r = CalcMicro(db, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
  }
}

// The map keeps the inputs exactly as typed ("6,0" stays "6,0") and holds no element contents.
TEST(MicronutrientPrintout, VariablesAreTheInputsAsTyped) {
  MicroInputs in = Inputs(kWheat, kMehlich3, {{B, "0,05"}}, "6,0", "120", "1,5");
  in.category = QStringLiteral("3 - średnia");
  const QHash<QString, QString> expected{{"x_nr_dzialki", "12/3"},   {"x_nr_pola", "4"},
                                         {"x_gatunek_rosliny", kWheat}, {"x_kat_gleby", "3 - średnia"},
                                         {"x_odczyn", "6,0"},          {"x_zawartosc_P", "120"},
                                         {"x_zawartosc_corg", "1,5"}};
  EXPECT_EQ(MicroReportVariables(QStringLiteral("12/3"), QStringLiteral("4"), in), expected);
}
