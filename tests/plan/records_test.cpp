// The fertiliser register without a screen: the dose arithmetic, the list and its filters,
// the plot sums, the copy to many plots, the check against the plan, the command and the
// two printouts.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "common/command_output.h"
#include "common/test_db.h"
#include "livestock/herd.h"
#include "plan/records.h"
#include "plan/records_command.h"
#include "plan/report_command.h"
#include "reports/report.h"
#include "store/checked_number.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"

using namespace ravelta;
using ravelta::test::PdfText;
using ravelta::test::TempDatabase;

namespace {

const QString kSaletra = QStringLiteral("Saletra amonowa 34");  // 34 % N in the reference table

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    // Members are built before SetUp runs, so `db` already exists and `farmManureN` already holds
    // 0.5 when it is bound here; the other purchase contents are fixed: bought manure P 0.2,
    // bought slurry N 0.4, another bought fertiliser N 0.3.
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik, obornik_zakup_azot, obornik_zakup_fosfor, "
                        "gnoj_zakup_azot, inny_zakup_azot) VALUES (2025, 'Kowalski', ?, 0.2, 0.4, 0.3)"),
         {farmManureN});
  }
  // A field of the plan; `procent` "True": bought-in contents in %, "False": in kg/t.
  static void AddField(const QString& dzialka, const QString& pole, const QString& procent,
                       const QVariant& planned = {}, const QVariant& maximum = {}) {
    // Every field is 2.5 ha of winter wheat in 2025 for the fixture farm; an omitted `planned` or
    // `maximum` stays an invalid QVariant, which the plan check below expects to read as a field
    // without a plan.
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, "
                        "powierz_uprawy, procent, nawoz_oblicz_dawka, nawoz_oblicz_dawka_m) "
                        "VALUES (2025, 'Kowalski', ?, ?, 'Pszenica ozima', 2.5, ?, ?, ?)"),
         {dzialka, pole, procent, planned, maximum});
  }
  // A record; returns its Id.
  static qint64 AddRecord(const QVariantMap& v) {
    // The defaults give a dated 2025 record of the fixture farm on plot dz-1, field 1, with 2.5 ha
    // of crop, so a test names only the columns it cares about.
    const QVariantMap defaults{{"rok_zbioru", 2025},        {"rolnik", "Kowalski"},  {"data", "2025-04-01"},
                               {"nr_dzialki", "dz-1"},      {"nr_pola", "1"},        {"rodzaj_uprawy", "Pszenica ozima"},
                               {"powierz_uprawy", 2.5}};
    QVariantMap all = defaults;
    // An override replaces its default, and a key set to an empty QVariant stays in the map, so
    // the column is written as NULL rather than left at its default (the undated and yearless
    // records rely on this).
    for (auto it = v.begin(); it != v.end(); ++it) all[it.key()] = it.value();
    QStringList names, marks;
    QVariantList values;
    // Names, placeholders and values come from one pass over the same map, so each `?` lines up
    // with its own column.
    for (auto it = all.begin(); it != all.end(); ++it) {
      names << it.key();
      marks << QStringLiteral("?");
      values << it.value();
    }
    Exec(QStringLiteral("INSERT INTO vesk_ewidencja (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
    // The newest record is taken as the highest Id, which holds because each insert here is
    // followed at once by this query.
    return Scalar(QStringLiteral("SELECT max(Id) FROM vesk_ewidencja")).toLongLong();
  }
  static QVariant Stored(qint64 id, const QString& column) {
    // The column name is pasted into the SQL text, so only column names from the tests go here;
    // the Id is bound.
    return Scalar(QStringLiteral("SELECT %1 FROM vesk_ewidencja WHERE Id=?").arg(column), {id});
  }
  // "Oblicz" of one record, as the screen runs it on the current row.
  static void Calculate(qint64 id) {
    // A one-row dataset of this record stands in for the screen's current row; the results are
    // read back with Stored, so every check depends on CalculateRecord writing them to the table.
    Dataset ds;
    ds.setSql(QStringLiteral("SELECT * FROM vesk_ewidencja WHERE Id=?"), {id});
    ds.open();
    RecordLookups lookups;
    CalculateRecord(ds, lookups);
  }
  static QSet<qint64> Listed(const RecordFilter& f) {
    // Only the set of Ids is kept, so a case passes whatever order the filter's sort gives.
    Dataset ds;
    OpenRecordList(ds, f);
    QSet<qint64> ids;
    for (int r = 0; r < ds.rowCount(); ++r) ids << ds.valueAt(r, ds.columnIndex(QStringLiteral("Id"))).toLongLong();
    return ids;
  }

  TempDatabase db;
  double farmManureN = 0.5;
};

TEST_F(Records, ObliczComputesTheDosesOfEachKindOfFertiliser) {
  AddField("dz-pct", "1", "True");
  AddField("dz-kgt", "2", "False");
  struct Case {
    const char* what;
    QVariantMap record;
    // `n` and `perPlot` are the N dose per hectare and for the plot; an invalid `fosfor` skips the
    // P check for that case.
    QVariant n, perPlot, fosfor;  // expected; an invalid fosfor: not checked
  };
  // Worked numbers: 150 kg/ha × 34 % = 51 kg N/ha, × 2.5 ha fertilised = 127.5 (the 4 ha crop area
  // is not used); with no fertilised area, or 0, the 2.5 ha plot area gives the same 127.5;
  // without an amount the given 80 becomes 0; an unknown fertiliser keeps N 40 and P 7, 40 × 2.5 =
  // 100; bought manure 0.5 % × 30000 = 150 N and 0.2 % × 30000 = 60 P, slurry 0.4 % × 10000 = 40,
  // and the other bought fertiliser 0.3 % × 10000 = 30 even on a kg/t field.
  const Case cases[] = {
      {"34 % N at 150 kg/ha on 2,5 ha fertilised",
       {{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}, {"powierz_zastos", 2.5}, {"powierz_uprawy", 4}}, 51, 127.5, 0},
      {"no fertilised area: the plot area", {{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}}, 51, 127.5, {}},
      {"fertilised area 0: the plot area",
       {{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}, {"powierz_zastos", 0}}, 51, 127.5, {}},
      {"a mineral fertiliser without an amount", {{"rodzaj_nawozu", kSaletra}, {"dawka_nawozu_ha", 80}}, 0, 0, 0},
      {"a typed fertiliser keeps its N and its other doses",
       {{"rodzaj_nawozu", "Nawóz od sąsiada"}, {"nawoz_ilosc", 300}, {"dawka_nawozu_ha", 40}, {"dawka_fosfor", 7}}, 40, 100, 7},
      {"bought manure, the field's unit %: 0,5 % at 30 000 kg/ha",
       {{"rodzaj_nawozu", "Obornik z zakupu"}, {"nr_dzialki", "dz-pct"}, {"nawoz_ilosc", 30000}}, 150, 375, 60},
      {"bought slurry, the field's unit %", {{"rodzaj_nawozu", "Gnojowica/gnojówka z zakupu"}, {"nr_dzialki", "dz-pct"},
                                             {"nawoz_ilosc", 10000}}, 40, 100, 0},
      {"another bought fertiliser: always %", {{"rodzaj_nawozu", "Inny nawóz z zakupu"}, {"nr_dzialki", "dz-kgt"},
                                               {"nr_pola", "2"}, {"nawoz_ilosc", 10000}}, 30, 75, {}},
  };
  // The two fields are added once, before the loop; each case adds its own record, so the cases do
  // not disturb one another.
  for (const Case& c : cases) {
    const qint64 id = AddRecord(c.record);
    Calculate(id);
    EXPECT_EQ(Stored(id, "dawka_nawozu_ha").toDouble(), c.n.toDouble()) << c.what;
    EXPECT_EQ(Stored(id, "dawka_nawozu_pow").toDouble(), c.perPlot.toDouble()) << c.what;
    if (c.fosfor.isValid()) {
      EXPECT_EQ(Stored(id, "dawka_fosfor").toDouble(), c.fosfor.toDouble()) << c.what;
    }
  }
}

TEST_F(Records, BoughtManureInKgPerTonneGivesTheSameDoseAndFollowsTheRecordsOwnField) {
  // In kg/t the manure holds 5 kg N per tonne; 30000 kg/ha is 30 t, 30 × 5 = 150 kg N/ha, the same
  // dose as 0.5 % in the test above.
  Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET obornik_zakup_azot=5"));
  AddField("dz-kgt", "2", "False");
  // Read in this field's % unit, 5 would become 5 % × 30000 = 1500, so a dose of 150 shows the
  // record's own field dz-kgt was the one used.
  AddField("dz-pct", "1", "True");  // another field of the farm in %: not the record's
  const qint64 own = AddRecord({{"rodzaj_nawozu", "Obornik z zakupu"}, {"nr_dzialki", "dz-kgt"}, {"nr_pola", "2"},
                                {"nawoz_ilosc", 30000}});
  Calculate(own);
  EXPECT_EQ(Stored(own, "dawka_nawozu_ha").toDouble(), 150);
}

// A farm that keeps the unit of its purchase contents is read in that unit, whichever field
// (or none) the record names: 0,5 % N stays 0,5 % on a field kept in kg/t.
TEST_F(Records, BoughtManureIsReadInTheUnitTheFarmKeepsItsContentsIn) {
  // With the farm's unit set to %, 0.5 % × 30000 = 150 both on the kg/t field and on a plot no
  // field knows, which the parcel test below otherwise refuses.
  Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET obornik_zakup_azot=0.5, zakup_procent='True'"));
  AddField("dz-kgt", "2", "False");
  for (const char* dzialka : {"dz-kgt", "nieznana"}) {
    const qint64 id = AddRecord({{"rodzaj_nawozu", "Obornik z zakupu"}, {"nr_dzialki", dzialka}, {"nawoz_ilosc", 30000}});
    Calculate(id);
    EXPECT_EQ(Stored(id, "dawka_nawozu_ha").toDouble(), 150) << dzialka;
  }
  // Switching the farm's unit to kg/t with 5 kg/t gives 5 × 30 t = 150 again.
  Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET obornik_zakup_azot=5, zakup_procent='False'"));
  const qint64 kgPerTonne = AddRecord({{"rodzaj_nawozu", "Obornik z zakupu"}, {"nr_dzialki", "dz-kgt"}, {"nawoz_ilosc", 30000}});
  Calculate(kgPerTonne);
  EXPECT_EQ(Stored(kgPerTonne, "dawka_nawozu_ha").toDouble(), 150);
}

// The unit of the purchase contents is the record's field's: the field is found by its number,
// else by its parcels however they are typed; a record of no field is refused, not guessed.
TEST_F(Records, BoughtManureFindsItsFieldByNumberOrByParcelsTypedAnyWay) {
  // Field 7 is kept in %, so a record matched to it gives 0.5 % × 30000 = 150 kg N/ha; field 8
  // exists only so that a kg/t field is also present.
  AddField("112/1,113", "7", "True");  // 0,5 % N
  AddField("200", "8", "False");
  struct Case {
    const char* dzialka;
    const char* pole;
    double n;  // 0: refused
  } cases[] = {
      {"112/1,113", "", 150}, {"112/1, 113", "", 150}, {"113, 112/1", "", 150}, {" 113 ,112/1 ", "", 150},
      {"inna działka", "7", 150},  // the field number decides
      {"", "", 0},                {"113", "", 0},        {"112/1,113,114", "", 0}, {"999", "99", 0},
  };
  for (const Case& c : cases) {
    const qint64 id = AddRecord(
        {{"rodzaj_nawozu", "Obornik z zakupu"}, {"nr_dzialki", c.dzialka}, {"nr_pola", c.pole}, {"nawoz_ilosc", 30000}});
    // A refusal arrives as a RefusedNumber thrown out of Calculate; the loop catches it and goes
    // on with the next case.
    try {
      Calculate(id);
      EXPECT_EQ(Stored(id, "dawka_nawozu_ha").toDouble(), c.n) << c.dzialka << " / " << c.pole;
    } catch (const RefusedNumber& refused) {
      EXPECT_EQ(c.n, 0) << c.dzialka << " / " << c.pole << ": " << refused.reason.toStdString();
      EXPECT_TRUE(refused.reason.contains(QStringLiteral("nie pasuje do żadnego pola"))) << refused.reason.toStdString();
      // The refused record's dose stays NULL, so nothing is stored for it.
      EXPECT_TRUE(Stored(id, "dawka_nawozu_ha").isNull()) << c.dzialka;
    }
  }
}

TEST_F(Records, OwnManureTakesTheLivestockContentsAndLeavesTheLivestockRowsAsTheyWere) {
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                      "okres_przebywania) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', "
                      "'Płytka ściółka', 20, 12)"));
  // One herd position: 20 dairy cows kept all year on shallow litter.
  double expected = 0;
  {
    Transaction scratch;  // the contents as the livestock list computes them, not kept
    // The expected dose is the herd list's manure N content scaled by the 20000 kg/ha spread
    // divided by 1000, as per tonne; the transaction is scoped to this block so it has ended
    // before the record is calculated.
    expected = RunHerdList(QStringLiteral("2025"), QStringLiteral("Kowalski")).totals.staleZawartosc.n * 20000 / 1000;
  }
  // Without this guard, a herd list that yields no contents would let 0 == 0 pass.
  ASSERT_GT(expected, 0);
  const qint64 id = AddRecord({{"rodzaj_nawozu", "Obornik z gospodarstwa"}, {"nawoz_ilosc", 20000}, {"dawka_wapn", 9}});
  Calculate(id);
  EXPECT_DOUBLE_EQ(Stored(id, "dawka_nawozu_ha").toDouble(), expected);
  // The CaO dose typed on the record must survive the calculation of an own-manure record.
  EXPECT_EQ(Stored(id, "dawka_wapn").toDouble(), 9) << "CaO is not a natural fertiliser's";
  // The calculation must leave no dose on the livestock row and write no turnover rows.
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT dawka FROM vesk_prod_zwierzeca")).isNull());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_nawozy_obrot")).toInt(), 0);
}

