// Horticultural recommendations: which slot each class of each group reads (every bound from
// just below to just above), what a class that cannot be chosen shows, the "0" fallbacks, the
// units, the checks and their order, and typed numbers that are no numbers.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "calculators/horti.h"
#include "common/test_db.h"
#include "store/database.h"
#include "store/schema.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// Crop name of the row the fixture adds to every group, so each test can pick that row by name.
const QString kProbe = QStringLiteral("Próba");

class HortiTest : public ::testing::Test {
 protected:
  // The db member is built before this body runs, so the temporary database exists before the
  // inserts.
  HortiTest() {
    // One crop per group whose every slot holds its own value (100,5 for the first, then
    // 101,5 ...), so a result names the slot it came from.
    const QStringList columns = TableColumns(QStringLiteral("vesk_ogrodnictwo"));
    // The 39 dose slots are taken as consecutive table columns starting at SOM_N1_min. Slot values
    // therefore follow the table's column order, and a column added among them would shift every
    // expected result.
    slots_ = columns.mid(columns.indexOf(QStringLiteral("SOM_N1_min")), 39);
    for (const HortiGroup& g : HortiGroups()) {
      // The row gets the group key, the probe crop and the unit "kg/ha", followed by slot i
      // holding 100.5 + i. With a distinct value in each slot, any dose shown names the slot it
      // was read from.
      QVariantList values{g.key, kProbe, QStringLiteral("kg/ha")};
      QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
      for (int i = 0; i < slots_.size(); ++i) {
        values << 100.5 + i;
        marks << QStringLiteral("?");
      }
      // The slot names and the question marks line up one to one with the bound values.
      Exec(QStringLiteral("INSERT INTO vesk_ogrodnictwo (Rodzaj, Gatunek_rosliny, Jednostka, %1) VALUES (%2)")
               .arg(slots_.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
    }
  }

  // "P1_min" -> the probe's value of that slot; "K2_min_s K2_max_s" -> the pair as shown;
  // "0" and "-" stand for themselves.
  QString Shown(const QString& spec) const {
    // Slot i is shown as the number 100+i followed by ",5". For example, if P1_min were the fifth
    // slot (index 4), "P1_min" would give "104,5", and two names are joined with " - " as a pair.
    // A name missing from the slots gives "99,5", which matches no slot.
    if (spec == QLatin1String("0") || spec == QLatin1String("-")) return spec;
    QStringList parts;
    for (const QString& slot : spec.split(QLatin1Char(' ')))
      parts << QString::number(100 + slots_.indexOf(slot)) + QStringLiteral(",5");
    return parts.join(QStringLiteral(" - "));
  }

  // Inputs that pass the checks for each group used below: high requirements, light soil, SOM 1
  // and every content 1. Each test changes only what it probes.
  static HortiInputs Probe(const QString& caption) {
    HortiInputs in;
    in.group = HortiGroupByCaption(caption);
    in.crop = kProbe;
    in.requirements = QStringLiteral("Rośliny o wysokich wymaganiach");
    in.soilCategory = QStringLiteral("lekka");
    in.som = QStringLiteral("1");
    // The contents are indexed N, P, K, Mg, the same order as kHortiN through kHortiMg.
    in.contents = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    return in;
  }

  TempDatabase db;
  QStringList slots_;
};

// A bound of a class table: the slots read just below it, on it and just above it.
struct BoundCase {
  HortiNutrient nutrient;
  const char* category;  // soil category, or "" where none applies
  double at;
  const char* below;
  const char* on;
  const char* above;
};

// The value is typed as text with two decimals and a comma, so a bound of 1.5 is tried as "1,49",
// "1,50" and "1,51". Orchard nitrogen is typed into SOM, because orchards choose their nitrogen
// class by SOM. Every other case goes into that nutrient's content. The ASSERT on the stop ends
// only this call, not the test.
void RunBounds(const QString& caption, const std::vector<BoundCase>& cases,
               const std::function<QString(const QString&)>& shown, const std::function<HortiInputs()>& probe) {
  for (const BoundCase& c : cases) {
    const std::pair<double, const char*> points[] = {{c.at - 0.01, c.below}, {c.at, c.on}, {c.at + 0.01, c.above}};
    for (const auto& [value, expected] : points) {
      HortiInputs in = probe();
      if (*c.category) in.soilCategory = QString::fromUtf8(c.category);
      const QString typed = QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
      if (caption == QStringLiteral("Rośliny sadownicze") && c.nutrient == kHortiN)
        in.som = typed;
      else
        in.contents[c.nutrient] = typed;
      const HortiOutcome out = CalculateHorti(in);
      // A bound case must never stop at a check or at a number error; only the dose is compared.
      ASSERT_EQ(out.stop, HortiOutcome::Stop::None) << out.message.toStdString();
      EXPECT_EQ(out.doses[c.nutrient], shown(QString::fromUtf8(expected)))
          << caption.toStdString() << " nutrient " << c.nutrient << " " << c.category << " at " << typed.toStdString();
    }
  }
}

// The case list travels through __VA_ARGS__ because the commas inside its braces would otherwise
// split the macro's arguments. The lambda captures this, so BOUNDS works only inside a fixture
// test.
#define BOUNDS(caption, ...)                                                                   \
  RunBounds(QStringLiteral(caption), __VA_ARGS__, [this](const QString& s) { return Shown(s); }, \
            [] { return Probe(QStringLiteral(caption)); })

}  // namespace

TEST_F(HortiTest, FlowersReadOneSlotPerClassOfTheContentInMgPerLitre) {
  // For flowers the bounds at 50 and 100 of nitrogen belong to the upper class, while 150 still
  // belongs to the lower one. P at 80 already reads P2_min, and P switches to P2_max only above
  // 100.
  BOUNDS("Kwiaty", {
                       {kHortiN, "", 50, "SOM_N1_max", "SOM_N2_max", "SOM_N2_max"},
                       {kHortiN, "", 100, "SOM_N2_max", "SOM_N3_max", "SOM_N3_max"},
                       {kHortiN, "", 150, "SOM_N3_max", "SOM_N3_max", "SOM_N4_max"},
                       {kHortiP, "", 50, "P1_min", "P1_max", "P1_max"},
                       {kHortiP, "", 80, "P1_max", "P2_min", "P2_min"},
                       {kHortiP, "", 100, "P2_min", "P2_min", "P2_max"},
                       {kHortiK, "", 100, "K1_min_l", "K1_max_l", "K1_max_l"},
                       {kHortiK, "", 150, "K1_max_l", "K2_min_l", "K2_min_l"},
                       {kHortiK, "", 200, "K2_min_l", "K2_min_l", "K2_max_l"},
                       {kHortiMg, "", 70, "Mg1_min_l", "Mg1_max_l", "Mg1_max_l"},
                       {kHortiMg, "", 90, "Mg1_max_l", "Mg2_min_l", "Mg2_min_l"},
                       {kHortiMg, "", 120, "Mg2_min_l", "Mg2_min_l", "Mg2_max_l"},
                   });
}

TEST_F(HortiTest, OrchardsReadPairsByTheSomAndBySoilCategory) {
  // Between the nitrogen classes (1,5 to 1,6; 2,5 to 2,6) and below 0,5 no class is chosen.
  BOUNDS("Rośliny sadownicze",
         {
             {kHortiN, "", 0.5, "-", "SOM_N1_min SOM_N1_max", "SOM_N1_min SOM_N1_max"},
             {kHortiN, "", 1.5, "SOM_N1_min SOM_N1_max", "SOM_N1_min SOM_N1_max", "-"},
             {kHortiN, "", 1.6, "-", "SOM_N2_min SOM_N2_max", "SOM_N2_min SOM_N2_max"},
             {kHortiN, "", 2.5, "SOM_N2_min SOM_N2_max", "SOM_N2_min SOM_N2_max", "-"},
             {kHortiN, "", 2.6, "-", "SOM_N3_min SOM_N3_max", "SOM_N3_min SOM_N3_max"},
             {kHortiN, "", 3.5, "SOM_N3_min SOM_N3_max", "SOM_N3_min SOM_N3_max", "SOM_N4_max"},
             {kHortiP, "", 40, "P1_min P1_max", "P2_min P2_max", "P2_min P2_max"},
             {kHortiP, "", 80, "P2_min P2_max", "P2_min P2_max", "P3_max"},
             {kHortiK, "lekka", 50, "K1_min_l K1_max_l", "K2_min_l K2_max_l", "K2_min_l K2_max_l"},
             {kHortiK, "lekka", 80, "K2_min_l K2_max_l", "K2_min_l K2_max_l", "K3_max_l"},
             {kHortiK, "średnia", 80, "K1_min_s K1_max_s", "K2_min_s K2_max_s", "K2_min_s K2_max_s"},
             {kHortiK, "średnia", 130, "K2_min_s K2_max_s", "K2_min_s K2_max_s", "K3_max_s"},
             {kHortiK, "ciężka", 130, "K1_min_c K1_max_c", "K2_min_c K2_max_c", "K2_min_c K2_max_c"},
             {kHortiK, "ciężka", 210, "K2_min_c K2_max_c", "K2_min_c K2_max_c", "K3_max_c"},
             // The top magnesium class reads the potassium slot K3_max_c.
             {kHortiMg, "lekka", 30, "Mg1_min_l Mg1_max_l", "Mg2_min_l Mg2_max_l", "Mg2_min_l Mg2_max_l"},
             {kHortiMg, "lekka", 50, "Mg2_min_l Mg2_max_l", "Mg2_min_l Mg2_max_l", "K3_max_c"},
             {kHortiMg, "średnia", 50, "Mg1_min_s Mg1_max_s", "Mg2_min_s Mg2_max_s", "Mg2_min_s Mg2_max_s"},
             {kHortiMg, "średnia", 70, "Mg2_min_s Mg2_max_s", "Mg2_min_s Mg2_max_s", "K3_max_c"},
             {kHortiMg, "ciężka", 50, "Mg1_min_c Mg1_max_c", "Mg2_min_c Mg2_max_c", "Mg2_min_c Mg2_max_c"},
             {kHortiMg, "ciężka", 70, "Mg2_min_c Mg2_max_c", "Mg2_min_c Mg2_max_c", "K3_max_c"},
         });
}

TEST_F(HortiTest, NurseriesReadOneSlotPerClassAndAlwaysTheFirstNitrogenSlot) {
  // For nurseries P wraps back to P1_min above 100, and Mg reads Mg2_min_* above its top bound. K
  // reads the _l, _s or _c slots according to the soil category.
  BOUNDS("Szkółki ozdobne", {
                                {kHortiP, "", 50, "P1_max", "P2_max", "P2_max"},
                                {kHortiP, "", 80, "P2_max", "P3_max", "P3_max"},
                                {kHortiP, "", 100, "P3_max", "P3_max", "P1_min"},
                                {kHortiK, "lekka", 85, "K1_max_l", "K2_max_l", "K2_max_l"},
                                {kHortiK, "lekka", 125, "K2_max_l", "K2_max_l", "K3_max_l"},
                                {kHortiK, "średnia", 125, "K1_max_s", "K2_max_s", "K2_max_s"},
                                {kHortiK, "średnia", 208, "K2_max_s", "K2_max_s", "K3_max_s"},
                                {kHortiK, "ciężka", 166, "K1_max_c", "K2_max_c", "K2_max_c"},
                                {kHortiK, "ciężka", 250, "K2_max_c", "K2_max_c", "K3_max_c"},
                                {kHortiMg, "lekka", 25, "Mg1_max_l", "Mg2_max_l", "Mg2_max_l"},
                                {kHortiMg, "lekka", 50, "Mg2_max_l", "Mg2_max_l", "Mg2_min_l"},
                                {kHortiMg, "średnia", 35, "Mg1_max_s", "Mg2_max_s", "Mg2_max_s"},
                                {kHortiMg, "średnia", 70, "Mg2_max_s", "Mg2_max_s", "Mg2_min_s"},
                                {kHortiMg, "ciężka", 60, "Mg1_max_c", "Mg2_max_c", "Mg2_max_c"},
                                {kHortiMg, "ciężka", 120, "Mg2_max_c", "Mg2_max_c", "Mg2_min_c"},
                            });
  // Nursery nitrogen reads SOM_N1_max whatever the inputs, so the probe as it is shows it.
  EXPECT_EQ(CalculateHorti(Probe(QStringLiteral("Szkółki ozdobne"))).doses[kHortiN], Shown(QStringLiteral("SOM_N1_max")));
}

TEST_F(HortiTest, VegetablesReadTheirNitrogenPairAndOneSlotPerClass) {
  // For vegetables the P, K and Mg contents above their top bounds (80, 200 and 80) all read the
  // same slot, Mg2_max_c.
  BOUNDS("Warzywa", {
                        {kHortiP, "", 40, "P1_min", "P1_max", "P1_max"},
                        {kHortiP, "", 50, "P1_max", "P2_min", "P2_min"},
                        {kHortiP, "", 60, "P2_min", "P2_max", "P2_max"},
                        {kHortiP, "", 70, "P2_max", "P3_max", "P3_max"},
                        {kHortiP, "", 80, "P3_max", "P3_max", "Mg2_max_c"},
                        {kHortiK, "", 90, "K1_min_l", "K1_max_l", "K1_max_l"},
                        {kHortiK, "", 100, "K1_max_l", "K2_min_l", "K2_min_l"},
                        {kHortiK, "", 125, "K2_min_l", "K2_max_l", "K2_max_l"},
                        {kHortiK, "", 150, "K2_max_l", "K3_max_l", "K3_max_l"},
                        {kHortiK, "", 200, "K3_max_l", "K3_max_l", "Mg2_max_c"},
                        {kHortiMg, "", 50, "Mg1_min_l", "Mg1_max_l", "Mg1_max_l"},
                        {kHortiMg, "", 60, "Mg1_max_l", "Mg2_min_l", "Mg2_min_l"},
                        {kHortiMg, "", 70, "Mg2_min_l", "Mg2_max_l", "Mg2_max_l"},
                        {kHortiMg, "", 80, "Mg2_max_l", "Mg2_max_l", "Mg2_max_c"},
                    });
  // Vegetable nitrogen is the first nitrogen pair, whatever the inputs.
  EXPECT_EQ(CalculateHorti(Probe(QStringLiteral("Warzywa"))).doses[kHortiN], Shown(QStringLiteral("SOM_N1_min SOM_N1_max")));
}

TEST_F(HortiTest, OtherOrnamentalsReadNitrogenByRequirementsAndNoMagnesiumAboveTheTopBound) {
  // Above the top Mg bound no slot is read and "0" is shown. Below it, every class reads Mg1.
  BOUNDS("Inne gatunki ozdobne", {
                                     {kHortiP, "", 65, "P1_max", "P2_max", "P2_max"},
                                     {kHortiP, "", 100, "P2_max", "P2_max", "P3_max"},
                                     {kHortiK, "lekka", 83, "K1_max_l", "K2_max_l", "K2_max_l"},
                                     {kHortiK, "lekka", 125, "K2_max_l", "K2_max_l", "K3_max_l"},
                                     {kHortiK, "średnia", 125, "K1_max_s", "K2_max_s", "K2_max_s"},
                                     {kHortiK, "średnia", 208, "K2_max_s", "K2_max_s", "K3_max_s"},
                                     {kHortiK, "ciężka", 166, "K1_max_c", "K2_max_c", "K2_max_c"},
                                     {kHortiK, "ciężka", 250, "K2_max_c", "K2_max_c", "K3_max_c"},
                                     {kHortiMg, "lekka", 25, "Mg1_min_l", "Mg1_max_l", "Mg1_max_l"},
                                     {kHortiMg, "lekka", 50, "Mg1_max_l", "Mg1_max_l", "0"},
                                     {kHortiMg, "średnia", 35, "Mg1_min_s", "Mg1_max_s", "Mg1_max_s"},
                                     {kHortiMg, "średnia", 70, "Mg1_max_s", "Mg1_max_s", "0"},
                                     {kHortiMg, "ciężka", 60, "Mg1_min_c", "Mg1_max_c", "Mg1_max_c"},
                                     {kHortiMg, "ciężka", 120, "Mg1_max_c", "Mg1_max_c", "0"},
                                 });
  // The nitrogen slot follows the requirements chosen: high reads SOM_N1_max, medium reads
  // SOM_N2_max and low reads SOM_N3_max. Any other text chooses no class and shows "-".
  const std::pair<const char*, const char*> requirements[] = {
      {"Rośliny o wysokich wymaganiach", "SOM_N1_max"},
      {"Rośliny o średnich wymaganiach", "SOM_N2_max"},
      {"Rośliny o niskich wymaganiach", "SOM_N3_max"},
      {"wysokie", "-"},  // typed by hand: no class
  };
  for (const auto& [typed, slot] : requirements) {
    HortiInputs in = Probe(QStringLiteral("Inne gatunki ozdobne"));
    in.requirements = QString::fromUtf8(typed);
    EXPECT_EQ(CalculateHorti(in).doses[kHortiN], Shown(QString::fromUtf8(slot))) << typed;
  }
}

// A soil category typed by hand chooses no class for K and Mg: "-", even where an empty slot
// would show "0"; the nutrients that do not depend on it are computed.
TEST_F(HortiTest, AHandTypedSoilCategoryShowsADashForTheNutrientsThatDependOnIt) {
  // Only the groups that use a soil category are tried, and their K and Mg depend on it.
  for (const char* caption : {"Rośliny sadownicze", "Szkółki ozdobne", "Inne gatunki ozdobne"}) {
    HortiInputs in = Probe(QString::fromUtf8(caption));
    in.soilCategory = QStringLiteral("piaszczysta");
    const HortiOutcome out = CalculateHorti(in);
    ASSERT_EQ(out.stop, HortiOutcome::Stop::None) << caption;
    EXPECT_EQ(out.doses[kHortiK], QStringLiteral("-")) << caption;
    EXPECT_EQ(out.doses[kHortiMg], QStringLiteral("-")) << caption;
    EXPECT_NE(out.doses[kHortiN], QStringLiteral("-")) << caption;
    EXPECT_NE(out.doses[kHortiP], QStringLiteral("-")) << caption;
  }
  // Blanks around a chosen entry do not make it another one.
  HortiInputs in = Probe(QStringLiteral("Szkółki ozdobne"));
  // The category is trimmed before it is matched. 200 lies between the heavy-soil bounds 166 and
  // 250, so it reads K2_max_c.
  in.soilCategory = QStringLiteral(" ciężka ");
  in.contents[kHortiK] = QStringLiteral("200");
  EXPECT_EQ(CalculateHorti(in).doses[kHortiK], Shown(QStringLiteral("K2_max_c")));
}

// The delivered table: the program's own examples, its empty slots shown as "0", equal pairs as
// one number, and crop names found without their surrounding blanks.
TEST_F(HortiTest, DeliveredCropsGiveTheRecommendedDoses) {
  // These cases use the delivered rows rather than the probe, and each empty content is one that
  // group does not read.
  struct Case {
    const char* caption;
    const char* crop;
    const char* soil;
    const char* som;
    std::array<const char*, 4> contents;
    std::array<const char*, 4> doses;
  };
  const Case cases[] = {
      // SOM 1,5: the first pair, 0 and 0 shown once; "średnia" K 135 above the pair's class.
      {"Rośliny sadownicze", "Jabłoń       -  przed założeniem sadu", "średnia", "1,5", {"", "30", "135", "40"},
       {"0", "100 - 150", "0", "100 - 120"}},
      // K 130 on "średnia": the pair; "ciężka" K 150: lower first.
      {"Rośliny sadownicze", "Jabłoń       -  pierwsze 2 lata", "średnia", "3", {"", "50", "130", "60"},
       {"1 - 2", "0 - 2", "4 - 6", "2 - 4"}},
      {"Rośliny sadownicze", "Jabłoń       -  pierwsze 2 lata", "ciężka", "2", {"", "90", "150", "80"},
       {"2 - 3", "0", "5 - 7", "0"}},
      // A name typed without the trailing blank the table holds.
      {"Rośliny sadownicze", "Malina       -  przed założeniem plantacji", "lekka", "3", {"", "30", "30", "20"},
       {"0", "80 - 120", "120 - 160", "60 - 80"}},
      // P 120: P1_min, empty for nursery crops, shows "0".
      {"Szkółki ozdobne", "Róże - kolejne lata", "lekka", "", {"", "120", "100", "60"}, {"140", "0", "100", "0"}},
      {"Warzywa", "  Cebula ", "", "", {"", "60", "125", "70"}, {"100 - 150", "0", "135", "0"}},
      {"Inne gatunki ozdobne", "Inne gatunki gruntowych roślin ozdobnych - kolejne lata", "lekka", "",
       {"", "100", "50", "130"}, {"80", "40", "150", "0"}},
  };
  // Requirements are set to medium for every case, though only the last group reads them. An empty
  // SOM is fine for the groups that do not check it.
  for (const Case& c : cases) {
    HortiInputs in;
    in.group = HortiGroupByCaption(QString::fromUtf8(c.caption));
    in.crop = QString::fromUtf8(c.crop);
    in.soilCategory = QString::fromUtf8(c.soil);
    in.som = QString::fromUtf8(c.som);
    in.requirements = QStringLiteral("Rośliny o średnich wymaganiach");
    for (int n = 0; n < 4; ++n) in.contents[n] = QString::fromUtf8(c.contents[n]);
    const HortiOutcome out = CalculateHorti(in);
    ASSERT_EQ(out.stop, HortiOutcome::Stop::None) << c.crop << ": " << out.message.toStdString();
    for (int n = 0; n < 4; ++n) EXPECT_EQ(out.doses[n], QString::fromUtf8(c.doses[n])) << c.crop << " nutrient " << n;
  }
}

// The bare name "Jabłoń" is in no group's rows; the orchard names carry suffixes. With no row
// found, each dose is empty except where the calculation gives "0" without one.
TEST_F(HortiTest, ACropNotInTheTableShowsOnlyTheZeroFallbacks) {
  const std::pair<const char*, std::array<const char*, 4>> cases[] = {
      {"Rośliny sadownicze", {"0", "", "", ""}},
      {"Szkółki ozdobne", {"", "0", "", "0"}},
      {"Warzywa", {"", "", "", ""}},
      {"Inne gatunki ozdobne", {"", "", "", "0"}},
      {"Kwiaty", {"", "", "", ""}},
  };
  for (const auto& [caption, doses] : cases) {
    HortiInputs in = Probe(QString::fromUtf8(caption));
    in.crop = QStringLiteral("Jabłoń");
    const HortiOutcome out = CalculateHorti(in);
    ASSERT_EQ(out.stop, HortiOutcome::Stop::None);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(out.doses[n], QString::fromUtf8(doses[n])) << caption << " nutrient " << n;
  }
}

// Units come from the row's unit column, except orchard nitrogen. That is "kg/ha" only for a crop
// "przed założeniem sadu" and "g/m2" otherwise, including for a crop with no row.
TEST_F(HortiTest, DoseUnitsFollowTheGroupAndForOrchardsTheCrop) {
  struct Case {
    const char* caption;
    const char* crop;
    std::array<const char*, 4> units;
  };
  const Case cases[] = {
      {"Kwiaty", "Tulipan", {"N (kg/ha)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},
      {"Warzywa", "Cebula", {"N (kg/ha)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},
      {"Szkółki ozdobne", "Byliny - pierwszy rok", {"N (kg/ha)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},
      {"Inne gatunki ozdobne", "Rośliny na suche bukiety - przed założeniem plantacji",
       {"N (kg/ha)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},
      // Orchards: only "przed założeniem sadu" gives nitrogen per hectare; the other units are the row's.
      {"Rośliny sadownicze", "Grusza       -  przed założeniem sadu ", {"N (kg/ha)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},
      {"Rośliny sadownicze", "Agrest       -  przed założeniem plantacji ",
       {"N (g/m2)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},
      {"Rośliny sadownicze", "Agrest      -  starsze niż 2 lata", {"N (g/m2)", "P2O5 (g/m2)", "K2O (g/m2)", "MgO (g/m2)"}},
      {"Rośliny sadownicze", "Agrest", {"N (g/m2)", "P2O5 (kg/ha)", "K2O (kg/ha)", "MgO (kg/ha)"}},  // not in the table
  };
  for (const Case& c : cases) {
    HortiInputs in = Probe(QString::fromUtf8(c.caption));
    in.crop = QString::fromUtf8(c.crop);
    const HortiOutcome out = CalculateHorti(in);
    ASSERT_EQ(out.stop, HortiOutcome::Stop::None) << c.crop;
    for (int n = 0; n < 4; ++n) EXPECT_EQ(out.units[n], QString::fromUtf8(c.units[n])) << c.crop << " nutrient " << n;
  }
}

// The checks run in a fixed order: the crop first, even without a group or with a blank-only name;
// then SOM for orchards; then requirements for the other ornamentals; then the soil category. The
// first that fails sets the message.
TEST_F(HortiTest, ChecksStopInTheirOrderWithTheirMessages) {
  struct Case {
    const char* caption;  // "" = no group chosen
    const char* crop;
    const char* som;
    const char* requirements;
    const char* soil;
    const char* message;
  };
  const Case cases[] = {
      {"", "", "", "", "", "Nie wybrano gatunku rośliny"},
      {"Kwiaty", "  ", "", "", "", "Nie wybrano gatunku rośliny"},
      {"Rośliny sadownicze", "", "", "", "", "Nie wybrano gatunku rośliny"},
      {"Rośliny sadownicze", "Próba", "", "", "", "Nie wybrano SOM"},
      {"Rośliny sadownicze", "Próba", "2", "", "", "Nie wybrano kategorii gleby"},
      {"Szkółki ozdobne", "Próba", "", "", "", "Nie wybrano kategorii gleby"},
      {"Inne gatunki ozdobne", "Próba", "", "", "", "Nie wybrano wymagań"},
      {"Inne gatunki ozdobne", "Próba", "", "Rośliny o niskich wymaganiach", "", "Nie wybrano kategorii gleby"},
  };
  for (const Case& c : cases) {
    HortiInputs in = Probe(QString::fromUtf8(c.caption));
    in.crop = QString::fromUtf8(c.crop);
    in.som = QString::fromUtf8(c.som);
    in.requirements = QString::fromUtf8(c.requirements);
    in.soilCategory = QString::fromUtf8(c.soil);
    const HortiOutcome out = CalculateHorti(in);
    EXPECT_EQ(out.stop, HortiOutcome::Stop::Check) << c.caption << " " << c.message;
    EXPECT_EQ(out.message, QString::fromUtf8(c.message)) << c.caption;
  }
  // Groups without a soil category or requirements need neither.
  for (const char* caption : {"Kwiaty", "Warzywa"}) {
    HortiInputs in = Probe(QString::fromUtf8(caption));
    in.soilCategory.clear();
    in.requirements.clear();
    in.som.clear();
    EXPECT_EQ(CalculateHorti(in).stop, HortiOutcome::Stop::None) << caption;
  }
}

// An empty text, a word, a negative number and a trailing percent sign are all refused as numbers.
// The stop is Number, the message names the field, and the doses stay default-constructed.
TEST_F(HortiTest, AContentThatIsNoNumberStopsWithItsFieldNamed) {
  struct Case {
    const char* caption;
    bool som;
    HortiNutrient nutrient;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"Kwiaty", false, kHortiN, "", "„” nie jest poprawną wartością (pole Zawartość azotu)."},
      {"Kwiaty", false, kHortiMg, "dużo", "„dużo” nie jest poprawną wartością (pole Zawartość magnezu)."},
      {"Warzywa", false, kHortiP, "-5", "„-5” nie jest poprawną wartością (pole Zawartość fosforu)."},
      {"Rośliny sadownicze", true, kHortiN, "1,5%", "„1,5%” nie jest poprawną wartością (pole SOM)."},
  };
  for (const Case& c : cases) {
    HortiInputs in = Probe(QString::fromUtf8(c.caption));
    (c.som ? in.som : in.contents[c.nutrient]) = QString::fromUtf8(c.typed);
    const HortiOutcome out = CalculateHorti(in);
    EXPECT_EQ(out.stop, HortiOutcome::Stop::Number) << c.typed;
    EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    EXPECT_EQ(out.doses, HortiTexts{}) << c.typed;
  }
  // A content the group does not use is not read; a point is as good as a comma.
  HortiInputs in = Probe(QStringLiteral("Warzywa"));
  in.contents[kHortiN] = QStringLiteral("nic");
  in.contents[kHortiP] = QStringLiteral("60.0");
  const HortiOutcome out = CalculateHorti(in);
  EXPECT_EQ(out.stop, HortiOutcome::Stop::None) << out.message.toStdString();
  EXPECT_EQ(out.doses[kHortiP], Shown(QStringLiteral("P2_max")));
}

// The list starts with an empty entry, then holds the group's crops with the delivered rows first.
// The probe row comes last, because the fixture inserted it after them.
TEST_F(HortiTest, TheCropListOfAGroupStartsEmptyAndFollowsTheTable) {
  const QStringList flowers = HortiCrops(*HortiGroupByCaption(QStringLiteral("Kwiaty")));
  ASSERT_GE(flowers.size(), 3);
  EXPECT_EQ(flowers[0], QString());
  EXPECT_EQ(flowers[1], QStringLiteral("Hiacynt"));
  EXPECT_EQ(flowers.last(), kProbe);  // added last by the fixture
  // The orchard names keep their blanks as listed.
  EXPECT_TRUE(HortiCrops(*HortiGroupByCaption(QStringLiteral("Rośliny sadownicze")))
                  .contains(QStringLiteral("Jabłoń       -  przed założeniem sadu ")));
}

// The printout's variables come from one core function, for the screen and the command alike:
// an input that is left empty prints "-", the contents' unit follows the group.
TEST(HortiPrintout, VariablesOfTheRecommendation) {
  // The printout variables take the plot numbers, the inputs and the doses and units already
  // computed, and do no calculation of their own.
  HortiPrintout p;
  p.nrDzialki = QStringLiteral("12/3");
  p.nrPola = QStringLiteral("4");
  p.in.group = HortiGroupByCaption(QStringLiteral("Rośliny sadownicze"));
  p.in.crop = QStringLiteral("Jabłoń");
  p.in.soilCategory = QStringLiteral("średnia");
  p.in.som = QStringLiteral("1,5");
  p.in.contents = {QString(), QStringLiteral("45"), QStringLiteral("135"), QStringLiteral("60")};
  p.doses = {QStringLiteral("5 - 8"), QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("40 - 60")};
  p.doseUnits = {QStringLiteral("N (g/m2)"), QStringLiteral("P2O5 (kg/ha)"), QStringLiteral("K2O (kg/ha)"),
                 QStringLiteral("MgO (kg/ha)")};
  // x_kategoria prints the group key "Sady", not the caption. The empty nitrogen content and the
  // empty requirements print "-". For orchards x_j1 is empty and the other content units are
  // mg/kg.
  const QHash<QString, QString> v = HortiReportVariables(p);
  const QHash<QString, QString> expected{
      {"x_nr_dzialki", "12/3"},      {"x_nr_pola", "4"},           {"x_kategoria", "Sady"},
      {"x_gatunek_rosliny", "Jabłoń"}, {"x_wymagania", "-"},       {"x_kat_gleby", "średnia"},
      {"x_som", "1,5"},              {"x_azot", "-"},              {"x_fosfor", "45"},
      {"x_potas", "135"},            {"x_magnez", "60"},           {"x_j1", ""},
      {"x_j2", "mg/kg"},             {"x_j3", "mg/kg"},            {"x_j4", "mg/kg"},
      {"x_dawka_azotu", "5 - 8"},    {"x_dawka_fosforu", "0"},     {"x_dawka_potasu", "60"},
      {"x_dawka_magnezu", "40 - 60"}, {"x_jedn_azotu", "N (g/m2)"}, {"x_jedn_fosforu", "P2O5 (kg/ha)"},
      {"x_jedn_potasu", "K2O (kg/ha)"}, {"x_jedn_magnezu", "MgO (kg/ha)"}};
  EXPECT_EQ(v, expected);

  // Switching to flowers with a nitrogen content of 70 makes every content unit mg/l and prints
  // the content itself.
  p.in.group = HortiGroupByCaption(QStringLiteral("Kwiaty"));
  p.in.contents[kHortiN] = QStringLiteral("70");
  const QHash<QString, QString> flowers = HortiReportVariables(p);
  EXPECT_EQ(flowers.value(QStringLiteral("x_j1")), QStringLiteral("mg/l"));
  EXPECT_EQ(flowers.value(QStringLiteral("x_j4")), QStringLiteral("mg/l"));
  EXPECT_EQ(flowers.value(QStringLiteral("x_azot")), QStringLiteral("70"));
}
