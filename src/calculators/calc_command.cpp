/*
 * Dispatches "ravelta calc KIND" to the calculator registered under KIND. It also holds the
 * helpers the NAME=VALUE kinds share: input parsing with the --db option, the off-the-list error
 * and the result line. RunCalcCommand looks KIND up in the static table and hands the remaining
 * arguments to that kind's run function.
 */
#include "calculators/calc_command.h"

#include "calculators/lime_command.h"
#include "calculators/horti_command.h"
#include "calculators/micro_command.h"
#include "calculators/selection_command.h"
#include "store/command_line.h"

namespace ravelta {

// Built once on first call. Its order is also the order in which the unknown-kind message lists
// the names.
const QList<CalcKind>& CalcKinds() {
  // Each calculator adds its kinds here.
  static const QList<CalcKind> kinds{
      {QStringLiteral("lime"), kLimeCalcUsage.mid(5), RunLimeCalc},
      {QStringLiteral("lime-cost"), kLimeCostCalcUsage.mid(5), RunLimeCostCalc},
      {QStringLiteral("horti"), kHortiCalcUsage.mid(5), RunHortiCalc},
      {QStringLiteral("micro"), kCalcMicroUsage, RunCalcMicro},
      {QStringLiteral("selection"), kCalcSelectionUsage, RunCalcSelection},
  };
  return kinds;
}

int RunCalcCommand(const QStringList& args) {
  // value(0) yields an empty string when nothing follows calc, which leads to the missing-kind
  // message.
  const QString kind = args.value(0);
  for (const CalcKind& k : CalcKinds())
    if (k.name == kind) return k.run(args.mid(1));
  QStringList names;
  for (const CalcKind& k : CalcKinds()) names << k.name;
  Err() << (kind.isEmpty() ? QStringLiteral("ravelta calc: brak rodzaju obliczenia")
                           : QStringLiteral("ravelta calc: nieznany rodzaj obliczenia „%1”").arg(kind))
        << Qt::endl
        << QStringLiteral("Rodzaje: ") << names.join(QStringLiteral(", ")) << Qt::endl;
  return kExitFailure;
}

std::optional<QHash<QString, QString>> ParseCalcInputs(const QStringList& args, const QStringList& names,
                                                       const QString& usage, int* status) {
  QStringList optionArgs;
  QHash<QString, QString> values;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Anything starting with '-' is left to CommandArgs::Parse, so options and NAME=VALUE pairs
    // may be interleaved.
    if (arg.startsWith(QLatin1Char('-'))) {
      optionArgs << arg;
      // "--db FILE": the argument after the option is its file, whatever it holds (an "=" too).
      if (arg == QLatin1String("--db") && i + 1 < args.size()) optionArgs << args[++i];
      continue;
    }
    const int eq = arg.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? arg : arg.left(eq);
    // An argument without '=' is reported by its whole text. Names are checked before any option
    // is parsed, so a bad name gives exit 1 even next to a malformed option.
    if (eq < 0 || !names.contains(name)) {
      Err() << QStringLiteral("ravelta calc: nieznana dana „%1”").arg(name) << Qt::endl
            << QStringLiteral("Dane: ") << names.join(QLatin1Char(' ')) << Qt::endl;
      *status = kExitFailure;
      return std::nullopt;
    }
    // A repeated NAME keeps its last value, and "NAME=" stores an empty one.
    values.insert(name, arg.mid(eq + 1));
  }
  QString why;
  const auto parsed = CommandArgs::Parse(optionArgs, {{QStringLiteral("--db")}}, 0, &why);
  if (!parsed) {
    *status = UsageError(why, usage);
    return std::nullopt;
  }
  // The database path changes only after all inputs and options have been accepted.
  UseDatabaseOption(*parsed);
  return values;
}

int CalcOffTheList(const QString& name, const QString& value, const QStringList& entries) {
  Err() << QStringLiteral("ravelta calc: wartość „%1” spoza listy „%2”").arg(value, name) << Qt::endl
        << QStringLiteral("Możliwe: „%1”").arg(entries.join(QStringLiteral("”, „"))) << Qt::endl;
  return kExitFailure;
}

void PrintCalcResult(const QString& name, const QString& value) {
  // Example: name "dawka" and value "2,5" print "dawka;2,5".
  Out() << name << QLatin1Char(';') << value << QLatin1Char('\n');
}

}  // namespace ravelta
