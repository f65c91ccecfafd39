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
  // One transaction: the tables, their migration and every reference text, so that the new
  // file is complete before it replaces the old one (an import or a calculator run before the
  // first login finds its crops, animals and horticultural limits), with the fertilisers'
  // lime content stored at once.
  return ReplaceDatabase(
      [] {
        Transaction tx;
        CreateTables();
        MigrateSchema();
        LoadReferenceData();
        tx.commit();
      },
      true);
}

}  // namespace ravelta
