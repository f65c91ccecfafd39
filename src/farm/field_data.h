#pragma once
// The field's fertiliser data that the field agrochemical data screen edits: the natural
// fertilisers I and II, their unit (% or kg/t), the compositions kept on the farm row for
// fertilisers bought in, and the organic fertiliser presets. No widgets.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "livestock/herd.h"

namespace ravelta {

class Dataset;

// The two natural-fertiliser groups of a field: I (before sowing) and II (top dressing).
enum class NaturalGroup { I, II };

// The composition columns of a group, in the order N, P2O5, K2O, Mg.
std::array<QString, 4> CompositionColumns(NaturalGroup group);
// The fertiliser-kind column of a group (`nawoz_nat1_system` / `nawoz_nat2_system`).
QString KindColumn(NaturalGroup group);
// The twelve columns the group's "X" empties.
QStringList NaturalGroupColumns(NaturalGroup group);
// The eight soil-test columns the soil group's "X" empties.
QStringList SoilTestColumns();
// The ten columns the organic group's "X" empties.
QStringList OrganicColumns();

// The farm-row columns holding the composition of a bought-in kind for one group (N, P2O5,
// K2O, Mg), or nothing when the kind is not one of the three purchase entries.
std::optional<std::array<QString, 4>> PurchaseFarmColumns(const QString& kind, NaturalGroup group);

// The farm-row column holding the unit of the bought-in compositions: "True" for %, "False" for
// kg/t, empty while the farm has stored none (they are then taken as they are).
inline const QString kPurchaseUnitColumn = QStringLiteral("zakup_procent");
// The unit of the current farm row's bought-in compositions; nothing when it is not known.
std::optional<bool> PurchaseUnitIsPercent(const Dataset& farms);

// "z zakupu": the bought-in composition of the group's kind, from the farm row into the field
// row, converted from the farm's unit into the field's (`procent`) when they differ; then the
// field row is posted (its failure ignored) and edited again. Returns false and changes
// nothing when the kind is not a purchase entry or the field list has no row.
bool TakePurchaseComposition(Dataset& fields, const Dataset& farms, NaturalGroup group);
// "Zapis składu": the group's composition from the field row into the farm row's columns of
// its kind, in the farm's unit (the field's when the farm has none yet, which then becomes the
// farm's); then the farm row is posted (its failure ignored). False when nothing was written.
bool SavePurchaseComposition(const Dataset& fields, Dataset& farms, NaturalGroup group);

// "z gospodarst.": the farm's own natural-fertiliser contents (kg per t or m3, from the
// livestock production) into the group's composition, divided by 10 when the field's unit
// is % (`procent`). The row is not posted.
void WriteFarmComposition(Dataset& fields, NaturalGroup group, const Nutrients& contents);

// A composition value in the other unit: ×10 from % to kg/t, ×0,1 back. The result is taken
// to the 15 significant digits a number is shown with, so two switches give back the value
// that was typed (0,3 × 10 × 0,1 is 0,3, not 0,30000000000000004).
double ConvertComposition(double value, bool fromPercent);

// The message "% / kg/t" shows before converting (depends on group I's nitrogen).
QString UnitSwitchMessage(const Dataset& fields);
// "% / kg/t" in edit mode: the eight composition values that are not empty are converted
// from the unit stored in `procent` to the other one, the row posted and edited again after
// each group (failures ignored), then `procent` flips. The row is left in edit.
void SwitchCompositionUnit(Dataset& fields);

// The entries of "Nazwa nawozu", index 0 to 6 (0 is empty).
const QStringList& OrganicFertiliserNames();
// The composition an organic fertiliser entry presets, as typed texts (N, P2O5, K2O, Mg);
// nothing for the empty entry and for anything that is not an entry.
std::optional<std::array<QString, 4>> OrganicPreset(int index);
// Choosing "Nazwa nawozu": `nawoz_org` takes the text and the entry's composition is preset.
void ApplyOrganicChoice(Dataset& fields, const QString& name, int index);

// The heading of the field-data screen naming the current field: "Pole 2 · dz. 123/4,125/1 ·
// Pszenica ozima" (what is missing is left out); "Brak pola" when there is no current field.
QString FieldHeading(const Dataset& fields);

// What "Dopuszczalna dawka nawozu" shows: "-" until the field's plan is computed, nothing for a
// field without natural fertiliser I (no kind and no nitrogen content: there is no dose to
// allow), otherwise the dose in t(m3)/ha.
QString AllowedDoseShown(const Dataset& fields, bool computed, double dose);

// The animal groups offered under a fertiliser kind: "Mieszane", then every group that
// produces this kind with a content above zero, in table order. Throws DbError.
QStringList AnimalGroupsForKind(const QString& kind);

}  // namespace ravelta
