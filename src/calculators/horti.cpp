/*
 * Turns a horticultural soil test into dose texts for N, P2O5, K2O and MgO. CalculateHorti checks
 * the inputs, reads every typed content or SOM the group's rules need, and fetches the crop's row
 * from vesk_ogrodnictwo. Then, per nutrient, ChooseSlots picks the class holding the value (or the
 * fixed or requirement slots), and DoseText formats the slot values that class names. The
 * per-group rule tables are built once and keyed by the table's rodzaj, and HortiGroups maps the
 * screen's captions to those keys.
 */
#include "calculators/horti.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <optional>
#include <vector>

#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The slots a class reads: one (upper empty), a pair shown "lower - upper", or none.
struct Slots {
  // A null lower means the class reads nothing and shows empty text; a null upper means the lower
  // slot is shown alone.
  const char* lower = nullptr;
  const char* upper = nullptr;
};

// A class of a content or of the SOM: from `from` to `to`, each end included or not.
struct SlotClass {
  double from;
  bool fromIncluded;
  double to;
  bool toIncluded;
  Slots reads;

  // Example: FromBelow(50, 100) holds 50 and 99.9 but not 100, and Between(100, 150) then takes
  // both 100 and 150, so in the flower table neighbouring classes never both hold a value.
  bool contains(double v) const {
    return (v > from || (fromIncluded && v == from)) && (v < to || (toIncluded && v == to));
  }
};

// The classes as the recommendations word them.
SlotClass Below(double to, Slots s) { return {-kInf, false, to, false, s}; }          // below y
SlotClass Between(double from, double to, Slots s) { return {from, true, to, true, s}; }  // x to y
SlotClass FromBelow(double from, double to, Slots s) { return {from, true, to, false, s}; }  // x to below y
SlotClass Above(double from, Slots s) { return {from, false, kInf, false, s}; }         // above x

using Classes = std::vector<SlotClass>;

// What chooses the class of a nutrient.
enum class Basis {
  Fixed,        // always the same slots
  Content,      // the nutrient's content typed on the screen
  Som,          // the soil organic matter
  Requirement,  // "Wymagania"
};

// Only the members its basis uses matter: fixed for Fixed, byRequirement for Requirement and
// byCategory for Content and Som. The two flags apply whatever the basis.
struct Rule {
  Basis basis = Basis::Fixed;
  Slots fixed;
  // Content and Som: the classes per soil category; one table under "" serves every category.
  std::vector<std::pair<QString, Classes>> byCategory;
  // Each entry pairs a "Wymagania" text, compared with the trimmed input, with its slots.
  std::vector<std::pair<QString, Slots>> byRequirement;
  bool asNumbers = false;       // the slots are read as numbers, not shown as stored
  bool emptyShowsZero = false;  // no slot or an empty one shows "0"
};

Rule Fixed(Slots s) {
  Rule r;
  r.fixed = s;
  return r;
}
// Basis::Som uses the same class tables but reads the typed SOM instead of a content.
Rule ByContent(Classes c, Basis basis = Basis::Content) {
  Rule r;
  r.basis = basis;
  r.byCategory = {{QString(), std::move(c)}};
  return r;
}
// These category names must match the screen's entries exactly, since ChooseSlots compares them
// with the trimmed input.
Rule ByCategory(Classes lekka, Classes srednia, Classes ciezka) {
  Rule r;
  r.basis = Basis::Content;
  r.byCategory = {{QStringLiteral("lekka"), std::move(lekka)},
                  {QStringLiteral("średnia"), std::move(srednia)},
                  {QStringLiteral("ciężka"), std::move(ciezka)}};
  return r;
}
Rule ZeroWhenEmpty(Rule r) {
  r.emptyShowsZero = true;
  return r;
}

struct GroupRules {
  std::array<Rule, 4> rules;  // N, P, K, Mg
  // "Sady": the P, K and Mg units are the row's `Jednostka`, the N unit follows the crop.
  bool unitsFromRow = false;
};

