#include "calculators/selection_command.h"

#include <QRegularExpression>

#include "calculators/calc_command.h"
#include "calculators/selection.h"
#include "farm/farms.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {

int RunCalcSelection(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(
      args, {{QStringLiteral("--db")}, {QStringLiteral("--farm")}, {QStringLiteral("--year")}}, 0, &why);
  if (!parsed) return UsageError(why, QStringLiteral("calc ") + kCalcSelectionUsage);
  const QString farm = parsed->value(QStringLiteral("--farm"));
  const QString year = parsed->value(QStringLiteral("--year"));
  // The farm and year are the calculation's inputs: missing, they fail it as any input does.
  if (farm.isEmpty() || year.isEmpty()) {
    Err() << QStringLiteral("ravelta calc selection: podaj gospodarstwo (--farm) i rok (--year)") << Qt::endl;
    return kExitFailure;
  }
  if (!IsFourDigitYear(year)) {
    Err() << QStringLiteral("ravelta calc selection: rok musi mieć cztery cyfry: %1").arg(year) << Qt::endl;
    return kExitFailure;
  }

  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    if (!FarmExists(farm)) return kExitFailure;
    int status = kExitOk;
    // Every field of the farm in the year; a year without fields needs nothing.
    const Requirement requirement = RequirementOfFarm(year, farm);
    if (!requirement.ok()) {
      Err() << requirement.message << Qt::endl;
      status = kExitFailure;
    }
    const PickSums sums = SumPicks(year, farm);
    if (!sums.message.isEmpty()) {
      Err() << sums.message << Qt::endl;
      status = kExitFailure;
    }
    // The printout's values; lines of what could not be computed stay, empty, so that the lines
    // are always the same.
    const QHash<QString, QString> printed = SelectionReportVariables(requirement, sums);
    for (const char* row : {"zapotrzebowanie_", "suma_"})
      for (int n = 0; n < kSelNutrientCount; ++n) {
        const QString name = QLatin1String(row) + SelectionNutrientNames()[n];
        PrintCalcResult(name, printed.value(QStringLiteral("x_") + name));
      }
    Out().flush();
    return status;
  });
}

}  // namespace ravelta
