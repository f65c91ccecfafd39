/*
 * Tests the single-field fertiliser plan calculation and the farm-wide recalculation built on it,
 * against a test::TempDatabase. SetUp seeds test crops with round coefficients. Field() turns the
 * worked case plus each test's changes into a one-row Dataset saved in the field table, and
 * CalculateFieldPlan computes that row. ExpectColumns then compares each result column twice: as
 * the list shows it and as a fresh query reads it from the database. Table-driven cases cover the
 * order of input checks, rounding and dose splits, fertiliser contributions, limits,
 * farmer-entered doses, liming and balance slopes; further tests cover rollback, hostile cells,
 * farm totals, outdated plans, cancellation and the recalc command's exit status.
 */
#include "plan/field_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "common/command_output.h"
#include "common/test_db.h"
#include "plan/recalc_command.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

using ::testing::Contains;
using Cols = std::vector<std::pair<const char*, const char*>>;

// Winter wheat, 6 t/ha on 10 ha of medium soil, straw taken off, no previous crop, catch crop
// or fertilisers, every soil class "średnia".
const Cols kWorkedCase = {
    {"rok", "2025"},
    {"rolnik", "Gospodarstwo"},
    {"nr_dzialki", "1"},
    {"nr_pola", "1"},
    {"gatunek_rosliny", "Pszenica ozima"},
    {"kat_agro_gleby", "3 - średnia"},
    {"prog_plon", "6"},
    {"powierz_uprawy", "10"},
    {"przyoranie", "False"},
    {"obornik_przedplon", "False"},
    {"produkt_uboczny", "False"},
    {"procent", "True"},
    {"egner", "True"},
    {"mehlich", "False"},
    {"fosfor_zasob", "średnia"},
    {"potas_zasob", "średnia"},
    {"magnez_zasob", "średnia"},
};

// The literals are UTF-8 source text with Polish letters, so building them with fromUtf8 keeps
// comparisons with stored and shown text exact.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Crops with round coefficients: the N dose before the utilisation factor equals the yield.
void AddTestCrops() {
  // One row of the crop uptake table. Product coefficients of 1 make each nutrient's uptake equal
  // to the yield, and maks is the crop's mineral N limit before any soil reduction.
  struct Crop {
    // bobowate is stored as written. The cases expect tak and Tak to count as legumes but TAK not,
    // so all three spellings are inserted to prove the match is not case-insensitive.
    const char *grupa, *gatunek, *bobowate;
    double rownowaznik, n, p2o5, k2o, mgo, maks;
  };
  // Each test crop has a równoważnik of 0, and the trace computes soil N as table N × równoważnik,
  // so soil N counts 0 for these crops. The grassland names come in capitalised and lower-case
  // spellings because the cases expect a factor of 0.8 for one and 0.7 for the other. The legumes
  // carry no uptake and a limit of 30.
  const Crop crops[] = {
      {"Warzywa", "Roślina testowa", "", 0, 1, 1, 1, 1, 200},
      {"Łąki i pastwiska", "Łąki testowe", "", 0, 1, 1, 1, 1, 200},
      {"Łąki i pastwiska", "Pastwisko testowe", "", 0, 1, 1, 1, 1, 200},
      {"Łąki i pastwiska", "Ruń TUZ testowy", "", 0, 1, 1, 1, 1, 200},
      {"Łąki i pastwiska", "łąki testowe", "", 0, 1, 1, 1, 1, 200},
      {"Łąki i pastwiska", "pastwisko testowe", "", 0, 1, 1, 1, 1, 200},
      {"Łąki i pastwiska", "ruń tuz testowy", "", 0, 1, 1, 1, 1, 200},
      {"Motylkowate", "Bobowata tak", "tak", 0.9, 0, 0, 0, 0, 30},
      {"Motylkowate", "Bobowata Tak", "Tak", 0.9, 0, 0, 0, 0, 30},
      {"Motylkowate", "Bobowata TAK", "TAK", 0.9, 0, 0, 0, 0, 30},
  };
  // Every test crop gets the same 0.6/0.4 split of the N dose, which the split cases rely on, for
  // example 125 becoming 75 and 50.
  for (const Crop& c : crops)
    Exec(QStringLiteral("INSERT INTO vesk_pobr_jedn_ravelta2 (grupa_roslin, gatunek_rosliny, bobowate, rownowaznik, "
                        "n_produkt, p2o5_produkt, k2o_produkt, mgo_produkt, maks_azot_min, n_dawka1, n_dawka2) "
                        "VALUES (?,?,?,?,?,?,?,?,?,0.6,0.4)"),
         {U(c.grupa), U(c.gatunek), U(c.bobowate), c.rownowaznik, c.n, c.p2o5, c.k2o, c.mgo, c.maks});
}

// Google Test builds a new fixture object for each test, so db_ is constructed and SetUp runs
// again before every test.
class FieldPlanTest : public ::testing::Test {
 protected:
  // Members are initialised before SetUp is called, so db_ exists when the crops are inserted
  // through Exec.
  void SetUp() override { AddTestCrops(); }

  // A field list holding one new field: the worked case with the given columns changed.
  static std::unique_ptr<Dataset> Field(const Cols& changes) {
    // Starts from the worked case, so each test names only the columns it changes.
    Cols all = kWorkedCase;
    for (const auto& change : changes) {
      // Column names are compared by content with qstrcmp, not by pointer, so a change matches its
      // base column even when the two literals have different addresses.
      auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return qstrcmp(c.first, change.first) == 0; });
      // A known column is replaced in place and an unknown one is appended, so columns the worked
      // case leaves unset, such as nawoz_nat1_dawka, can be given. When a column appears twice in
      // changes, the later value wins.
      if (it != all.end())
        it->second = change.second;
      else
        all.push_back(change);
    }
    // The list is opened bound to Id 0 only to get the field table's columns; append then adds the
    // new row to it.
    auto list = std::make_unique<Dataset>();
    list->setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Id=?"), {0});
    list->open();
    list->append();
    // Every value is written as text, so the Dataset's own conversion from text is what stores
    // numbers and flags such as "6" or "False".
    for (const auto& [column, value] : all) list->setText(QString::fromLatin1(column), U(value));
    // post writes the row, after which the Id column holds the key of the new row.
    list->post();
    // Rebinding the query to the new Id and refreshing makes the list show the field exactly as
    // the database holds it, which is what CalculateFieldPlan starts from.
    list->setValues({list->value(QStringLiteral("Id"))});
    list->refresh();
    return list;
  }

  // Each column as the list shows it and as the database holds it.
  static void ExpectColumns(const Dataset& list, const Cols& expected) {
    // A separate Dataset read straight from the table, so a value shown in the list but never
    // written fails the database half of the check.
    Dataset stored;
    // Bound to the list's Id, so it reads the same row the list shows.
    stored.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Id=?"), {list.value(QStringLiteral("Id"))});
    stored.open();
    for (const auto& [column, value] : expected) {
      // Both sides are compared as displayed text, so numbers are expected in the list's format
      // with a decimal comma (13,2), and NULL is expected as an empty string.
      EXPECT_EQ(list.text(QString::fromLatin1(column)), U(value)) << column << " (list)";
      EXPECT_EQ(stored.text(QString::fromLatin1(column)), U(value)) << column << " (database)";
    }
  }

  // The database each test works in; its path is passed to the recalc command in the tests that
  // run it.
  test::TempDatabase db_;
};

