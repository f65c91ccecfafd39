#pragma once
// "Wapnowanie": the liming dose of one field, arable and grassland, and its printout (with the
// costs of "Kalkulator kosztów wapnowania" when "koszty wap." is ticked). The liming it
// computes is the liming session's.
#include <QHash>
#include <QWidget>
#include <memory>

#include "calculators/lime.h"
#include "ui/screen_kit.h"

class QCheckBox;

namespace Ui {
class LimeScreenForm;
}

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

  QCheckBox* costsCheck() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Enter: "Oblicz"

 private:
  void clearArableCao();
  void publish();  // tells the session the liming computed
  void showResult(const LimeResult& r);

  ScreenKit kit_;
  LimingSession& liming_;
  std::unique_ptr<Ui::LimeScreenForm> ui_;
  std::unique_ptr<Report> report_;
  QHash<QString, QString> printed_;  // the variables of the printout being made
};

}  // namespace ravelta
