/*
 * Holds what differs between SQLite and PostgreSQL for the store: which engine DatabasePath names,
 * connecting the one PostgreSQL connection named "ravelta", column types per engine, catalogue
 * reads, the owner check and reading back a new row's Id. Catalogue and insert helpers branch on
 * CurrentEngine at each call and run through Exec or Scalar, so they need an open connection to
 * the current database. SqliteLikeMatches reproduces SQLite's LIKE in code so both engines match
 * text alike.
 */
#include "store/engine.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "store/database.h"
#include "store/database_url.h"

namespace ravelta {

namespace {

// Why a server refused the connection, in the user's words; libpq's own (English) text after it.
QString ConnectionFailure(const QString& driverText) {
  const QString text = driverText.trimmed();
  // Parts are matched case-insensitively; the first matching branch below wins, so authentication
  // failures are checked before the missing-database and network cases.
  const auto has = [&text](const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); };
  QString why;
  if (has("password authentication failed") || has("no password supplied") || has("authentication failed"))
    why = QStringLiteral("błędna nazwa użytkownika lub hasło");
  else if (has("does not exist") && has("database"))
    why = QStringLiteral("na serwerze nie ma bazy o tej nazwie");
  else if (has("role") && has("does not exist"))
    why = QStringLiteral("błędna nazwa użytkownika lub hasło");
  else if (has("could not connect") || has("connection refused") || has("timeout expired") || has("could not translate host") ||
           has("no route to host") || has("network is unreachable") || has("failed:"))
    why = QStringLiteral("serwer nie odpowiada (sprawdź nazwę serwera i port; serwer może być wyłączony)");
  else if (has("not permitted") || has("no pg_hba.conf entry"))
    why = QStringLiteral("serwer nie przyjmuje połączeń tego użytkownika z tego komputera");
  else
    why = QStringLiteral("serwer odmówił połączenia");
  // Empty driver text gives the reason alone with a full stop; otherwise the driver's text follows
  // in brackets, e.g. "serwer odmówił połączenia (…)."
  return text.isEmpty() ? why + QLatin1Char('.') : QStringLiteral("%1 (%2).").arg(why, text);
}

}  // namespace

Engine CurrentEngine() { return IsPostgresUrl(DatabasePath()) ? Engine::Postgres : Engine::Sqlite; }

void ConnectPostgres(const PostgresUrl& url) {
  const QString name = QStringLiteral("ravelta");
  // An existing connection of the same name is reused only when it is open with the same host,
  // port, user and database; any other is closed so it can be reopened with the new settings.
  if (QSqlDatabase::contains(name)) {
    bool same = false;
    bool other = false;
    {
      QSqlDatabase db = QSqlDatabase::database(name, false);
      other = db.driverName() != QLatin1String("QPSQL");
      same = !other && db.isOpen() && db.hostName() == url.host && db.port() == url.port && db.userName() == url.user &&
             db.databaseName() == url.dbname;
      if (!same) db.close();
    }
    if (same) return;
    // A connection made with another driver cannot be switched to QPSQL, so it is removed and
    // created anew below.
    if (other) QSqlDatabase::removeDatabase(name);
  }
  QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
  const auto fail = [&](const QString& why) {
    throw DbError(QStringLiteral("Nie można połączyć się z bazą danych \u201E%1\u201D: %2").arg(url.display(), why));
  };
  // An invalid handle means the QPSQL driver could not be loaded.
  if (!db.isValid()) fail(QStringLiteral("brak sterownika PostgreSQL biblioteki Qt (pakiet libqt6sql6-psql)."));
  db.setHostName(url.host);
  db.setPort(url.port);
  db.setUserName(url.user);
  db.setPassword(url.password);
  db.setDatabaseName(url.dbname);
  // An unreachable server fails after at most 10 s instead of waiting for the system's timeout.
  db.setConnectOptions(QStringLiteral("connect_timeout=10"));
  if (!db.open()) fail(ConnectionFailure(db.lastError().databaseText()));
  // A writer waits at most 5 s for another adviser's lock, then gets the busy message.
  QSqlQuery q(db);
  // The lock timeout is a session setting, so it is set after each new open; its failure throws
  // like a failed connect.
  if (!q.exec(QStringLiteral("SET lock_timeout = '5s'"))) fail(q.lastError().databaseText().trimmed());
}

