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
// On PostgreSQL (a postgresql:// database) the owner builds every table, loads the texts and
// grants the advisers' access, all in one transaction, in the database the administrator made;
// a database already holding tables of the program is refused (nothing changed) unless
// `replace`, which drops them and builds afresh. Returns "" there (the server keeps backups).
QString CreateDatabase(bool replace = false);

}  // namespace ravelta
