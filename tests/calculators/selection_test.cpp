/*
 * Checks the fertiliser-selection logic and its command-line form. The farm's nutrient requirement
 * is computed as dose × area summed over the fields in vesk_plan_nawoz_azot. The picks in
 * vesk_nawozy_dobor are summed as mass × content, numbered and removed, and masses are parsed from
 * text. The fertiliser list is filtered, and printed rows and printout variables are built.
 * Datasets are opened by OpenFieldList, OpenPurchaseList or OpenFertiliserList before use. They
 * must be opened again after rows are written directly with Exec to see those rows, which is why
 * the tests reopen them after AddField or UPDATE. Each test starts from its own TempDatabase.
 */
#include "calculators/selection.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "calculators/calc_command.h"
#include "common/command_output.h"
#include "common/test_db.h"
#include "farm/farms.h"
#include "reports/report_dataset.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

// The SQL in AddFarm and AddField writes the year 2025 literally, so kRok must stay "2025" for the
// helpers to agree.
const QString kRok = QStringLiteral("2025");
const QString kRolnik = QStringLiteral("Kowalski");

void AddFarm(const QString& rolnik = kRolnik) {
  // The command looks the farm up in this table; ExitCodes shows that an unknown name is refused.
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, ?)"), {rolnik});
}

// A field with its area and stored doses per ha (N, P2O5, K2O, MgO, S, CaO).
void AddField(const QString& nrPola, const QVariant& area, const QVariantList& doses, const QString& rolnik = kRolnik) {
  // doses must hold six values, N, P2O5, K2O, MgO, S and CaO, to fill the placeholders after
  // rolnik, nrPola and area. A QVariant() stores NULL.
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, powierz_uprawy, nawoz_oblicz_dawka, "
                      "oblicz_dawka_p2o5, oblicz_dawka_k20, oblicz_dawka_mgo, oblicz_dawka_so4, oblicz_dawka_cao) "
                      "VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
       QVariantList{rolnik, nrPola, area} + doses);
}

void OpenFields(Dataset& fields) {
  FieldListFilter f;
  f.rok = kRok;
  f.rolnik = kRolnik;
  // Filters the field list to kRok and kRolnik; the other farm's fields in the tests stay out of
  // the list.
  OpenFieldList(fields, f);
}

// A fertiliser of the reference table, made current in the list.
void ChooseFertiliser(Dataset& fertilisers, const QString& name) {
  // The list is opened unfiltered so that any fertiliser can be found. locate makes the named row
  // current, and AddPick copies from the current row.
  OpenFertiliserList(fertilisers, FertiliserFilter::All);
  ASSERT_TRUE(fertilisers.locate(QStringLiteral("nawoz_nazwa"), name)) << name.toStdString();
}

QStringList LineNumbers(Dataset& picks) {
  // Reopens the purchase list so that the numbers come from the stored rows, in list order, read
  // as text.
  OpenPurchaseList(picks, kRok, kRolnik);
  QStringList lps;
  for (int row = 0; row < picks.rowCount(); ++row) lps << picks.textAt(row, picks.columnIndex(QStringLiteral("lp")));
  return lps;
}

const QString kSaletra = QStringLiteral("Saletra amonowa 34");

}  // namespace

TEST(FertiliserSelection, RequirementSumsDoseTimesAreaOverTheListedFields) {
  TempDatabase db;
  Dataset fields;
  // A field list that was never opened, and an opened list with no fields, give the same message.
  EXPECT_EQ(RequirementOfFields(fields).message, kNoFieldListMessage);
  OpenFields(fields);
  EXPECT_EQ(RequirementOfFields(fields).message, kNoFieldListMessage);

  AddField(QStringLiteral("1"), 2.0, {100, 50, 0.25, QVariant(), 10, 1000});
  AddField(QStringLiteral("2"), 3.5, {80, QVariant(), 0.5, 3, QVariant(), 0});
  // A NULL area counts as 0, so this field's large doses add nothing.
  AddField(QStringLiteral("3"), QVariant(), {500, 500, 500, 500, 500, 500});  // no area: counts 0
  AddField(QStringLiteral("4"), 9, {1, 1, 1, 1, 1, 1}, QStringLiteral("Nowak"));  // another farm
  OpenFields(fields);
  const Requirement r = RequirementOfFields(fields);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // N 2 × 100 + 3,5 × 80; K2O 0,5 + 1,75 = 2,25 -> 2; MgO 10,5 -> 10 (halves to even);
  // CaO 1000 t/ha on 2 ha is 2 000 000 kg.
  const std::array<double, kSelNutrientCount> expected{480, 100, 2, 10, 20, 2000000};
  EXPECT_EQ(r.kg, expected);

  // A field whose stored area cannot be used stops the sum and is named.
  Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET powierz_uprawy=-1 WHERE nr_pola='2'"));
  OpenFields(fields);
  EXPECT_TRUE(RequirementOfFields(fields).message.contains(QStringLiteral("pole „2”, kolumna powierz_uprawy")))
      << RequirementOfFields(fields).message.toStdString();
}

