#pragma once
// "ravelta backup --db DB --to FILE" and "ravelta restore --db DB --from FILE": the menu's
// "Kopia zapasowa…" and "Przywróć z kopii…" without a window.
#include <QStringList>

namespace ravelta {

inline const QString kBackupUsage = QStringLiteral("backup [--db PLIK] --to PLIK_KOPII");
inline const QString kRestoreUsage = QStringLiteral("restore [--db PLIK] --from PLIK_KOPII");

// Each returns the exit status: 0 done, 1 refused or failed (nothing changed), 2 wrong arguments.
int RunBackupCommand(const QStringList& args);
int RunRestoreCommand(const QStringList& args);

}  // namespace ravelta
