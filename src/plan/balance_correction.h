#pragma once
// "Korekta Rolnika" of the balance screen: the farmer's own mineral doses (N, P2O5, K2O, MgO)
// replace the computed ones while the field row's `dane_wprow` is "True". The plan computation
// keeps such doses (the N dose only up to the computed one), holds them to the limits of
// computed doses and takes the balances from them. No widgets.
#include <QStringList>

namespace ravelta {

class Dataset;

// The four columns the farmer types into while correcting: N, P2O5, K2O, MgO in kg/ha.
const QStringList& CorrectedDoseColumns();

// "Zmień": marks the current field as corrected, stores the mark and puts the row into
// editing for the doses. False (nothing done) when the list has no current row.
// Throws DbError.
bool StartFarmerCorrection(Dataset& fields);

// "Zapisz": stores what was typed. A row that cannot be stored is left as it is: the plan is
// computed all the same (from what the database holds).
void StoreFarmerCorrection(Dataset& fields);

// "Pobierz obl.": clears the mark, so that the next computation brings the computed doses
// back. False (nothing done) when the list has no current row. Throws DbError.
bool DropFarmerCorrection(Dataset& fields);

}  // namespace ravelta