// Worked case as the trace shows it: uptake 162 kg N for 6 t; soil N 62 × 0,9 = 55,8; 162 − 55,8 =
// 106,2; divided by the factor 0.7 gives 151,71, stored as 152 and split 91/61, or 1520 over 10
// ha. The maximum dose is 200 − 55,8 = 144,2, stored as 144 (1440 over the area), and bilans_azot
// is 152 − 162 = −10.
TEST_F(FieldPlanTest, WorkedCaseGivesTheDosesBalancesAndTraceOfTheReference) {
  auto list = Field({});
  // CalculateFieldPlan works on the list's current row and writes its results both to the list and
  // to the database.
  const FieldPlanResult r = CalculateFieldPlan(*list);
  // ASSERT ends the test here because the checks below mean nothing if the run did not complete;
  // the error text is printed for diagnosis.
  ASSERT_TRUE(r.completed()) << r.error.toStdString();
  // P2O5 and K2O doses equal their uptakes (60 and 90) at class średnia with factor 1, so their
  // balances are 0. bilans_magnez is the MgO dose minus uptake: 27 − 13,8 = 13,2. psaturation
  // stays empty because mehlich is False.
  ExpectColumns(*list, {{"pobr_n", "162"},
                        {"pobrb_n", "162"},
                        {"nawoz_oblicz_dawka", "152"},
                        {"nawoz_oblicz_dawka1", "91"},
                        {"nawoz_oblicz_dawka2", "61"},
                        {"nawoz_oblicz_dawka3", "0"},
                        {"nawoz_oblicz_pow", "1520"},
                        {"bilans_azot", "-10"},
                        {"nawoz_oblicz_dawka_m", "144"},
                        {"nawoz_oblicz_pow_m", "1440"},
                        {"oblicz_dawka_p2o5", "60"},
                        {"oblicz_dawka_k20", "90"},
                        {"oblicz_dawka_mgo", "27"},
                        {"oblicz_dawka_so4", "0"},
                        {"bilans_fosfor", "0"},
                        {"bilans_potas", "0"},
                        {"bilans_magnez", "13,2"},
                        {"przyrost_fosfor", "0"},
                        {"przyrost_potas", "0"},
                        {"przyrost_magnez", "0,04"},
                        {"pobr_natb_n", "0"},
                        {"psaturation", ""}});
  // The trace is compared whole, so a changed label, spacing, trailing blank, empty last line or
  // step order fails the test. Numbers use decimal commas, except the utilisation factor, which
  // prints with a point (0.7).
  const QStringList expectedTrace = {
      U("KROK I: Pobrania rośliny: Pszenica ozima"),
      U("- azot (plon x wspolcz.): 162"),
      U("Maks. dawka azot mineralny: 200"),
      U("- p2o5/bilans (plon x wspolcz.): 60/60 "),
      U("- k2o/bilans (plon x wspolcz.): 90/90 "),
      U("- mgo/bilans (plon x wspolcz.): 13,8/13,8 "),
      U("KROK II: Obornik przedplon azot: 0"),
      U("KROK IV: Przedplon: "),
      U("- azot: 0"),
      U("- fosfor : 0"),
      U("- potas : 0"),
      U("- magnez : 0"),
      U("KROK V: Pobranie MIĘDZYPLON: "),
      U("- azot: 0"),
      U("KROK VIa: Pobranie nawóz nat.1 "),
      U("System:  - "),
      U("- azot/bilans: 0/0"),
      U("0 - 0"),
      U("- fosfor/bilans: 0/0"),
      U("- potas/bilans: 0/0"),
      U("- magnez/bilans: 0/0"),
      U("KROK VIb: Pobranie nawóz nat.2 "),
      U("System:  - "),
      U("- azot/bilans: 0/0"),
      U("- fosfor/bilans: 0/0"),
      U("- potas/bilans: 0/0"),
      U("- magnez/bilans: 0/0"),
      U("KROK VII: Azot z gleby: 55,8"),
      U("- azot z tab.: 62"),
      U("- równoważnik: 0,9"),
      U("- azot * równoważnik"),
      U("KROK VIII: Naw. organiczny: "),
      U("- azot/bilans: 0/0"),
      U("- fosfor/bilans: 0/0"),
      U("- potas/bilans: 0/0"),
      U("- magnez/bilans: 0/0"),
      U("- równow. azot: 0,3"),
      U("Współczynniki fosfor/potas/magnez wg zasob. gleby: 1/1/1,2"),
      U("KROK IX: Obliczenia azot: 106,2"),
      U("KROK X: Obliczenia azot dawka N: 151,71"),
      U("roślina / współczynnik: Pszenica ozima / 0.7"),
      U("_pobranie_p2o5 60"),
      U("_pobranie_nat1_p2o5 0"),
      U("_pobranie_nat2_p2o5 0"),
      U("_prod_org_fosfor 0"),
      U("_pobr_przedplon_p2o5 0"),
      U("Siarka (grupa roślin/zasobność/dawka: Zboża//"),
      U("_oblicz_dawka_p2o5 60"),
      U("_oblicz_dawka_k2o 90"),
      U("_oblicz_dawka_mgo 27"),
      U("_oblicz_dawka_so4 0"),
      U("============================"),
      U("Maksymalna dawka azotu: 144"),
      U("_maks_azot_min-_pobranie_nat1-_pobranie_nat2-_gleba_azot-_prod_org:"),
      U("200-0-0-55,8-0"),
      U("============================"),
      U("Maksymalna dawka azotu x pow.: 1440"),
      U("Wapnowanie: brak badania odczynu"),
      U(""),
  };
  EXPECT_EQ(r.trace, expectedTrace);
  // Nothing in the worked case reaches an input check or a limit, so no messages are expected.
  EXPECT_TRUE(r.messages.isEmpty());
  EXPECT_EQ(r.cropGroup, U("Zboża"));
  // No natural fertiliser is applied, so the allowed dose text is 0 and the warning label is
  // hidden.
  EXPECT_EQ(r.allowedDoseText(), U("0"));
  EXPECT_TRUE(r.hideWarningLabel);
  // This is the farm's only field for the year, so the farm total equals the field's own 1520.
  EXPECT_EQ(r.farmTotal, U("1520"));
}

// One field per case, changed from the worked case; the expected columns are read from the
// list and from the database.
struct Case {
  // Passed to SCOPED_TRACE, so a failure names the row of the table it came from.
  const char* name;
  // Changes applied to the worked case by Field().
  Cols field;
  // Columns checked in both the list and the database after the run; an empty value means the
  // column must be NULL.
  Cols expect;
  std::vector<const char*> messages;  // exactly these, in order
  std::vector<const char*> trace;     // each of these lines is in the trace
  // True when the run must stop at an input check, in which case the trace must also be empty.
  bool stopped = false;
  std::vector<const char*> absent;    // no trace line begins with any of these
};

// The double space belongs to the expected text, since messages are compared exactly.
const char* const kTermMessage = "Brak wybranego terminu  zastosowania nawozu naturalnego.";
// The line break is \n\r in that order, and the exact comparison depends on it.
const char* const kOver170 = "Przekroczenie dawki 170 kg N/ha w nawozach naturalnych.\n\rZmniejsz dawkę nawozu naturalnego!";
// 10 t/ha of deep-litter bull manure with no term. The table fills N at 0,31 %, giving 31 kg N/ha.
// The term decides the share counted: 0,35 in autumn (10,85) and 0,4 in spring or any other term
// (12,4).
const Cols kBullManure = {{"nawoz_nat1_system", "Obornik z głębokiej ściółki"},
                          {"nawoz_nat1_zwierze", "Bydło / Buhaje"},
                          {"nawoz_nat1_dawka", "10"}};

