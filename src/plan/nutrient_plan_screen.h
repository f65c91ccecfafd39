#pragma once
// "Plan nawożenia" / "N P K Mg CaO S": the doses of lime, P2O5, K2O, MgO, S and N of
// every field of the farm and year, the lime doses of the current field, and the plan
// printout, refused while natural fertilisers bring more than 170 kg N/ha.
#include <QWidget>
#include "plan/plan_screen.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ravelta {



class NutrientPlanScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form5";  // the window's object name
  static constexpr ScreenId kId = ScreenId::NutrientPlan;
  explicit NutrientPlanScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);

  void calculate();  // "Oblicz", "Eksport MERIDO" and showing the screen
  void print();      // "Wydruk": the gate, then the preview

  QPushButton* button(const QString& accessibleName) const;
  QTableView* inputGrid() const { return inputGrid_; }
  QTableView* resultGrid() const { return resultGrid_; }
  QLabel* nitrogenCaption() const { return nitrogen_; }  // "Azot:", part of the natural-N indicator
  QLabel* warningLabel() const { return warning_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PlanScreenParts parts_;
  QTableView* inputGrid_ = nullptr;
  QTableView* resultGrid_ = nullptr;
  QLabel* nitrogen_ = nullptr;
  QLabel* warning_ = nullptr;
};

}  // namespace ravelta