const QString kKgHa = QStringLiteral("kg/ha");
// These are the two N dose labels; which one applies is set per group and, for "Sady", per crop.
const QString kNitrogenPerHa = QStringLiteral("N (kg/ha)");
const QString kNitrogenPerM2 = QStringLiteral("N (g/m2)");
// Only an orchard not yet planted gets its nitrogen per hectare; "przed założeniem plantacji"
// (soft fruit) keeps grams per square metre.
const QString kBeforeOrchard = QStringLiteral("przed założeniem sadu");

// Flower contents need no soil category, and each class reads a single slot shown as stored.
GroupRules KwiatyRules() {
  return {{
      ByContent({Below(50, {"SOM_N1_max"}), FromBelow(50, 100, {"SOM_N2_max"}), Between(100, 150, {"SOM_N3_max"}),
                 Above(150, {"SOM_N4_max"})}),
      ByContent({Below(50, {"P1_min"}), FromBelow(50, 80, {"P1_max"}), Between(80, 100, {"P2_min"}), Above(100, {"P2_max"})}),
      ByContent({Below(100, {"K1_min_l"}), FromBelow(100, 150, {"K1_max_l"}), Between(150, 200, {"K2_min_l"}),
                 Above(200, {"K2_max_l"})}),
      ByContent({Below(70, {"Mg1_min_l"}), FromBelow(70, 90, {"Mg1_max_l"}), Between(90, 120, {"Mg2_min_l"}),
                 Above(120, {"Mg2_max_l"})}),
  }, false};
}

GroupRules SadyRules() {
  // Nitrogen follows the SOM in bands with gaps: an SOM of 1.55 or 0.3 falls in no class and shows
  // "-". Because asNumbers is set, the slot values are reformatted as numbers.
  Rule n = ByContent({Between(0.5, 1.5, {"SOM_N1_min", "SOM_N1_max"}), Between(1.6, 2.5, {"SOM_N2_min", "SOM_N2_max"}),
                       Between(2.6, 3.5, {"SOM_N3_min", "SOM_N3_max"}), Above(3.5, {"SOM_N4_max"})},
                      Basis::Som);
  n.asNumbers = true;
  // The top magnesium class reads K3_max_c, which holds 0 for every crop of the group.
  return {{
              n,
              ByContent({Below(40, {"P1_min", "P1_max"}), Between(40, 80, {"P2_min", "P2_max"}), Above(80, {"P3_max"})}),
              ByCategory({Below(50, {"K1_min_l", "K1_max_l"}), Between(50, 80, {"K2_min_l", "K2_max_l"}), Above(80, {"K3_max_l"})},
                         {Below(80, {"K1_min_s", "K1_max_s"}), Between(80, 130, {"K2_min_s", "K2_max_s"}), Above(130, {"K3_max_s"})},
                         {Below(130, {"K1_min_c", "K1_max_c"}), Between(130, 210, {"K2_min_c", "K2_max_c"}),
                          Above(210, {"K3_max_c"})}),
              ByCategory(
                  {Below(30, {"Mg1_min_l", "Mg1_max_l"}), Between(30, 50, {"Mg2_min_l", "Mg2_max_l"}), Above(50, {"K3_max_c"})},
                  {Below(50, {"Mg1_min_s", "Mg1_max_s"}), Between(50, 70, {"Mg2_min_s", "Mg2_max_s"}), Above(70, {"K3_max_c"})},
                  {Below(50, {"Mg1_min_c", "Mg1_max_c"}), Between(50, 70, {"Mg2_min_c", "Mg2_max_c"}), Above(70, {"K3_max_c"})}),
          },
          true};
}

// Nursery nitrogen is one fixed slot, and the P and Mg classes show "0" where the chosen slot is
// empty; the top P class reads P1_min.
GroupRules SzkolkiRules() {
  return {{
      Fixed({"SOM_N1_max"}),
      ZeroWhenEmpty(ByContent({Below(50, {"P1_max"}), FromBelow(50, 80, {"P2_max"}), Between(80, 100, {"P3_max"}),
                               Above(100, {"P1_min"})})),
      ByCategory({Below(85, {"K1_max_l"}), Between(85, 125, {"K2_max_l"}), Above(125, {"K3_max_l"})},
                 {Below(125, {"K1_max_s"}), Between(125, 208, {"K2_max_s"}), Above(208, {"K3_max_s"})},
                 {Below(166, {"K1_max_c"}), Between(166, 250, {"K2_max_c"}), Above(250, {"K3_max_c"})}),
      ZeroWhenEmpty(ByCategory({Below(25, {"Mg1_max_l"}), Between(25, 50, {"Mg2_max_l"}), Above(50, {"Mg2_min_l"})},
                               {Below(35, {"Mg1_max_s"}), Between(35, 70, {"Mg2_max_s"}), Above(70, {"Mg2_min_s"})},
                               {Below(60, {"Mg1_max_c"}), Between(60, 120, {"Mg2_max_c"}), Above(120, {"Mg2_min_c"})})),
  }, false};
}