// base is taken by value and returned extended. Appended pairs come after it, and Field() applies
// changes in order, so a column repeated in more overrides the one in base.
Cols With(Cols base, const Cols& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Bought manure with an entered N content of 0,5 % (5 kg N/t), spring.
Cols Bought1(const char* dawka) {
  // 0,5 % means 5 kg N per tonne, so 20 t gives 100 kg N/ha (40 counted in spring at 0,4), 34 t
  // gives exactly 170 and 36 t gives 180.
  return {{"nawoz_nat1_system", "Obornik z zakupu"},
          {"nawoz_nat1_zwierze", "Mieszane"},
          {"nawoz_nat1_termin", "wiosna"},
          {"nawoz_nat1_azot", "0,5"},
          {"nawoz_nat1_dawka", dawka}};
}
// The same content for the second slot as liquid fertiliser: 20 t gives 100 kg N/ha, of which the
// spring share of 0,6 counts 60.
Cols Bought2(const char* dawka) {
  return {{"nawoz_nat2_system", "Gnojowica/nawozy płynne z zakupu"},
          {"nawoz_nat2_zwierze", "Mieszane"},
          {"nawoz_nat2_termin", "wiosna"},
          {"nawoz_nat2_azot", "0,5"},
          {"nawoz_nat2_dawka", dawka}};
}

// The table is built once, on the first call, as a function-local static and shared by every pass
// of EdgeCases. Its Cols hold pointers to string literals only, so they stay valid for the whole
// run.
const std::vector<Case>& Cases() {
  // Worked numbers for the test crop, whose N uptake equals the yield: 42 ÷ 0,7 = 60, kept as one
  // dose; 42,7 ÷ 0,7 = 61, split 36,6/24,4 and stored as 37/24. Yields 0,35, 1,05 and 1,75 give
  // 0,5, 1,5 and 2,5, stored half to even as 0, 2 and 2. For grassland, 5,6 ÷ 0,8 = 7 for the
  // capitalised names and 5,6 ÷ 0,7 = 8 for the lower-case ones.
  static const std::vector<Case> cases = {
      // Checks, in their order; the classification made before them stays.
      {"no crop and no soil: the crop is tested first",
       {{"gatunek_rosliny", ""}, {"kat_agro_gleby", ""}, {"odczyn", "5"}},
       {{"pobr_n", ""}, {"nawoz_oblicz_dawka", ""}, {"odczyn_zasob", "kwaśny"}},
       {"Brak roślny uprawnej"},
       {},
       true},
      {"natural fertiliser 1 without its term",
       With(kBullManure, {{"nawoz_nat1_termin", ""}}),
       {{"pobr_n", ""}, {"nawoz_nat1_azot", ""}, {"nawoz_nat1_azot_ha", ""}},
       {kTermMessage},
       {},
       true},
      {"natural fertiliser 2 without its term",
       {{"nawoz_nat2_system", "Obornik z zakupu"}, {"nawoz_nat2_dawka", "10"}},
       {{"pobr_n", ""}},
       {kTermMessage},
       {},
       true},
      {"natural fertiliser 1 without its term and no soil: the term is tested first",
       With(kBullManure, {{"nawoz_nat1_termin", ""}, {"kat_agro_gleby", ""}}),
       {{"pobr_n", ""}},
       {kTermMessage},
       {},
       true},
      {"natural fertiliser 2 without its term and no soil: the term is tested first",
       {{"nawoz_nat2_system", "Obornik z zakupu"}, {"nawoz_nat2_dawka", "10"}, {"kat_agro_gleby", ""}},
       {{"pobr_n", ""}},
       {kTermMessage},
       {},
       true},
      {"no soil category", {{"kat_agro_gleby", ""}}, {{"pobr_n", ""}}, {"Brak kategorii gleby"}, {}, true},

      // Soil reduction of the crop's limit and the maximum dose.
      {"soil 1", {{"kat_agro_gleby", "1 - bardzo lekka"}}, {{"nawoz_oblicz_dawka_m", "116"}}, {}, {"Maks. dawka azot mineralny: 160"}},
      {"soil 2", {{"kat_agro_gleby", "2 - lekka"}}, {{"nawoz_oblicz_dawka_m", "127"}}, {}, {"Maks. dawka azot mineralny: 180"}},
      {"soil 9", {{"kat_agro_gleby", "9 - TUZ bardzo lekka"}}, {{"nawoz_oblicz_dawka_m", "123"}}, {}, {"Maks. dawka azot mineralny: 200"}},
      {"soil 10", {{"kat_agro_gleby", "10 - TUZ lekka"}}, {{"nawoz_oblicz_dawka_m", "118"}}, {}, {"Maks. dawka azot mineralny: 200"}},

      // Split at 60 and rounding half to even.
      {"a dose of exactly 60 is one dose",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "42"}},
       {{"nawoz_oblicz_dawka", "60"}, {"nawoz_oblicz_dawka1", "60"}, {"nawoz_oblicz_dawka2", "0"}, {"nawoz_oblicz_dawka3", "0"}},
       {},
       {"KROK X: Obliczenia azot dawka N: 60"}},
      {"a dose of 61 keeps the crop's shares",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "42,7"}},
       {{"nawoz_oblicz_dawka", "61"}, {"nawoz_oblicz_dawka1", "37"}, {"nawoz_oblicz_dawka2", "24"}},
       {},
       {}},
      {"0,5 is saved as 0",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "0,35"}},
       {{"nawoz_oblicz_dawka", "0"}},
       {},
       {"KROK X: Obliczenia azot dawka N: 0,5"}},
      {"1,5 is saved as 2",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "1,05"}},
       {{"nawoz_oblicz_dawka", "2"}},
       {},
       {"KROK X: Obliczenia azot dawka N: 1,5"}},
      {"2,5 is saved as 2",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "1,75"}},
       {{"nawoz_oblicz_dawka", "2"}},
       {},
       {"KROK X: Obliczenia azot dawka N: 2,5"}},
      {"125 split 0,6 / 0,4",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "87,5"}},
       {{"nawoz_oblicz_dawka", "125"}, {"nawoz_oblicz_dawka1", "75"}, {"nawoz_oblicz_dawka2", "50"}},
       {},
       {}},

      // Grassland names, case-sensitive.
      {"Łąki", {{"gatunek_rosliny", "Łąki testowe"}, {"prog_plon", "5,6"}}, {{"nawoz_oblicz_dawka", "7"}}, {},
       {"roślina / współczynnik: Łąki testowe / 0.8"}},
      {"Pastwisko", {{"gatunek_rosliny", "Pastwisko testowe"}, {"prog_plon", "5,6"}}, {{"nawoz_oblicz_dawka", "7"}}, {},
       {"roślina / współczynnik: Pastwisko testowe / 0.8"}},
      {"Ruń TUZ", {{"gatunek_rosliny", "Ruń TUZ testowy"}, {"prog_plon", "5,6"}}, {{"nawoz_oblicz_dawka", "7"}}, {},
       {"roślina / współczynnik: Ruń TUZ testowy / 0.8"}},
      {"łąki", {{"gatunek_rosliny", "łąki testowe"}, {"prog_plon", "5,6"}}, {{"nawoz_oblicz_dawka", "8"}}, {},
       {"roślina / współczynnik: łąki testowe / 0.7"}},
      {"pastwisko", {{"gatunek_rosliny", "pastwisko testowe"}, {"prog_plon", "5,6"}}, {{"nawoz_oblicz_dawka", "8"}}, {},
       {"roślina / współczynnik: pastwisko testowe / 0.7"}},
      {"ruń tuz", {{"gatunek_rosliny", "ruń tuz testowy"}, {"prog_plon", "5,6"}}, {{"nawoz_oblicz_dawka", "8"}}, {},
       {"roślina / współczynnik: ruń tuz testowy / 0.7"}},

      // Legumes take the crop's (reduced) limit for both doses.
      {"legume tak", {{"gatunek_rosliny", "Bobowata tak"}}, {{"nawoz_oblicz_dawka", "30"}, {"nawoz_oblicz_dawka_m", "30"}}, {}, {}},
      {"legume Tak", {{"gatunek_rosliny", "Bobowata Tak"}}, {{"nawoz_oblicz_dawka", "30"}, {"nawoz_oblicz_dawka_m", "30"}}, {}, {}},
      {"legume TAK is not one", {{"gatunek_rosliny", "Bobowata TAK"}}, {{"nawoz_oblicz_dawka", "0"}, {"nawoz_oblicz_dawka_m", "0"}}, {}, {}},
      {"legume on soil 1",
       {{"gatunek_rosliny", "Bobowata tak"}, {"kat_agro_gleby", "1 - bardzo lekka"}},
       {{"nawoz_oblicz_dawka", "24"}, {"nawoz_oblicz_dawka_m", "24"}},
       {},
       {}},

      // Previous crop and catch crop.
      {"sugar beet before, no catch crop",
       {{"gatunek_przedplon", "Burak cukrowy"}},
       {{"nawoz_oblicz_dawka", "116"}},
       {},
       {"KROK V: Pobranie MIĘDZYPLON: !!! gat. z przedplonu - Burak cukrowy", "- azot: 25", "KROK IX: Obliczenia azot: 81,2"}},
      {"legume before, by-product removed", {{"gatunek_przedplon", "Lucerna, z. m."}}, {}, {},
       {"KROK IV: Przedplon: Lucerna, z. m.", "- azot: 0"}},
      {"legume before, by-product left",
       {{"gatunek_przedplon", "Lucerna, z. m."}, {"produkt_uboczny", "True"}},
       {{"nawoz_oblicz_dawka", "116"}},
       {},
       {"- azot: 25"}},
      {"wheat before with its straw",
       {{"gatunek_przedplon", "Pszenica ozima"}, {"plon_przedplon", "5"}, {"produkt_uboczny", "True"}},
       {{"oblicz_dawka_p2o5", "56"}, {"oblicz_dawka_k20", "63"}},
       {},
       {"- fosfor : 4", "- potas : 27"}},
      {"catch crop", {{"gatunek_miedzyplon", "Lucerna, z. m."}}, {}, {}, {"KROK V: Pobranie MIĘDZYPLON: Lucerna, z. m.", "- azot: 25"}},
      {"manure to the previous crop", {{"obornik_przedplon", "True"}, {"dawka_n_przedplon", "100"}}, {}, {},
       {"KROK II: Obornik przedplon azot: 15"}},

      // Natural fertilisers.
      {"autumn term, contents filled from the table in %",
       With(kBullManure, {{"nawoz_nat1_termin", "jesień"}}),
       {{"nawoz_nat1_azot", "0,31"},
        {"nawoz_nat1_fosfor", "0,124"},
        {"nawoz_nat1_potas", "0,44"},
        {"nawoz_nat1_magnez", "0,19"},
        {"nawoz_nat1_azot_ha", "31"},
        {"nawoz_nat1_fosfor_ha", "12,4"},
        {"pobr_natb_n", "31"}},
       {},
       {"System: Obornik z głębokiej ściółki - Bydło / Buhaje", "- azot/bilans: 10,85/31", "0,35 - 31", "- fosfor/bilans: 4,96/12,4"}},
      {"spring term", With(kBullManure, {{"nawoz_nat1_termin", "wiosna"}}), {}, {}, {"- azot/bilans: 12,4/31"}},
      {"any other term is spring", With(kBullManure, {{"nawoz_nat1_termin", "lato"}}), {}, {}, {"- azot/bilans: 12,4/31"}},
      {"contents in kg/t are filled as kg/t",
       With(kBullManure, {{"nawoz_nat1_termin", "wiosna"}, {"procent", "False"}}),
       {{"nawoz_nat1_azot", "3,1"}, {"nawoz_nat1_azot_ha", "31"}},
       {},
       {}},
      {"an entered content is kept",
       With(kBullManure, {{"nawoz_nat1_termin", "wiosna"}, {"nawoz_nat1_azot", "0,5"}}),
       {{"nawoz_nat1_azot", "0,5"}, {"nawoz_nat1_fosfor", "0,124"}, {"nawoz_nat1_azot_ha", "50"}},
       {},
       {}},
      {"Mieszane is not filled",
       {{"nawoz_nat1_system", "Obornik z głębokiej ściółki"}, {"nawoz_nat1_zwierze", "Mieszane"}, {"nawoz_nat1_dawka", "10"},
        {"nawoz_nat1_termin", "wiosna"}},
       {{"nawoz_nat1_azot", ""}, {"nawoz_nat1_azot_ha", "0"}},
       {},
       {"- azot/bilans: 0/0"}},
      {"mieszane is not filled",
       {{"nawoz_nat1_system", "Obornik z głębokiej ściółki"}, {"nawoz_nat1_zwierze", "mieszane"}, {"nawoz_nat1_dawka", "10"},
        {"nawoz_nat1_termin", "wiosna"}},
       {{"nawoz_nat1_azot", ""}, {"nawoz_nat1_azot_ha", "0"}},
       {},
       {}},
      {"procent and an entered content of 0,5", Bought1("20"), {{"nawoz_nat1_azot_ha", "100"}}, {}, {"- azot/bilans: 40/100"}},
      {"natural fertiliser 2",
       Bought2("20"),
       {{"nawoz_nat2_azot_ha", "100"}, {"pobr_natb_n", "100"}},
       {},
       {"System: Gnojowica/nawozy płynne z zakupu - Mieszane", "- azot/bilans: 60/100"}},

      // Organic fertiliser.
      {"organic name not in the table, contents of 0",
       {{"nawoz_org", "Inny organiczny"}, {"nawoz_org_dawka", "10"}, {"nawoz_org_azot", "0,5"}, {"nawoz_org_fosfor", "0"},
        {"nawoz_org_potas", "0"}, {"nawoz_org_magnez", "0,2"}},
       {{"nawoz_org_azot_ha", "50"},
        {"nawoz_org_fosfor_ha", "0"},
        {"nawoz_org_potaz_ha", "0"},
        {"nawoz_org_magnez_ha", "6"},
        {"prod_orgb_magnez", "20"}},
       {},
       {"- azot/bilans: 15/50", "- równow. azot: 0,3"}},
      {"liquid digestate in spring",
       {{"nawoz_org", "Produkt pofermentacyjny (frakcja płynna) / wiosna"}, {"nawoz_org_dawka", "10"}, {"nawoz_org_azot", "0,4"}},
       {},
       {},
       {"- azot/bilans: 28/40", "- równow. azot: 0,7"}},
      {"sewage sludge in autumn",
       {{"nawoz_org", "Osad ściekowy i ścieki / jesień"}, {"nawoz_org_dawka", "10"}, {"nawoz_org_azot", "0,4"}},
       {},
       {},
       {"- azot/bilans: 10/40", "- równow. azot: 0,25"}},
      {"organic contents without a dose", {{"nawoz_org_azot", "0,4"}}, {{"nawoz_org_azot_ha", "0"}}, {}, {"- azot/bilans: 0/0"}},

      // The 170 kg N/ha limit and the allowed dose.
      {"170 exactly", Bought1("34"), {{"pobr_natb_n", "170"}}, {}, {}, false, {"Zmniejsz dawkę nawozu !!!"}},
      {"above 170, fertiliser 1 alone",
       Bought1("36"),
       {{"pobr_natb_n", "180"}},
       {kOver170},
       {"Zmniejsz dawkę nawozu !!!  Przekroczenie>170 - nawóz naturalny 1+2 180 N kg/ha/rok (maks. dawka: 34)"}},
      {"above 170 with both fertilisers",
       With(Bought1("20"), Bought2("20")),
       {{"pobr_natb_n", "200"}},
       {kOver170},
       {"Zmniejsz dawkę nawozu !!!  Przekroczenie>170 - nawóz naturalny 1+2 200 N kg/ha/rok "}},

      // The farmer's own doses.
      {"farmer's N dose below the computed one",
       {{"dane_wprow", "True"}, {"nawoz_oblicz_dawka", "80"}},
       {{"nawoz_oblicz_dawka", "80"}, {"nawoz_oblicz_dawka1", "48"}, {"nawoz_oblicz_dawka2", "32"}, {"bilans_azot", "-82"}},
       {},
       {}},
      {"farmer's N dose above the computed one",
       {{"dane_wprow", "True"}, {"nawoz_oblicz_dawka", "200"}},
       {{"nawoz_oblicz_dawka", "152"}, {"nawoz_oblicz_dawka1", "91"}},
       {"Nie można wprowadzić dawki azotu większej niż obliczona."},
       {}},
      {"K2O need of 300", {{"prog_plon", "20"}}, {{"oblicz_dawka_k20", "240"}, {"bilans_potas", "-60"}}, {}, {"_oblicz_dawka_k2o 240"}},
      {"farmer's K2O dose of 260",
       {{"dane_wprow", "True"}, {"nawoz_oblicz_dawka", "152"}, {"oblicz_dawka_k20", "260"}},
       {{"oblicz_dawka_k20", "240"}, {"bilans_potas", "150"}, {"przyrost_potas", "0,82"}},
       {},
       {}},
      // A farmer's dose below 0 is no dose: the field is left as it was and says why.
      {"farmer's negative P2O5 dose",
       {{"dane_wprow", "True"}, {"oblicz_dawka_p2o5", "-5"}},
       {{"oblicz_dawka_p2o5", "-5"}, {"bilans_fosfor", ""}, {"pobr_n", ""}},
       {"Pole nie zostało przeliczone: kolumna oblicz_dawka_p2o5: „-5”: wartość nie może być ujemna."},
       {},
       true},
      {"farmer's negative N dose",
       {{"dane_wprow", "True"}, {"nawoz_oblicz_dawka", "-50"}},
       {{"nawoz_oblicz_dawka", "-50"}, {"nawoz_oblicz_dawka1", ""}, {"nawoz_oblicz_pow", ""}},
       {"Pole nie zostało przeliczone: kolumna nawoz_oblicz_dawka: „-50”: wartość nie może być ujemna."},
       {},
       true},
      {"negative computed dose without the mark is computed again",
       {{"dane_wprow", "False"}, {"nawoz_oblicz_dawka", "-50"}},
       {{"nawoz_oblicz_dawka", "152"}},
       {},
       {}},

      // P2O5, MgO and sulphur doses.
      {"MgO Round(19,92)",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "10"}, {"siarka_zasob", "średnia"}},
       {{"oblicz_dawka_mgo", "20"}, {"oblicz_dawka_so4", "0"}},
       {},
       {"Siarka (grupa roślin/zasobność/dawka: Warzywa/średnia/"}},
      {"sulphur from the table",
       {{"siarka_zasob", "niska"}},
       {{"oblicz_dawka_so4", "30"}},
       {},
       {"Siarka (grupa roślin/zasobność/dawka: Zboża/niska/30"}},
      {"P class bardzo wysoka",
       {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "40"}, {"fosfor_zasob", "bardzo wysoka"}},
       {{"oblicz_dawka_p2o5", "10"}},
       {},
       {}},
      {"P need below 0",
       {{"nawoz_org_dawka", "10"}, {"nawoz_org_fosfor", "10"}},
       {{"oblicz_dawka_p2o5", "0"}, {"nawoz_org_fosfor_ha", "300"}, {"prod_orgb_fosfor", "1000"}},
       {},
       {"_prod_org_fosfor 300"}},

      // Lime.
      {"lime soil 11 pH 4.3",
       {{"kat_agro_gleby", "11 - TUZ średnia"}, {"odczyn", "4,3"}},
       {{"oblicz_dawka_cao", "6,4"}, {"oblicz_dawka1_cao", "5"}, {"oblicz_dawka2_cao", "1,4"}},
       {},
       {},
       false,
       {"Wapnowanie:"}},
      {"lime soil 1 pH 3.5 looked up as 3.8",
       {{"kat_agro_gleby", "1 - bardzo lekka"}, {"odczyn", "3,5"}},
       {{"oblicz_dawka_cao", "3,4"}, {"oblicz_dawka1_cao", "0"}, {"oblicz_dawka2_cao", "0"}},
       {},
       {}},
      // No pH test, no lime: not the table's dose for the most acid soil.
      {"lime without pH on arable soil",
       {{"oblicz_dawka_cao", "7,8"}, {"oblicz_dawka1_cao", "5"}, {"oblicz_dawka2_cao", "2,8"}},
       {{"oblicz_dawka_cao", ""}, {"oblicz_dawka1_cao", ""}, {"oblicz_dawka2_cao", ""}},
       {},
       {"Wapnowanie: brak badania odczynu"}},
      {"lime without pH on organic soil with Corg",
       {{"kat_agro_gleby", "6 - organiczna 10-20 % MO"}, {"corg", "12"}, {"oblicz_dawka_cao", "9"}},
       {{"oblicz_dawka_cao", ""}},
       {},
       {"Wapnowanie: brak badania odczynu"}},
      {"lime soil 6 pH 4.6: the first row",
       {{"kat_agro_gleby", "6 - organiczna 10-20 % MO"}, {"odczyn", "4,6"}, {"corg", "12"}, {"oblicz_dawka1_cao", "1"}},
       {{"oblicz_dawka_cao", "3"}, {"oblicz_dawka1_cao", ""}, {"oblicz_dawka2_cao", ""}},
       {},
       {}},
      {"organic soil without Corg keeps the lime",
       {{"kat_agro_gleby", "6 - organiczna 10-20 % MO"}, {"odczyn", "4,6"}, {"oblicz_dawka_cao", "9"}},
       {{"oblicz_dawka_cao", "9"}},
       {},
       {}},

      // Phosphorus saturation.
      {"Psat with Al and Fe zero", {{"mehlich", "True"}, {"glin", "0"}, {"zelazo", "0"}}, {{"psaturation", ""}}, {}, {}},
      {"Psat", {{"mehlich", "True"}, {"fosfor", "100"}, {"glin", "500"}, {"zelazo", "1000"}}, {{"psaturation", "8,86"}}, {}, {"8,86"}},
      {"Psat needs Mehlich", {{"fosfor", "100"}, {"glin", "500"}, {"zelazo", "1000"}}, {{"psaturation", ""}}, {}, {}},

      // Balance slopes.
      {"P slope średnia, balance 100",
       {{"dane_wprow", "True"}, {"oblicz_dawka_p2o5", "160"}},
       {{"bilans_fosfor", "100"}, {"przyrost_fosfor", "0,83"}},
       {},
       {}},
      {"P slope średnia, balance -100",
       {{"dane_wprow", "True"}, {"prog_plon", "10"}},
       {{"bilans_fosfor", "-100"}, {"przyrost_fosfor", "-0,83"}},
       {},
       {}},
      {"P slope niska",
       {{"dane_wprow", "True"}, {"oblicz_dawka_p2o5", "160"}, {"fosfor_zasob", "niska"}},
       {{"przyrost_fosfor", "0,76"}},
       {},
       {}},
      {"P slope bardzo niska",
       {{"dane_wprow", "True"}, {"oblicz_dawka_p2o5", "160"}, {"fosfor_zasob", "bardzo niska"}},
       {{"przyrost_fosfor", "0,69"}},
       {},
       {}},
      {"K slope soil 1",
       {{"dane_wprow", "True"}, {"oblicz_dawka_k20", "190"}, {"kat_agro_gleby", "1 - bardzo lekka"}},
       {{"bilans_potas", "100"}, {"przyrost_potas", "0,57"}},
       {},
       {}},
      {"K slope soil 2",
       {{"dane_wprow", "True"}, {"oblicz_dawka_k20", "190"}, {"kat_agro_gleby", "2 - lekka"}},
       {{"przyrost_potas", "0,46"}},
       {},
       {}},
      {"K slope soil 9",
       {{"dane_wprow", "True"}, {"oblicz_dawka_k20", "190"}, {"kat_agro_gleby", "9 - TUZ bardzo lekka"}},
       {{"przyrost_potas", "0,55"}},
       {},
       {}},
      {"K slope soil 12 as the grassland twin of 4",
       {{"dane_wprow", "True"}, {"oblicz_dawka_k20", "190"}, {"kat_agro_gleby", "12 - TUZ ciężka"}},
       {{"przyrost_potas", "0,55"}},
       {},
       {}},
  };
  // More traced numbers. Soil 1 and 2 cut the limit of 200 to 160 and 180, and the legume limit of
  // 30 to 24 on soil 1. A sugar-beet previous crop with no catch crop counts 25 kg N: 106,2 − 25 =
  // 81,2, ÷ 0,7 gives 116. A 20 t yield gives a K2O need of 300, capped at 240 with a balance of
  // −60. A farmer's N dose of 80 splits 48/32 and balances 80 − 162 = −82.
  return cases;
}

