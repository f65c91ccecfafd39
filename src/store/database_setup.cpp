#include "store/database_setup.h"

#include "store/database.h"
#include "store/reference_data.h"

namespace ravelta {

void PrepareDatabaseForLogin() {
  OpenExistingDatabase();
  RefreshReferenceData();
  TryExec(QStringLiteral("ALTER TABLE vesk_ewidencja ADD nr_pola nvarchar(100)"));
}

QString CreateDatabase() {
  return ReplaceDatabase(
      [] {
        CreateTables();
        LoadReferenceData();
        MigrateSchema();
      },
      true);
}

}  // namespace ravelta
