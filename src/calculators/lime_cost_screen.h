#pragma once
// "Kalkulator kosztów wapnowania": the cost of a liming per hectare and per field, its
// inputs kept as one parameter set, printed through the liming-dose screen.
#include <QHash>
#include <QWidget>
#include <functional>

#include "calculators/lime_cost.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ravelta {

class LimingSession;

class LimeCostScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form18";  // the window's object name
  static constexpr ScreenId kId = ScreenId::LimeCost;
  LimeCostScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent = nullptr);

  // Actions.
  void takeDose();         // "Pobierz"
  void loadParameters();   // "Pobierz dane wejściowe"
  void saveParameters();   // "Zapisz dane wejściowe"
  void calculate();        // "Oblicz"
  void print();            // "Wydruk"
  void clearAll();         // "X"

  // x_koszt1 ... x_koszt8 as shown or kept ("0,00" until computed).
  QStringList costs() const;

  LimeCostInputs inputs() const;

  // Controls, for tests.
  QRadioButton* radio(const QString& text) const;
  QCheckBox* unknownFuelCheck() const { return nieZnam_; }
  QLabel* powerUnit() const { return unit_; }

 private:
  void buildUi();
  // The fields named by the parameter set's "parametr": how to read and set each.
  struct ParameterField {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
  };
  QHash<QString, ParameterField> parameterFields() const;

  ScreenKit kit_;
  LimingSession& liming_;
  QLineEdit* dawka_ = nullptr;
  QComboBox* forma_ = nullptr;
  QLineEdit* cao_ = nullptr;
  QLineEdit* ilosc_ = nullptr;
  QLineEdit* cena_ = nullptr;
  QComboBox* lata_ = nullptr;
  QLineEdit* usluga_ = nullptr;
  QLineEdit* paliwo_ = nullptr;
  QCheckBox* nieZnam_ = nullptr;
  QLineEdit* olej_ = nullptr;
  QLineEdit* moc_ = nullptr;
  QLabel* unit_ = nullptr;
  QLineEdit* mocKw_ = nullptr;
  QLineEdit* czas_ = nullptr;
  QLineEdit* cenaRozsiewacza_ = nullptr;
  QLineEdit* cenaCiagnika_ = nullptr;
  QLineEdit* kosztRozsiewacza_ = nullptr;
  QLineEdit* kosztCiagnika_ = nullptr;
  QComboBox* roslina_ = nullptr;
  QLineEdit* sprzedaz_ = nullptr;
  QRadioButton* rozsiewTak_ = nullptr;
  QRadioButton* uslugowo_ = nullptr;
  QRadioButton* paliwoOnly_ = nullptr;
  QRadioButton* km_ = nullptr;
  QList<QLineEdit*> koszt_;  // x_koszt1 ... x_koszt8; 3, 5 and 7 are shown
};

}  // namespace ravelta