// Every case adds its own field to the same table, and nothing is deleted between cases, so
// earlier cases' fields remain while later ones run.
TEST_F(FieldPlanTest, EdgeCases) {
  for (const Case& c : Cases()) {
    // Tags every failure in this pass with the case name, since all the cases share one test.
    SCOPED_TRACE(c.name);
    auto list = Field(c.field);
    const FieldPlanResult r = CalculateFieldPlan(*list);
    // Stopping at a check or refusing a cell is not an error, so error must stay empty in every
    // case, the stopped ones included.
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.stoppedAtCheck, c.stopped);
    QStringList messages;
    for (const char* m : c.messages) messages << U(m);
    // Messages must match exactly and in order, unlike trace lines, which only need to be present
    // somewhere.
    EXPECT_EQ(r.messages, messages);
    for (const char* line : c.trace) EXPECT_THAT(r.trace, Contains(U(line)));
    // absent is checked by prefix against every line, so the "170 exactly" case proves that no
    // line starting with the reduce-dose warning appears at all.
    for (const char* start : c.absent)
      for (const QString& line : r.trace) EXPECT_FALSE(line.startsWith(U(start))) << line.toStdString();
    // A stopped run leaves no trace. Its expect columns show the results staying NULL, while a
    // classification made before the checks, such as odczyn_zasob set to kwaśny, is kept.
    if (c.stopped) {
      EXPECT_TRUE(r.trace.isEmpty());
    }
    ExpectColumns(*list, c.expect);
  }
}