// Vegetable nitrogen is a fixed pair of slots, and no table depends on the soil category.
GroupRules WarzywaRules() {
  // The top classes read Mg2_max_c, which holds 0 for every crop of the group.
  return {{
      Fixed({"SOM_N1_min", "SOM_N1_max"}),
      ByContent({Below(40, {"P1_min"}), FromBelow(40, 50, {"P1_max"}), FromBelow(50, 60, {"P2_min"}),
                 FromBelow(60, 70, {"P2_max"}), Between(70, 80, {"P3_max"}), Above(80, {"Mg2_max_c"})}),
      ByContent({Below(90, {"K1_min_l"}), FromBelow(90, 100, {"K1_max_l"}), FromBelow(100, 125, {"K2_min_l"}),
                 FromBelow(125, 150, {"K2_max_l"}), Between(150, 200, {"K3_max_l"}), Above(200, {"Mg2_max_c"})}),
      ByContent({Below(50, {"Mg1_min_l"}), FromBelow(50, 60, {"Mg1_max_l"}), FromBelow(60, 70, {"Mg2_min_l"}),
                 Between(70, 80, {"Mg2_max_l"}), Above(80, {"Mg2_max_c"})}),
  }, false};
}

// Nitrogen follows "Wymagania", so a requirement typed by hand matches no entry and shows "-".
GroupRules InneRules() {
  Rule n;
  n.basis = Basis::Requirement;
  n.byRequirement = {{QStringLiteral("Rośliny o wysokich wymaganiach"), {"SOM_N1_max"}},
                     {QStringLiteral("Rośliny o średnich wymaganiach"), {"SOM_N2_max"}},
                     {QStringLiteral("Rośliny o niskich wymaganiach"), {"SOM_N3_max"}}};
  // The top Mg classes read no slot, so ZeroWhenEmpty makes them show "0".
  return {{
      n,
      ByContent({Below(65, {"P1_max"}), Between(65, 100, {"P2_max"}), Above(100, {"P3_max"})}),
      ByCategory({Below(83, {"K1_max_l"}), Between(83, 125, {"K2_max_l"}), Above(125, {"K3_max_l"})},
                 {Below(125, {"K1_max_s"}), Between(125, 208, {"K2_max_s"}), Above(208, {"K3_max_s"})},
                 {Below(166, {"K1_max_c"}), Between(166, 250, {"K2_max_c"}), Above(250, {"K3_max_c"})}),
      ZeroWhenEmpty(ByCategory({Below(25, {"Mg1_min_l"}), Between(25, 50, {"Mg1_max_l"}), Above(50, {})},
                               {Below(35, {"Mg1_min_s"}), Between(35, 70, {"Mg1_max_s"}), Above(70, {})},
                               {Below(60, {"Mg1_min_c"}), Between(60, 120, {"Mg1_max_c"}), Above(120, {})})),
  }, false};
}

// Keyed by HortiGroup::key, not by caption: "Sady" here is "Rośliny sadownicze" on the screen.
const QHash<QString, GroupRules>& RulesByKey() {
  static const QHash<QString, GroupRules> rules{
      {QStringLiteral("Kwiaty"), KwiatyRules()},
      {QStringLiteral("Sady"), SadyRules()},
      {QStringLiteral("Szkółki ozdobne"), SzkolkiRules()},
      {QStringLiteral("Warzywa"), WarzywaRules()},
      {QStringLiteral("Inne gatunki ozdobne"), InneRules()},
  };
  return rules;
}

