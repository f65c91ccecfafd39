#pragma once
// What differs between the two database engines the store speaks: SQLite (one file, the
// default) and PostgreSQL (an office's shared server). Only the store knows the difference.
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace ravelta {

struct PostgresUrl;

enum class Engine { Sqlite, Postgres };

// Connects the program's one connection to a PostgreSQL database (a no-op while connected to the
// same one), with a lock timeout of 5 s. Throws DbError naming the database without its password
// (a wrong password, an unreachable server, a missing driver).
void ConnectPostgres(const PostgresUrl& url);

// The engine of the database the program uses (DatabasePath(): a postgresql:// address or a file).
Engine CurrentEngine();

// The type a column gets on `engine`, for a type declared as the program declares it ("int",
// "real", "nvarchar(50)", "varchar(30)"). SQLite keeps the declaration. PostgreSQL stores
// reals as double precision (its "real" keeps only 7 digits), ints as integer and every text
// as text (SQLite never cut a text to its declared length, and some delivered names are
// longer than it).
QString EngineColumnType(const QString& declared, Engine engine);

// A type, declared or as a catalogue reports it, of a column that holds numbers.
bool IsNumberColumnType(const QString& type);

struct CatalogueColumn {
  QString name;  // as the catalogue reports it (PostgreSQL folds unquoted names to lower case)
  QString type;  // lower case: "real", "nvarchar(50)" / "double precision", "text"
};

// The columns of a table in their order, read from the engine's catalogue (SQLite's
// pragma_table_info, PostgreSQL's information_schema of the current schema); empty when the
// table does not exist. Throws DbError.
QList<CatalogueColumn> CatalogueColumns(const QString& table);
// The names of the tables, in lower case. Throws DbError.
QSet<QString> CatalogueTables();

// True when the connected role may build and refresh the tables: always on SQLite; on
// PostgreSQL the role that owns the program's tables (an adviser's login does not reload the
// reference data). Throws DbError.
bool IsDatabaseOwner();

// Runs an INSERT and returns the Id the database gave the new row: SQLite's last row id, on
// PostgreSQL the statement's own "RETURNING Id". Throws DbError.
QVariant InsertReturningId(const QString& insertSql, const QVariantList& values);

// SQLite's LIKE, worked out in the program so that both engines give its answer: "%" any run
// of characters, "_" one character, A-Z equal to a-z, every other character only to itself,
// no escape character.
bool SqliteLikeMatches(const QString& pattern, const QString& text);

}  // namespace ravelta
