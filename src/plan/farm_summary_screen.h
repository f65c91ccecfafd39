#pragma once
// "Podsumowanie gospodarstwa": the farm's fields of the year in three charts (the planned
// mineral N dose beside the maximum, the natural N with its line at 170, the P2O5, K2O and MgO
// balances) and the farm's totals beside them, as the plan stored them. It follows the field
// session: saving or recomputing a field shows at once, and choosing a field's bar makes that
// field the current one of every screen.
#include <QWidget>
#include <memory>

#include "plan/farm_summary.h"
#include "ui/screen_kit.h"

class QLabel;
class QPushButton;

namespace Ui {
class FarmSummaryScreen;
}

namespace ravelta {

class FieldSession;
class SummaryChartView;
class TableReportDataset;

class FarmSummaryScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr ScreenId kId = ScreenId::FarmSummary;
  // Fields per page of charts, as on a printed page.
  static constexpr int kFieldsPerPage = 40;

  FarmSummaryScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent = nullptr);
  ~FarmSummaryScreen() override;

  // Reads the summary of the current farm and year again (at once when shown, else when next
  // shown).
  void reload();
  void print();  // "Wydruk"
  void showPage(int page);
  int page() const { return page_; }
  int pageCount() const;

  const FarmSummary& summary() const { return summary_; }
  // Controls, for tests.
  SummaryChartView* chart(int index) const;  // 0 dose, 1 natural N, 2 balances
  QLabel* heading() const;
  QLabel* noFieldsLabel() const;
  bool showsCharts() const;
  QLabel* total(const QString& accessibleName) const;
  QPushButton* button(const QString& accessibleName) const;

 protected:
  // The window opens at this size: grids (charts) of a farm's fields want the room.
  QSize sizeHint() const override { return QSize(1300, 690); }
  void showEvent(QShowEvent* event) override;

 private:
  void showTotals();
  void chooseField(int index);  // a bar of the field at this index of the page
  void followCurrentField();

  ScreenKit kit_;
  FieldSession& session_;
  std::unique_ptr<Ui::FarmSummaryScreen> ui_;
  FarmSummary summary_;
  std::shared_ptr<TableReportDataset> rows_;
  int page_ = 0;
  bool stale_ = true;  // to be read again before it is seen
};

}  // namespace ravelta
