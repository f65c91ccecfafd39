#pragma once
// Backups of the farm database the user makes and restores ("Kopia zapasowa…", "Przywróć z
// kopii…", "ravelta backup", "ravelta restore"). SQLite files only; a shared server keeps its
// own backups.
#include <QDateTime>
#include <QString>

namespace ravelta {

// "<folder>/Baza_vesk2-kopia-YYYYMMDD-HHMMSS.db": the database's file name, then the moment.
QString DatedBackupName(const QString& folder, const QDateTime& when = QDateTime::currentDateTime());

// Writes a consistent copy of the open database (what the WAL holds included) to `target`, a
// new file readable by its owner only, and checks it with PRAGMA integrity_check. An existing
// target, a missing folder, a failed or unsound copy are refused with DbError (a partial copy
// is removed; the database is never changed).
void BackupDatabaseTo(const QString& target);

// "" when `file` may be restored: an SQLite file, sound (PRAGMA integrity_check), holding the
// program's tables, and of this or an older version of the program (no table or column this
// version does not know). Otherwise why not, in Polish.
QString CheckRestorableFile(const QString& file);

// Replaces the database at DatabasePath() by a copy of `file` after CheckRestorableFile: the
// current file is kept first as "<file>.YYYYMMDD-HHMMSS.bak" (checked), the copy is brought to
// this version's layout and checked complete before it takes the database's place, and the
// connection is left open on it. Refused when another program has the database open. Returns
// the .bak's path ("" when there was no database). Throws DbError; the database is then as it was.
QString RestoreDatabaseFrom(const QString& file);

}  // namespace ravelta
