#include "app/cli.h"

#include <QDir>
#include <QMap>

#include "ui/app_state.h"
#include "app/refresh_command.h"
#include "store/database_setup.h"
#include "livestock/herd.h"
#include "plan/recalc_command.h"
#include "reports/render_command.h"
#include "store/database.h"
#include "store/reference_data.h"

namespace ravelta {

QTextStream& Out() {
  static QTextStream s(stdout);
  return s;
}

QTextStream& Err() {
  static QTextStream s(stderr);
  return s;
}

QString TakeOption(QStringList& args, const QString& name) {
  const QStringList values = TakeOptions(args, name);
  return values.isEmpty() ? QString() : values.last();
}

QStringList TakeOptions(QStringList& args, const QString& name) {
  QStringList values;
  for (int i = 0; i < args.size();) {
    if (args[i] == name && i + 1 < args.size()) {
      values << args[i + 1];
      args.remove(i, 2);
    } else if (args[i].startsWith(name + QLatin1Char('='))) {
      values << args[i].mid(name.size() + 1);
      args.removeAt(i);
    } else {
      ++i;
    }
  }
  return values;
}

bool TakeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

void ApplyDatabaseOption(QStringList& args) {
  const QString db = TakeOption(args, QStringLiteral("--db"));
  SetDatabasePath(db.isEmpty() ? DefaultDatabasePath() : QDir::current().absoluteFilePath(db));
}

namespace {

int CreateDb(QStringList args) {
  ApplyDatabaseOption(args);
  const QString backup = CreateDatabase();
  Out() << "Baza założona: " << QDir::toNativeSeparators(DatabasePath()) << Qt::endl;
  if (!backup.isEmpty()) Out() << "Kopia poprzedniej bazy: " << QDir::toNativeSeparators(backup) << Qt::endl;
  return 0;
}

int Version(QStringList) {
  Out() << "RAVELTA " << kVersion << Qt::endl;
  return 0;
}

// Subcommands: each takes the arguments after its name and returns the exit status.
// Commands of other rooms are declared here and implemented beside the code they run.
using Command = std::function<int(QStringList)>;
const QMap<QString, Command>& Commands() {
  static const QMap<QString, Command> commands{
      {QStringLiteral("create-db"), CreateDb},
      {QStringLiteral("herd"), RunHerdCommand},
      {QStringLiteral("recalc"), RunRecalcCommand},
      {QStringLiteral("refresh"), RunRefreshCommand},
      {QStringLiteral("render"), RunRenderCommand},
      {QStringLiteral("--version"), Version},
  };
  return commands;
}

}  // namespace

bool IsCommandLine(int argc, char** argv) {
  return argc >= 2 && Commands().contains(QString::fromLocal8Bit(argv[1]));
}

bool RunCommandLine(const QStringList& all, int* status) {
  if (all.size() < 2) return false;
  const auto it = Commands().find(all[1]);
  if (it == Commands().end()) return false;
  try {
    *status = it.value()(all.mid(2));
  } catch (const DbError& e) {
    Err() << e.message() << Qt::endl;
    *status = 1;
  }
  Out().flush();
  Err().flush();
  return true;
}

}  // namespace ravelta
