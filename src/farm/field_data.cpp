/*
 * Names the columns of a field row's natural and organic fertiliser sections, and moves
 * composition values between the field row and the farm's purchase columns. Every column name is
 * built from a group prefix and the nutrient suffixes in one fixed order, so the four-element
 * arrays of CompositionColumns, PurchaseFarmColumns and the organic presets line up index by
 * index. The field's procent flag gives the unit of its compositions, and the farm's
 * kPurchaseUnitColumn gives the unit of its purchase values. TakePurchaseComposition and
 * SavePurchaseComposition convert with ConvertComposition when these two units differ. Functions
 * that need a current row return early when there is none.
 */
#include "farm/field_data.h"

#include <QSqlQuery>

#include "store/database.h"
#include "store/numbers.h"
#include "store/dataset.h"
#include "store/vocabulary.h"

namespace ravelta {
namespace {

// Index i means the same nutrient in every four-element array here: 0 nitrogen, 1 phosphorus, 2
// potassium, 3 magnesium.
const char* const kNutrients[4] = {"azot", "fosfor", "potas", "magnez"};

QString Prefix(NaturalGroup group) { return group == NaturalGroup::I ? QStringLiteral("nawoz_nat1") : QStringLiteral("nawoz_nat2"); }

// The three purchase entries of the kind lists and the farm columns they keep:
// <stem>_zakup_<nutrient> for group I, <stem>_zakup2_<nutrient> for group II.
struct PurchaseEntry {
  const QString& kind;
  const char* stem;
};
// An entry matches when the field's kind text equals the referenced kind string.
const PurchaseEntry kPurchaseEntries[] = {
    {kObornikZakup, "obornik"},
    {kGnojowicaZakup, "gnoj"},
    {kInnyZakup, "inny"},
};

// "Nazwa nawozu" entry pairs (spring and autumn of one product) share a composition.
struct OrganicEntry {
  const char* name;
  std::array<const char*, 4> composition;  // empty name: no preset
};
// Positions match OrganicFertiliserNames, so a list index selects its preset directly. The first
// entry has no composition, so OrganicPreset returns nothing for index 0.
const OrganicEntry kOrganicEntries[] = {
    {"", {nullptr, nullptr, nullptr, nullptr}},
    {"Produkt pofermentacyjny (frakcja płynna) / wiosna", {"0,4", "0,14", "0,4", "0,05"}},
    {"Produkt pofermentacyjny (frakcja płynna) / jesień", {"0,4", "0,14", "0,4", "0,05"}},
    {"Produkt pofermentacyjny (frakcja stała) / wiosna", {"1,7", "1,3", "2", "0,4"}},
    {"Produkt pofermentacyjny (frakcja stała) / jesień", {"1,7", "1,3", "2", "0,4"}},
    {"Osad ściekowy i ścieki / wiosna", {"0,5", "0,5", "0,1", "0,05"}},
    {"Osad ściekowy i ścieki / jesień", {"0,5", "0,5", "0,1", "0,05"}},
};

// Whitespace-only text counts as empty, like a null or invalid value.
bool IsEmpty(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Editing is reopened only when a current row is left after the post.
void PostAndEdit(Dataset& ds) {
  ds.tryPost();
  if (ds.currentRow() >= 0) ds.edit();
}

}  // namespace

std::array<QString, 4> CompositionColumns(NaturalGroup group) {
  std::array<QString, 4> cols;
  for (int i = 0; i < 4; ++i) cols[i] = Prefix(group) + QLatin1Char('_') + QLatin1String(kNutrients[i]);
  return cols;
}

QString KindColumn(NaturalGroup group) { return Prefix(group) + QStringLiteral("_system"); }

QStringList NaturalGroupColumns(NaturalGroup group) {
  QStringList cols;
  for (const char* c : {"system", "zwierze", "dawka", "termin", "azot", "azot_ha", "fosfor", "fosfor_ha", "potas", "potaz_ha",
                        "magnez", "magnez_ha"})
    cols << Prefix(group) + QLatin1Char('_') + QLatin1String(c);
  return cols;
}

QStringList SoilTestColumns() {
  return {QStringLiteral("fosfor_zasob"), QStringLiteral("fosfor"),      QStringLiteral("potas_zasob"),  QStringLiteral("potas"),
          QStringLiteral("magnez_zasob"), QStringLiteral("magnez"),      QStringLiteral("siarka_zasob"), QStringLiteral("siarka")};
}

QStringList OrganicColumns() {
  return {QStringLiteral("nawoz_org"),          QStringLiteral("nawoz_org_dawka"),    QStringLiteral("nawoz_org_azot"),
          QStringLiteral("nawoz_org_azot_ha"),  QStringLiteral("nawoz_org_fosfor"),   QStringLiteral("nawoz_org_fosfor_ha"),
          QStringLiteral("nawoz_org_potas"),    QStringLiteral("nawoz_org_potaz_ha"), QStringLiteral("nawoz_org_magnez"),
          QStringLiteral("nawoz_org_magnez_ha")};
}

// For example, kGnojowicaZakup in group II gives gnoj_zakup2_azot, gnoj_zakup2_fosfor,
// gnoj_zakup2_potas and gnoj_zakup2_magnez. A kind that is not a purchase entry gives nullopt.
std::optional<std::array<QString, 4>> PurchaseFarmColumns(const QString& kind, NaturalGroup group) {
  for (const PurchaseEntry& e : kPurchaseEntries) {
    if (kind != e.kind) continue;
    std::array<QString, 4> cols;
    const QString set = group == NaturalGroup::I ? QStringLiteral("_zakup_") : QStringLiteral("_zakup2_");
    for (int i = 0; i < 4; ++i) cols[i] = QLatin1String(e.stem) + set + QLatin1String(kNutrients[i]);
    return cols;
  }
  return std::nullopt;
}

// A value is converted only when the farm's unit is known, differs from the field's, and the value
// is non-empty. When the farm's unit is unset, values are copied unchanged. The field is posted
// and reopened even when its kind is not a purchase kind. The return value says whether the kind
// matched.
bool TakePurchaseComposition(Dataset& fields, const Dataset& farms, NaturalGroup group) {
  if (fields.currentRow() < 0) return false;
  const auto farmCols = PurchaseFarmColumns(fields.text(KindColumn(group)), group);
  if (farmCols) {
    const auto cols = CompositionColumns(group);
    const std::optional<bool> farmPercent = PurchaseUnitIsPercent(farms);
    const bool fieldPercent = fields.flag(QStringLiteral("procent"));
    for (int i = 0; i < 4; ++i) {
      const QVariant v = farms.value((*farmCols)[i]);
      // Contents kept in the other unit are given in the field's.
      const bool convert = farmPercent && *farmPercent != fieldPercent && !IsEmpty(v);
      fields.setValue(cols[i], convert ? QVariant(ConvertComposition(v.toDouble(), *farmPercent)) : v);
    }
  }
  PostAndEdit(fields);
  return farmCols.has_value();
}

// The first save fixes the farm's unit. For example, with the farm unit unset and a percent field,
// the farm unit becomes True and the values are copied unchanged. A later field that is not in
// percent then has its values converted with fromPercent false, which multiplies them by 0.1. The
// result is that of tryPost.
bool SavePurchaseComposition(const Dataset& fields, Dataset& farms, NaturalGroup group) {
  if (fields.currentRow() < 0 || farms.currentRow() < 0) return false;
  const auto farmCols = PurchaseFarmColumns(fields.text(KindColumn(group)), group);
  if (!farmCols) return false;
  const auto cols = CompositionColumns(group);
  const bool fieldPercent = fields.flag(QStringLiteral("procent"));
  // The farm keeps the unit its contents were first entered in; a field in the other unit
  // gives its values converted.
  const bool farmPercent = PurchaseUnitIsPercent(farms).value_or(fieldPercent);
  farms.edit();
  farms.setFlag(kPurchaseUnitColumn, farmPercent);
  for (int i = 0; i < 4; ++i) {
    const QVariant v = fields.value(cols[i]);
    const bool convert = farmPercent != fieldPercent && !IsEmpty(v);
    farms.setValue((*farmCols)[i], convert ? QVariant(ConvertComposition(v.toDouble(), fieldPercent)) : v);
  }
  return farms.tryPost();
}

// Any text other than "True" or "False", a missing column, or no current row means the unit is
// unknown.
std::optional<bool> PurchaseUnitIsPercent(const Dataset& farms) {
  if (farms.currentRow() < 0 || !farms.hasColumn(kPurchaseUnitColumn)) return std::nullopt;
  const QString unit = farms.text(kPurchaseUnitColumn);
  if (unit == QLatin1String("True")) return true;
  if (unit == QLatin1String("False")) return false;
  return std::nullopt;
}

// The contents are taken in the non-percent unit. A percent field gets them divided by 10, so an n
// of 5 is written as 0.5.
void WriteFarmComposition(Dataset& fields, NaturalGroup group, const Nutrients& contents) {
  if (fields.currentRow() < 0) return;
  const double divisor = fields.flag(QStringLiteral("procent")) ? 10.0 : 1.0;
  const auto cols = CompositionColumns(group);
  const double values[4] = {contents.n, contents.p2o5, contents.k2o, contents.mg};
  for (int i = 0; i < 4; ++i) fields.setValue(cols[i], values[i] / divisor);
}

// Percent is multiplied by 10 and the other unit by 0.1. Passing the result through 15 significant
// digits drops binary noise: 0.7 × 0.1 comes out as 0.06999999999999999 and is returned as 0.07.
double ConvertComposition(double value, bool fromPercent) {
  const double scaled = value * (fromPercent ? 10.0 : 0.1);
  return QString::number(scaled, 'g', 15).toDouble();
}

// Only group I's nitrogen is checked to choose the message.
QString UnitSwitchMessage(const Dataset& fields) {
  return IsEmpty(fields.value(QStringLiteral("nawoz_nat1_azot")))
             ? QStringLiteral("Zmiana jednostki, pobierz ponownie dane.")
             : QStringLiteral("Zmiana jednostki, zostaną przeliczone dane składników nawozów.");
}

// The unit is read before anything changes, and only non-empty composition values of both groups
// are converted. Each group is posted after it is done. The flipped flag is written after the last
// post, so it stays pending in the row's open edit.
void SwitchCompositionUnit(Dataset& fields) {
  if (fields.currentRow() < 0) return;
  const bool fromPercent = fields.flag(QStringLiteral("procent"));
  fields.edit();
  for (NaturalGroup group : {NaturalGroup::I, NaturalGroup::II}) {
    for (const QString& col : CompositionColumns(group)) {
      const QVariant v = fields.value(col);
      if (IsEmpty(v)) continue;
      fields.setValue(col, ConvertComposition(fields.number(col), fromPercent));
    }
    PostAndEdit(fields);
  }
  fields.setFlag(QStringLiteral("procent"), !fromPercent);
}

// The list is built once from kOrganicEntries, so its indexes match OrganicPreset.
const QStringList& OrganicFertiliserNames() {
  static const QStringList names = [] {
    QStringList n;
    for (const OrganicEntry& e : kOrganicEntries) n << QString::fromUtf8(e.name);
    return n;
  }();
  return names;
}

std::optional<std::array<QString, 4>> OrganicPreset(int index) {
  if (index < 0 || index >= int(std::size(kOrganicEntries)) || !kOrganicEntries[index].composition[0]) return std::nullopt;
  std::array<QString, 4> values;
  for (int i = 0; i < 4; ++i) values[i] = QString::fromUtf8(kOrganicEntries[index].composition[i]);
  return values;
}

// The name is stored even when the index has no preset. Preset values are written as text, keeping
// their comma decimal separators.
void ApplyOrganicChoice(Dataset& fields, const QString& name, int index) {
  if (fields.currentRow() < 0) return;
  fields.setText(QStringLiteral("nawoz_org"), name);
  const auto preset = OrganicPreset(index);
  if (!preset) return;
  const QString cols[4] = {QStringLiteral("nawoz_org_azot"), QStringLiteral("nawoz_org_fosfor"), QStringLiteral("nawoz_org_potas"),
                           QStringLiteral("nawoz_org_magnez")};
  for (int i = 0; i < 4; ++i) fields.setText(cols[i], (*preset)[i]);
}

// "Mieszane" always comes first. It is followed by each animal group of the kind with positive
// content, in the order of its lowest id.
QStringList AnimalGroupsForKind(const QString& kind) {
  QSqlQuery q = Exec(QStringLiteral("select grupa_zwierze from vesk_prod_nawoz_natural\n"
                                    "Where system_rodzaj=?\n"
                                    "and zawartosc>0\n"
                                    "group by grupa_zwierze order by min(id)"),
                     {kind});
  QStringList groups{QStringLiteral("Mieszane")};
  while (q.next()) groups << Dataset::ValueToText(q.value(0));
  return groups;
}

// For example, nr_pola "3", nr_dzialki "12/1" and crop "Owies" give "Pole 3 · dz. 12/1 · Owies".
// Parts that are empty after trimming are left out.
QString FieldHeading(const Dataset& fields) {
  if (fields.currentRow() < 0) return QStringLiteral("Brak pola");
  QStringList parts;
  if (const QString pole = fields.text(QStringLiteral("nr_pola")).trimmed(); !pole.isEmpty()) parts << QStringLiteral("Pole ") + pole;
  if (const QString parcels = fields.text(QStringLiteral("nr_dzialki")).trimmed(); !parcels.isEmpty())
    parts << QStringLiteral("dz. ") + parcels;
  if (const QString crop = fields.text(QStringLiteral("gatunek_rosliny")).trimmed(); !crop.isEmpty()) parts << crop;
  return parts.isEmpty() ? QStringLiteral("Pole bez numeru") : parts.join(QStringLiteral(" · "));
}

// Returns "-" when nothing was computed. Returns an empty text when both group I's kind and its
// nitrogen value are empty. Otherwise returns the formatted dose.
QString AllowedDoseShown(const Dataset& fields, bool computed, double dose) {
  if (!computed) return QStringLiteral("-");
  if (IsEmpty(fields.value(KindColumn(NaturalGroup::I))) && IsEmpty(fields.value(QStringLiteral("nawoz_nat1_azot"))))
    return QString();
  return RealToText(dose);
}

}  // namespace ravelta
