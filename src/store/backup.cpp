#include "store/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstring>

#include "store/database.h"
#include "store/database_url.h"
#include "store/engine.h"
#include "store/schema.h"

namespace ravelta {
namespace {

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

void RefuseServer() {
  // Checked before anything is read or written, so a server database never gets a file created
  // beside it or replaced.
  if (CurrentEngine() == Engine::Postgres)
    throw DbError(QStringLiteral("Baza „%1” jest na serwerze PostgreSQL: kopie zapasowe robi i odtwarza administrator "
                                 "serwera.")
                      .arg(DisplayedDatabaseName(DatabasePath())));
}

// A plain connection to a file the program's own connection does not have open.
class FileConnection {
 public:
  FileConnection(const QString& path, int flags) {
    // Opening does not read the file's content: a file that is not a database usually opens fine
    // and fails only at the first query, so callers check column()'s outcome as well.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h_, flags, nullptr);
    if (rc != SQLITE_OK) {
      // With a handle, sqlite3_errmsg gives the specific message; without one, only the code can
      // be described. The half-open handle is closed at once and h_ left null, so handle() reports
      // the failure and the destructor's close of a null handle does nothing.
      why_ = h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_close_v2(h_);
      h_ = nullptr;
    }
  }
  ~FileConnection() { sqlite3_close_v2(h_); }
  FileConnection(const FileConnection&) = delete;
  FileConnection& operator=(const FileConnection&) = delete;

  sqlite3* handle() const { return h_; }
  // Why the last step failed ("" when the file opened and nothing failed since).
  QString error() const { return why_; }
  // The primary result code of the last failure, with extended codes masked down by & 0xff, and
  // SQLITE_OK until one happens. It lets a caller tell SQLITE_NOTADB from other errors.
  int lastCode() const { return code_; }

  // The first column of every row (`bound`, when given, bound to the one "?"); when it fails,
  // what was read and error() saying why.
  QStringList column(const char* sql, const QString& bound = QString()) {
    QStringList out;
    if (!h_) return out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h_, sql, -1, &st, nullptr);
    const QByteArray value = bound.toUtf8();
    // A null `bound` binds nothing, so a statement without a placeholder runs as it is.
    // SQLITE_TRANSIENT makes SQLite take its own copy of the UTF-8 bytes.
    if (rc == SQLITE_OK && !bound.isNull()) rc = sqlite3_bind_text(st, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
    // Rows are read until a step stops returning SQLITE_ROW, and a clean end leaves rc at
    // SQLITE_DONE. A statement that failed to prepare leaves st null, which sqlite3_finalize
    // accepts.
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // Anything but SQLITE_DONE or SQLITE_OK is a failure. why_ and code_ then stay set through
    // later calls, so a caller checks error() right after the call it cares about.
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
      code_ = rc & 0xff;
      why_ = QString::fromUtf8(sqlite3_errmsg(h_));
    }
    return out;
  }

 private:
  sqlite3* h_ = nullptr;
  QString why_;
  int code_ = SQLITE_OK;
};

// "" when PRAGMA integrity_check says "ok", otherwise what it said.
QString IntegrityProblem(FileConnection& db) {
  const QStringList verdict = db.column("PRAGMA integrity_check");
  if (!db.error().isEmpty()) return db.error();
  // Exactly one row reading "ok" means a sound file; anything else is reported by its first three
  // messages, joined with "; ".
  if (verdict == QStringList{QStringLiteral("ok")}) return QString();
  return verdict.mid(0, 3).join(QStringLiteral("; "));
}

// The tables only a created database has (the migrations add the others): a file holding none
// of them was never a database of the program.
QSet<QString> CreatedOnlyTables() {
  QSet<QString> out;
  // A table counts as created-only when its CREATE TABLE statement is not among the migration
  // statements. Names are lowercased to match the lower(name) that CheckRestorableFile reads from
  // sqlite_master.
  const QStringList migrations = MigrationStatements();
  for (const TableDef& t : Tables())
    if (!migrations.contains(CreateTableStatement(t.name))) out << t.name.toLower();
  return out;
}

// Every table this version knows, with its columns, in lower case.
QHash<QString, QSet<QString>> KnownLayout() {
  QHash<QString, QSet<QString>> out;
  for (const TableDef& t : Tables()) {
    QSet<QString>& columns = out[t.name.toLower()];
    // "id" is accepted in every table beside the declared and added columns. Only extra columns
    // count against a file, so a file that lacks the added columns still fits.
    columns << QStringLiteral("id");
    for (const Column& c : t.columns) columns << c.name.toLower();
    for (const Column& c : t.added) columns << c.name.toLower();
  }
  return out;
}

}  // namespace

