#include "app/backup_command.h"

#include <QDir>

#include "store/backup.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/database_url.h"

namespace ravelta {

int RunBackupCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(args, {{QStringLiteral("--db")}, {QStringLiteral("--to"), true, false, true}}, 0, &why);
  if (!parsed) return UsageError(why, kBackupUsage);
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    const QString target = parsed->value(QStringLiteral("--to"));
    BackupDatabaseTo(target);
    Out() << "Zapisano kopię bazy: " << QDir::toNativeSeparators(target) << Qt::endl;
    return kExitOk;
  });
}

int RunRestoreCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(args, {{QStringLiteral("--db")}, {QStringLiteral("--from"), true, false, true}}, 0, &why);
  if (!parsed) return UsageError(why, kRestoreUsage);
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    const QString source = parsed->value(QStringLiteral("--from"));
    const QString kept = RestoreDatabaseFrom(source);
    Out() << "Przywrócono bazę " << DisplayedDatabaseName(DatabasePath()) << " z kopii " << QDir::toNativeSeparators(source)
          << Qt::endl;
    if (!kept.isEmpty()) Out() << "Kopia poprzedniej bazy: " << QDir::toNativeSeparators(kept) << Qt::endl;
    return kExitOk;
  });
}

}  // namespace ravelta
