#include "store/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <optional>

#include "store/database_url.h"
#include "store/engine.h"
#include "store/reference_data.h"
#include "store/schema.h"
#include "store/settings_file.h"

namespace ravelta {
namespace {

const QString kConnection = QStringLiteral("ravelta");
QString g_path;
BuildStepHook g_buildStepHook = nullptr;

QSqlDatabase Connection() { return QSqlDatabase::database(kConnection, false); }

sqlite3* Handle(const QSqlDatabase& db) {
  const QVariant v = db.driver()->handle();
  if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.constData());
  return nullptr;
}

// year(date): the year of a stored date, "yyyy-mm-dd" (also "dd.mm.yyyy" of old records).
void YearFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed();
  for (const char* format : {"yyyy-MM-dd", "dd.MM.yyyy", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
    const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
    if (dt.isValid()) {
      sqlite3_result_int(ctx, dt.date().year());
      return;
    }
  }
  sqlite3_result_null(ctx);
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QString FileError(const QString& path, const QString& why) {
  return QStringLiteral("Nie można otworzyć bazy danych \u201E%1\u201D: %2").arg(Native(path), why);
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// ---------------------------------------------------------------------------------------------
// Locks that belong to SQLite's own descriptors.
//
// SQLite's unix VFS locks with POSIX record locks, which belong to the process: closing ANY
// descriptor of the file in the process drops them all (a file dialog sniffing the folder, a
// copy of the file), and another program may then checkpoint and delete the WAL under us.
// Open-file-description locks belong to the descriptor SQLite opened; they conflict with other
// processes' POSIX and OFD locks just the same. The unix VFS lets us swap its fcntl.

#if defined(F_OFD_SETLK)
using FcntlCall = int (*)(int, int, ...);
FcntlCall g_systemFcntl = nullptr;

int DescriptorLockFcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);  // as the C library reads it: an int or a pointer
  va_end(args);
  int ofd = 0;
  switch (cmd) {
    case F_SETLK: ofd = F_OFD_SETLK; break;
    case F_SETLKW: ofd = F_OFD_SETLKW; break;
    case F_GETLK: ofd = F_OFD_GETLK; break;
    default: return g_systemFcntl(fd, cmd, arg);
  }
  auto* lock = static_cast<struct flock*>(arg);
  const pid_t pid = lock->l_pid;
  lock->l_pid = 0;  // the OFD commands require it
  const int rc = g_systemFcntl(fd, ofd, lock);
  if (rc == -1 && errno == EINVAL) {  // a kernel without them: the process's locks, as before
    lock->l_pid = pid;
    return g_systemFcntl(fd, cmd, lock);
  }
  return rc;
}
#endif

// Before the first file is opened: a file locked one way must not be unlocked the other way.
void UseDescriptorLocks() {
#if defined(F_OFD_SETLK)
  static const bool installed = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return false;
    g_systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
    if (!g_systemFcntl) return false;
    return vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&DescriptorLockFcntl)) == SQLITE_OK;
  }();
  (void)installed;
#endif
}

// ---------------------------------------------------------------------------------------------
// Files.

enum class FileKind { Missing, Regular, Other };

FileKind KindOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Regular;  // let opening say why
  return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

mode_t ModeOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0600;
  return st.st_mode & 07777;
}

// A new file with exactly `mode` (whatever the umask); false with errno when it exists or fails.
bool CreateFileWithMode(const QString& path, mode_t mode) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, mode) == 0;
  ::close(fd);
  return ok;
}

void SyncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A database file and the files SQLite keeps beside it.
void RemoveDatabaseFiles(const QString& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

void EnsureFolder(const QString& path) {
  const QFileInfo info(path);
  if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
    throw DbError(FileError(path, QStringLiteral("nie można utworzyć folderu.")));
}

// ---------------------------------------------------------------------------------------------
// Plain SQLite connections beside the program's one, each to a file that connection does not
// have open (the rule of the descriptor locks above).

class RawConnection {
 public:
  RawConnection(const QString& path, int flags) : path_(path) {
    UseDescriptorLocks();
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const QString why = h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_close_v2(h_);
      h_ = nullptr;
      throw DbError(FileError(path, why));
    }
    sqlite3_extended_result_codes(h_, 1);
  }
  ~RawConnection() { sqlite3_close_v2(h_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  sqlite3* handle() const { return h_; }
  QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(h_)); }
  int exec(const char* sql) { return sqlite3_exec(h_, sql, nullptr, nullptr, nullptr); }
  // The first column of every row; throws DbError naming the file.
  QStringList column(const char* sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h_, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw DbError(FileError(path_, errorText()));
    return out;
  }

 private:
  QString path_;
  sqlite3* h_ = nullptr;
};

