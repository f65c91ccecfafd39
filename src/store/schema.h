#pragma once
// The layout of every table of the database, in creation order.
#include <QString>
#include <QStringList>
#include <vector>

#include "store/engine.h"

namespace ravelta {

struct Column {
  QString name;
  QString type;  // declared type: int, real, nvarchar(n), varchar(n)
};

struct TableDef {
  QString name;
  std::vector<Column> columns;  // created before Id
  std::vector<Column> added;    // added after Id by the migrations
};

// The 27 tables in the order CreateSchema creates them.
const std::vector<TableDef>& Tables();
const TableDef& Table(const QString& name);

// SQLite: "CREATE TABLE name (columns..., Id INTEGER PRIMARY KEY AUTOINCREMENT);", the added
// columns left to the migrations. PostgreSQL: the whole current layout at once (columns, an
// identity Id, the added columns; types as EngineColumnType gives them) and, in the tables of
// farm data, the owner column (kOwnerColumn) the server fills with the adviser's role.
QString CreateTableStatement(const QString& name, Engine engine = Engine::Sqlite);

// A column name as the program declares it in `table` ("Id", "dawka_P2O5"), for a name the
// server reports folded to lower case; any table's declaration when `table` is not one of the
// program's; `name` itself when no table has it.
QString DeclaredColumnName(const QString& table, const QString& name);

// The statements of MigrateSchema, in order: 54 steps of the program's schema history, the
// last of them four statements.
// None on PostgreSQL: its databases are created whole, and there is no older layout there.
QStringList MigrationStatements(Engine engine = Engine::Sqlite);

// The eleven tables that hold farm data (the others are the sixteen reference tables).
const QStringList& FarmDataTables();

// On PostgreSQL, the column of every farm-data table naming the adviser whose row it is, and the
// group role of the advisers.
inline const QString kOwnerColumn = QStringLiteral("doradca");
inline const QString kAdvisersRole = QStringLiteral("ravelta_doradcy");

// On PostgreSQL, after the tables: each farm-data table readable and writable by the advisers'
// group, row by row only where the owner column is the adviser (row-level security), and never
// as a whole (no TRUNCATE, so never ALL); the reference tables readable only.
QStringList PostgresAccessStatements();

}  // namespace ravelta
