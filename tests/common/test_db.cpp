/*
 * Builds each test's database file in its own temporary folder, filled in one of three ways, and
 * closes it again on destruction.
 */
#include "common/test_db.h"

#include "store/database_setup.h"
#include "store/database.h"

namespace ravelta::test {

TempDatabase::TempDatabase(Fill fill) {
  path_ = dir_.path() + QStringLiteral("/Baza_vesk2.db");
  SetDatabasePath(path_);
  if (fill == Fill::Empty) {
    OpenDatabase();
    return;
  }
  if (fill == Fill::Full) {
    CreateDatabase();
    PrepareDatabaseForLogin();  // as a login leaves it
    return;
  }
  // Schema fill: tables only, with no reference data.
  CreateSchema();
  MigrateSchema();
}

TempDatabase::~TempDatabase() { CloseDatabase(); }

int RowCount(const QString& table) { return Scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

}  // namespace ravelta::test