QString InUseMessage(const QString& path) {
  return QStringLiteral("Baza danych \u201E%1\u201D jest otwarta w innym programie (także w innym oknie RAVELTA). "
                        "Zamknij go i spróbuj ponownie; baza nie została zmieniona.")
      .arg(Native(path));
}

// The only lock on an existing database while it is replaced. Refuses when another connection
// holds the file (a WAL reader keeps a shared lock for its whole life), then folds the WAL into
// the file and switches it to a rollback journal: what is left is one self-contained file, and
// closing this connection after the rename deletes no -wal or -shm of the new database.
class ExclusiveHold {
 public:
  explicit ExclusiveHold(const QString& path) : db_(path, SQLITE_OPEN_READWRITE) {
    sqlite3_busy_timeout(db_.handle(), 1000);  // a short read by another program ends by itself
    step("PRAGMA locking_mode=EXCLUSIVE", path);
    const int rc = db_.exec("BEGIN EXCLUSIVE");
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DbError(InUseMessage(path));
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
      throw DbError(FileError(path, QStringLiteral("plik nie jest poprawną bazą danych (%1); nie został skasowany. "
                                                   "Przenieś go ręcznie, jeśli ma zostać zastąpiony.")
                                        .arg(db_.errorText())));
    if (rc != SQLITE_OK) throw DbError(FileError(path, db_.errorText()));
    step("COMMIT", path);  // the exclusive lock stays: locking_mode=EXCLUSIVE never releases it
    step("PRAGMA journal_mode=DELETE", path);
  }
  sqlite3* handle() const { return db_.handle(); }

 private:
  void step(const char* sql, const QString& path) {
    const int rc = db_.exec(sql);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DbError(InUseMessage(path));
    if (rc != SQLITE_OK) throw DbError(FileError(path, db_.errorText()));
  }
  RawConnection db_;
};

QString BackupError(const QString& backup, const QString& why) {
  return QStringLiteral("Nie można zrobić kopii bazy \u201E%1\u201D: %2. Baza nie została skasowana.").arg(Native(backup), why);
}

// "<file>.YYYYMMDD-HHMMSS.bak" (a suffix "-2", "-3"... when that name is taken), created 0600.
QString NewBackupFile(const QString& path) {
  const QString stem = path + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int n = 1; n < 1000; ++n) {
    const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".bak");
    if (CreateFileWithMode(name, 0600)) return name;
    if (errno != EEXIST) throw DbError(BackupError(name, SystemError()));
  }
  throw DbError(BackupError(stem + QStringLiteral(".bak"), QStringLiteral("za dużo kopii z tej samej sekundy")));
}