// Name the field in a refused content's message, indexed by HortiNutrient.
const HortiTexts kContentCaptions{QStringLiteral("Zawartość azotu"), QStringLiteral("Zawartość fosforu"),
                                  QStringLiteral("Zawartość potasu"), QStringLiteral("Zawartość magnezu")};

// A typed content or SOM: a non-negative number, else the message naming the field.
std::optional<double> ReadTyped(const QString& text, const QString& caption, QString* message) {
  std::optional<double> v;
  // Blank text is refused like a non-number without calling CheckedNumber. Because the message
  // quotes the trimmed text, a blank field shows empty quotes.
  if (!text.trimmed().isEmpty()) v = CheckedNumber(text, NumberRule::NonNegative);
  if (!v)
    *message = QStringLiteral("\u201E%1\u201D nie jest poprawną wartością (pole %2).").arg(text.trimmed(), caption);
  return v;
}

// The crop's row: slot name (lower case) to value; empty when the crop is not in the table.
using Row = QHash<QString, QVariant>;

// The crop name is compared trimmed on both sides, and among duplicates the lowest Id wins. Field
// names are lowered so that slot lookups ignore the table's letter case.
Row FindCrop(const QString& key, const QString& crop) {
  QSqlQuery q = Exec(QStringLiteral("SELECT * FROM vesk_ogrodnictwo\nWHERE rodzaj=? AND trim(Gatunek_rosliny)=?\nORDER BY Id LIMIT 1"),
                     {key, crop.trimmed()});
  Row row;
  if (!q.next()) return row;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i).toLower(), q.value(i));
  return row;
}