QString DatedBackupName(const QString& folder, const QDateTime& when) {
  // Only the database file's base name is kept, everything before its last dot. The
  // yyyyMMdd-HHmmss stamp makes the names sort in time order and differ by the second.
  const QString base = QFileInfo(kDatabaseFileName).completeBaseName();
  return QDir(folder).filePath(base + QStringLiteral("-kopia-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                               QStringLiteral(".db"));
}

void BackupDatabaseTo(const QString& target) {
  RefuseServer();
  // Builds the DbError rather than throwing it, so each refusal below reads `throw refused(...)`
  // and names the target.
  const auto refused = [&](const QString& why) {
    return DbError(QStringLiteral("Nie zapisano kopii bazy do pliku „%1”: %2.").arg(Native(target), why));
  };
  const QFileInfo info(target);
  if (!info.absoluteDir().exists()) throw refused(QStringLiteral("brak folderu"));
  // isSymLink catches a link whose target is gone, which exists() reports as absent. Both refusals
  // come before anything is created, so nothing already there is removed.
  if (info.exists() || info.isSymLink()) throw refused(QStringLiteral("plik już istnieje"));
  // The copy holds every farm's data: it is its owner's alone from its first byte.
  const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_CREAT|O_EXCL fails if the name appeared since the check above, so an existing file or link
  // is never opened. The file is left empty for VACUUM INTO, which accepts only a new or empty
  // target.
  if (fd < 0) throw refused(SystemError());
  ::fchmod(fd, 0600);
  ::close(fd);
  // From here, any failure removes the target, including the empty file just created, and then
  // rethrows. The database itself is only read.
  try {
    OpenDatabase();
    // One read transaction on the program's own connection: a consistent snapshot, the WAL
    // included, without a second connection to the file.
    Exec(QStringLiteral("VACUUM INTO ?"), {target});
    // The copy is checked through a separate read-only connection, so the check sees what reached
    // the disk.
    FileConnection copy(target, SQLITE_OPEN_READONLY);
    if (!copy.handle()) throw refused(copy.error());
    const QString problem = IntegrityProblem(copy);
    if (!problem.isEmpty()) throw refused(QStringLiteral("kopia nie przeszła sprawdzenia (%1)").arg(problem));
  } catch (...) {
    QFile::remove(target);
    throw;
  }
}

QString CheckRestorableFile(const QString& file) {
  const QFileInfo info(file);
  const QString name = Native(file);
  // The cheap checks come first: existence, then a regular file, then opening it read-only.
  if (!info.exists()) return QStringLiteral("Brak pliku „%1”.").arg(name);
  if (!info.isFile()) return QStringLiteral("„%1” nie jest zwykłym plikiem.").arg(name);
  const QString notOurs = QStringLiteral("Plik „%1” nie jest bazą danych programu RAVELTA.").arg(name);
  FileConnection db(file, SQLITE_OPEN_READONLY);
  if (!db.handle()) return QStringLiteral("Nie można otworzyć pliku „%1”: %2.").arg(name, db.error());
  // This first query is also the first real read of the file. SQLITE_NOTADB here means the bytes
  // are not an SQLite database at all; any other error means a damaged one.
  const QStringList tables = db.column("SELECT lower(name) FROM sqlite_master WHERE type = 'table'");
  if (db.lastCode() == SQLITE_NOTADB) return notOurs;
  if (!db.error().isEmpty())
    return QStringLiteral("Plik „%1” jest uszkodzony (%2).").arg(name, db.error());
  const QString problem = IntegrityProblem(db);
  if (!problem.isEmpty()) return QStringLiteral("Plik „%1” jest uszkodzony (%2).").arg(name, problem);

  const QSet<QString> present(tables.begin(), tables.end());
  // Names are compared in lower case. A sound SQLite file that holds none of the tables only a
  // created database has belongs to some other program.
  if (!present.intersects(CreatedOnlyTables())) return notOurs;
  const QHash<QString, QSet<QString>> known = KnownLayout();
  QStringList unknown;
  for (const QString& table : tables) {
    // SQLite's own internal tables, such as sqlite_sequence, are skipped.
    if (table.startsWith(QLatin1String("sqlite_"))) continue;
    const auto it = known.find(table);
    if (it == known.end()) {
      unknown << QStringLiteral("tabela %1").arg(table);
      continue;
    }
    // The table name is bound rather than spliced into the SQL; each table this version knows is
    // then checked column by column.
    const QStringList columns = db.column("SELECT lower(name) FROM pragma_table_info(?)", table);
    for (const QString& c : columns)
      if (!it->contains(c)) unknown << QStringLiteral("kolumna %1.%2").arg(table, c);
  }
  // Any unknown table or column means a newer layout this version cannot bring back. The message
  // names at most the first five.
  if (!unknown.isEmpty())
    return QStringLiteral("Plik „%1” pochodzi z nowszej wersji programu RAVELTA (%2); ta wersja nie może go przywrócić.")
        .arg(name, unknown.mid(0, 5).join(QStringLiteral(", ")));
  return QString();
}

QString RestoreDatabaseFrom(const QString& file) {
  RefuseServer();
  const QString path = DatabasePath();
  const QFileInfo source(file), current(path);
  // canonicalFilePath is empty for a file that does not exist, so both must exist; otherwise a
  // missing file and a missing database would compare equal.
  if (current.exists() && source.exists() && source.canonicalFilePath() == current.canonicalFilePath())
    throw DbError(QStringLiteral("Plik „%1” to otwarta baza danych; wybierz plik kopii.").arg(Native(file)));
  // Up to here the database is untouched, which is why the message says it was not changed.
  if (const QString why = CheckRestorableFile(file); !why.isEmpty()) throw DbError(why + QStringLiteral(" Baza nie została zmieniona."));
  return ReplaceDatabase(
      [&] {
        const QString temp = DatabasePath();  // the new file, beside the database
        {
          // The inner scope closes both connections before OpenExistingDatabase reopens the copied
          // file. `to` is opened without SQLITE_OPEN_CREATE, so that file must already exist.
          FileConnection from(file, SQLITE_OPEN_READONLY);
          FileConnection to(temp, SQLITE_OPEN_READWRITE);
          if (!from.handle()) throw DbError(QStringLiteral("Nie można otworzyć pliku „%1”: %2.").arg(Native(file), from.error()));
          if (!to.handle()) throw DbError(QStringLiteral("Nie można zapisać pliku „%1”: %2.").arg(Native(temp), to.error()));
          sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
          if (!b) throw DbError(QStringLiteral("Nie można skopiować pliku „%1”: %2.").arg(Native(file), QString::fromUtf8(sqlite3_errmsg(to.handle()))));
          // A step of -1 copies every page at once, and SQLITE_DONE is its only success.
          // sqlite3_backup_finish runs before the check, so the backup object is released either
          // way.
          const int rc = sqlite3_backup_step(b, -1);
          sqlite3_backup_finish(b);
          if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("Nie można skopiować pliku „%1”: %2.").arg(Native(file), QString::fromUtf8(sqlite3_errstr(rc))));
        }
        // An older copy gets this version's columns and tables; an incomplete one stops here.
        OpenExistingDatabase();
      },
      true);
}

}  // namespace ravelta