TEST(FertiliserSelection, PicksSupplyMassTimesContent) {
  TempDatabase db;
  Dataset fertilisers, picks;
  OpenPurchaseList(picks, kRok, kRolnik);
  PickSums sums = SumPicks(kRok, kRolnik);
  // With no picks, every sum is empty, not zero.
  for (const auto& kg : sums.kg) EXPECT_FALSE(kg.has_value());  // no picks: empty sums

  ChooseFertiliser(fertilisers, kSaletra);  // N 34 %, nothing else
  AddPick(picks, fertilisers, 100, kRok, kRolnik);
  sums = SumPicks(kRok, kRolnik);
  // 100 kg × 34 % N = 34 kg N. Saletra has no P2O5, so that sum stays empty.
  EXPECT_EQ(sums.kg[kSelN], 34);
  EXPECT_FALSE(sums.kg[kSelP2O5].has_value());
  EXPECT_EQ(picks.text(QStringLiteral("nawoz_nazwa")), kSaletra);
  EXPECT_EQ(picks.text(QStringLiteral("rolnik")), kRolnik);

  // A pick without a mass adds nothing; the picks of another year or farm are not summed.
  AddPick(picks, fertilisers, QVariant(), kRok, kRolnik);
  AddPick(picks, fertilisers, 1000, QStringLiteral("2026"), kRolnik);
  AddPick(picks, fertilisers, 1000, kRok, QStringLiteral("Nowak"));
  sums = SumPicks(kRok, kRolnik);
  // Still 34: the mass-less pick adds nothing, and the 2026 and Nowak picks are filtered out by
  // year and farm.
  EXPECT_EQ(sums.kg[kSelN], 34);
  EXPECT_EQ(sums.message, QString());

  // An own fertiliser with a hand-edited content that is not a number is refused, named.
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_dobor (lp, rok, rolnik, Ilosc, fosfor) VALUES (9, 2025, ?, 10, 'dużo')"),
       {kRolnik});
  sums = SumPicks(kRok, kRolnik);
  EXPECT_TRUE(sums.message.contains(QStringLiteral("Lp. 9, kolumna fosfor"))) << sums.message.toStdString();
  // A bad content in one pick empties the N sum too, although the Saletra picks are valid.
  EXPECT_FALSE(sums.kg[kSelN].has_value());
}

TEST(FertiliserSelection, LineNumbersFollowThePicksListedAndMayRepeat) {
  TempDatabase db;
  Dataset fertilisers, picks;
  ChooseFertiliser(fertilisers, kSaletra);
  OpenPurchaseList(picks, kRok, kRolnik);
  // The three picks get lp 1 to 3. The own pick gets lp 4 and stays in editing until post() stores
  // it.
  for (int i = 0; i < 3; ++i) AddPick(picks, fertilisers, 100, kRok, kRolnik);
  AddOwnPick(picks, 5, kRok, kRolnik);
  EXPECT_TRUE(picks.isEditing());  // for its name and contents
  picks.post();
  EXPECT_EQ(LineNumbers(picks), QStringList({"1", "2", "3", "4"}));
  picks.setCurrentRow(1);
  picks.remove();
  // Removing the second pick (lp 2) leaves three. The new pick gets 4, the count of listed picks
  // plus one, so 4 appears twice.
  AddPick(picks, fertilisers, 100, kRok, kRolnik);
  EXPECT_EQ(LineNumbers(picks), QStringList({"1", "3", "4", "4"}));
  EXPECT_EQ(picks.currentRow(), 3);  // the list opens on the last pick

  // Removes the stored rows as well as the listed ones; the row count of the table shows it.
  RemoveAllPicks(picks);
  EXPECT_TRUE(picks.isEmpty());
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_dobor")), 0);
}

