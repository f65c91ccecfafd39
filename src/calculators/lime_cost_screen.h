#pragma once
// "Kalkulator kosztów wapnowania": the cost of a liming per hectare and per field, its
// inputs kept as one parameter set, printed through the liming-dose screen.
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "calculators/lime_cost.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace Ui {
class LimeCostScreenForm;
}

namespace ravelta {

class LimingSession;

class LimeCostScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form18";  // the window's object name
  static constexpr ScreenId kId = ScreenId::LimeCost;
  LimeCostScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent = nullptr);
  ~LimeCostScreen() override;

  // Actions.
  void takeDose();         // "Pobierz"
  void loadParameters();   // "Pobierz dane wejściowe"
  void saveParameters();   // "Zapisz dane wejściowe"
  void calculate();        // "Oblicz"
  void print();            // "Wydruk"
  void clearAll();         // "X"

  // x_koszt1 ... x_koszt8 as computed ("0,00" until computed); 3, 5 and 7 are shown.
  QStringList costs() const { return costs_; }

  LimeCostInputs inputs() const;

  // Controls, for tests.
  QRadioButton* radio(const QString& text) const;
  QCheckBox* unknownFuelCheck() const;
  QLabel* powerUnit() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Enter: "Oblicz"

 private:
  void connectUi();
  void setCosts(const QStringList& costs);
  // The fields named by the parameter set's "parametr": how to read and set each.
  struct ParameterField {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
  };
  QHash<QString, ParameterField> parameterFields() const;

  ScreenKit kit_;
  LimingSession& liming_;
  std::unique_ptr<Ui::LimeCostScreenForm> ui_;
  QStringList costs_;
};

}  // namespace ravelta
