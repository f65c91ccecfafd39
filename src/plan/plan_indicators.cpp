#include "plan/plan_indicators.h"

#include "plan/field_plan.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {

std::optional<bool> MineralDoseWarning(const QString& nawozObliczDawka) {
  const std::optional<double> v = TextToReal(nawozObliczDawka, false);
  if (!v) return std::nullopt;
  return *v < 0;
}

PlanIndicators::PlanIndicators(Dataset& fields, QObject* parent) : QObject(parent), fields_(fields) {
  connect(&fields_, &Dataset::currentRowChanged, this, &PlanIndicators::follow);
  connect(&fields_, &Dataset::rowValuesChanged, this, &PlanIndicators::follow);
  connect(&fields_, &Dataset::reset, this, &PlanIndicators::follow);
  follow();
}

void PlanIndicators::follow() {
  // Only a change of the shown text is read: a text that is not a number (an empty list, a
  // field not computed yet) leaves each signal as it was.
  const bool row = fields_.isOpen() && fields_.currentRow() >= 0;
  const QString natural = row ? fields_.text(QStringLiteral("pobr_natb_n")) : QString();
  const QString dose = row ? fields_.text(QStringLiteral("nawoz_oblicz_dawka")) : QString();
  if (natural != naturalText_) {
    naturalText_ = natural;
    if (const std::optional<bool> red = NaturalNitrogenExceeded(natural); red && *red != naturalN_) {
      naturalN_ = *red;
      emit naturalNChanged(naturalN_);
    }
  }
  if (dose != doseText_) {
    doseText_ = dose;
    if (const std::optional<bool> shown = MineralDoseWarning(dose); shown && *shown != warning_) {
      warning_ = *shown;
      emit mineralWarningChanged(warning_);
    }
  }
}

}  // namespace ravelta
