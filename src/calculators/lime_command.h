#pragma once
// "ravelta calc lime" and "ravelta calc lime-cost": the "Oblicz" of the liming-dose and
// liming-cost screens without a window.
#include <QStringList>

namespace ravelta {

inline const QString kLimeCalcUsage =
    QStringLiteral("calc lime [--db PLIK] [x_kat_gleby=… x_odczyn=… x_powierzchnia=… …]");
inline const QString kLimeCostCalcUsage =
    QStringLiteral("calc lime-cost [--db PLIK] [dawka_nawozu=… zawartosc_cao=… x_powierzchnia=… …]");

// Prints the eight results of the dose as "name;value". Exit 1 when a drop-down value is not
// one of its entries, or the CaO content is not a number or gives doses that are not finite
// (then no result is printed).
int RunLimeCalc(const QStringList& args);
// Prints the results of the cost as "name;value"; exit 1 when a value is off its list or the
// computation stopped at a field (then no result is printed).
int RunLimeCostCalc(const QStringList& args);

}  // namespace ravelta
