#pragma once
// What the login and the database creation do to the data, without any window.
#include <QString>

namespace ravelta {

// The data work of a login: OpenExistingDatabase (a missing file, a file that is not a
// database of the program, a missing table or an empty reference table is refused with a
// Polish message saying how to create one), RefreshReferenceData, the extra ALTER of the
// records table. Throws DbError (the login stops there).
void PrepareDatabaseForLogin();

// "Założenie Bazy Danych": CreateTables, MigrateSchema and LoadReferenceData (all sixteen
// texts), in one transaction, into a new file that replaces the old one only when complete,
// after a checked backup of the old one (see ReplaceDatabase). Returns the backup's path ("" when there was no file). Throws DbError;
// the old database is then left as it was.
QString CreateDatabase();

}  // namespace ravelta