TEST_F(Records, TheListFilters) {
  const qint64 a = AddRecord({{"dawka_nawozu_ha", 50}});
  const qint64 zero = AddRecord({{"dawka_nawozu_ha", 0}, {"nr_pola", "2"}, {"rodzaj_uprawy", "Rzepak ozimy"}});
  const qint64 noDose = AddRecord({});
  // Each record differs from the year's list in one way: its year, no year, another farm or no
  // date.
  const qint64 lastYear = AddRecord({{"rok_zbioru", 2024}, {"dawka_nawozu_ha", 20}});
  const qint64 noYear = AddRecord({{"rok_zbioru", QVariant()}});
  const qint64 otherFarm = AddRecord({{"rolnik", "Nowak"}});
  // The undated record is in none of the expected sets, including the widest ones.
  AddRecord({{"data", QVariant()}});  // never listed
  RecordFilter year;
  year.rok = "2025";
  year.rolnik = "Kowalski";
  RecordFilter n = year, history = year, field = year, crop = year, all = year, badSort = year;
  n.onlyN = true;
  history.rok.clear();
  field.nrPola = "2";
  crop.crop = "Rzepak ozimy";
  all.allFarms = true;
  // The sort text carries an extra statement; the expected list and the row count of 7 show it
  // neither changes the rows listed nor deletes any.
  badSort.sort = "Data; DELETE FROM vesk_ewidencja";
  struct Case {
    const char* what;
    RecordFilter filter;
    QSet<qint64> ids;
  } cases[] = {
      {"the year of the farm", year, {a, zero, noDose}},
      {"Filtr N: 0 is a dose, empty is none", n, {a, zero}},
      {"Historia: every year, empty ones included", history, {a, zero, noDose, lastYear, noYear}},
      {"Pole", field, {zero}},
      {"crop", crop, {zero}},
      {"bez filtra", all, {a, zero, noDose, otherFarm}},
      {"an order not in the list reads as Data", badSort, {a, zero, noDose}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.ids) << c.what;
  EXPECT_EQ(ravelta::test::RowCount("vesk_ewidencja"), 7);
}

TEST_F(Records, SumOfAPlotOverTheYear) {
  // Plot dz-1, field 1 in 2025 gets N 50 + 30.5 = 80.5, shown with a decimal comma; the dz-2 and
  // 2024 records must not be added.
  AddRecord({{"dawka_nawozu_ha", 50}, {"dawka_fosfor", 10}});
  AddRecord({{"dawka_nawozu_ha", 30.5}, {"dawka_siarka", 4}});
  AddRecord({{"dawka_nawozu_ha", 99}, {"nr_dzialki", "dz-2"}});
  AddRecord({{"dawka_nawozu_ha", 99}, {"rok_zbioru", 2024}});
  const PlotSums s = SumPlot("2025", "dz-1", "1", QString(), "Kowalski");
  EXPECT_EQ(s.n, "80,5");
  EXPECT_EQ(s.p2o5, "10");
  EXPECT_EQ(s.s, "4");
  // A nutrient that no record carries sums to an empty text, not "0", and so does a plot with no
  // records at all.
  EXPECT_EQ(s.k2o, "");
  EXPECT_EQ(SumPlot("2025", "dz-9", "", QString(), "Kowalski").n, "");
}

TEST_F(Records, CopyGoesOnlyToRecordsWithoutAFertiliserAndIsComputed) {
  const qint64 empty1 = AddRecord({});
  // A record that already names a fertiliser is no copy target and keeps both its fertiliser and
  // its dose.
  const qint64 taken = AddRecord({{"rodzaj_nawozu", "Nawóz od sąsiada"}, {"dawka_nawozu_ha", 12}});
  const qint64 empty2 = AddRecord({{"powierz_zastos", 1}});
  RecordCopy copy;
  copy.rodzajNawozu = kSaletra;
  copy.nawozIlosc = 150;
  Dataset ds;
  RecordFilter f;
  f.rok = "2025";
  f.rolnik = "Kowalski";
  OpenRecordList(ds, f);
  // The count asked about before the copy must equal the count written.
  EXPECT_EQ(CountCopyTargets(ds, "2025", "Kowalski"), 2);
  EXPECT_EQ(CopyToEmptyRecords(ds, copy, "2025", "Kowalski"), 2);
  // 150 × 34 % = 51 kg N/ha; without a fertilised area the 2.5 ha plot area gives 127.5, while
  // empty2's 1 ha gives 51.
  EXPECT_EQ(Stored(empty1, "dawka_nawozu_pow").toDouble(), 127.5);
  EXPECT_EQ(Stored(empty2, "dawka_nawozu_pow").toDouble(), 51);
  EXPECT_EQ(Stored(taken, "rodzaj_nawozu").toString(), "Nawóz od sąsiada");
  EXPECT_EQ(Stored(taken, "dawka_nawozu_ha").toDouble(), 12);
}

// "bez filtra" and "Historia" widen the list; a copy still goes only to the current farm's
// records of the working year, and the count asked about is the count written.
TEST_F(Records, ACopyUnderWidenedFiltersStaysInTheFarmAndTheWorkingYear) {
  const qint64 own1 = AddRecord({});
  const qint64 own2 = AddRecord({{"nr_dzialki", "dz-2"}});
  const qint64 lastYear = AddRecord({{"rok_zbioru", 2024}});
  const qint64 noYear = AddRecord({{"rok_zbioru", QVariant()}});
  const qint64 otherFarm = AddRecord({{"rolnik", "Nowak"}});
  const qint64 otherFarmLastYear = AddRecord({{"rolnik", "Nowak"}, {"rok_zbioru", 2024}});
  RecordCopy copy;
  copy.rodzajNawozu = kSaletra;
  // 100 kg/ha × 34 % gives the 34 kg N/ha expected below.
  copy.nawozIlosc = 100;
  for (const bool allFarms : {false, true}) {
    for (const bool history : {false, true}) {
      // Each of the four filter combinations starts with every record empty again, so the previous
      // pass's copy cannot hide this pass's targets.
      Exec(QStringLiteral("UPDATE vesk_ewidencja SET rodzaj_nawozu=NULL, dawka_nawozu_ha=NULL"));
      RecordFilter f;
      f.rok = history ? QString() : QStringLiteral("2025");
      f.rolnik = "Kowalski";
      f.allFarms = allFarms;
      Dataset ds;
      OpenRecordList(ds, f);
      // Whether the list spans farms, years or both, only the two 2025 records of the fixture farm
      // count as targets and get the copy.
      EXPECT_EQ(CountCopyTargets(ds, "2025", "Kowalski"), 2) << allFarms << history;
      EXPECT_EQ(CopyToEmptyRecords(ds, copy, "2025", "Kowalski"), 2) << allFarms << history;
      for (const qint64 id : {own1, own2}) EXPECT_EQ(Stored(id, "dawka_nawozu_ha").toDouble(), 34) << allFarms << history;
      for (const qint64 id : {lastYear, noYear, otherFarm, otherFarmLastYear})
        EXPECT_TRUE(Stored(id, "rodzaj_nawozu").isNull()) << id << " " << allFarms << history;
    }
  }
  // The question's noun follows Polish plural forms: 1 takes "zabiegu", 4 takes "zabiegów".
  EXPECT_EQ(CopyQuestion(1), "Skopiować do 1 zabiegu?");
  EXPECT_EQ(CopyQuestion(4), "Skopiować do 4 zabiegów?");
}

TEST_F(Records, ACopyThatFailsWritesNoRecord) {
  const qint64 good = AddRecord({});
  // "dwa" in the fertilised-area column is no number, so the copy must stop at this record.
  const qint64 bad = AddRecord({{"powierz_zastos", "dwa"}});
  RecordCopy copy;
  copy.rodzajNawozu = kSaletra;
  copy.nawozIlosc = 150;
  Dataset ds;
  RecordFilter f;
  f.rok = "2025";
  f.rolnik = "Kowalski";
  // Sorting by Id puts the valid record first, so the test shows that a record the copy reached
  // before the failure is not left written.
  f.sort = "Id";
  OpenRecordList(ds, f);
  try {
    CopyToEmptyRecords(ds, copy, "2025", "Kowalski");
    FAIL() << "the copy went through";
  } catch (const RefusedNumber& refused) {
    // The refusal names the failing record as "Zabieg <Id>" and names the column that held the
    // text.
    EXPECT_TRUE(refused.reason.contains(QStringLiteral("Zabieg %1").arg(bad))) << refused.reason.toStdString();
    EXPECT_TRUE(refused.reason.contains("powierz_zastos")) << refused.reason.toStdString();
  }
  EXPECT_TRUE(Stored(good, "rodzaj_nawozu").isNull());
  // The open dataset must also show no fertiliser on any row, matching the database.
  for (int r = 0; r < ds.rowCount(); ++r) EXPECT_EQ(ds.textAt(r, ds.columnIndex("rodzaj_nawozu")), "") << "the list shows the database";
}

TEST_F(Records, ATreatmentAddedToAPlotStaysInTheYearsList) {
  AddRecord({{"nr_dzialki", "dz-7"}, {"nr_pola", "7"}});
  RecordFilter f;
  f.rok = "2025";
  f.rolnik = "Kowalski";
  Dataset ds;
  OpenRecordList(ds, f);
  // The treatment is added to the open list and posted; the reopened list must hold both rows.
  AddTreatment(ds, "2025");
  ds.post();
  OpenRecordList(ds, f);
  ASSERT_EQ(ds.rowCount(), 2);
  for (int r = 0; r < 2; ++r) EXPECT_EQ(ds.textAt(r, ds.columnIndex("nr_dzialki")), "dz-7");
  // The test expects the added row's previous-crop date to equal its date.
  EXPECT_EQ(ds.textAt(1, ds.columnIndex("data_przor")), ds.textAt(1, ds.columnIndex("data")));
}

TEST_F(Records, AppliedNitrogenAgainstThePlan) {
  struct Case {
    const char* what;
    QVariant planned, maximum;
    double mineral, natural;
    bool overPlanned, overMaximum;
  } cases[] = {
      {"below both", 100, 120, 90, 0, false, false},
      {"equal to the plan", 100, 120, 100, 0, false, false},
      {"above the plan, below the maximum", 100, 120, 110, 0, true, false},
      {"above both", 100, 120, 130, 0, true, true},
      {"above the maximum only (a corrected plan)", 130, 120, 125, 0, false, true},
      {"natural N does not count against the mineral doses", 100, 120, 90, 80, false, false},
      {"a typed organic fertiliser is no mineral N", 100, 120, 0, 0, false, false},
      {"a field without a plan shows no limit", {}, {}, 500, 0, false, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets its own plot, dz-1 to dz-8, so the records of one case are not summed into
    // another's check.
    const QString dzialka = QStringLiteral("dz-%1").arg(++i);
    AddField(dzialka, "1", "True", c.planned, c.maximum);
    AddRecord({{"nr_dzialki", dzialka}, {"rodzaj_nawozu", kSaletra}, {"dawka_nawozu_ha", c.mineral}});
    if (c.natural > 0)
      AddRecord({{"nr_dzialki", dzialka}, {"rodzaj_nawozu", "Obornik z zakupu"}, {"dawka_nawozu_ha", c.natural}});
    // The typed organic record is added only when the mineral dose is 0, and must land in
    // `appliedOther`, not `appliedMineral`.
    const double typed = c.mineral == 0 ? 150 : 0;
    if (typed > 0) AddRecord({{"nr_dzialki", dzialka}, {"rodzaj_nawozu", "Pomiot kurzy"}, {"dawka_nawozu_ha", typed}});
    const PlanCheck check = CheckPlotAgainstPlan("Kowalski", "2025", dzialka, "1");
    EXPECT_EQ(check.appliedMineral, c.mineral) << c.what;
    EXPECT_EQ(check.appliedOther, typed) << c.what;
    EXPECT_EQ(check.applied(), c.mineral + c.natural + typed) << c.what;
    EXPECT_EQ(check.overPlanned(), c.overPlanned) << c.what;
    EXPECT_EQ(check.overMaximum(), c.overMaximum) << c.what;
    // A field added without plan values must give a check with no planned value.
    EXPECT_EQ(check.planned.has_value(), c.planned.isValid()) << c.what;
  }
}

using Outcome = ravelta::test::CommandOutcome;

// Runs the records command with its output captured, giving its exit status, its standard output
// and its error text.
Outcome Command(const QStringList& args) { return ravelta::test::RunCaptured(RunRecordsCommand, args); }

TEST_F(Records, CommandRecomputesTheYearsListAndPrintsEachRecord) {
  const qint64 id = AddRecord({{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}, {"powierz_zastos", 2.5}});
  AddRecord({{"rok_zbioru", 2024}, {"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}});
  const Outcome r = Command({"--db", db.path(), "--farm", "Kowalski", "--year", "2025", "--recompute"});
  EXPECT_EQ(r.status, kExitOk) << r.err.toStdString();
  // One line per record of the year: Id, field, plot, fertiliser, 51 kg N/ha and 127.5 kg for the
  // plot with decimal commas, then five zero doses.
  EXPECT_EQ(r.out, QStringLiteral("%1;1;dz-1;Saletra amonowa 34;51;127,5;0;0;0;0;0\n").arg(id));
  // The 2024 record is outside `--year` and must stay uncalculated.
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT dawka_nawozu_ha FROM vesk_ewidencja WHERE rok_zbioru=2024")).isNull());
}

TEST_F(Records, CommandStoresNothingWhenARecordHoldsANonNumber) {
  // The valid record has an earlier date, so it comes before the bad one, yet it must still end up
  // without a dose.
  const qint64 good = AddRecord({{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}, {"data", "2025-03-01"}});
  const qint64 bad = AddRecord({{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", "sto"}});
  const Outcome r = Command({"--db", db.path(), "--farm", "Kowalski", "--year", "2025", "--recompute"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.out, "");
  // The error opens with "nothing saved" and the failing record's Id, and also names the column.
  EXPECT_TRUE(r.err.startsWith("Nic nie zapisano: Zabieg " + QString::number(bad))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("nawoz_ilosc")) << r.err.toStdString();
  EXPECT_TRUE(Stored(good, "dawka_nawozu_ha").isNull());
  // A two-digit year and a missing `--recompute` are usage errors, while a farm with no data is a
  // plain failure.
  EXPECT_EQ(Command({"--db", db.path(), "--farm", "Kowalski", "--year", "25", "--recompute"}).status, kExitUsage);
  EXPECT_EQ(Command({"--db", db.path(), "--farm", "Kowalski", "--year", "2025"}).status, kExitUsage);
  EXPECT_EQ(Command({"--db", db.path(), "--farm", "Nikt", "--year", "2025", "--recompute"}).status, kExitFailure);
}

// A farm's own manure takes its contents from every livestock position: one it cannot read
// stops the records, named as the livestock list names it, and nothing is written.
TEST_F(Records, CommandStopsAtALivestockPositionItCannotRead) {
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                      "okres_przebywania) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', "
                      "'Płytka ściółka', 20, 12), (2025, 'Kowalski', 'Trzoda chlewna / Tuczniki', 'Płytka ściółka', 'abc', 12)"));
  const qint64 id = AddRecord({{"rodzaj_nawozu", "Obornik z gospodarstwa"}, {"nawoz_ilosc", 20000}});
  const Outcome r = Command({"--db", db.path(), "--farm", "Kowalski", "--year", "2025", "--recompute"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.startsWith("Nic nie zapisano: Zabieg " + QString::number(id))) << r.err.toStdString();
  // The position is named by its place in the herd list and its animal kind, with the bad value
  // alongside.
  EXPECT_TRUE(r.err.contains("Pozycja 2 (Trzoda chlewna / Tuczniki)")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("abc")) << r.err.toStdString();
  EXPECT_TRUE(Stored(id, "dawka_nawozu_ha").isNull());
}

// Under "bez filtra" or "Historia" the printout's lines come from several farms or years: each
// line names its own, and the heading names them all.
TEST_F(Records, APrintoutSpanningFarmsOrYearsNamesThemOnEveryLine) {
  // Three records: the fixture farm in 2025 and in 2024, and another farm in 2025, each on its own
  // plot so the lines can be told apart.
  AddRecord({{"nr_dzialki", "dz-k"}, {"dawka_nawozu_ha", 10}});
  AddRecord({{"nr_dzialki", "dz-k24"}, {"rok_zbioru", 2024}, {"dawka_nawozu_ha", 10}});
  AddRecord({{"nr_dzialki", "dz-n"}, {"rolnik", "Nowak"}, {"dawka_nawozu_ha", 10}});
  // Pairs each printout row's plot with its farm-and-year column; the result is sorted so that row
  // order does not matter.
  const auto column = [](const RecordFilter& f) {
    Dataset ds;
    OpenRecordList(ds, f);
    const auto rows = RecordsReportRows(ds);
    QStringList values;
    for (int r = 0; r < rows->rowCount(); ++r)
      values << rows->value(r, "nr_dzialki") + "=" + rows->value(r, "gospodarstwo_rok");
    values.sort();
    return values;
  };
  RecordFilter one;
  one.rok = "2025";
  one.rolnik = "Kowalski";
  RecordFilter farms = one, years = one, both = one;
  farms.allFarms = true;
  years.rok.clear();
  both.allFarms = true;
  both.rok.clear();
  // With one farm and one year the column stays empty; once farms or years are widened, it reads
  // "farm / year".
  EXPECT_EQ(column(one), QStringList{"dz-k="});
  EXPECT_EQ(column(farms), (QStringList{"dz-k=Kowalski / 2025", "dz-n=Nowak / 2025"}));
  EXPECT_EQ(column(years), (QStringList{"dz-k24=Kowalski / 2024", "dz-k=Kowalski / 2025"}));
  EXPECT_EQ(column(both), (QStringList{"dz-k24=Kowalski / 2024", "dz-k=Kowalski / 2025", "dz-n=Nowak / 2025"}));

  Dataset ds;
  OpenRecordList(ds, both);
  Report report;
  // The callback returns true for each variable it fills and false for any other; the heading must
  // still list both farms and both years, although the variables name only one of each.
  PrepareRecordsReport(report, ds, true, [](const QString& name, QString& value) {
    if (name == "s_rok") value = "2025";
    else if (name == "s_rolnik") value = "Kowalski";
    else return false;
    return true;
  });
  QTemporaryDir dir;
  ASSERT_TRUE(report.exportPdf(dir.filePath("r.pdf")));
  const QString text = PdfText(dir.filePath("r.pdf"));
  EXPECT_TRUE(text.contains("Gospodarstwo: Kowalski, Nowak")) << text.toStdString();
  EXPECT_TRUE(text.contains("Rok zbioru: 2024, 2025")) << text.toStdString();
  // Each line names its own farm and year in the printout's last column.
  EXPECT_TRUE(text.contains("Nowak /")) << text.toStdString();
  EXPECT_TRUE(text.contains("Kowalski /")) << text.toStdString();
}

TEST_F(Records, BothPrintoutsCarryTheRegisterAndMarkAFieldOverItsPlan) {
  // 51 kg N/ha exceeds the planned 40 but not the maximum 60, so this field should carry the
  // over-plan mark; dz-2 gets only natural N from bought manure, which the plan check does not
  // count against its limits.
  AddField("dz-1", "1", "True", 40, 60);  // 51 kg N applied: over the plan
  AddField("dz-2", "2", "True", 100, 120);
  AddRecord({{"rodzaj_nawozu", kSaletra}, {"nawoz_ilosc", 150}, {"dawka_nawozu_ha", 51}, {"dawka_nawozu_pow", 127.5},
             {"dawka_fosfor", 0}, {"data_przor", "2025-04-03"}});
  AddRecord({{"nr_dzialki", "dz-2"}, {"nr_pola", "2"}, {"rodzaj_nawozu", "Obornik z zakupu"}, {"nawoz_ilosc", 30000},
             {"dawka_nawozu_ha", 150}, {"dawka_fosfor", 60}, {"rodzaj_uprawy", "Rzepak ozimy"}});
  AddRecord({{"nr_dzialki", "dz-3"}, {"nr_pola", "3"}});  // no N dose: only in the full register
  RecordFilter f;
  f.rok = "2025";
  f.rolnik = "Kowalski";
  QTemporaryDir dir;
  // Fills the year, farm and version variables of the printout; any other name is left to the
  // report.
  const auto variables = [](const QString& name, QString& value) {
    if (name == "s_rok") value = "2025";
    else if (name == "s_rolnik") value = "Kowalski";
    else if (name == "s_wersja") value = "wer. 1.330";
    else return false;
    return true;
  };
  // The N list is opened with the N filter and the full register without it, so the two printouts
  // see different rows.
  for (const bool onlyN : {true, false}) {
    f.onlyN = onlyN;
    Dataset ds;
    OpenRecordList(ds, f);
    Report report;
    PrepareRecordsReport(report, ds, onlyN, variables);
    // A report that reports problems while being prepared fails here, before the PDF is checked.
    EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join(" | ").toStdString();
    const QString pdf = dir.filePath(onlyN ? "n.pdf" : "kpl.pdf");
    ASSERT_TRUE(report.exportPdf(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(onlyN ? "EWIDENCJA NAWOŻENIA AZOTEM" : "EWIDENCJA NAWOŻENIA N P K Mg CaO S")) << text.toStdString();
    for (const char* expected : {"Opracowano w RAVELTA wer. 1.330", "Rok zbioru: 2025", "Gospodarstwo: Kowalski",
                                 "Strona: 1 / 1", "2025-04-01", "Saletra amonowa 34", "127,5", "Obornik z zakupu",
                                 "30000", "Przekroczona dawka planowana / maksymalna"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The mark stands apart from the numbers beside it.
    EXPECT_TRUE(text.contains(QRegularExpression("127,5\\s+!\\s"))) << text.toStdString();
    // dz-3 has no N dose, so it appears only in the full register.
    EXPECT_EQ(text.contains("dz-3"), !onlyN) << text.toStdString();
    // 60 is the bought manure's P dose (0.2 % × 30000), a column that only the full register
    // prints.
    EXPECT_EQ(text.contains("60"), !onlyN) << "P2O5 only in the full register";
  }
}

TEST_F(Records, ReportKindsPrintTheNListWithZeroDosesAndTheFullList) {
  // A dose of 0 counts as an N dose, while no dose does not, so only the full kind prints
  // dz-empty.
  AddRecord({{"nr_dzialki", "dz-zero"}, {"dawka_nawozu_ha", 0}});
  AddRecord({{"nr_dzialki", "dz-empty"}});
  QTemporaryDir dir;
  for (const char* kind : {"records", "records-full"}) {
    const QString pdf = dir.filePath(QString::fromLatin1(kind) + ".pdf");
    // Each kind runs the report command against the same database and writes its own PDF in the
    // temporary directory.
    const int status =
        ravelta::test::RunCaptured(RunReportCommand, {kind, "--db", db.path(), "--farm", "Kowalski", "--year", "2025", "--pdf", pdf}).status;
    ASSERT_EQ(status, kExitOk) << kind;
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("dz-zero")) << kind;
    EXPECT_EQ(text.contains("dz-empty"), QString::fromLatin1(kind) == "records-full") << kind;
    EXPECT_TRUE(text.contains("Gospodarstwo: Kowalski")) << kind;
  }
}

}  // namespace
