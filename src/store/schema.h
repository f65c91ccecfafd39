#pragma once
// The layout of every table of the database, in creation order.
#include <QString>
#include <QStringList>
#include <vector>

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

// "CREATE TABLE name (columns..., Id INTEGER PRIMARY KEY AUTOINCREMENT);"
QString CreateTableStatement(const QString& name);

// The statements of MigrateSchema, in order (54 numbered steps; the last step holds four).
QStringList MigrationStatements();

}  // namespace ravelta