// The allowed dose of natural fertiliser 1 is the one that keeps natural N at 170. Alone, 170 ÷ 5
// kg N/t = 34 t. When fertiliser 2 adds 10 t × 5 = 50 kg, it is (170 − 50) ÷ 5 = 24 t.
TEST_F(FieldPlanTest, AllowedDoseOfNaturalFertiliserOne) {
  struct {
    const char* name;
    Cols field;
    const char* allowed;
    // Whether the warning label is hidden. Only the case with no fertiliser at all expects it
    // hidden; organic fertiliser alone keeps it shown, with an allowed dose of 0.
    bool hidden;
  } const cases[] = {
      {"nothing applied", {}, "0", true},
      {"fertiliser 1 alone: 170 / 5 kg N/t", Bought1("10"), "34", false},
      {"fertiliser 2's N comes off first", With(Bought1("10"), Bought2("10")), "24", false},
      {"organic fertiliser only keeps the label", {{"nawoz_org_dawka", "10"}, {"nawoz_org_azot", "0,5"}}, "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = Field(c.field);
    const FieldPlanResult r = CalculateFieldPlan(*list);
    // ASSERT leaves the whole test on failure, so cases after a failing one are not checked.
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(r.allowedDoseText(), U(c.allowed));
    EXPECT_EQ(r.hideWarningLabel, c.hidden);
  }
}

TEST_F(FieldPlanTest, NegativeDoseWithNaturalFertiliserAddsTheWarningLine) {
  // 30 t of bought manure brings 150 kg N/ha, of which 60 counts in spring, against the test
  // crop's uptake of 10. The computed dose therefore falls below zero; it is stored as 0 and the
  // trace asks for smaller natural or organic doses.
  auto list = Field(With(Bought1("30"), {{"gatunek_rosliny", "Roślina testowa"}, {"prog_plon", "10"}}));
  const FieldPlanResult r = CalculateFieldPlan(*list);
  EXPECT_THAT(r.trace, Contains(U("Proszę zmniejszyć dawki nawozów naturalnych lub organicznych.")));
  ExpectColumns(*list, {{"nawoz_oblicz_dawka", "0"}});
}

TEST_F(FieldPlanTest, EmptyFieldListDoesNothing) {
  // An opened list with no current row: the run does nothing, so ran is false and neither messages
  // nor trace are produced.
  Dataset list;
  list.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Id=?"), {0});
  list.open();
  const FieldPlanResult r = CalculateFieldPlan(list);
  EXPECT_FALSE(r.ran);
  EXPECT_TRUE(r.messages.isEmpty());
  EXPECT_TRUE(r.trace.isEmpty());
}

// A field never keeps half a plan: a failing statement takes back the whole run, the
// classification included, and the list shows the database as it is.
TEST_F(FieldPlanTest, FailingStatementRollsTheWholeRunBack) {
  // An organic soil with Corg and a pH leads the run to the lime lookup, so dropping
  // vesk_dawka_wapna_tuz makes a statement fail partway through the run.
  auto list = Field({{"kat_agro_gleby", "6 - organiczna 10-20 % MO"}, {"corg", "12"}, {"odczyn", "5"}});
  Exec(QStringLiteral("DROP TABLE vesk_dawka_wapna_tuz"));
  const FieldPlanResult r = CalculateFieldPlan(*list);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_FALSE(r.completed());
  // odczyn_zasob is set early in the run, so finding it empty shows the classification was rolled
  // back together with the results.
  ExpectColumns(*list, {{"odczyn_zasob", ""}, {"pobr_n", ""}, {"nawoz_oblicz_dawka", ""}, {"bilans_azot", ""}});
  // The list must not be left in edit mode after the rollback.
  EXPECT_FALSE(list->isEditing());
}

TEST_F(FieldPlanTest, PendingEditIsPostedBeforeTheRun) {
  auto list = Field({});
  // The yield is changed in the list but not posted.
  list->setText(QStringLiteral("prog_plon"), QStringLiteral("5"));
  // Confirms the edit is still pending, so the expected 135 (5 t × 27) can only come from the run
  // posting it first.
  ASSERT_TRUE(list->isEditing());
  CalculateFieldPlan(*list);
  ExpectColumns(*list, {{"prog_plon", "5"}, {"pobr_n", "135"}});
}

// "Razem w gospodarstwie" is the farm's own fields of the year, whatever the list shows: not a
// neighbour's fields, not another year's.
TEST_F(FieldPlanTest, FarmTotalAddsTheFarmsOwnFieldsOfTheYear) {
  auto first = Field({});
  auto second = Field({{"nr_pola", "2"}, {"powierz_uprawy", "1"}});
  auto neighbour = Field({{"rolnik", "Sąsiad"}, {"nr_pola", "2"}, {"powierz_uprawy", "5"}});
  auto otherYear = Field({{"rok", "2024"}});
  // second is computed last, after first has stored its area dose. The farm total adds the stored
  // doses × area of the farm's fields for the year: 1520 for field 1 plus 152 × 1 ha for field 2
  // gives 1672.
  for (auto* f : {otherYear.get(), neighbour.get(), first.get()}) CalculateFieldPlan(*f);
  const FieldPlanResult r = CalculateFieldPlan(*second);
  EXPECT_EQ(r.farmTotal, U("1672"));
  // The neighbour's 5 ha field alone gives 152 × 5 = 760; the other farm's fields and other years
  // do not count.
  EXPECT_EQ(CalculateFieldPlan(*neighbour).farmTotal, U("760"));
  EXPECT_EQ(FarmMineralNTotal(QStringLiteral("Gospodarstwo"), QStringLiteral("2025")), U("1672"));
  // A year with no fields gives an empty string, not 0.
  EXPECT_EQ(FarmMineralNTotal(QStringLiteral("Gospodarstwo"), QStringLiteral("2030")), U(""));
}

// Old, imported or hand-edited files: a cell the plan cannot be computed with leaves its field
// as it was and says which column and why; the other fields are computed, nothing that is not a
// finite number is stored, and recalc exits 1.
TEST_F(FieldPlanTest, HostileCellsLeaveTheirFieldUncomputedAndSayWhy) {
  // An infinity cannot be typed into the list, so the cases write each cell with a bound SQL
  // parameter after the field is saved.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    const char* table;  // where the cell is written: the field, or the crop's row of the uptake table
    const char* column;
    // A QVariant, so the cell can be text, a double or infinity and keep that type when bound.
    QVariant cell;
    // A part of the refusal text that must appear in r.refused.
    const char* says;
    // Extra columns for the bad field, such as a bought manure, so that the broken dose column is
    // actually used.
    Cols field = {};
  } const cases[] = {
      {"text", "field", "prog_plon", QStringLiteral("abc"), "kolumna prog_plon: „abc” nie jest liczbą"},
      {"thousands blank", "field", "powierz_uprawy", QStringLiteral("1 000"), "kolumna powierz_uprawy: „1 000” nie jest liczbą"},
      {"negative area", "field", "powierz_uprawy", -5.0, "kolumna powierz_uprawy: „-5”: wartość nie może być ujemna"},
      {"infinite dose", "field", "nawoz_nat1_dawka", inf, "kolumna nawoz_nat1_dawka: „inf” nie jest liczbą", Bought1("10")},
      {"infinity as text", "field", "prog_plon", QStringLiteral("inf"), "„inf” nie jest liczbą"},
      {"overflowing", "field", "prog_plon", QStringLiteral("1e308"), "kolumna prog_plon: „1e+308” to liczba zbyt duża"},
      {"NaN", "field", "azot_gleba", QStringLiteral("NaN"), "kolumna azot_gleba: „NaN” nie jest liczbą"},
      {"negative natural dose", "field", "nawoz_nat1_dawka", -400.0, "„-400”: wartość nie może być ujemna", Bought1("10")},
      {"negative content", "field", "nawoz_org_azot", QStringLiteral("-0,5"), "kolumna nawoz_org_azot"},
      {"hand-edited reference table", "crop", "n_produkt", QStringLiteral("abc"),
       "tabela vesk_pobr_jedn_ravelta2, kolumna n_produkt: „abc” nie jest liczbą"},
      {"result that would not be finite", "field", "glin", 1e-300, "wynik psaturation nie jest skończoną liczbą",
       {{"mehlich", "True"}, {"fosfor", "1000000000"}}},
  };
  // A crop whose row is broken per case. n_produkt starts at 1, so only the case's UPDATE makes it
  // unreadable.
  Exec(QStringLiteral("INSERT INTO vesk_pobr_jedn_ravelta2 (grupa_roslin, gatunek_rosliny, n_produkt) VALUES "
                      "('Warzywa', 'Roślina zepsuta', 1)"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty field table. Field 1 is a good field that must still compute
    // to 152; field 2 is the one made bad.
    Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot"));
    Field({{"nr_pola", "1"}});
    Cols changes = With(c.field, {{"nr_pola", "2"}});
    // For the reference-table case, the bad field grows the broken crop, so the bad cell is read
    // through the crop lookup.
    if (QLatin1String(c.table) == QLatin1String("crop")) changes.push_back({"gatunek_rosliny", "Roślina zepsuta"});
    auto bad = Field(changes);
    // Column names cannot be bound, so arg splices them into the statement, while the value goes
    // in as a bound parameter with its type.
    if (QLatin1String(c.table) == QLatin1String("crop"))
      Exec(QStringLiteral("UPDATE vesk_pobr_jedn_ravelta2 SET %1=? WHERE gatunek_rosliny='Roślina zepsuta'").arg(c.column), {c.cell});
    else
      Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET %1=? WHERE nr_pola='2'").arg(c.column), {c.cell});
    // The UPDATE went around the list, so refresh makes it show the cell as written.
    bad->refresh();

    const FieldPlanResult r = CalculateFieldPlan(*bad);
    EXPECT_FALSE(r.completed());
    // A refused field is not an error: error stays empty and refused names the column and the
    // reason.
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.refused.contains(U(c.says))) << r.refused.toStdString();
    // The only message is the one NotComputedMessage builds from refused.
    EXPECT_EQ(r.messages, QStringList{NotComputedMessage(r.refused)});
    EXPECT_FALSE(bad->isEditing());
    // Nothing is written for the refused field, not even odczyn_zasob from the classification.
    ExpectColumns(*bad, {{"pobr_n", ""}, {"nawoz_oblicz_dawka", ""}, {"odczyn_zasob", ""}, {"psaturation", ""}});

    // The recalc command runs over the farm and year. Field 1 is computed, field 2 is printed
    // without results and followed by the reason, and the exit status is 1.
    const test::CommandOutcome run = test::RunCaptured(
        RunRecalcCommand, {QStringLiteral("--db"), db_.path(), QStringLiteral("--farm"), QStringLiteral("Gospodarstwo"),
                           QStringLiteral("--year"), QStringLiteral("2025")});
    const QStringList out = run.out.split(QLatin1Char('\n'));
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(out.size(), 3);
    // Field 1 still gets its dose of 152 on the first output line despite the bad neighbour row.
    EXPECT_TRUE(out[0].startsWith(QStringLiteral("1;1;Pszenica ozima;152;"))) << out[0].toStdString();
    // The uncomputed field shows no results, then why.
    EXPECT_EQ(out[1], QStringLiteral("1;2;") + bad->text(QStringLiteral("gatunek_rosliny")) + QStringLiteral(";;;;;;;;;;;;"));
    EXPECT_EQ(out[2], NotComputedMessage(r.refused));
    // Checked in the table itself: the bad field has no pobr_n, and the good one holds its 152.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nr_pola='2' AND pobr_n IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nr_pola='1' AND nawoz_oblicz_dawka=152")).toInt(), 1);
  }
  // Nothing infinite was stored anywhere but the cells the cases wrote.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE abs(psaturation) > 1e300 "
                                  "OR abs(nawoz_nat1_azot_ha) > 1e300 OR abs(bilans_azot) > 1e300")).toInt(), 0);
}

