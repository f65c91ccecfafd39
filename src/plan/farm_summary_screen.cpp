/*
 * Shows the current farm's FarmSummary as totals and three charts, paged kFieldsPerPage fields at
 * a time. It reads the summary again on a state change, a computed plan or a reset of the
 * session's field list, but only while visible: a hidden screen marks itself stale and reads when
 * next shown. A click on a bar makes that field the session's current row. A current field chosen
 * elsewhere turns the charts to its page. Printing binds the summary already held instead of
 * reading it again.
 */
#include "plan/farm_summary_screen.h"

#include <QShowEvent>

#include "plan/farm_summary_chart_view.h"
#include "plan/field_session.h"
#include "reports/report.h"
#include "reports/report_dataset.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"
#include "ui_farm_summary_screen.h"

namespace ravelta {

FarmSummaryScreen::FarmSummaryScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent)
    : QWidget(parent), kit_(kit), session_(session), ui_(std::make_unique<Ui::FarmSummaryScreen>()) {
  ui_->setupUi(this);
  setWindowTitle(kScreenTitle);
  for (SummaryChartView* view : {ui_->doseChart, ui_->naturalChart, ui_->balanceChart})
    connect(view, &SummaryChartView::categoryClicked, this, &FarmSummaryScreen::chooseField);
  connect(ui_->previousButton, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(ui_->nextButton, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(ui_->printButton, &QPushButton::clicked, this, &FarmSummaryScreen::print);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::close);

  // What the plan stores changes with a saved or computed field, a list read again (another
  // farm or year, a recalculation, an import) and the working year.
  connect(&kit_.state, &AppState::changed, this, &FarmSummaryScreen::reload);
  connect(&session_, &FieldSession::planComputed, this, &FarmSummaryScreen::reload);
  connect(&session_.fields(), &Dataset::reset, this, &FarmSummaryScreen::reload);
  connect(&session_, &FieldSession::currentFieldChanged, this, &FarmSummaryScreen::followCurrentField);
}

FarmSummaryScreen::~FarmSummaryScreen() = default;

SummaryChartView* FarmSummaryScreen::chart(int index) const {
  const SummaryChartView* views[] = {ui_->doseChart, ui_->naturalChart, ui_->balanceChart};
  // Only the indices 0 to 2 name a chart; any other index gives null.
  return index >= 0 && index < 3 ? const_cast<SummaryChartView*>(views[index]) : nullptr;
}
QLabel* FarmSummaryScreen::heading() const { return ui_->heading; }
QLabel* FarmSummaryScreen::noFieldsLabel() const { return ui_->noFieldsLabel; }
bool FarmSummaryScreen::showsCharts() const { return ui_->pages->currentWidget() == ui_->chartsPage; }
QPushButton* FarmSummaryScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

QLabel* FarmSummaryScreen::total(const QString& accessibleName) const {
  for (QLabel* label : ui_->totalsBox->findChildren<QLabel*>())
    if (label->accessibleName() == accessibleName) return label;
  return nullptr;
}

int FarmSummaryScreen::pageCount() const {
  // The count is rounded up and is at least 1 for an empty farm. For example, if kFieldsPerPage
  // were 10, 25 fields would give 3 pages.
  return std::max<int>(1, (summary_.fields.size() + kFieldsPerPage - 1) / kFieldsPerPage);
}

void FarmSummaryScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Changes that arrived while hidden only set stale_, so this is where they are read.
  if (stale_) reload();
}

void FarmSummaryScreen::reload() {
  stale_ = true;
  if (!isVisible()) return;  // read when it is next shown
  stale_ = false;
  const QString rok = kit_.state.s_rok, rolnik = kit_.state.s_rolnik;
  ui_->heading->setText(QStringLiteral("Rok zbioru: ") + rok + QStringLiteral(" / ") + rolnik);
  FarmSummary read;
  read.rok = rok;
  read.rolnik = rolnik;
  // With no farm or year nothing is read and the empty page is shown. If the read throws, read
  // keeps the farm and year set above and an empty field list.
  if (!rolnik.isEmpty() && !rok.isEmpty()) kit_.run([&] { read = ReadFarmSummary(rolnik, rok); });
  summary_ = read;
  rows_ = FarmSummaryRows(summary_);
  ui_->printButton->setEnabled(!summary_.isEmpty());
  if (summary_.isEmpty()) {
    ui_->noFieldsLabel->setText(NoFieldsText(rok));
    ui_->pages->setCurrentWidget(ui_->emptyPage);
    return;
  }
  ui_->pages->setCurrentWidget(ui_->chartsPage);
  showTotals();
  // The page is clamped again, so a farm with fewer fields than before falls back to its last
  // page.
  showPage(page_);
  // The current field may be on another page than the one kept, so the charts turn to it.
  followCurrentField();
}

