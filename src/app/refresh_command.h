#pragma once
// "ravelta refresh [--db FILE]": the data work of a login, without a window.
#include <QStringList>

namespace ravelta {

// Opens the database, reloads the reference tables as a login does and adds the records
// table's nr_pola column when it is missing; prints what it did. Returns the exit status.
int RunRefreshCommand(QStringList args);

}  // namespace ravelta
