#pragma once
// What the login and the database creation do to the data, without any window.
#include <QString>

namespace ravelta {

// The data work of a login: OpenDatabase, RefreshReferenceData, the extra ALTER of the
// records table. Throws DbError (the login stops there).
void PrepareDatabaseForLogin();

// "Założenie Bazy Danych": backs up an existing file, then CreateSchema, LoadReferenceData,
// MigrateSchema. Returns the backup's path ("" when there was no file). Throws DbError;
// when the backup fails nothing is deleted.
QString CreateDatabase();

}  // namespace ravelta
