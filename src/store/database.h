#pragma once
// The one connection to the farm database, and the statements run through it.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace ravelta {

// A failing statement. Carries the database's message (Polish where it is ours).
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

inline const QString kDatabaseFileName = QStringLiteral("Baza_vesk2.db");

// Where the file lives unless told otherwise: $XDG_DATA_HOME (default ~/.local/share) on
// Linux, the roaming application-data folder on Windows; RAVELTA_DB overrides it.
QString DefaultDatabasePath();

// The path the next OpenDatabase connects to.
void SetDatabasePath(const QString& path);
QString DatabasePath();

// Connects to the database file (a no-op while connected to the same file). Registers the
// SQL function year() and switches the journal to WAL. Throws DbError with a message naming
// the file when it cannot be opened, read or written.
void OpenDatabase();
// Opens a database that must already exist (every subcommand and the main screen): throws
// DbError naming the file when it is missing or not a regular file, and never creates one;
// otherwise OpenDatabase and MigrateSchema, as at the program's start.
void OpenExistingDatabase();
void CloseDatabase();
bool IsDatabaseOpen();

// Replaces the database by an empty one holding every table (without the added columns).
void CreateSchema();
// Brings any database to the current layout; every failing statement is ignored.
void MigrateSchema();

// Copies an existing database file to "<file>.YYYYMMDD-HHMMSS.bak" beside it and returns the
// copy's path; returns an empty text when there is no file. Throws DbError when the copy fails.
QString BackupDatabaseFile();

// Runs one statement with bound values; throws DbError on failure.
QSqlQuery Exec(const QString& sql, const QVariantList& values = {});
// Runs one statement and ignores its failure (migrations and other optional steps).
bool TryExec(const QString& sql, const QVariantList& values = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant Scalar(const QString& sql, const QVariantList& values = {});

// Column names of a table in their order (empty when the table does not exist).
QStringList TableColumns(const QString& table);

// All or nothing: rolls back unless commit() was called.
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
