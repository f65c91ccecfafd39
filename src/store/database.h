#pragma once
// The one connection to the farm database, and the statements run through it.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

class QSqlError;

namespace ravelta {

// A failing statement or file step. The message is Polish, names the database file and ends
// with the driver's own text where there is one.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

inline const QString kDatabaseFileName = QStringLiteral("Baza_vesk2.db");

// What a write says when another program still holds the database after the busy timeout.
inline const QString kDatabaseBusyMessage = QStringLiteral("Baza danych jest używana przez inny program. Spróbuj ponownie.");

// "Błąd bazy danych „<file>”: <what>", followed by " (<driver text>)" when there is one.
QString DatabaseMessage(const QString& what, const QString& driverText = QString());
// The error of a failed statement in those words (kDatabaseBusyMessage when it was busy).
DbError StatementError(const QSqlError& error);

// Empty when Qt's SQLite driver runs on the SQLite library this program is linked with (the
// driver's sqlite_version() and sqlite_source_id() are this library's); otherwise why the
// database may not be opened. Checked at every connection, before the driver's handle is used.
QString SqliteLibraryMismatch(const QString& driverVersion, const QString& driverSourceId);

// Where the file lives unless told otherwise: $XDG_DATA_HOME (default ~/.local/share) on
// Linux, the roaming application-data folder on Windows; RAVELTA_DB overrides it.
QString DefaultDatabasePath();

// The path the next OpenDatabase connects to.
void SetDatabasePath(const QString& path);
QString DatabasePath();

// Connects to the database file (a no-op while connected to the same file), creating it
// readable by the user only when it is missing. Registers the SQL function year(), switches
// the journal to WAL and waits up to 5 s for another program's write. Throws DbError with a
// message naming the file when it cannot be opened, read or written, or is not a regular file.
//
// The connection's file locks belong to its own descriptors (open-file-description locks),
// so code elsewhere in the process that opens and closes the same file (a file dialog, a copy)
// does not drop them. That holds while the process keeps one connection per file, as it does.
void OpenDatabase();
// Opens a database that must already exist (every subcommand, the main screen, the login):
// throws DbError naming the file when it is missing, not a regular file or holds none of the
// program's tables, and never creates a file. Otherwise OpenDatabase and MigrateSchema, as
// at the program's start; then a missing table or an empty reference table is reported.
void OpenExistingDatabase();
void CloseDatabase();
bool IsDatabaseOpen();

// Creates every table (without the added columns) in the open, empty database.
void CreateTables();
// Replaces the database by an empty one holding every table, as ReplaceDatabase does,
// without a backup.
void CreateSchema();
// Brings any database to the current layout; every failing statement is ignored.
void MigrateSchema();

// Replaces the database at DatabasePath() by a new one that `fill` builds, and leaves the
// connection open on it. Never loses the old one:
// - a path that exists and is not a regular file (a FIFO, a device) is refused;
// - an existing database used by another connection or process is refused (the program's
//   own connection is closed first);
// - with `backup`, a consistent copy of the whole database (WAL included) is written beside
//   it with SQLite's online backup API and must pass PRAGMA integrity_check first;
// - `fill` runs on a temporary file beside the database, which is moved into place (an atomic
//   rename) only when complete; killed or failing before that, the old file stays as it was.
// The new file keeps the old one's permissions; a first file and the backups are 0600.
// Returns the backup's path ("" when there was no file or no backup). Throws DbError.
QString ReplaceDatabase(const std::function<void()>& fill, bool backup);

// Copies the database to "<file>.YYYYMMDD-HHMMSS.bak" beside it with the online backup API,
// checked by PRAGMA integrity_check, and returns the copy's path; "" when there is no file.
// Throws DbError when the copy fails (and removes what it wrote).
QString BackupDatabaseFile();

// The steps of building a new database call this with their name ("tabela vesk_haslo",
// "tekst 7", "zamiana"); a test sets a hook to stop the process at one of them.
using BuildStepHook = void (*)(const QString& step);
void SetBuildStepHook(BuildStepHook hook);
void BuildStep(const QString& step);

// Runs one statement with bound values; throws DbError on failure.
QSqlQuery Exec(const QString& sql, const QVariantList& values = {});
// Runs one statement and ignores its failure (migrations and other optional steps).
bool TryExec(const QString& sql, const QVariantList& values = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant Scalar(const QString& sql, const QVariantList& values = {});

// Column names of a table in their order (empty when the table does not exist).
QStringList TableColumns(const QString& table);

// All or nothing: rolls back unless commit() was called. The outermost one starts with
// BEGIN IMMEDIATE, so it waits for another program's write at its start (never finds its
// snapshot stale later) and fails whole with kDatabaseBusyMessage when the wait runs out.
class Transaction {
 public:
  Transaction();
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  int level_;
  bool done_ = false;
};

}  // namespace ravelta
