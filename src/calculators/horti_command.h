#pragma once
// "ravelta calc horti": the horticultural recommendation of "Zalecenia ogrodnicze"
// without a window.
#include <QStringList>

namespace ravelta {

inline const QString kHortiCalcUsage = QStringLiteral("calc horti [--db PLIK] [NAZWA=WARTOŚĆ ...]");

// Runs "Oblicz" on the inputs given as NAME=VALUE and prints the four doses and their units as
// "name;value" lines. Returns the exit status.
int RunHortiCalc(const QStringList& args);

}  // namespace ravelta
