#pragma once
// "Wapnowanie": the liming dose of one field, arable and grassland, and its printout (with the
// costs of "Kalkulator kosztów wapnowania" when "koszty wap." is ticked). What it shows is
// the liming session's.
#include <QWidget>
#include <memory>

#include "calculators/lime.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ravelta {

class LimingSession;
class Report;

class LimeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form14";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Lime;
  LimeScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent = nullptr);
  ~LimeScreen() override;

  // Actions.
  void calculate();   // "Oblicz"
  void print();       // "Wydruk"
  void openCosts();   // "Koszty wapnowania"
  void clearAll();    // "X"

  LimeInputs inputs() const;
  LimeResult shown() const;
  Report& report();

  QCheckBox* costsCheck() const { return costs_; }

 private:
  void buildUi();
  void clearArableCao();
  void publish();  // tells the session what the screen shows

  ScreenKit kit_;
  LimingSession& liming_;
  std::unique_ptr<Report> report_;
  QLineEdit* nrDzialki_ = nullptr;
  QLineEdit* nrPola_ = nullptr;
  QLineEdit* area_ = nullptr;
  QLineEdit* content_ = nullptr;
  QLineEdit* date_ = nullptr;
  QCheckBox* costs_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* arablePh_ = nullptr;
  QComboBox* grassPh_ = nullptr;
  QComboBox* carbon_ = nullptr;
  QLineEdit* dawkaCao_ = nullptr;
  QLineEdit* dawkaCao1_ = nullptr;
  QLineEdit* dawkaCao2_ = nullptr;
  QLineEdit* dawkaNawozu_ = nullptr;
  QLineEdit* dawkaNawozuPole_ = nullptr;
  QLineEdit* dawkaWapnaTuz_ = nullptr;
  QLineEdit* dawkaNawozuTuz_ = nullptr;
  QLineEdit* dawkaNawozuPoleTuz_ = nullptr;
};

}  // namespace ravelta
