#pragma once
// "Dobór nawozów": the farm's nutrient requirement from its fields, the fertilisers the
// user picks to buy with their masses, what the picks supply, and the purchase list printout.
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "calculators/selection.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace Ui {
class SelectionScreenForm;
}

namespace ravelta {

class DatasetModel;
class Report;

class SelectionScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form8";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Selection;
  explicit SelectionScreen(const ScreenKit& kit, QWidget* parent = nullptr);
  ~SelectionScreen() override;

  // Actions (the buttons run these).
  void listFertilisers();  // the first "Lista", also run by the filter buttons
  void listPicks();        // the second "Lista"
  void fetchRequirement(); // "Pobierz dane": the requirement of the farm's fields of the year
  void calculate();        // "Oblicz"
  void pick();             // "Wybierz"
  void addOwn();           // "+"
  void removePick();       // "X" of "Zakupy"
  void clearAll();         // "X" at the top
  void previousFertiliser();  // "↑"
  void nextFertiliser();      // "↓"
  void print();               // "Wydruk"

  Dataset& fertilisers() { return fertilisers_; }
  Dataset& picks() { return picks_; }
  Report& report();

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QLineEdit* requirementField(SelectionNutrient n) const { return requirementFields_[n]; }
  QLineEdit* sumField(SelectionNutrient n) const { return sumFields_[n]; }
  QLineEdit* massField() const;
  QLabel* requirementHeading() const;
  QRadioButton* filterButton(FertiliserFilter filter) const;
  QTableView* fertiliserGrid() const;
  QTableView* pickGrid() const;

 protected:
  // Opened from the main menu: the "Lista" buttons are hidden; the first time, both lists are
  // read and summed.
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Enter: "Oblicz"

 private:
  void connectUi();
  void showRequirement();
  FertiliserFilter filter() const;
  // The typed mass of a new pick, once a farm is chosen; otherwise says why and gives nothing.
  std::optional<QVariant> massOfNewPick();

  ScreenKit kit_;
  std::unique_ptr<Ui::SelectionScreenForm> ui_;
  Dataset fertilisers_;
  Dataset picks_;
  std::unique_ptr<Report> report_;
  std::optional<Requirement> requirement_;  // the last one fetched
  PickSums sums_;                           // the last ones summed

  std::array<QLineEdit*, kSelNutrientCount> requirementFields_{};
  std::array<QLineEdit*, kSelNutrientCount> sumFields_{};
  DatasetModel* fertiliserModel_ = nullptr;
  DatasetModel* pickModel_ = nullptr;
};

}  // namespace ravelta
