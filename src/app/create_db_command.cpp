#include "app/create_db_command.h"

#include <QDir>

#include "store/command_line.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "store/database_url.h"

namespace ravelta {

int RunCreateDbCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(args, {{QStringLiteral("--db")}}, 0, &why);
  if (!parsed) return UsageError(why, kCreateDbUsage);
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    const QString backup = CreateDatabase();
    Out() << "Baza założona: " << DisplayedDatabaseName(DatabasePath()) << Qt::endl;
    if (!backup.isEmpty()) Out() << "Kopia poprzedniej bazy: " << QDir::toNativeSeparators(backup) << Qt::endl;
    return kExitOk;
  });
}

}  // namespace ravelta