TEST(NaturalNitrogenIndicator, ReadsTheShownText) {
  // The limit is strictly above 170, read from the shown text with a decimal comma. Empty or
  // non-numeric text gives nullopt rather than false.
  EXPECT_EQ(NaturalNitrogenExceeded(QStringLiteral("170")), false);
  EXPECT_EQ(NaturalNitrogenExceeded(QStringLiteral("171")), true);
  EXPECT_EQ(NaturalNitrogenExceeded(QStringLiteral("170,01")), true);
  EXPECT_EQ(NaturalNitrogenExceeded(QString()), std::nullopt);
  EXPECT_EQ(NaturalNitrogenExceeded(QStringLiteral("abc")), std::nullopt);
}

TEST_F(FieldPlanTest, RecalcGoesThroughTheFarmInListOrder) {
  // Fields are inserted as 2, 1 and then a neighbour's 3.
  Field({{"nr_pola", "2"}, {"prog_plon", "5"}});
  Field({{"nr_pola", "1"}});
  Field({{"nr_pola", "3"}, {"rolnik", "Sąsiad"}});
  QStringList seen;
  // The callback sees field 1 before field 2, so the run follows field order rather than insertion
  // order and skips the neighbour. Field 2's 5 t yield gives 135 − 55,8 = 79,2, which ÷ 0,7 gives
  // 113.
  const int count = RecalculateFarm(QStringLiteral("Gospodarstwo"), QStringLiteral("2025"),
                                    [&](const FieldRow& field, const FieldPlanResult& r) {
                                      EXPECT_TRUE(r.completed());
                                      seen << field.text(QStringLiteral("nr_pola")) + QLatin1Char(':') +
                                                  field.text(QStringLiteral("nawoz_oblicz_dawka"));
                                    });
  // The returned count is the number of fields run for the farm and year, here 2.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(seen, (QStringList{U("1:152"), U("2:113")}));
  // Every field completes, so the command exits 0.
  EXPECT_EQ(RunRecalcCommand({QStringLiteral("--db"), db_.path(), QStringLiteral("--farm"), QStringLiteral("Gospodarstwo"),
                              QStringLiteral("--year"), QStringLiteral("2025")}),
            0);
}

