#pragma once
// "ravelta herd": the livestock production of a farm and year, without a window.
#include <QStringList>

namespace ravelta {

inline const QString kHerdUsage = QStringLiteral("herd [--db PLIK] --farm NAZWA --year RRRR");

// Computes and saves the farm's livestock list as "Lista" does and prints each position, the
// totals and the natural fertiliser left to use. Returns the exit status.
int RunHerdCommand(const QStringList& args);

}  // namespace ravelta
