#pragma once
// Fertiliser selection: the farm's nutrient requirement summed over its fields, the purchase
// list of one farmer and year (vesk_nawozy_dobor) and the nutrients its picks supply. The user
// makes the choice; nothing here proposes a mix. No widgets: the screen and
// `ravelta calc selection` call these.
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

namespace ravelta {

class Dataset;
class TableReportDataset;

// The six nutrients of the screen's columns, in this order.
enum SelectionNutrient { kSelN, kSelP2O5, kSelK2O, kSelMgO, kSelS, kSelCaO, kSelNutrientCount };

// Their names after "zapotrzebowanie_" and "suma_" ("n", "p2o5", ...).
const std::array<QString, kSelNutrientCount>& SelectionNutrientNames();
// Their content columns in vesk_nawozy and vesk_nawozy_dobor (% of the mass).
const std::array<QString, kSelNutrientCount>& FertiliserContentColumns();

inline const QString kNoFieldListMessage = QStringLiteral("Otwórz listę pól w Danych wejściowych.");
inline const QString kMassNotWholeMessage = QStringLiteral("Masa musi być liczbą całkowitą kg.");

// "Pobierz dane": each field's dose per ha times its area, in kilograms of the nutrient (the plan
// keeps lime in t CaO/ha, so CaO counts 1000 kg per tonne), summed as the decimals they are and
// rounded once to whole kilograms (halves to even). An empty dose or area counts as 0.
struct Requirement {
  std::array<double, kSelNutrientCount> kg{};
  int fieldCount = 0;  // the fields summed
  QString message;     // why nothing was summed: a field whose numbers cannot be used (or no list)
  bool ok() const { return message.isEmpty(); }
};
// The farm's requirement: every field of the farmer in the year, whatever a list on a screen
// shows. No field needs nothing (a zero requirement). Throws DbError.
Requirement RequirementOfFarm(const QString& rok, const QString& rolnik);
// What the requirement row is the requirement of, for its heading.
QString RequirementHeading(const QString& rok, const QString& rolnik);
// The requirement of the rows of an open field list, as listed; an empty or closed list is
// kNoFieldListMessage. The farm's requirement is RequirementOfFarm.
Requirement RequirementOfFields(const Dataset& fields);

// The fertiliser list: every fertiliser, those with sulphur or those with calcium, by name.
enum class FertiliserFilter { All, Sulphur, Calcium };
void OpenFertiliserList(Dataset& fertilisers, FertiliserFilter filter);  // throws DbError

// The purchase list of the farmer and year, by line number; the current pick is the last.
void OpenPurchaseList(Dataset& picks, const QString& rok, const QString& rolnik);  // throws DbError

// "Masa [kg]" as stored: whole kilograms, or NULL when empty. Nothing when it is not a whole,
// non-negative number; then `why` says so.
std::optional<QVariant> MassOfText(const QString& text, QString* why);

// "Wybierz": a pick of the current fertiliser with the mass, numbered after the picks listed
// (a number freed by a deletion can come again). Posts it. Throws DbError.
void AddPick(Dataset& picks, const Dataset& fertilisers, const QVariant& mass, const QString& rok, const QString& rolnik);
// "+": an own fertiliser with only the mass; left in editing for its name and contents.
void AddOwnPick(Dataset& picks, const QVariant& mass, const QString& rok, const QString& rolnik);

// "Oblicz": the nutrients of the farmer's picks of the year, in kg (mass × content / 100),
// summed as SQL sums them: a nutrient no pick has a mass and content for is empty.
struct PickSums {
  std::array<std::optional<double>, kSelNutrientCount> kg{};
  QString message;  // a pick whose numbers cannot be used: nothing is summed
};
PickSums SumPicks(const QString& rok, const QString& rolnik);  // throws DbError

// The purchase list as the printout shows it: every column of each pick and, for each content
// column, the kilograms the pick supplies ("azot_kg", ...; empty when the mass or the content is
// empty or cannot be used).
std::shared_ptr<TableReportDataset> PurchaseReportRows(const Dataset& picks);

// The printout's variables beside the purchase list: x_zapotrzebowanie_n ... and x_suma_n ...
// (whole kilograms and unrounded sums as the screen shows them; empty where not computed).
QHash<QString, QString> SelectionReportVariables(const Requirement& requirement, const PickSums& sums);

// "X" at the top: deletes every pick of the list. Throws DbError.
void RemoveAllPicks(Dataset& picks);

}  // namespace ravelta
