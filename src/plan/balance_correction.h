#pragma once
// "Korekta Rolnika" of the balance screen: the farmer's own mineral doses (N, P2O5, K2O, MgO)
// replace the computed ones while the field row's `dane_wprow` is "True". The plan computation
// keeps such doses (the N dose only up to the computed one), holds them to the limits of
// computed doses and takes the balances from them. The mark is stored only together with the
// farmer's doses: a correction that is started and then cancelled leaves the field as computed.
// No widgets.
#include <QString>
#include <QStringList>

namespace ravelta {

class Dataset;
struct FieldPlanOptions;
struct FieldPlanResult;

// The four columns the farmer types into while correcting: N, P2O5, K2O, MgO in kg/ha.
const QStringList& CorrectedDoseColumns();

// A typed corrected dose that may not be taken: the message naming the field ("„-50” nie jest
// poprawną wartością (pole N).", as for every refused typed number), empty when it may. An
// empty text is no dose (0).
QString CorrectedDoseProblem(const QString& typed, const QString& caption);

// "Zmień": puts the current row into editing for the doses and shows the mark there; nothing
// is stored yet. False (nothing done) when the list has no current row.
bool StartFarmerCorrection(Dataset& fields);

// "Zapisz": stores what was typed, the mark with it. A row that cannot be stored is left as it
// is: the plan is computed all the same (from what the database holds).
void StoreFarmerCorrection(Dataset& fields);

// Leaving the correction without saving ("Nie" to "Zapisać zmiany?"): the typed doses and the
// mark are dropped; the field stays as it was stored.
void CancelFarmerCorrection(Dataset& fields);

// "Pobierz obl.": drops what is being typed and clears the stored mark, so that the next
// computation brings the computed doses back. False (nothing done) when the list has no
// current row. Throws DbError.
bool DropFarmerCorrection(Dataset& fields);

// "Przywróć obliczone": drops the correction and computes the field again at once.
FieldPlanResult RestoreComputedPlan(Dataset& fields, const FieldPlanOptions& options);

}  // namespace ravelta
