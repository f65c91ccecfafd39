#pragma once
// "Bilans N P K Mg Psat": what the current field receives and gives with the yield,
// the balance, the forecast change of the soil's P, K and Mg and the phosphorus saturation,
// and the farmer's correction of the mineral doses ("Korekta Rolnika").
#include <QList>
#include <QWidget>
#include <memory>

#include "plan/plan_screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class BalanceScreen;
}

namespace ravelta {

class EditIndicator;

class BalanceScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form13";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Balance;
  explicit BalanceScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);
  ~BalanceScreen() override;

  void calculate();        // "Bilans" and "Eksport MERIDO"
  void startCorrection();  // "Zmień"
  void saveCorrection();   // "Zapisz"
  void restoreComputed();  // "Przywróć obliczone" and "Pobierz obl."
  void print();            // "Wydruk"

  bool correcting() const;
  QPushButton* button(const QString& accessibleName) const;
  QLabel* heading() const;
  EditIndicator* correctionIndicator() const;
  QCheckBox* changedCheck() const;
  const QList<QLineEdit*>& doseEntries() const { return doses_; }  // N, P2O5, K2O, MgO
  QList<QWidget*> naturalNWidgets() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setCorrecting(bool on);

  PlanScreenParts parts_;
  std::unique_ptr<Ui::BalanceScreen> ui_;
  QList<QLineEdit*> doses_;
};

}  // namespace ravelta