// Returns nullopt, shown as "-", when no requirement entry matches, when no table serves the soil
// category, or when the value lies in none of the table's classes. The first table whose category
// is empty or equal to the trimmed input decides, and its first class containing the value wins.
std::optional<Slots> ChooseSlots(const Rule& rule, const HortiInputs& in, std::optional<double> value) {
  switch (rule.basis) {
    case Basis::Fixed:
      return rule.fixed;
    case Basis::Requirement:
      for (const auto& [text, reads] : rule.byRequirement)
        if (text == in.requirements.trimmed()) return reads;
      return std::nullopt;
    case Basis::Content:
    case Basis::Som:
      for (const auto& [category, classes] : rule.byCategory) {
        if (!category.isEmpty() && category != in.soilCategory.trimmed()) continue;
        // value is always set here, because CalculateHorti reads it for every Content or Som rule
        // before choosing.
        for (const SlotClass& c : classes)
          if (c.contains(*value)) return c.reads;
        return std::nullopt;
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// One slot as shown: the stored text, or the number in general form when read as numbers.
std::optional<QString> SlotText(const Row& row, const char* slot, bool asNumber) {
  // When the slots are read as numbers, a stored value that is not a non-negative number gives
  // nullopt.
  const QVariant v = row.value(QString::fromLatin1(slot).toLower());
  if (!asNumber) return Dataset::ValueToText(v);
  const std::optional<double> n = CheckedNumber(v, NumberRule::NonNegative);
  if (!n) return std::nullopt;
  return RealToText(*n);
}

// Example: P2_min=100 and P2_max=150 show "100 - 150". Equal values or a single slot show one
// value. A class with no slots shows "", or "0" when emptyShowsZero is set.
QString DoseText(const Rule& rule, const std::optional<Slots>& reads, const Row& row) {
  if (!reads) return kHortiNoClass;
  QString shown;
  if (reads->lower) {
    const std::optional<QString> lower = SlotText(row, reads->lower, rule.asNumbers);
    const std::optional<QString> upper = reads->upper ? SlotText(row, reads->upper, rule.asNumbers) : lower;
    if (!lower || !upper) return kHortiNoClass;  // a stored value that is no number
    shown = *lower == *upper ? *lower : *lower + QStringLiteral(" - ") + *upper;
  }
  if (shown.isEmpty() && rule.emptyShowsZero) return QStringLiteral("0");
  return shown;
}

// The checks of "Oblicz", in their order; the first that fails names what is missing.
QString CheckInputs(const HortiInputs& in) {
  // Only the first failing check is reported, in this order.
  const auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
  if (!in.group || empty(in.crop)) return QStringLiteral("Nie wybrano gatunku rośliny");
  if (in.group->som && empty(in.som)) return QStringLiteral("Nie wybrano SOM");
  if (in.group->requirements && empty(in.requirements)) return QStringLiteral("Nie wybrano wymagań");
  if (in.group->soilCategory && empty(in.soilCategory)) return QStringLiteral("Nie wybrano kategorii gleby");
  return QString();
}

HortiGroup Group(const char* caption, const char* key, bool soil, bool som, bool n, bool req, const char* unit,
                 const QString& nitrogenDose) {
  const QString u = QString::fromUtf8(unit);
  // The N content label stays empty unless the group types a nitrogen content. The doses are P2O5,
  // K2O and MgO per hectare, plus the given N unit.
  HortiGroup g{.caption = QString::fromUtf8(caption),
               .key = QString::fromUtf8(key),
               .soilCategory = soil,
               .som = som,
               .nitrogenContent = n,
               .requirements = req,
               .contentUnits = {n ? QStringLiteral("N (%1)").arg(u) : QString(), QStringLiteral("P (%1)").arg(u),
                                QStringLiteral("K (%1)").arg(u), QStringLiteral("Mg (%1)").arg(u)},
               .doseUnits = {nitrogenDose, QStringLiteral("P2O5 (kg/ha)"), QStringLiteral("K2O (kg/ha)"),
                             QStringLiteral("MgO (kg/ha)")},
               .contentUnit = u};
  return g;
}

}  // namespace

const QList<HortiGroup>& HortiGroups() {
  // Nursery doses are per hectare like every row of the group.
  static const QList<HortiGroup> groups{
      Group("Kwiaty", "Kwiaty", false, false, true, false, "mg/l", kNitrogenPerHa),
      Group("Rośliny sadownicze", "Sady", true, true, false, false, "mg/kg", kNitrogenPerM2),
      Group("Warzywa", "Warzywa", false, false, false, false, "mg/l", kNitrogenPerHa),
      Group("Szkółki ozdobne", "Szkółki ozdobne", true, false, false, false, "mg/kg", kNitrogenPerHa),
      Group("Inne gatunki ozdobne", "Inne gatunki ozdobne", true, false, false, true, "mg/kg", kNitrogenPerHa),
  };
  return groups;
}

const HortiGroup* HortiGroupByCaption(const QString& caption) {
  for (const HortiGroup& g : HortiGroups())
    if (g.caption == caption) return &g;
  return nullptr;
}

const QStringList& HortiRequirements() {
  static const QStringList list{QStringLiteral("Rośliny o wysokich wymaganiach"), QStringLiteral("Rośliny o średnich wymaganiach"),
                                QStringLiteral("Rośliny o niskich wymaganiach")};
  return list;
}

const QStringList& HortiSoilCategories() {
  static const QStringList list{QStringLiteral("lekka"), QStringLiteral("średnia"), QStringLiteral("ciężka")};
  return list;
}

QStringList HortiCrops(const HortiGroup& group) {
  // The empty entry comes before any crop, and crops are listed as stored, in Id order.
  QStringList crops{QString()};
  QSqlQuery q = Exec(QStringLiteral("Select Gatunek_rosliny FROM vesk_ogrodnictwo\nWHERE rodzaj=?\nORDER BY Id"), {group.key});
  while (q.next()) crops << q.value(0).toString();
  return crops;
}

HortiOutcome CalculateHorti(const HortiInputs& in) {
  HortiOutcome out;
  // The group's units are set before the checks so that a stopped calculation still reports them;
  // with no group they stay empty.
  if (in.group) out.units = in.group->doseUnits;
  out.message = CheckInputs(in);
  if (!out.message.isEmpty()) {
    out.stop = HortiOutcome::Stop::Check;
    return out;
  }
  // in.group is non-null here, because CheckInputs refuses a missing group.
  const GroupRules& group = RulesByKey()[in.group->key];

  // Every value a class depends on is read first: one that is not a number stops it all.
  std::array<std::optional<double>, 4> values;
  // Fixed and Requirement rules need no typed value and stay nullopt. The first unreadable field
  // stops the calculation with its message and empty doses.
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    const Basis basis = group.rules[n].basis;
    if (basis != Basis::Content && basis != Basis::Som) continue;
    values[n] = basis == Basis::Som ? ReadTyped(in.som, QStringLiteral("SOM"), &out.message)
                                    : ReadTyped(in.contents[n], kContentCaptions[n], &out.message);
    if (!values[n]) {
      out.stop = HortiOutcome::Stop::Number;
      return out;
    }
  }

  // A crop that is not in the table gives an empty row, which DoseText still formats.
  const Row row = FindCrop(in.group->key, in.crop);
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    const Rule& rule = group.rules[n];
    out.doses[n] = DoseText(rule, ChooseSlots(rule, in, values[n]), row);
  }
  if (group.unitsFromRow) {
    // Example: a crop whose name contains "przed założeniem sadu" gets "N (kg/ha)", and any other
    // crop of the group gets "N (g/m2)".
    out.units[kHortiN] = in.crop.contains(kBeforeOrchard) ? kNitrogenPerHa : kNitrogenPerM2;
    // A crop typed by hand has no row: its doses keep the group's unit.
    const QString unit = row.isEmpty() ? kKgHa : row.value(QStringLiteral("jednostka")).toString();
    // With Jednostka "kg/ha" the label reads "P2O5 (kg/ha)".
    out.units[kHortiP] = QStringLiteral("P2O5 (%1)").arg(unit);
    out.units[kHortiK] = QStringLiteral("K2O (%1)").arg(unit);
    out.units[kHortiMg] = QStringLiteral("MgO (%1)").arg(unit);
  }
  return out;
}