// A plan is outdated when computing it again would change what is stored; a field without crop,
// soil or yield cannot be computed. Both are listed once per field number; nothing is written.
TEST_F(FieldPlanTest, OutdatedAndIncompleteFieldsAreListed) {
  Field({{"nr_pola", "1"}});
  Field({{"nr_pola", "2"}, {"nr_dzialki", "2a"}});
  Field({{"nr_pola", "2"}, {"nr_dzialki", "2b"}});
  // Two rows share field number 2 through plots 2a and 2b. The last row has neither a field number
  // nor a yield, so it is named by its plot 7/1 and cannot be computed.
  Field({{"nr_pola", ""}, {"nr_dzialki", "7/1"}, {"prog_plon", ""}});
  const QString farm = QStringLiteral("Gospodarstwo"), year = QStringLiteral("2025");
  // Before any run every plan is outdated. Each field number is listed once, and the unnumbered
  // plot comes first.
  EXPECT_EQ(OutdatedOrIncompleteFields(farm, year), (QStringList{U("7/1"), U("1"), U("2")}));
  // Returns 4 for the four rows; afterwards only the incomplete 7/1 is still listed.
  ASSERT_EQ(RecalculateFarm(farm, year), 4);
  EXPECT_EQ(OutdatedOrIncompleteFields(farm, year), QStringList{U("7/1")});
  // The yield changed and the plan was not computed again.
  Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET prog_plon=10 WHERE nr_dzialki='2b'"));
  // Changing 2b's yield makes field 2 outdated again even though 2a is current, and the field
  // number still appears only once.
  const QStringList listed = OutdatedOrIncompleteFields(farm, year);
  EXPECT_EQ(listed, (QStringList{U("7/1"), U("2")}));
  // Names are joined with a comma and a space and closed with a full stop; an empty list gives an
  // empty string.
  EXPECT_EQ(OutdatedPlanMessage(listed), U("Plan nieaktualny lub niepełny dla pól: 7/1, 2."));
  EXPECT_EQ(OutdatedPlanMessage({}), QString());
  // Listing writes nothing: 2b keeps its old dose of 152 although its yield is now 10.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT nawoz_oblicz_dawka FROM vesk_plan_nawoz_azot WHERE nr_dzialki='2b'")).toDouble(), 152);
}

