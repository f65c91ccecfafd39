/*
 * Keeps two yes/no indicators of the current field of the field list and signals only when one
 * flips. Each change of row, of saved values or of the list rereads `pobr_natb_n` and
 * `nawoz_oblicz_dawka` and reparses each text that differs from the one last read. A change of
 * farm in the shared state first resets both indicators to false, then rereads.
 */
#include "plan/plan_indicators.h"

#include "plan/field_plan.h"
#include "store/app_state.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {

// A dose of "-12.5" gives true and "0" gives false; text that does not parse gives nothing, so the
// caller keeps its previous state.
std::optional<bool> MineralDoseWarning(const QString& nawozObliczDawka) {
  const std::optional<double> v = TextToReal(nawozObliczDawka, false);
  if (!v) return std::nullopt;
  return *v < 0;
}

// `farm_` starts as the state's current farm, so a state change that keeps the farm never resets;
// the closing follow() reads the current row at once.
PlanIndicators::PlanIndicators(Dataset& fields, const AppState& state, QObject* parent)
    : QObject(parent), fields_(fields), state_(state), farm_(state.s_rolnik) {
  connect(&fields_, &Dataset::currentRowChanged, this, &PlanIndicators::follow);
  connect(&fields_, &Dataset::rowValuesChanged, this, &PlanIndicators::follow);
  connect(&fields_, &Dataset::reset, this, &PlanIndicators::follow);
  connect(&state_, &AppState::changed, this, &PlanIndicators::followFarm);
  follow();
}

void PlanIndicators::followFarm() {
  // Other state changes, such as the year, reach here too and are ignored.
  if (state_.s_rolnik == farm_) return;
  farm_ = state_.s_rolnik;
  // Forgetting the texts makes follow() reparse even when the new farm's field shows the same text
  // as the old one.
  naturalText_.clear();
  doseText_.clear();
  if (naturalN_) {
    naturalN_ = false;
    emit naturalNChanged(false);
  }
  if (warning_) {
    warning_ = false;
    emit mineralWarningChanged(false);
  }
  follow();
}

void PlanIndicators::follow() {
  // Only a change of the shown text is read: a text that is not a number (an empty list, a
  // field not computed yet) leaves each signal as it was.
  const bool row = fields_.isOpen() && fields_.currentRow() >= 0;
  const QString natural = row ? fields_.text(QStringLiteral("pobr_natb_n")) : QString();
  const QString dose = row ? fields_.text(QStringLiteral("nawoz_oblicz_dawka")) : QString();
  // An unchanged text is not parsed again, so a value save that leaves this column alone emits
  // nothing.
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