TEST(FertiliserSelection, MassIsWholeKilograms) {
  struct Case {
    const char* text;
    QVariant stored;
    const char* why;
  };
  // Surrounding blanks are trimmed. "100,0" is accepted as whole. An empty text gives an empty
  // QVariant, meaning no mass. A fraction, a word or "1e12" gets the whole-kilograms message; a
  // negative value gets its own message.
  const Case cases[] = {
      {"100", qlonglong(100), ""},   {" 2500 ", qlonglong(2500), ""}, {"", QVariant(), ""},
      {"100,0", qlonglong(100), ""}, {"100,5", {}, "Masa musi być liczbą całkowitą kg."},
      {"sto", {}, "Masa musi być liczbą całkowitą kg."}, {"1e12", {}, "Masa musi być liczbą całkowitą kg."},
      {"-5", {}, "Masa nie może być ujemna."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString why;
    const std::optional<QVariant> mass = MassOfText(QString::fromUtf8(c.text), &why);
    EXPECT_EQ(why, QString::fromUtf8(c.why));
    // A successful parse always has a value, and why stays empty; a refusal returns no value.
    if (why.isEmpty()) {
      ASSERT_TRUE(mass.has_value());
      EXPECT_EQ(*mass, c.stored);
    } else {
      EXPECT_FALSE(mass.has_value());
    }
  }
}

TEST(FertiliserSelection, FiltersListFertilisersWithSulphurOrCalcium) {
  TempDatabase db;
  Dataset fertilisers;
  OpenFertiliserList(fertilisers, FertiliserFilter::All);
  const int all = fertilisers.rowCount();
  EXPECT_EQ(all, RowCount(QStringLiteral("vesk_nawozy")));
  for (const auto& [filter, column] : {std::pair{FertiliserFilter::Sulphur, "siarka"}, {FertiliserFilter::Calcium, "wapn"}}) {
    SCOPED_TRACE(column);
    OpenFertiliserList(fertilisers, filter);
    EXPECT_GT(fertilisers.rowCount(), 0);
    // Each filter must drop some rows but not all, and every row it keeps has a positive amount in
    // its column.
    EXPECT_LT(fertilisers.rowCount(), all);
    for (int row = 0; row < fertilisers.rowCount(); ++row)
      EXPECT_GT(fertilisers.valueAt(row, fertilisers.columnIndex(QLatin1String(column))).toDouble(), 0);
  }
}

TEST(FertiliserSelection, PrintedRowsCarryTheKilogramsOfEachNutrient) {
  TempDatabase db;
  Dataset fertilisers, picks;
  ChooseFertiliser(fertilisers, kSaletra);
  AddPick(picks, fertilisers, 250, kRok, kRolnik);
  AddOwnPick(picks, QVariant(), kRok, kRolnik);
  picks.post();
  // Printed values are text. Saletra's 250 kg × 34 % gives azot_kg "85". A NULL content prints
  // empty, and the own pick with no mass prints an empty N amount.
  const auto rows = PurchaseReportRows(picks);
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->value(0, QStringLiteral("nawoz_nazwa")), kSaletra);
  EXPECT_EQ(rows->value(0, QStringLiteral("azot_kg")), QStringLiteral("85"));
  EXPECT_EQ(rows->value(0, QStringLiteral("fosfor_kg")), QString());
  EXPECT_EQ(rows->value(1, QStringLiteral("lp")), QStringLiteral("2"));
  EXPECT_EQ(rows->value(1, QStringLiteral("azot_kg")), QString());
}

namespace {

using CommandRun = ravelta::test::CommandOutcome;

CommandRun CalcSelection(const QStringList& args) {
  // Unlike the micro command, --db is not added here, so each case passes its own database path.
  return ravelta::test::RunCaptured(RunCalcCommand, QStringList{QStringLiteral("selection")} + args);
}

}  // namespace

