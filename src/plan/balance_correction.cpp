/*
 * Lets the farmer's own doses replace the computed ones on the current field row. Starting opens
 * an edit and marks the row with dane_wprow; storing posts the edit or cancels it when the post
 * fails; dropping cancels any edit and stores the row with the mark cleared. Restoring the
 * computed plan drops the mark and then recalculates the field plan.
 */
#include "plan/balance_correction.h"

#include "plan/field_plan.h"
#include "store/checked_number.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

const QString kMark = QStringLiteral("dane_wprow");

bool HasRow(const Dataset& fields) { return fields.isOpen() && fields.currentRow() >= 0; }

}  // namespace

const QStringList& CorrectedDoseColumns() {
  static const QStringList columns{QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("oblicz_dawka_p2o5"),
                                   QStringLiteral("oblicz_dawka_k20"), QStringLiteral("oblicz_dawka_mgo")};
  return columns;
}

QString CorrectedDoseProblem(const QString& typed, const QString& caption) {
  // An empty result means the typed text is a non-negative number; otherwise the message quotes
  // the trimmed text and the field's caption.
  if (CheckedNumber(typed, NumberRule::NonNegative)) return QString();
  return QStringLiteral("\u201E%1\u201D nie jest poprawną wartością (pole %2).").arg(typed.trimmed(), caption);
}

bool StartFarmerCorrection(Dataset& fields) {
  if (!HasRow(fields)) return false;
  fields.edit();
  // Shown while the doses are typed; stored only with them.
  fields.setFlag(kMark, true);
  return true;
}

void StoreFarmerCorrection(Dataset& fields) {
  if (!fields.tryPost()) fields.cancel();
}

void CancelFarmerCorrection(Dataset& fields) { fields.cancel(); }

bool DropFarmerCorrection(Dataset& fields) {
  if (!HasRow(fields)) return false;
  fields.cancel();
  fields.edit();
  fields.setFlag(kMark, false);
  fields.post();
  return true;
}

FieldPlanResult RestoreComputedPlan(Dataset& fields, const FieldPlanOptions& options) {
  // Without an open current row, nothing is recalculated and an empty result is returned.
  if (!DropFarmerCorrection(fields)) return FieldPlanResult();
  return CalculateFieldPlan(fields, options);
}

}  // namespace ravelta
