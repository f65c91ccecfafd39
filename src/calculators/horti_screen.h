#pragma once
// "Zalecenia ogrodnicze": the recommended N, P2O5, K2O and MgO doses for a horticultural
// crop from its group, the crop and the soil test typed here, and their one-page printout.
// It works only on what is typed on it: it reads no farm data and stores nothing.
#include <QHash>
#include <QList>
#include <QWidget>
#include <array>
#include <memory>

#include "calculators/horti.h"
#include "ui/screen_kit.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace Ui {
class HortiScreenForm;
}

namespace ravelta {

class Report;

class HortiScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form12";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Horticulture;
  explicit HortiScreen(const ScreenKit& kit, QWidget* parent = nullptr);
  ~HortiScreen() override;

  // Actions (the buttons run these).
  void chooseGroup(const HortiGroup* group);  // a group choice
  void calculate();                           // "Oblicz"
  void print();                               // "Wydruk"
  void clearInputs();                         // "X" beside the groups
  void clearAll();                            // "X" at the top: also the plot numbers

  const HortiGroup* group() const { return group_; }
  Report& report();

  // Controls, for tests.
  QRadioButton* groupChoice(const QString& caption) const;
  QLabel* contentUnit(HortiNutrient n) const { return contentUnits_[n]; }
  QLabel* doseUnit(HortiNutrient n) const { return doseUnits_[n]; }
  QLabel* caption(const QWidget* input) const;  // the label naming an input

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Enter: "Oblicz"

 private:
  void setInputEnabled(QWidget* input, bool on);
  void showToday();
  HortiInputs inputs() const;
  HortiPrintout printout() const;

  ScreenKit kit_;
  std::unique_ptr<Ui::HortiScreenForm> ui_;
  const HortiGroup* group_ = nullptr;
  std::unique_ptr<Report> report_;

  QButtonGroup* groups_ = nullptr;
  std::array<QLineEdit*, 4> contents_{};
  std::array<QLabel*, 4> contentUnits_{};
  std::array<QLineEdit*, 4> doses_{};
  std::array<QLabel*, 4> doseUnits_{};
  QHash<const QWidget*, QList<QLabel*>> labels_;  // the caption (and unit) of each input
};

}  // namespace ravelta
