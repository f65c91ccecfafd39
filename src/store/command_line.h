#pragma once
// What every subcommand of "ravelta SUBCOMMAND ..." shares: its output streams, strict parsing
// of its arguments, and the database it works on. Below the app, so each subsystem keeps its
// own command beside its core.
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

namespace ravelta {

// Output streams of a command (stdout and stderr as UTF-8).
QTextStream& Out();
QTextStream& Err();

// Exit statuses of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// An option a subcommand accepts: "--name VALUE" (or "--name=VALUE"), or a flag "--name".
struct CommandOption {
  QString name;
  bool takesValue = true;
  bool repeatable = false;
  bool required = false;
};

// The arguments of one subcommand, after strict parsing.
class CommandArgs {
 public:
  QString value(const QString& option) const { return values_.value(option).value(0); }
  QStringList values(const QString& option) const { return values_.value(option); }
  bool flag(const QString& option) const { return values_.contains(option); }
  const QStringList& positional() const { return positional_; }

  // Nothing (and `error` says why, in Polish) when an argument is unknown, an option lacks its
  // value, a single option is repeated, a required option is missing, or there are more or
  // fewer plain arguments than `positional` names.
  static std::optional<CommandArgs> Parse(const QStringList& args, const QList<CommandOption>& options,
                                          int positional, QString* error);

 private:
  QHash<QString, QStringList> values_;
  QStringList positional_;
};

// Prints "ravelta: <why>" and "Użycie: ravelta <usage>" on stderr; returns kExitUsage.
int UsageError(const QString& why, const QString& usage);

// Runs a subcommand's work: a DbError is printed on stderr (its Polish text) and gives kExitFailure.
int ReportingFailures(const std::function<int()>& work);

// The database a subcommand works on: "--db FILE" when given (relative to the working folder),
// otherwise RAVELTA_DB or the default location. Only sets the path; nothing is opened.
void UseDatabaseOption(const CommandArgs& args);

// "--year YYYY": four digits.
bool IsFourDigitYear(const QString& year);

// True when the farm is in the open database; otherwise says "Nie ma gospodarstwa „NAME” w
// bazie." on stderr. Checked before anything is read or written for it.
bool FarmExists(const QString& farm);

// The window's "ravelta --db FILE": takes the option out of the arguments when it is there.
void ApplyDatabaseOption(QStringList& args);

}  // namespace ravelta
