#pragma once
// "ravelta create-db [--db FILE]": a new, empty database, the old one kept as a backup.
// "ravelta create-db --db postgresql://OWNER@HOST/DB [--replace]": the tables, reference data
// and grants on a shared server; a database already holding the tables only with --replace.
#include <QStringList>

namespace ravelta {

inline const QString kCreateDbUsage = QStringLiteral("create-db [--db PLIK] [--replace]");

// Refuses any other argument before touching a file: a stray "klient.db" must not re-create
// the default database. Returns the exit status.
int RunCreateDbCommand(const QStringList& args);

}  // namespace ravelta
