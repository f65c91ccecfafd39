#pragma once
// "ravelta refresh [--db FILE]": the data work of a login, without a window.
#include <QStringList>

namespace ravelta {

inline const QString kRefreshUsage = QStringLiteral("refresh [--db PLIK]");

// Opens the existing database (migrating it), reloads the reference tables as a login does and
// adds the records table's nr_pola column when it is missing; prints what it did. Returns the
// exit status.
int RunRefreshCommand(const QStringList& args);

}  // namespace ravelta
