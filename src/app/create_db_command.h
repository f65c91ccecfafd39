#pragma once
// "ravelta create-db [--db FILE]": a new, empty database, the old one kept as a backup.
#include <QStringList>

namespace ravelta {

inline const QString kCreateDbUsage = QStringLiteral("create-db [--db PLIK]");

// Refuses any other argument before touching a file: a stray "klient.db" must not re-create
// the default database. Returns the exit status.
int RunCreateDbCommand(const QStringList& args);

}  // namespace ravelta
