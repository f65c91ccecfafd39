#include "store/command_line.h"

#include <QDir>
#include <algorithm>

#include "store/database.h"
#include "store/database_url.h"

namespace ravelta {

QTextStream& Out() {
  // Created on first use and kept for the program's life, so every caller writes to the same
  // buffered stream and it must be flushed, as UsageError and ReportingFailures do.
  static QTextStream s(stdout);
  return s;
}

QTextStream& Err() {
  static QTextStream s(stderr);
  return s;
}

std::optional<CommandArgs> CommandArgs::Parse(const QStringList& args, const QList<CommandOption>& options,
                                              int positional, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  auto find = [&options](const QString& name) -> const CommandOption* {
    for (const CommandOption& o : options)
      if (o.name == name) return &o;
    return nullptr;
  };
  CommandArgs parsed;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // A lone "-" counts as a plain argument. Example: with positional 1, {"--db", "a.db",
    // "in.csv"} gives --db = a.db and one plain argument, and a second plain argument fails at
    // once.
    if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
      if (parsed.positional_.size() >= positional) return fail(QStringLiteral("nieoczekiwany argument „%1”").arg(arg));
      parsed.positional_ << arg;
      continue;
    }
    const int eq = arg.indexOf(QLatin1Char('='));
    // Only the part before the first '=' names the option, so "--db=x=y" has the value "x=y".
    const QString name = eq < 0 ? arg : arg.left(eq);
    const CommandOption* option = find(name);
    if (!option) return fail(QStringLiteral("nieznana opcja „%1”").arg(name));
    if (parsed.values_.contains(name) && !option->repeatable)
      return fail(QStringLiteral("opcja %1 podana więcej niż raz").arg(name));
    if (!option->takesValue) {
      if (eq >= 0) return fail(QStringLiteral("opcja %1 nie przyjmuje wartości").arg(name));
      // operator[] inserts an empty list, which is what flag() tests for.
      parsed.values_[name];  // present, no value
      continue;
    }
    QString value;
    if (eq >= 0) {
      value = arg.mid(eq + 1);
    } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
      // "--db --bogus" is a forgotten value, not a file named "--bogus" ("--db=--x" still is).
      value = args[++i];
    }
    // An empty value is as good as none: "--db ''" must not fall back to the default database.
    if (value.isEmpty()) return fail(QStringLiteral("opcja %1 wymaga wartości").arg(name));
    // A repeatable option collects its values in order; value() returns the first.
    parsed.values_[name] << value;
  }
  // Required options and the count of plain arguments are checked only after every argument is
  // read, so any earlier, more specific error wins.
  for (const CommandOption& o : options)
    if (o.required && !parsed.values_.contains(o.name)) return fail(QStringLiteral("brak opcji %1").arg(o.name));
  if (parsed.positional_.size() < positional) return fail(QStringLiteral("brak argumentu"));
  return parsed;
}

int UsageError(const QString& why, const QString& usage) {
  Err() << "ravelta: " << why << Qt::endl << "Użycie: ravelta " << usage << Qt::endl;
  Err().flush();
  return kExitUsage;
}

int ReportingFailures(const std::function<int()>& work) {
  int status = kExitFailure;
  try {
    status = work();
  } catch (const DbError& e) {
    // Standard output is flushed before the message, so whatever the work printed comes out ahead
    // of the error. Exceptions other than DbError pass through uncaught.
    Out().flush();
    Err() << e.message() << Qt::endl;
  }
  Out().flush();
  Err().flush();
  return status;
}

namespace {

// "--db FILE" relative to the working folder (a postgresql:// address as it is); without it
// RAVELTA_DB or the default location.
void UseDatabaseFile(const QString& db) {
  // Resolved against the working folder at call time, so the stored path stays valid if the folder
  // changes later.
  if (db.isEmpty())
    SetDatabasePath(DefaultDatabasePath());
  else
    SetDatabasePath(IsPostgresUrl(db) ? db : QDir::current().absoluteFilePath(db));
}

}  // namespace

void UseDatabaseOption(const CommandArgs& args) { UseDatabaseFile(args.value(QStringLiteral("--db"))); }

bool IsFourDigitYear(const QString& year) {
  // Exactly four ASCII digits: a pattern's "$" would let a trailing line break through, and
  // "\d" other scripts' digits.
  return year.size() == 4 &&
         std::all_of(year.begin(), year.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool FarmExists(const QString& farm) {
  if (Scalar(QStringLiteral("SELECT count(*) FROM vesk_gospodarstwa WHERE rolnik=?"), {farm}).toInt() > 0) return true;
  Err() << QStringLiteral("Nie ma gospodarstwa „%1” w bazie.").arg(farm) << Qt::endl;
  return false;
}

void ApplyDatabaseOption(QStringList& args) {
  QString db;
  for (int i = 0; i < args.size();) {
    // Every occurrence is taken out and the last one wins. A trailing "--db" with nothing after it
    // is left in the arguments.
    if (args[i] == QLatin1String("--db") && i + 1 < args.size()) {
      db = args[i + 1];
      args.remove(i, 2);
    } else if (args[i].startsWith(QLatin1String("--db="))) {
      db = args[i].mid(5);
      args.removeAt(i);
    } else {
      ++i;
    }
  }
  // Called even without the option, so the path is always reset to RAVELTA_DB or the default;
  // "--db=" with nothing after it also means the default.
  UseDatabaseFile(db);
}

}  // namespace ravelta
