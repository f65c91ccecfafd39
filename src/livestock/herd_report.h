#pragma once
// The livestock printout "Produkcja_nawozow_naturalnych.fr3", one definition for the screen's
// "Wydruk" and for "ravelta report livestock". No widgets.
#include <QHash>
#include <QString>

#include "livestock/herd.h"

namespace ravelta {

class AppState;

inline const QString kHerdReportTemplate = QStringLiteral("Produkcja_nawozow_naturalnych.fr3");

// The printout's variables: s_rok, s_rolnik and s_wersja of the shared state, and s_djp, the
// list's "Suma DJP" as shown (empty while no position has been computed).
QHash<QString, QString> HerdReportVariables(const AppState& state, const HerdTotals& totals);

}  // namespace ravelta
