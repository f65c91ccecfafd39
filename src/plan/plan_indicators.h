#pragma once
// The two signals the plan screens show of the current field, followed in one place so that
// every screen showing them changes at once: the natural-N indicator (its labels red while the
// field's natural-fertiliser nitrogen exceeds 170 kg N/ha) and the warning "Proszę zmniejszyć
// dawki nawozów naturalnych" (shown while the mineral N dose is below 0). No widgets.
#include <QObject>
#include <QString>
#include <optional>

namespace ravelta {

class AppState;
class Dataset;

// The warning rule: shown (true) for a mineral dose below 0, hidden at 0 or above; nothing when
// the text is not a number (the warning stays as it is).
std::optional<bool> MineralDoseWarning(const QString& nawozObliczDawka);

class PlanIndicators : public QObject {
  Q_OBJECT
 public:
  // Follows the current row of the field list: another row, a value saved, a list reread.
  // Both signals belong to the current farm (the state's s_rolnik): another farm starts them
  // afresh, neither red nor shown, and reads its field list.
  PlanIndicators(Dataset& fields, const AppState& state, QObject* parent = nullptr);

  bool naturalNExceeded() const { return naturalN_; }  // red
  bool mineralWarning() const { return warning_; }     // shown

 signals:
  void naturalNChanged(bool exceeded);
  void mineralWarningChanged(bool shown);

 private:
  void follow();
  void followFarm();

  Dataset& fields_;
  const AppState& state_;
  QString farm_;
  QString naturalText_;
  QString doseText_;
  bool naturalN_ = false;
  bool warning_ = false;
};

}  // namespace ravelta
