#pragma once
// "ravelta calc selection": the fertiliser-selection screen's "Pobierz dane" and "Oblicz" on the
// stored purchase list of a farm and year, without a window.
#include <QString>
#include <QStringList>

namespace ravelta {

inline const QString kCalcSelectionUsage = QStringLiteral("selection [--db PLIK] --farm NAZWA --year RRRR");

// Prints the requirement and the sums of the picks as "name;value" lines. Missing --farm or
// --year, a farm not in the database, no fields in the year or numbers that cannot be used: exit 1.
int RunCalcSelection(const QStringList& args);

}  // namespace ravelta
