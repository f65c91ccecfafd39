#include "store/database_setup.h"

#include <QSet>

#include "store/database.h"
#include "store/database_url.h"
#include "store/engine.h"
#include "store/schema.h"
#include "store/reference_data.h"

namespace ravelta {

void PrepareDatabaseForLogin() {
  OpenExistingDatabase();
  // On a shared database only its owner reloads the reference tables; an adviser may not.
  if (!IsDatabaseOwner()) return;
  RefreshReferenceData();
  TryExec(QStringLiteral("ALTER TABLE vesk_ewidencja ADD nr_pola nvarchar(100)"));
}

namespace {

void CreateSharedDatabase(bool replace) {
  OpenDatabase();
  const QSet<QString> existing = CatalogueTables();
  QStringList present;
  for (const TableDef& t : Tables())
    if (existing.contains(t.name)) present << t.name;
  if (!present.isEmpty() && !replace)
    throw DbError(QStringLiteral("Baza danych \u201E%1\u201D zawiera już tabele programu RAVELTA; nic nie zostało zmienione. "
                                 "Zastąpić je nową bazą: ravelta create-db --replace")
                      .arg(DisplayedDatabaseName(DatabasePath())));
  Transaction tx;
  for (const QString& t : present) Exec(QStringLiteral("DROP TABLE ") + t);
  CreateTables();
  LoadReferenceData();
  for (const QString& statement : PostgresAccessStatements()) Exec(statement);
  tx.commit();
}

}  // namespace

QString CreateDatabase(bool replace) {
  if (CurrentEngine() == Engine::Postgres) {
    CreateSharedDatabase(replace);
    return QString();
  }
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
