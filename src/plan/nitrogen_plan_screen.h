#pragma once
// "Plan nawożenia azotem": the nitrogen plan of the current field, its calculation and
// trace, the farm total of mineral nitrogen and the nitrogen-plan printout.
#include <QWidget>
#include <memory>

#include "plan/plan_screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class NitrogenPlanScreen;
}

namespace ravelta {

struct FieldPlanResult;

class NitrogenPlanScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form3";  // the window's object name
  static constexpr ScreenId kId = ScreenId::NitrogenPlan;
  explicit NitrogenPlanScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);
  ~NitrogenPlanScreen() override;

  // Actions (the buttons run these).
  void calculate();     // "Oblicz" and "Eksport MERIDO"
  void sumFarm();       // "Razem w gospodarstwie Dawka N nawozu mineralnego"
  void print();         // "Wydruk"
  void showTrace(bool on);  // "obliczenia"

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QCheckBox* traceCheck() const;
  QPlainTextEdit* trace() const;
  bool traceShown() const;
  QLineEdit* farmTotal() const;
  QLineEdit* cropGroup() const;
  QLineEdit* mineralDose() const;  // "Dawka N w nawoz. mineralnych", red above the maximum
  QLabel* warningLabel() const;
  QList<QWidget*> naturalNWidgets() const;

 private:
  void showPlan(const FieldPlanResult& result);

  PlanScreenParts parts_;
  std::unique_ptr<Ui::NitrogenPlanScreen> ui_;
};

}  // namespace ravelta
