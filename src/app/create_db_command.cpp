#include "app/create_db_command.h"

#include <QDir>

#include "store/command_line.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "store/database_url.h"

namespace ravelta {

int RunCreateDbCommand(const QStringList& args) {
  QString why;
  const auto parsed =
      CommandArgs::Parse(args, {{QStringLiteral("--db")}, {QStringLiteral("--replace"), false}}, 0, &why);
  if (!parsed) return UsageError(why, kCreateDbUsage);
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    // A file is replaced whole (its old self kept as a backup); a server's tables only on request.
    const bool replace = parsed->flag(QStringLiteral("--replace"));
    if (replace && !IsPostgresUrl(DatabasePath()))
      throw DbError(QStringLiteral("Opcja --replace dotyczy tylko bazy PostgreSQL (postgresql://…); plik bazy create-db "
                                   "zastępuje zawsze, zostawiając kopię .bak."));
    const QString backup = CreateDatabase(replace);
    Out() << "Baza założona: " << DisplayedDatabaseName(DatabasePath()) << Qt::endl;
    if (!backup.isEmpty()) Out() << "Kopia poprzedniej bazy: " << QDir::toNativeSeparators(backup) << Qt::endl;
    return kExitOk;
  });
}

}  // namespace ravelta
