#pragma once
// "Plan nawożenia" / "N P K Mg CaO S": the doses of lime, P2O5, K2O, MgO, S and N of
// every field of the farm and year, the lime doses of the current field, and the plan
// printout, refused while a field printed gets more than 170 kg N/ha from natural fertilisers.
#include <QWidget>
#include <memory>

#include "plan/plan_screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace Ui {
class NutrientPlanScreen;
}

namespace ravelta {

class NutrientPlanScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form5";  // the window's object name
  static constexpr ScreenId kId = ScreenId::NutrientPlan;
  explicit NutrientPlanScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);
  ~NutrientPlanScreen() override;

  void calculate();  // "Oblicz", "Eksport MERIDO" and opening the screen
  void print();      // "Wydruk": the gate, then the preview

  QPushButton* button(const QString& accessibleName) const;
  QTableView* inputGrid() const;
  QTableView* resultGrid() const;
  QLabel* nitrogenCaption() const;  // "Azot:", part of the natural-N indicator
  QLineEdit* nitrogenDose() const;  // the planned N dose, red above the maximum
  QLabel* warningLabel() const;
  QLabel* limeNote() const;         // "brak badania odczynu"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PlanScreenParts parts_;
  std::unique_ptr<Ui::NutrientPlanScreen> ui_;
  bool computedOnShow_ = false;
};

}  // namespace ravelta
