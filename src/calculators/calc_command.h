#pragma once
// "ravelta calc KIND ...": the calculators' "Oblicz" without a window. Each kind is one entry
// of the table in calc_command.cpp; the kinds whose inputs are NAME=VALUE pairs share the
// parsing below.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ravelta {

inline const QString kCalcUsage = QStringLiteral("calc RODZAJ [--db PLIK] [NAZWA=WARTOŚĆ ...]");

struct CalcKind {
  QString name;
  QString usage;  // after "ravelta calc "
  std::function<int(const QStringList& args)> run;  // the arguments after KIND
};

// Every kind, in the order the usage lists them.
const QList<CalcKind>& CalcKinds();

// calc KIND ...: unknown or missing KIND is exit 1 with a Polish message (as an input off its
// list is), the rest is the kind's own.
int RunCalcCommand(const QStringList& args);

// "[--db FILE] NAME=VALUE ...": the values given (an omitted NAME is absent; the kind treats it
// as empty). Sets the database path from --db. Returns nothing after printing why: a NAME not in
// `names` (or a plain argument without "=") is exit 1, a malformed option is exit 2 (*status).
std::optional<QHash<QString, QString>> ParseCalcInputs(const QStringList& args, const QStringList& names,
                                                       const QString& usage, int* status);

// An input whose value is not one its drop-down, radio group or tick box offers: says so on
// stderr, naming the entries, and returns kExitFailure.
int CalcOffTheList(const QString& name, const QString& value, const QStringList& entries);

// One result line "name;value".
void PrintCalcResult(const QString& name, const QString& value);

}  // namespace ravelta
