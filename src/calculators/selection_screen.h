#pragma once
// "Dobór nawozów": the farm's nutrient requirement from its fields, the fertilisers the
// user picks to buy with their masses, what the picks supply, and the purchase list printout.
#include <QWidget>
#include <array>
#include <memory>

#include "calculators/selection.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ravelta {

class FieldSession;
class DatasetModel;
class Report;

class SelectionScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form8";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Selection;
  SelectionScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent = nullptr);
  ~SelectionScreen() override;

  // Actions (the buttons run these).
  void listFertilisers();  // the first "Lista", also run by the filter buttons
  void listPicks();        // the second "Lista"
  void fetchRequirement(); // "Pobierz dane"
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
  QLineEdit* requirementField(SelectionNutrient n) const { return requirement_[n]; }
  QLineEdit* sumField(SelectionNutrient n) const { return sums_[n]; }
  QLineEdit* massField() const { return mass_; }
  QRadioButton* filterButton(FertiliserFilter filter) const;
  QTableView* fertiliserGrid() const { return fertiliserGrid_; }
  QTableView* pickGrid() const { return pickGrid_; }

 protected:
  // Opened from the main menu: the "Lista" buttons are hidden; the first time, both lists are
  // read and summed.
  void showEvent(QShowEvent* event) override;

 private:
  void buildUi();
  FertiliserFilter filter() const;
  // The typed mass of a new pick, once a farm is chosen; otherwise says why and gives nothing.
  std::optional<QVariant> massOfNewPick();

  ScreenKit kit_;
  FieldSession& session_;
  Dataset fertilisers_;
  Dataset picks_;
  std::unique_ptr<Report> report_;

  QLineEdit* date_ = nullptr;
  std::array<QLineEdit*, kSelNutrientCount> requirement_{};
  std::array<QLineEdit*, kSelNutrientCount> sums_{};
  QLineEdit* mass_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* sulphur_ = nullptr;
  QRadioButton* calcium_ = nullptr;
  QTableView* fertiliserGrid_ = nullptr;
  QTableView* pickGrid_ = nullptr;
  DatasetModel* fertiliserModel_ = nullptr;
  DatasetModel* pickModel_ = nullptr;
};

}  // namespace ravelta