void FarmSummaryScreen::showTotals() {
  for (const auto& [label, variable] : {std::pair{ui_->totalFields, "p_liczba_pol"},
                                        {ui_->totalArea, "p_powierzchnia"},
                                        {ui_->totalMineralN, "p_azot_mineralny"},
                                        {ui_->totalP2o5, "p_p2o5"},
                                        {ui_->totalK2o, "p_k2o"},
                                        {ui_->totalMgo, "p_mgo"},
                                        {ui_->totalS, "p_s"},
                                        {ui_->totalCao, "p_cao"},
                                        {ui_->totalNaturalN, "p_azot_naturalny"},
                                        {ui_->fieldsOver170, "p_pola_170"},
                                        {ui_->fieldsOverMaximum, "p_pola_maks"},
                                        {ui_->fieldsNotComputed, "p_pola_nieobliczone"}}) {
    QString value;
    // The screen uses the printout's variable names, so its totals read exactly as printed. Every
    // name in this list is one FarmSummaryVariable answers.
    FarmSummaryVariable(summary_, QLatin1String(variable), value);
    label->setText(value);
  }
}

void FarmSummaryScreen::showPage(int page) {
  page_ = std::clamp(page, 0, pageCount() - 1);
  if (!rows_ || summary_.isEmpty()) return;
  // Every page has the axes of the whole farm and room for a full page of fields.
  const int first = page_ * kFieldsPerPage;
  const QVector<ChartDescription>& charts = FarmSummaryCharts();
  for (int i = 0; i < charts.size() && i < 3; ++i)
    chart(i)->setData(BuildChartData(charts[i], *rows_, first, kFieldsPerPage,
                                     pageCount() > 1 ? kFieldsPerPage : 0));
  const int last = std::min<int>(first + kFieldsPerPage, summary_.fields.size());
  // For example, page 1 of 25 fields at 10 per page reads "Pola 11–20 z 25".
  ui_->pageLabel->setText(QStringLiteral("Pola %1–%2 z %3").arg(first + 1).arg(last).arg(summary_.fields.size()));
  ui_->previousButton->setEnabled(page_ > 0);
  ui_->nextButton->setEnabled(page_ + 1 < pageCount());
}

void FarmSummaryScreen::chooseField(int index) {
  // The index clicked is counted within the page, so the page's first field is added.
  const int i = page_ * kFieldsPerPage + index;
  if (i < 0 || i >= summary_.fields.size()) return;
  Dataset& fields = session_.fields();
  if (!fields.isOpen()) return;
  const int idColumn = fields.columnIndex(QStringLiteral("Id"));
  // Fields are matched by Id, not by position. The summary is ordered by field number, parcel and
  // Id, which need not match the list's order.
  for (int row = 0; row < fields.rowCount(); ++row)
    if (fields.valueAt(row, idColumn).toLongLong() == summary_.fields[i].id) {
      kit_.run([&] { fields.setCurrentRow(row); });
      return;
    }
}

void FarmSummaryScreen::followCurrentField() {
  // The page shows the current field when another screen chooses one.
  Dataset& fields = session_.fields();
  if (!isVisible() || !fields.isOpen() || fields.currentRow() < 0) return;
  const qint64 id = fields.value(QStringLiteral("Id")).toLongLong();
  // A field that is not in the summary read last leaves the page as it is.
  for (int i = 0; i < summary_.fields.size(); ++i)
    if (summary_.fields[i].id == id) {
      // The page is redrawn only when the field is on another page.
      if (i / kFieldsPerPage != page_) showPage(i / kFieldsPerPage);
      return;
    }
}

void FarmSummaryScreen::print() {
  if (summary_.isEmpty()) return;
  // summary_ is the one already shown, so the printout matches the screen even if the database has
  // changed since.
  kit_.run([this] {
    Report report;
    BindFarmSummaryReport(report, summary_, kit_.state);
    report.load(kFarmSummaryTemplate);
    report.prepare();
    ShowReport(report, this, kit_.dialogs);
  });
}

}  // namespace ravelta
