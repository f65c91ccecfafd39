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
    Dataset fields;
    FieldListFilter everyField;
    everyField.rok = year;
    everyField.rolnik = farm;
    OpenFieldList(fields, everyField);
    Requirement requirement = RequirementOfFields(fields);
    if (fields.isEmpty()) requirement.message = QStringLiteral("Gospodarstwo „%1” nie ma pól w roku %2.").arg(farm, year);
    if (!requirement.ok()) {
      Err() << requirement.message << Qt::endl;
      status = kExitFailure;
    }
    const PickSums sums = SumPicks(year, farm);
    if (!sums.message.isEmpty()) {
      Err() << sums.message << Qt::endl;
      status = kExitFailure;
    }
    // Lines of what could not be computed stay, empty, so that the lines are always the same.
    for (int n = 0; n < kSelNutrientCount; ++n)
      PrintCalcResult(QStringLiteral("zapotrzebowanie_") + SelectionNutrientNames()[n],
                      requirement.ok() ? RealToText(requirement.kg[n]) : QString());
    for (int n = 0; n < kSelNutrientCount; ++n)
      PrintCalcResult(QStringLiteral("suma_") + SelectionNutrientNames()[n],
                      sums.kg[n] ? RealToText(*sums.kg[n]) : QString());
    Out().flush();
    return status;
  });
}

}  // namespace ravelta