// Copies the whole database `source` reads (its WAL included) with the online backup API and
// checks that the copy opens and passes PRAGMA integrity_check; removes a copy that does not.
QString BackupFrom(sqlite3* source, const QString& path) {
  const QString backup = NewBackupFile(path);
  try {
    {
      RawConnection dest(backup, SQLITE_OPEN_READWRITE);
      sqlite3_backup* b = sqlite3_backup_init(dest.handle(), "main", source, "main");
      if (!b) throw DbError(BackupError(backup, dest.errorText()));
      const int rc = sqlite3_backup_step(b, -1);
      sqlite3_backup_finish(b);
      if (rc != SQLITE_DONE) throw DbError(BackupError(backup, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    RawConnection check(backup, SQLITE_OPEN_READWRITE);
    const QStringList verdict = check.column("PRAGMA integrity_check");
    if (verdict != QStringList{QStringLiteral("ok")})
      throw DbError(BackupError(backup, QStringLiteral("kopia nie przeszła sprawdzenia (%1)").arg(verdict.join(QStringLiteral("; ")))));
  } catch (...) {
    RemoveDatabaseFiles(backup);
    throw;
  }
  return backup;
}

// ---------------------------------------------------------------------------------------------
// What a database of the program holds.

// The tables only "Założenie Bazy Danych" makes (the migrations make the others): a file
// without any of them was never a database of the program, whatever the migrations added.
QStringList CreatedOnlyTables() {
  static const QStringList names = [] {
    QStringList out;
    const QStringList migrations = MigrationStatements();
    for (const TableDef& t : Tables())
      if (!migrations.contains(CreateTableStatement(t.name))) out << t.name;
    return out;
  }();
  return names;
}

QSet<QString> ExistingTables() { return CatalogueTables(); }

QString RecreateAdvice() {
  return QStringLiteral("Nową bazę zakłada przycisk \u201EZałożenie Bazy Danych\u201D albo polecenie: ravelta create-db");
}

// A table missing, or a reference table left empty (a creation killed by an older version):
// reported, never computed with.
void CheckComplete(const QString& path) {
  const QSet<QString> existing = ExistingTables();
  QStringList missing;
  for (const TableDef& t : Tables())
    if (!existing.contains(t.name.toLower())) missing << t.name;
  QStringList empty;
  if (missing.isEmpty()) {
    for (int n : TextsOfEveryCreation()) {
      const QString table = ReferenceTable(n);
      if (!Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table)).toBool()) empty << table;
    }
  }
  if (missing.isEmpty() && empty.isEmpty()) return;
  const QString what = !missing.isEmpty() ? QStringLiteral("brak tabel: ") + missing.join(QStringLiteral(", "))
                                          : QStringLiteral("puste tabele referencyjne: ") + empty.join(QStringLiteral(", "));
  CloseDatabase();
  throw DbError(QStringLiteral("Baza danych \u201E%1\u201D jest niekompletna (%2). Nie można z niej liczyć. %3, albo odtwórz ją z kopii .bak.")
                    .arg(DisplayedDatabaseName(path), what, RecreateAdvice()));
}

}  // namespace

namespace {

int g_transactionDepth = 0;
// The level of the Transaction a failed statement ended on PostgreSQL (-1: none), and why.
int g_abandonedLevel = -1;
QString g_abandonedWhy;

// PostgreSQL ignores every statement of a transaction after a failing one until it is rolled
// back. It is rolled back at once (its innermost savepoint, or the whole of it), so that the
// statements the caller prepared can be freed on their way out; until the Transaction that
// failed ends, every statement is refused with the first failure, as the server would.
void AbandonFailedTransaction(const DbError& failure) {
  if (g_transactionDepth == 0 || g_abandonedLevel >= 0) return;
  g_abandonedLevel = g_transactionDepth - 1;
  g_abandonedWhy = failure.message();
  QSqlQuery q(Connection());
  q.exec(g_abandonedLevel == 0 ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO sp%1").arg(g_abandonedLevel));
}

void RefuseInAbandonedTransaction() {
  if (g_abandonedLevel >= 0) throw DbError(g_abandonedWhy);
}

}  // namespace

QString DatabaseMessage(const QString& what, const QString& driverText) {
  QString text = QStringLiteral("Błąd bazy danych \u201E%1\u201D: %2").arg(DisplayedDatabaseName(DatabasePath()), what);
  const QString driver = driverText.trimmed();
  return driver.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(" (") + driver + QStringLiteral(").");
}

DbError StatementError(const QSqlError& error) {
  if (CurrentEngine() == Engine::Postgres) {
    // Another adviser's lock held past the lock timeout, a deadlock, a serialization failure.
    const QString state = error.nativeErrorCode();
    const DbError failure = state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001")
                                ? DbError(kDatabaseBusyMessage)
                                : DbError(DatabaseMessage(QStringLiteral("instrukcja nie została wykonana"), error.databaseText()));
    AbandonFailedTransaction(failure);
    return failure;
  }
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok);
  const int primary = ok ? code & 0xff : -1;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return DbError(kDatabaseBusyMessage);
  static const QRegularExpression noTable(QStringLiteral("^no such table: (\\S+)"));
  static const QRegularExpression noColumn(QStringLiteral("^no such column: (\\S+)"));
  const QString db = error.databaseText();
  QString what;
  if (const auto m = noTable.match(db); m.hasMatch()) {
    what = QStringLiteral("brak tabeli ") + m.captured(1);
  } else if (const auto c = noColumn.match(db); c.hasMatch()) {
    what = QStringLiteral("brak kolumny ") + c.captured(1);
  } else {
    switch (primary) {
      case SQLITE_READONLY: what = QStringLiteral("brak uprawnień do zapisu"); break;
      case SQLITE_IOERR: what = QStringLiteral("błąd odczytu lub zapisu pliku"); break;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB: what = QStringLiteral("plik bazy jest uszkodzony"); break;
      case SQLITE_FULL: what = QStringLiteral("brak miejsca na dysku"); break;
      case SQLITE_CANTOPEN: what = QStringLiteral("nie można otworzyć pliku"); break;
      case SQLITE_CONSTRAINT: what = QStringLiteral("naruszone ograniczenie danych"); break;
      default: what = QStringLiteral("instrukcja nie została wykonana"); break;
    }
  }
  return DbError(DatabaseMessage(what, error.text()));
}

