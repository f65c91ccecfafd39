#pragma once
// "Maksymalna dawka azotu": the highest mineral nitrogen dose of the current field, per
// hectare and for the field, beside the natural and organic fertilisers that lower it.
#include <QWidget>
#include <memory>

#include "plan/plan_screen.h"

class QPushButton;
namespace Ui {
class MaxDoseScreen;
}

namespace ravelta {

class MaxDoseScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form4";  // the window's object name
  static constexpr ScreenId kId = ScreenId::MaxDose;
  explicit MaxDoseScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);
  ~MaxDoseScreen() override;

  void calculate();  // "Oblicz"
  void print();      // "Wydruk"

  QPushButton* button(const QString& accessibleName) const;
  QList<QWidget*> naturalNWidgets() const;

 private:
  PlanScreenParts parts_;
  std::unique_ptr<Ui::MaxDoseScreen> ui_;
};

}  // namespace ravelta