QString EngineColumnType(const QString& declared, Engine engine) {
  // SQLite gets the declaration exactly as written, not trimmed or lowered.
  if (engine == Engine::Sqlite) return declared;
  const QString t = declared.trimmed().toLower();
  if (t == QLatin1String("real")) return QStringLiteral("double precision");
  if (t == QLatin1String("int") || t == QLatin1String("integer")) return QStringLiteral("integer");
  // "nvarchar(50)" and "varchar(30)" become text; a varchar without a length, or any other type,
  // is returned as declared.
  static const QRegularExpression text(QStringLiteral("^n?varchar\\(\\d+\\)$"));
  if (text.match(t).hasMatch()) return QStringLiteral("text");
  return declared;
}

bool IsNumberColumnType(const QString& type) {
  // Covers both the declared names and PostgreSQL's catalogue name "double precision"; any other
  // type, such as "text", is not a number.
  const QString t = type.trimmed().toLower();
  return t == QLatin1String("real") || t == QLatin1String("int") || t == QLatin1String("integer") ||
         t == QLatin1String("double precision");
}

QList<CatalogueColumn> CatalogueColumns(const QString& table) {
  QList<CatalogueColumn> columns;
  // PostgreSQL stores unquoted table names in lower case, so the name is lowered for it; SQLite
  // gets it as given.
  QSqlQuery q = CurrentEngine() == Engine::Postgres
                    ? Exec(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                          "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"),
                           {table.toLower()})
                    : Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
  while (q.next()) columns.append({q.value(0).toString(), q.value(1).toString().toLower()});
  return columns;
}

QSet<QString> CatalogueTables() {
  QSet<QString> names;
  QSqlQuery q = CurrentEngine() == Engine::Postgres
                    ? Exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                          "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"))
                    : Exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
  while (q.next()) names.insert(q.value(0).toString().toLower());
  return names;
}

bool IsDatabaseOwner() {
  // On PostgreSQL the ownership of one table, vesk_nawozy, in the current schema stands for all
  // the program's tables.
  if (CurrentEngine() == Engine::Sqlite) return true;
  return Scalar(QStringLiteral("SELECT tableowner = current_user FROM pg_tables WHERE schemaname = current_schema() AND tablename = ?"),
                {QStringLiteral("vesk_nawozy")})
      .toBool();
}

QVariant InsertReturningId(const QString& insertSql, const QVariantList& values) {
  if (CurrentEngine() == Engine::Postgres) {
    // The Id comes back as the statement's only row, so insertSql must end where " RETURNING Id"
    // can be appended.
    QSqlQuery q = Exec(insertSql + QStringLiteral(" RETURNING Id"), values);
    const QVariant id = q.next() ? q.value(0) : QVariant();
    // Releases the result set so the connection is free for the next statement.
    q.finish();
    return id;
  }
  return Exec(insertSql, values).lastInsertId();
}

bool SqliteLikeMatches(const QString& pattern, const QString& text) {
  const QList<uint> p = pattern.toUcs4();
  const QList<uint> t = text.toUcs4();
  // Only ASCII letters fold, so "Ą" and "ą" differ, as in SQLite's LIKE.
  const auto fold = [](uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  // Greedy with backtracking to the last "%": linear for the usual patterns.
  qsizetype pi = 0, ti = 0, star = -1, resume = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '%') {
      // Records the last "%" and where the text stood, to come back to on a later mismatch.
      // Pattern "a%c" on "abxc": "%" at 1 resumes at text 1; "c" fails on "b" and "x", retrying
      // from 2 and 3, then matches "c" and ends with the whole pattern used.
      star = pi++;
      resume = ti;
    } else if (pi < p.size() && (p[pi] == '_' || fold(p[pi]) == fold(t[ti]))) {
      ++pi;
      ++ti;
    } else if (star >= 0) {
      // Retries after the last "%" with that "%" swallowing one more text character.
      pi = star + 1;
      ti = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

}  // namespace ravelta
