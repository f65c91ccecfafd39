#pragma once
// The printouts of the plan screens, one definition for the screens' "Wydruk" and for
// "ravelta report": which template each loads, what it is filled from (the farm row, the field
// list of the farm and year, the shared state's variables) and the gate of the plan printout.
// No widgets.
#include <QString>
#include <QStringList>

namespace ravelta {

class AppState;
class Dataset;
class Report;

enum class PlanReportKind {
  Input,         // "Dane wejściowe" (farm and field input)
  NitrogenPlan,  // "Plan nawożenia azotem"
  MaximumDose,   // "Maksymalna dawka azotu"
  Plan,          // "Plan nawożenia" N P K Mg CaO S
  Balance,       // "Bilans N P K Mg Psat"
};

// The template file a printout loads, e.g. "Plan_nawozenia_azotem.fr3".
QString PlanReportTemplate(PlanReportKind kind);

// Binds what every plan template reads, once per report object: "frxDBDataset1" and "pola",
// the field list with one column more, "ponad_maks_n" ("!" on a field whose planned N dose is
// above its maximum dose, "" otherwise); "gospodarstwa", the farm list (a title prints its
// current row); the variables s_rok, s_rolnik and s_wersja answered from `state`, and
// "s_uwaga_maks_n", the footnote of the "!" (PlanAboveMaximumFootnote()) while any listed
// field has one, "" otherwise. Bindings follow the datasets as they are reopened; nothing is
// read until the report is prepared.
void BindPlanReport(Report& report, const Dataset& farms, const Dataset& fields, const AppState& state);

// The column and the footnote of a planned N dose above the maximum dose.
inline const QString kAboveMaximumColumn = QStringLiteral("ponad_maks_n");
QString PlanAboveMaximumFootnote();

// Row `row` of the field list plans more mineral N than its maximum dose (the red mark on the
// plan screens, "!" on the printouts).
bool FieldAboveMaximum(const Dataset& fields, int row);

// The farm row and the field list of a farm and year as the field list shows them after
// "Lista pól" (no filter, its first order), for a printout made without the screens.
// Throws DbError.
void OpenPlanReportData(Dataset& farms, Dataset& fields, const QString& rolnik, const QString& rok);

// The refusal of "Wydruk" of the plan: its three lines, and as the message box shows them
// (joined by a line feed and a carriage return).
const QStringList& PlanPrintRefusalLines();
QString PlanPrintRefusalText();

// The gate of "Plan_nawozenia.fr3", looking only at the fields being printed: empty when the
// plan may print (exactly 170 prints), otherwise PlanPrintRefusalLines() and a line naming the
// fields whose `pobr_natb_n` is above 170 kg N/ha ("Pola powyżej 170 kg N/ha w nawozach
// naturalnych: 3, 7."; by `nr_pola`, else `nr_dzialki`, each once).
QStringList PlanPrintGate(const Dataset& fields);

}  // namespace ravelta
