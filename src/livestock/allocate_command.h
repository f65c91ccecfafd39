#pragma once
// "ravelta allocate": the farm's own natural fertiliser spread over its fields, without a window.
#include <QStringList>

namespace ravelta {

inline const QString kAllocateUsage = QStringLiteral("allocate [--db PLIK] --farm NAZWA --year RRRR [--apply]");

// Prints the allocation of the farm and year; with --apply also writes it into the fields and
// recomputes their plans, in one transaction. Returns the exit status.
int RunAllocateCommand(const QStringList& args);

}  // namespace ravelta