QString SqliteLibraryMismatch(const QString& driverVersion, const QString& driverSourceId) {
  const QString version = QString::fromUtf8(sqlite3_libversion());
  const QString sourceId = QString::fromUtf8(sqlite3_sourceid());
  if (driverVersion == version && driverSourceId == sourceId) return QString();
  // Two builds of one version differ in their source id.
  const bool sameVersion = driverVersion == version;
  return QStringLiteral("sterownik SQLite biblioteki Qt używa innej biblioteki SQLite (%1) niż program (%2), więc "
                        "blokady pliku bazy nie byłyby wspólne i zapis mógłby ją uszkodzić. Program nie zapisze "
                        "niczego. Zainstaluj sterownik z pakietu libqt6sql6-sqlite, który korzysta z systemowej "
                        "biblioteki SQLite (libsqlite3-0).")
      .arg(sameVersion ? driverSourceId : driverVersion, sameVersion ? sourceId : version);
}

QString DefaultDatabasePath() {
  const QByteArray env = qgetenv("RAVELTA_DB");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  // The settings file may name the database: a shared server's address or a file (a relative
  // path from the home folder).
  const QString configured = SettingText(QSettings(SettingsPath(), QSettings::IniFormat).value(kDatabaseSettingKey)).trimmed();
  if (!configured.isEmpty())
    return IsPostgresUrl(configured) ? configured : QDir::home().absoluteFilePath(QDir::fromNativeSeparators(configured));
#ifdef Q_OS_WIN
  QString dir = QString::fromLocal8Bit(qgetenv("APPDATA"));
#else
  QString dir = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share");
#endif
  return dir + QLatin1Char('/') + kDatabaseFileName;
}

void SetDatabasePath(const QString& path) {
  if (path == g_path) return;
  CloseDatabase();
  g_path = path;
}

QString DatabasePath() {
  if (g_path.isEmpty()) g_path = DefaultDatabasePath();
  return g_path;
}

bool IsDatabaseOpen() { return Connection().isOpen(); }