QHash<QString, QString> HortiReportVariables(const HortiPrintout& p) {
  // Blank optional fields print "-", while the P, K and Mg contents print as typed, even when
  // empty.
  const auto orDash = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("-") : s; };
  const HortiGroup* group = p.in.group;
  // Falls back to mg/kg when no group is set or the group's unit is anything other than mg/l.
  const QString contentUnit = group && group->contentUnit == QLatin1String("mg/l") ? QStringLiteral("mg/l")
                                                                                   : QStringLiteral("mg/kg");
  return {{QStringLiteral("x_nr_dzialki"), p.nrDzialki},
          {QStringLiteral("x_nr_pola"), p.nrPola},
          {QStringLiteral("x_kategoria"), group ? group->key : QString()},
          {QStringLiteral("x_gatunek_rosliny"), p.in.crop},
          {QStringLiteral("x_wymagania"), orDash(p.in.requirements)},
          {QStringLiteral("x_kat_gleby"), orDash(p.in.soilCategory)},
          {QStringLiteral("x_som"), orDash(p.in.som)},
          {QStringLiteral("x_azot"), orDash(p.in.contents[kHortiN])},
          {QStringLiteral("x_fosfor"), p.in.contents[kHortiP]},
          {QStringLiteral("x_potas"), p.in.contents[kHortiK]},
          {QStringLiteral("x_magnez"), p.in.contents[kHortiMg]},
          // The N content is typed only for flowers, in mg/l.
          {QStringLiteral("x_j1"), group && group->nitrogenContent ? group->contentUnit : QString()},
          {QStringLiteral("x_j2"), contentUnit},
          {QStringLiteral("x_j3"), contentUnit},
          {QStringLiteral("x_j4"), contentUnit},
          {QStringLiteral("x_dawka_azotu"), p.doses[kHortiN]},
          {QStringLiteral("x_dawka_fosforu"), p.doses[kHortiP]},
          {QStringLiteral("x_dawka_potasu"), p.doses[kHortiK]},
          {QStringLiteral("x_dawka_magnezu"), p.doses[kHortiMg]},
          {QStringLiteral("x_jedn_azotu"), p.doseUnits[kHortiN]},
          {QStringLiteral("x_jedn_fosforu"), p.doseUnits[kHortiP]},
          {QStringLiteral("x_jedn_potasu"), p.doseUnits[kHortiK]},
          {QStringLiteral("x_jedn_magnezu"), p.doseUnits[kHortiMg]}};
}

}  // namespace ravelta