TEST(FertiliserSelectionCommand, PrintsRequirementAndSums) {
  TempDatabase db;
  AddFarm();
  AddField(QStringLiteral("1"), 2.0, {100, 50, 0, 0, 10, 0});
  AddField(QStringLiteral("2"), 3.5, {80, 0, 0, 0, 0, 0});
  Dataset fertilisers, picks;
  ChooseFertiliser(fertilisers, kSaletra);
  AddPick(picks, fertilisers, 100, kRok, kRolnik);
  AddPick(picks, fertilisers, 15, kRok, kRolnik);
  const QStringList farm{"--db", db.path(), "--farm", kRolnik, "--year", kRok};
  CommandRun r = CalcSelection(farm);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // Requirement: N 2 × 100 + 3,5 × 80 = 480, P2O5 2 × 50 = 100, S 2 × 10 = 20. N sum (100 + 15) ×
  // 34 % = 39,1, printed with a decimal comma. Nutrients no pick supplies print empty.
  EXPECT_EQ(r.out, QStringLiteral("zapotrzebowanie_n;480\nzapotrzebowanie_p2o5;100\nzapotrzebowanie_k2o;0\n"
                                  "zapotrzebowanie_mgo;0\nzapotrzebowanie_s;20\nzapotrzebowanie_cao;0\n"
                                  "suma_n;39,1\nsuma_p2o5;\nsuma_k2o;\nsuma_mgo;\nsuma_s;\nsuma_cao;\n"));

  // A year without fields needs nothing: a zero requirement, the sums of that year.
  r = CalcSelection({"--db", db.path(), "--farm", kRolnik, "--year", "2030"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("zapotrzebowanie_n;0\nzapotrzebowanie_p2o5;0\nzapotrzebowanie_k2o;0\n"
                                  "zapotrzebowanie_mgo;0\nzapotrzebowanie_s;0\nzapotrzebowanie_cao;0\n"
                                  "suma_n;\nsuma_p2o5;\nsuma_k2o;\nsuma_mgo;\nsuma_s;\nsuma_cao;\n"));
  EXPECT_EQ(r.err, QString());

  // Lime in kilograms of CaO, as the sums of the picks count it.
  AddField(QStringLiteral("3"), 2.0, {0, 0, 0, 0, 0, 4.5});
  r = CalcSelection(farm);
  // 2 ha × 4,5 t CaO/ha = 9 t, printed as 9000 kg.
  EXPECT_TRUE(r.out.contains(QStringLiteral("zapotrzebowanie_cao;9000\n"))) << r.out.toStdString();
}

TEST(FertiliserSelectionCommand, ExitCodes) {
  TempDatabase db;
  AddFarm();
  struct Case {
    QStringList args;
    int status;
    const char* says;
  };
  // Missing or badly formed --farm and --year, an unknown farm and a database path that does not
  // exist give status 1. The --trace option or a stray key=value argument gives status 2 with the
  // usage text.
  const Case cases[] = {
      {{"--db", db.path(), "--year", "2025"}, 1, "--farm"},
      {{"--db", db.path(), "--farm", "Kowalski"}, 1, "--year"},
      {{"--db", db.path(), "--farm", "Kowalski", "--year", "25"}, 1, "cztery cyfry"},
      {{"--db", db.path(), "--farm", "Nikt", "--year", "2025"}, 1, "Nie ma gospodarstwa „Nikt”"},
      {{"--db", db.path() + ".brak", "--farm", "Kowalski", "--year", "2025"}, 1, ".brak"},
      {{"--db", db.path(), "--farm", "Kowalski", "--year", "2025", "--trace"}, 2, "Użycie"},
      {{"--db", db.path(), "--farm", "Kowalski", "--year", "2025", "n=1"}, 2, "Użycie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const CommandRun r = CalcSelection(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
  }
}

// The plan keeps lime in t CaO/ha, the other doses in kg/ha; the requirement is kilograms of
// each, so lime is bought in the same unit as the fertilisers that supply it.
TEST(FertiliserSelection, LimeRequirementIsKilogramsOfCaO) {
  TempDatabase db;
  AddField(QStringLiteral("1"), 2.0, {0, 0, 0, 0, 0, 4.5});
  AddField(QStringLiteral("2"), 3.5, {0, 0, 0, 0, 0, 4.5});
  const Requirement r = RequirementOfFarm(kRok, kRolnik);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // (2 + 3,5) ha × 4,5 t/ha = 24,75 t = 24750 kg CaO.
  EXPECT_EQ(r.kg[kSelCaO], 24750);
  EXPECT_EQ(r.kg[kSelN], 0);
}

// The farm's requirement is every field of the farm in the working year, whatever a list on
// a screen shows; the fields of other farms and years are not in it.
TEST(FertiliserSelection, FarmRequirementTakesEveryFieldOfTheFarmAndYear) {
  TempDatabase db;
  AddField(QStringLiteral("1"), 2.0, {100, 0, 0, 0, 0, 0});
  AddField(QStringLiteral("2"), 3.5, {80, 0, 0, 0, 0, 0});
  AddField(QStringLiteral("3"), 9, {1000, 0, 0, 0, 0, 0}, QStringLiteral("Nowak"));
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, powierz_uprawy, nawoz_oblicz_dawka) "
                      "VALUES (2024, ?, '1', 10, 1000)"),
       {kRolnik});
  Requirement r = RequirementOfFarm(kRok, kRolnik);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.kg[kSelN], 480);
  // Only Kowalski's two 2025 fields count: 2 × 100 + 3,5 × 80 = 480. Nowak's field and the 2024
  // row are left out.
  EXPECT_EQ(r.fieldCount, 2);
  EXPECT_EQ(RequirementHeading(kRok, kRolnik),
            QStringLiteral("Zapotrzebowanie gospodarstwa „Kowalski” — wszystkie pola roku 2025"));

  // A year without fields needs nothing.
  r = RequirementOfFarm(QStringLiteral("2030"), kRolnik);
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.fieldCount, 0);
  // A year with no fields is not an error; every kilogram figure is zero.
  EXPECT_EQ(r.kg, (std::array<double, kSelNutrientCount>{}));
}

