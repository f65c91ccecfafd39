#pragma once
// "Plan nawożenia azotem": the nitrogen plan of the current field, its calculation and
// trace, the farm total of mineral nitrogen and the nitrogen-plan printout.
#include <QWidget>
#include "plan/plan_screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace ravelta {


struct FieldPlanResult;

class NitrogenPlanScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form3";  // the window's object name
  static constexpr ScreenId kId = ScreenId::NitrogenPlan;
  explicit NitrogenPlanScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);

  // Actions (the buttons run these).
  void calculate();     // "Oblicz" and "Eksport MERIDO"
  void sumFarm();       // "Razem w gospodarstwie Dawka N nawozu mineralnego"
  void print();         // "Wydruk"
  void showTrace(bool on);  // "obliczenia"

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QCheckBox* traceCheck() const { return traceCheck_; }
  QPlainTextEdit* trace() const { return trace_; }
  bool traceShown() const;
  QLineEdit* farmTotal() const { return farmTotal_; }
  QLineEdit* cropGroup() const { return cropGroup_; }
  QLabel* warningLabel() const { return warning_; }
  QList<QWidget*> naturalNWidgets() const { return naturalN_; }

 private:
  void buildUi();
  void showPlan(const FieldPlanResult& result);

  PlanScreenParts parts_;
  QStackedWidget* pages_ = nullptr;
  QPlainTextEdit* trace_ = nullptr;
  QCheckBox* traceCheck_ = nullptr;
  QLineEdit* farmTotal_ = nullptr;
  QLineEdit* cropGroup_ = nullptr;
  QLabel* warning_ = nullptr;
  QList<QWidget*> naturalN_;
};

}  // namespace ravelta
