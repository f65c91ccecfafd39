/*
 * Runs a login's database work from the command line: it picks the database given by --db, opens
 * it the way the login does, requires the owner, runs PrepareDatabaseForLogin, then prints row
 * counts and the fate of the nr_pola column. The whole body runs inside ReportingFailures, so
 * every refusal is a thrown DbError.
 */
#include "app/refresh_command.h"

#include <QDir>

#include "store/command_line.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "store/database_url.h"
#include "store/engine.h"
#include "store/reference_data.h"

namespace ravelta {

int RunRefreshCommand(const QStringList& args) {
  QString why;
  // --db is the only option accepted; on a parse failure, why holds the message printed with the
  // usage.
  const auto parsed = CommandArgs::Parse(args, {{QStringLiteral("--db")}}, 0, &why);
  if (!parsed) return UsageError(why, kRefreshUsage);
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    const QString path = DisplayedDatabaseName(DatabasePath());
    // The login's own opening: a missing file is refused, an older database migrated.
    OpenExistingDatabase();
    // The owner check comes before PrepareDatabaseForLogin, so a refused run changes nothing.
    if (!IsDatabaseOwner()) throw DbError(QStringLiteral("Dane referencyjne odświeża tylko właściciel bazy."));
    const auto hasNrPola = [] { return TableColumns(QStringLiteral("vesk_ewidencja")).contains(QStringLiteral("nr_pola")); };
    // Read before the preparation so the three messages below can tell apart a column that already
    // existed, one added now and one still missing.
    const bool hadNrPola = hasNrPola();
    PrepareDatabaseForLogin();

    Out() << "Odświeżono dane referencyjne w bazie \u201E" << path << "\u201D (liczba wierszy):" << Qt::endl;
    // The counts are read after the refresh, so they show the reloaded contents.
    for (int n : RefreshedTexts()) {
      const QString table = ReferenceTable(n);
      Out() << "  " << table << ": " << Scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt() << Qt::endl;
    }
    Out() << "Opróżniono tabele vesk_irz i vesk_prod_zwierzeca_irz." << Qt::endl;
    if (hadNrPola)
      Out() << "Kolumna nr_pola w tabeli vesk_ewidencja już istnieje." << Qt::endl;
    else if (hasNrPola())
      Out() << "Dodano kolumnę nr_pola do tabeli vesk_ewidencja." << Qt::endl;
    else
      Out() << "Nie dodano kolumny nr_pola do tabeli vesk_ewidencja (błąd pominięty, jak przy logowaniu)." << Qt::endl;
    return kExitOk;
  });
}

}  // namespace ravelta