// Dose × area summed as the decimals they are, then rounded once: 11 472,5 is a half and goes
// to the even 11 472 (summed in binary it is a hair above the half and would give 11 473).
TEST(FertiliserSelection, RequirementSumsDecimalsExactlyAndRoundsOnce) {
  TempDatabase db;
  const double areas[] = {18.16, 18.94, 5.48, 1.9};
  const double doses[] = {284.1, 245.5, 282.3, 61.3};
  // N and P2O5 get the same doses. The products 5159,256 + 4649,77 + 1547,004 + 116,47 sum to
  // exactly 11472,5.
  for (int i = 0; i < 4; ++i) AddField(QString::number(i + 1), areas[i], {doses[i], doses[i], 0, 0, 0, 0});
  // Field 4 gains 1,9 × 0,0001 = 0,00019 kg of P2O5, enough to lift P2O5 above the half while N
  // stays on it.
  Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET oblicz_dawka_p2o5=oblicz_dawka_p2o5+0.0001 WHERE nr_pola='4'"));
  const Requirement r = RequirementOfFarm(kRok, kRolnik);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.kg[kSelN], 11472);
  EXPECT_EQ(r.kg[kSelP2O5], 11473);  // just above the half
}

TEST(FertiliserSelection, PrintoutVariablesAreTheRequirementAndTheSums) {
  Requirement r;
  // The array order follows the kSel indexes: N, P2O5, K2O, MgO, S, CaO.
  r.kg = {480, 100, 0, 0, 20, 24750};
  PickSums sums;
  sums.kg[kSelN] = 39.1;
  const QHash<QString, QString> v = SelectionReportVariables(r, sums);
  EXPECT_EQ(v.value(QStringLiteral("x_zapotrzebowanie_n")), QStringLiteral("480"));
  EXPECT_EQ(v.value(QStringLiteral("x_zapotrzebowanie_cao")), QStringLiteral("24750"));
  EXPECT_EQ(v.value(QStringLiteral("x_suma_n")), QStringLiteral("39,1"));
  EXPECT_EQ(v.value(QStringLiteral("x_suma_p2o5")), QString());
  // One requirement variable and one sum variable per nutrient, 12 in all.
  EXPECT_EQ(v.size(), 2 * kSelNutrientCount);

  // A requirement carrying a message prints its figures empty.
  r.message = QStringLiteral("Nie obliczono zapotrzebowania");  // what was not computed prints empty
  EXPECT_EQ(SelectionReportVariables(r, sums).value(QStringLiteral("x_zapotrzebowanie_n")), QString());
}