namespace {

bool ConnectedTo(const QString& path) {
  QSqlDatabase db = Connection();
  return db.isOpen() && db.databaseName() == path;
}

void SwitchToWal(QSqlDatabase db, const QString& path) {
  QSqlQuery q(db);
  if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return;
  const QString why = q.lastError().databaseText();
  q.finish();
  db.close();
  throw DbError(FileError(path, why));
}

// OpenDatabase up to the journal: a file may still turn out not to be ours.
QSqlDatabase Connect(const QString& path) {
  CloseDatabase();
  UseDescriptorLocks();
  const FileKind kind = KindOf(path);
  if (kind == FileKind::Other) throw DbError(FileError(path, QStringLiteral("to nie jest zwykły plik.")));
  if (kind == FileKind::Missing) {
    EnsureFolder(path);
    if (!CreateFileWithMode(path, 0600) && errno != EEXIST) throw DbError(FileError(path, SystemError()));
  }
  const QFileInfo info(path);
  if (!info.isReadable()) throw DbError(FileError(path, QStringLiteral("brak uprawnień do odczytu pliku.")));

  // The connection may have been a shared server's until now.
  if (QSqlDatabase::contains(kConnection) && Connection().driverName() != QLatin1String("QSQLITE"))
    QSqlDatabase::removeDatabase(kConnection);
  QSqlDatabase db = QSqlDatabase::contains(kConnection) ? QSqlDatabase::database(kConnection, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
  db.setDatabaseName(path);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
  if (!db.open()) throw DbError(FileError(path, db.lastError().text()));
  auto fail = [&](const QString& why) {
    db.close();
    throw DbError(FileError(path, why));
  };
  // The handle is used with this program's SQLite and the lock swap above is made in it: both
  // hold only when the driver runs on the same library.
  {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT sqlite_version(), sqlite_source_id()")) || !q.next())
      fail(q.lastError().databaseText());
    const QString mismatch = SqliteLibraryMismatch(q.value(0).toString(), q.value(1).toString());
    if (!mismatch.isEmpty()) fail(mismatch);
  }
  sqlite3* h = Handle(db);
  if (!h) fail(QStringLiteral("sterownik SQLite niedostępny."));
  if (sqlite3_db_readonly(h, "main") == 1) fail(QStringLiteral("brak uprawnień do zapisu pliku."));
  sqlite3_create_function(h, "year", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &YearFunction, nullptr, nullptr);
  QSqlQuery q(db);
  // Reading the schema tells at once whether the file is a database at all.
  if (!q.exec(QStringLiteral("PRAGMA schema_version"))) fail(q.lastError().databaseText());
  return db;
}

}  // namespace

void OpenDatabase() {
  const QString path = DatabasePath();
  if (IsPostgresUrl(path)) {
    QString why;
    const auto url = ParsePostgresUrl(path, &why);
    if (!url) throw DbError(why);
    ConnectPostgres(*url);
    return;
  }
  if (ConnectedTo(path)) return;
  SwitchToWal(Connect(path), path);
}

void OpenExistingDatabase() {
  const QString path = DatabasePath();
  if (IsPostgresUrl(path)) {
    OpenDatabase();
    const QSet<QString> existing = ExistingTables();
    bool ours = false;
    for (const QString& t : CreatedOnlyTables()) ours = ours || existing.contains(t.toLower());
    if (!ours)
      throw DbError(QStringLiteral("Baza danych \u201E%1\u201D nie zawiera tabel programu RAVELTA. %2.").arg(DisplayedDatabaseName(path), RecreateAdvice()));
    CheckComplete(path);
    return;
  }
  switch (KindOf(path)) {
    case FileKind::Missing:
      throw DbError(QStringLiteral("Brak bazy danych \u201E%1\u201D. %2.").arg(Native(path), RecreateAdvice()));
    case FileKind::Other:
      throw DbError(FileError(path, QStringLiteral("to nie jest zwykły plik.")));
    case FileKind::Regular:
      break;
  }
  const bool connected = ConnectedTo(path);
  QSqlDatabase db = connected ? Connection() : Connect(path);
  const QSet<QString> existing = ExistingTables();
  bool ours = false;
  for (const QString& t : CreatedOnlyTables()) ours = ours || existing.contains(t.toLower());
  if (!ours) {
    CloseDatabase();
    throw DbError(QStringLiteral("Plik \u201E%1\u201D nie jest bazą danych programu RAVELTA. %2.").arg(Native(path), RecreateAdvice()));
  }
  if (!connected) SwitchToWal(db, path);
  MigrateSchema();
  CheckComplete(path);
}

void CloseDatabase() {
  if (!QSqlDatabase::contains(kConnection)) return;
  QSqlDatabase db = Connection();
  if (db.isOpen()) db.close();
}

void SetBuildStepHook(BuildStepHook hook) { g_buildStepHook = hook; }

void BuildStep(const QString& step) {
  if (g_buildStepHook) g_buildStepHook(step);
}

QString BackupDatabaseFile() {
  const QString path = DatabasePath();
  if (KindOf(path) == FileKind::Missing) return QString();
  OpenDatabase();
  sqlite3* h = Handle(Connection());
  if (!h) throw DbError(BackupError(path, QStringLiteral("sterownik SQLite niedostępny")));
  return BackupFrom(h, path);
}

QString ReplaceDatabase(const std::function<void()>& fill, bool backup) {
  const QString path = DatabasePath();
  if (IsPostgresUrl(path)) throw DbError(DatabaseMessage(QStringLiteral("bazy na serwerze nie zastępuje się plikiem")));
  CloseDatabase();
  // A link is kept: the file it points to is replaced.
  const QFileInfo info(path);
  const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
  const FileKind kind = KindOf(target);
  if (kind == FileKind::Other)
    throw DbError(FileError(path, QStringLiteral("to nie jest zwykły plik; nic nie zostało zmienione.")));
  EnsureFolder(target);

  std::optional<ExclusiveHold> hold;
  mode_t mode = 0600;
  QString backupPath;
  if (kind == FileKind::Regular) {
    hold.emplace(target);  // from here until the rename nobody else reads or writes the old file
    mode = ModeOf(target);
    if (backup) backupPath = BackupFrom(hold->handle(), target);
  }

  const QString temp = target + QStringLiteral(".tworzenie");
  RemoveDatabaseFiles(temp);  // left by a creation that was killed
  try {
    if (!CreateFileWithMode(temp, mode)) throw DbError(FileError(temp, SystemError()));
    g_path = temp;
    fill();
    CloseDatabase();  // the last connection folds its WAL into the file and removes it
    SyncPath(temp, O_RDONLY);
    BuildStep(QStringLiteral("zamiana"));
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
      throw DbError(FileError(target, QStringLiteral("nie można zastąpić pliku (%1); stara baza została bez zmian.").arg(SystemError())));
    SyncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
  } catch (...) {
    CloseDatabase();
    g_path = path;
    RemoveDatabaseFiles(temp);
    if (!backupPath.isEmpty()) RemoveDatabaseFiles(backupPath);  // the old file is still there
    throw;
  }
  g_path = path;
  hold.reset();  // releases the old, now unlinked, file
  OpenDatabase();
  return backupPath;
}

void CreateTables() {
  for (const TableDef& t : Tables()) {
    BuildStep(QStringLiteral("tabela ") + t.name);
    Exec(CreateTableStatement(t.name, CurrentEngine()));
  }
}

void CreateSchema() { ReplaceDatabase(&CreateTables, false); }

void MigrateSchema() {
  OpenDatabase();
  for (const QString& statement : MigrationStatements(CurrentEngine())) TryExec(statement);
}

namespace {

QSqlQuery Prepare(const QString& sql, const QVariantList& values) {
  RefuseInAbandonedTransaction();
  if (!Connection().isOpen()) OpenDatabase();
  QSqlQuery q(Connection());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw StatementError(q.lastError());
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  return q;
}

}  // namespace

QSqlQuery Exec(const QString& sql, const QVariantList& values) {
  // The server prepares only queries and row changes: any other statement without values (a
  // transaction's, a table's, a grant) is sent as it is.
  if (values.isEmpty() && CurrentEngine() == Engine::Postgres) {
    RefuseInAbandonedTransaction();
    if (!Connection().isOpen()) OpenDatabase();
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw StatementError(q.lastError());
    return q;
  }
  QSqlQuery q = Prepare(sql, values);
  if (!q.exec()) throw StatementError(q.lastError());
  return q;
}

bool TryExec(const QString& sql, const QVariantList& values) {
  try {
    Exec(sql, values);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

QVariant Scalar(const QString& sql, const QVariantList& values) {
  QSqlQuery q = Exec(sql, values);
  if (q.next()) return q.value(0);
  return QVariant();
}

QStringList TableColumns(const QString& table) {
  QStringList names;
  for (const CatalogueColumn& c : CatalogueColumns(table))
    if (c.name != kOwnerColumn) names << c.name;  // the server's own, never the program's
  return names;
}

// Nested transactions become savepoints, so a whole run can wrap smaller all-or-nothing steps.
Transaction::Transaction() : level_(g_transactionDepth) {
  // SQLite: the write lock at once (BEGIN IMMEDIATE); PostgreSQL locks rows as it writes them.
  const QString begin = CurrentEngine() == Engine::Postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
  Exec(level_ == 0 ? begin : QStringLiteral("SAVEPOINT sp%1").arg(level_));
  ++g_transactionDepth;
}

Transaction::~Transaction() {
  if (done_) return;
  --g_transactionDepth;
  if (level_ <= g_abandonedLevel) {
    // Rolled back when its statement failed (a savepoint is rolled back again: it is still there).
    const bool whole = g_abandonedLevel == 0;
    g_abandonedLevel = -1;
    if (whole) return;
  }
  if (level_ == 0) {
    TryExec(QStringLiteral("ROLLBACK"));
  } else {
    TryExec(QStringLiteral("ROLLBACK TO sp%1").arg(level_));
    TryExec(QStringLiteral("RELEASE sp%1").arg(level_));
  }
}

void Transaction::commit() {
  Exec(level_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(level_));
  done_ = true;
  --g_transactionDepth;
}

}  // namespace ravelta
