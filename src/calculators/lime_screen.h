#pragma once
// Form14 "Wapnowanie": the liming dose of one field, arable and grassland, and its printout
// (with the costs of Form18 when "koszty wap." is ticked).
#include <QWidget>
#include <memory>

#include "calculators/lime.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ravelta {

class AppContext;
class Report;

class LimeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form14";
  explicit LimeScreen(AppContext& ctx, QWidget* parent = nullptr);
  ~LimeScreen() override;

  // Actions.
  void calculate();   // "Oblicz"
  void print();       // "Wydruk"
  void openCosts();   // "Koszty wapnowania"
  void clearAll();    // "X"

  // What the liming-cost screen takes from here.
  QString recommendedCao() const;  // "Zalecana dawka CaO (t/ha) "
  QString caoContent() const;      // "Zawartość CaO w nawozie (%)"
  QString area() const;            // "Powierzchnia pola (ha)"
  void setCostsPrinted(bool on);   // ticks "koszty wap."

  LimeInputs inputs() const;
  LimeResult shown() const;
  Report& report();

  QCheckBox* costsCheck() const { return costs_; }

 private:
  void buildUi();
  void clearArableCao();

  AppContext& ctx_;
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
