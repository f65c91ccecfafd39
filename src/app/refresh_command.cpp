#include "app/refresh_command.h"

#include <QDir>
#include <QFileInfo>

#include "app/cli.h"
#include "store/database_setup.h"
#include "store/database.h"
#include "store/reference_data.h"

namespace ravelta {

int RunRefreshCommand(QStringList args) {
  ApplyDatabaseOption(args);
  if (!args.isEmpty()) {
    Err() << "Nieznany argument: " << args.first() << Qt::endl << "Użycie: ravelta refresh [--db PLIK]" << Qt::endl;
    return 1;
  }
  const QString path = QDir::toNativeSeparators(DatabasePath());
  // Opening would leave an empty file behind where there was none.
  if (!QFileInfo::exists(DatabasePath())) {
    Err() << "Brak bazy danych \u201E" << path << "\u201D. Bazę zakłada polecenie: ravelta create-db" << Qt::endl;
    return 1;
  }
  OpenDatabase();
  const auto hasNrPola = [] { return TableColumns(QStringLiteral("vesk_ewidencja")).contains(QStringLiteral("nr_pola")); };
  const bool hadNrPola = hasNrPola();
  PrepareDatabaseForLogin();

  Out() << "Odświeżono dane referencyjne w bazie \u201E" << path << "\u201D (liczba wierszy):" << Qt::endl;
  for (int n : {1, 7, 8, 9, 12, 13, 14, 15, 16}) {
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
  return 0;
}

}  // namespace ravelta
