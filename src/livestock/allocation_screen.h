#pragma once
// "Przydział nawozów naturalnych": how this year's manure, liquid manure and slurry of the
// farm's herd could go on its fields so that the plan's mineral nitrogen falls furthest, and
// "Zapisz w polach" to write it into the fields' natural-fertiliser entries. A view of the
// allocation core over the herd and the field list of the current farm and year.
#include <QWidget>
#include <memory>

#include "livestock/allocation.h"
#include "ui/screen_kit.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace Ui {
class AllocationScreen;
}

namespace ravelta {

class FieldSession;
class HerdSession;

class AllocationScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr ScreenId kId = ScreenId::Allocation;
  AllocationScreen(const ScreenKit& kit, HerdSession& herd, FieldSession& session, QWidget* parent = nullptr);
  ~AllocationScreen() override;

  void calculate();  // "Oblicz"
  void apply();      // "Zapisz w polach"

  // What the last "Oblicz" gave (none before it, or after the farm or year changed).
  const Allocation* allocation() const { return shown_ ? &allocation_ : nullptr; }

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QLabel* heading() const;
  QTableWidget* kindsGrid() const;
  QTableWidget* fieldsGrid() const;
  QLabel* replacedLabel() const;

 protected:
  // The window opens at this size: grids (charts) of a farm's fields want the room.
  QSize sizeHint() const override { return QSize(1340, 640); }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void updateHeading();
  void forget();
  void showAllocation(const Allocation& allocation);
  // Computes with a progress dialog for a long list; false (and told) when it failed.
  bool compute(Allocation& out);

  ScreenKit kit_;
  HerdSession& herd_;
  FieldSession& session_;
  std::unique_ptr<Ui::AllocationScreen> ui_;
  Allocation allocation_;
  QString rolnik_, rok_;  // whose allocation is shown
  bool shown_ = false;
};

}  // namespace ravelta