// "Przelicz wszystkie pola": told of each field; cancelled, nothing of the run is kept.
TEST_F(FieldPlanTest, RecalcOfTheFarmReportsProgressAndCancelsWhole) {
  for (const char* pole : {"1", "2", "3"}) Field({{"nr_pola", pole}});
  QList<std::pair<int, int>> told;
  RecalcOptions cancelling;
  // Called after each field with the count done and the total; returning false cancels the run.
  // done < 2 lets field 1 pass and stops after field 2.
  cancelling.progress = [&](int done, int total) {
    told.append({done, total});
    return done < 2;
  };
  // A cancelled run returns -1 and keeps none of its work, not even the two fields finished before
  // the cancel.
  EXPECT_EQ(RecalculateFarm(QStringLiteral("Gospodarstwo"), QStringLiteral("2025"), {}, cancelling), -1);
  EXPECT_EQ(told, (QList<std::pair<int, int>>{{1, 3}, {2, 3}}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nawoz_oblicz_dawka IS NOT NULL")).toInt(), 0);
  // Without options the same farm computes all three fields, each to the worked case's 152.
  EXPECT_EQ(RecalculateFarm(QStringLiteral("Gospodarstwo"), QStringLiteral("2025")), 3);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nawoz_oblicz_dawka=152")).toInt(), 3);
}

TEST(NitrogenAboveMaximumTest, PlannedAboveTheMaximumOnly) {
  // True only when the planned dose is strictly greater than the maximum, with a decimal comma
  // accepted; an empty value on either side gives false.
  EXPECT_TRUE(NitrogenAboveMaximum(QStringLiteral("152"), QStringLiteral("144")));
  EXPECT_TRUE(NitrogenAboveMaximum(QStringLiteral("144,5"), QStringLiteral("144")));
  EXPECT_FALSE(NitrogenAboveMaximum(QStringLiteral("144"), QStringLiteral("144")));
  EXPECT_FALSE(NitrogenAboveMaximum(QString(), QStringLiteral("144")));
  EXPECT_FALSE(NitrogenAboveMaximum(QStringLiteral("152"), QString()));
}

TEST_F(FieldPlanTest, RecalcFailsWhenAFieldStopsOrThereIsNoField) {
  Field({{"nr_pola", "1"}});
  // Field 2 has no crop, so it stops at the first check.
  Field({{"nr_pola", "2"}, {"gatunek_rosliny", ""}});
  const QStringList farm = {QStringLiteral("--db"), db_.path(), QStringLiteral("--farm"), QStringLiteral("Gospodarstwo")};
  // The command still computes field 1 but exits 1 because a field stopped.
  EXPECT_EQ(RunRecalcCommand(farm + QStringList{QStringLiteral("--year"), QStringLiteral("2025")}), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nawoz_oblicz_dawka=?"), {152}).toInt(), 1);
  // A year with no field exits 1, and leaving out --year exits 2.
  EXPECT_EQ(RunRecalcCommand(farm + QStringList{QStringLiteral("--year"), QStringLiteral("2031")}), 1);
  EXPECT_EQ(RunRecalcCommand(farm), 2);
}

}  // namespace
}  // namespace ravelta
