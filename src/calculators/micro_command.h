#pragma once
// "ravelta calc micro": the micronutrient calculator's "Oblicz" without a window.
#include <QString>
#include <QStringList>

namespace ravelta {

inline const QString kCalcMicroUsage = QStringLiteral("micro [--db PLIK] NAZWA=WARTOŚĆ ...");

// Prints each row written to the result list as "crop;element;decision;way;recommendation".
// A stop of the calculation prints the rows written before it, the reason on stderr, exit 1.
int RunCalcMicro(const QStringList& args);

}  // namespace ravelta
