#pragma once
// "Bilans N P K Mg Psat": what the current field receives and gives with the yield,
// the balance, the forecast change of the soil's P, K and Mg and the phosphorus saturation,
// and the farmer's correction of the mineral doses ("Korekta Rolnika").
#include <QList>
#include <QWidget>
#include "plan/plan_screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ravelta {


class EditIndicator;

class BalanceScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form13";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Balance;
  explicit BalanceScreen(const PlanScreenParts& parts, QWidget* parent = nullptr);

  void calculate();          // "Bilans" and "Eksport MERIDO"
  void startCorrection();    // "Zmień"
  void saveCorrection();     // "Zapisz"
  void restoreComputed();    // "Pobierz obl."
  void print();              // "Wydruk"

  bool correcting() const;
  QPushButton* button(const QString& accessibleName) const;
  QLabel* heading() const { return heading_; }
  EditIndicator* correctionIndicator() const { return indicator_; }
  QCheckBox* changedCheck() const { return changed_; }
  const QList<QLineEdit*>& doseEntries() const { return doses_; }  // N, P2O5, K2O, MgO
  QList<QWidget*> naturalNWidgets() const { return naturalN_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setCorrecting(bool on);

  PlanScreenParts parts_;
  QLabel* heading_ = nullptr;
  EditIndicator* indicator_ = nullptr;
  QCheckBox* changed_ = nullptr;
  QList<QLineEdit*> doses_;
  QList<QWidget*> naturalN_;
};

}  // namespace ravelta
