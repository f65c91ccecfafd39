#include "store/database.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>

#include "store/schema.h"

namespace ravelta {
namespace {

const QString kConnection = QStringLiteral("ravelta");
QString g_path;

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

QString FileError(const QString& path, const QString& why) {
  return QStringLiteral("Nie można otworzyć bazy danych \u201E%1\u201D: %2").arg(QDir::toNativeSeparators(path), why);
}

QSqlQuery Prepare(const QString& sql, const QVariantList& values) {
  QSqlDatabase db = Connection();
  if (!db.isOpen()) OpenDatabase();
  QSqlQuery q(Connection());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw DbError(q.lastError().text());
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  return q;
}

}  // namespace

QString DefaultDatabasePath() {
  const QByteArray env = qgetenv("RAVELTA_DB");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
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

void OpenDatabase() {
  const QString path = DatabasePath();
  {
    QSqlDatabase db = Connection();
    if (db.isOpen() && db.databaseName() == path) return;
  }
  CloseDatabase();
  QFileInfo info(path);
  if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
    throw DbError(FileError(path, QStringLiteral("nie można utworzyć folderu.")));
  if (info.exists() && !info.isReadable()) throw DbError(FileError(path, QStringLiteral("brak uprawnień do odczytu pliku.")));

  QSqlDatabase db = QSqlDatabase::contains(kConnection) ? QSqlDatabase::database(kConnection, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
  db.setDatabaseName(path);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
  if (!db.open()) throw DbError(FileError(path, db.lastError().text()));
  sqlite3* h = Handle(db);
  auto fail = [&](const QString& why) {
    db.close();
    throw DbError(FileError(path, why));
  };
  if (!h) fail(QStringLiteral("sterownik SQLite niedostępny."));
  if (sqlite3_db_readonly(h, "main") == 1) fail(QStringLiteral("brak uprawnień do zapisu pliku."));
  sqlite3_create_function(h, "year", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &YearFunction, nullptr, nullptr);
  QSqlQuery q(db);
  // Reading the schema tells at once whether the file is a database at all.
  if (!q.exec(QStringLiteral("PRAGMA schema_version"))) fail(q.lastError().databaseText());
  if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) fail(q.lastError().databaseText());
}

void OpenExistingDatabase() {
  const QString path = DatabasePath();
  const QFileInfo info(path);
  if (!info.exists())
    throw DbError(QStringLiteral("Brak bazy danych \u201E%1\u201D. Bazę zakłada polecenie: ravelta create-db")
                      .arg(QDir::toNativeSeparators(path)));
  if (!info.isFile()) throw DbError(FileError(path, QStringLiteral("to nie jest zwykły plik.")));
  OpenDatabase();
  MigrateSchema();
}

void CloseDatabase() {
  if (!QSqlDatabase::contains(kConnection)) return;
  QSqlDatabase db = Connection();
  if (db.isOpen()) db.close();
}

QString BackupDatabaseFile() {
  const QString path = DatabasePath();
  if (!QFileInfo::exists(path)) return QString();
  if (IsDatabaseOpen()) TryExec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  const QString backup = path + QLatin1Char('.') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".bak");
  QFile::remove(backup);
  QFile source(path);
  if (!source.copy(backup))
    throw DbError(QStringLiteral("Nie można zrobić kopii bazy \u201E%1\u201D: %2. Baza nie została skasowana.")
                      .arg(QDir::toNativeSeparators(backup), source.errorString()));
  return backup;
}

void CreateSchema() {
  const QString path = DatabasePath();
  CloseDatabase();
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-wal"));
  QFile::remove(path + QStringLiteral("-shm"));
  OpenDatabase();
  for (const TableDef& t : Tables()) {
    if (t.name == QLatin1String("vesk_ogrodnictwo")) {
      TryExec(CreateTableStatement(t.name));
      continue;
    }
    Exec(CreateTableStatement(t.name));
  }
}

void MigrateSchema() {
  OpenDatabase();
  for (const QString& statement : MigrationStatements()) TryExec(statement);
}

QSqlQuery Exec(const QString& sql, const QVariantList& values) {
  QSqlQuery q = Prepare(sql, values);
  if (!q.exec()) throw DbError(q.lastError().text());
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
  QSqlQuery q = Exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
  while (q.next()) names << q.value(0).toString();
  return names;
}

namespace {
int g_transactionDepth = 0;
}

// Nested transactions become savepoints, so a whole run can wrap smaller all-or-nothing steps.
Transaction::Transaction() : level_(g_transactionDepth) {
  Exec(level_ == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT sp%1").arg(level_));
  ++g_transactionDepth;
}

Transaction::~Transaction() {
  if (done_) return;
  --g_transactionDepth;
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
