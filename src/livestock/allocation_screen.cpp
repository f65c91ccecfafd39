/*
 * The allocation window for the farm and year in the app state. "Oblicz" runs calculate, then
 * compute, then showAllocation, which fills one grid of kinds and one of fields and keeps the
 * result in allocation_ with rolnik_ and rok_. "Zapisz w polach" runs apply, which needs shown_,
 * computes again inside a transaction and writes only when the fresh result prints the same as the
 * shown one. forget clears all of it when a calculation fails or the farm or year changes, so a
 * stale allocation is never saved.
 */
#include "livestock/allocation_screen.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressDialog>

#include "livestock/herd_session.h"
#include "plan/field_session.h"
#include "store/database.h"
#include "store/numbers.h"
#include "ui/bindings.h"
#include "ui_allocation_screen.h"

namespace ravelta {

namespace {

// Rounds with R2; adding 0.0 turns a negative zero into positive zero, so "-0" is never printed.
QString Number(double value) { return RealToText(R2(value) + 0.0); }

QTableWidgetItem* TextItem(const QString& text) { return new QTableWidgetItem(text); }

QTableWidgetItem* NumberItem(double value) {
  auto* item = new QTableWidgetItem(Number(value));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The columns of the fields grid before and after the kinds' doses.
const QStringList kFieldColumnsBefore{QStringLiteral("Działka"), QStringLiteral("Pole"), QStringLiteral("Roślina"),
                                      QStringLiteral("Pow. [ha]"), QStringLiteral("Potrzeba N [kg/ha]"),
                                      QStringLiteral("Limit N [kg/ha]")};
const QStringList kFieldColumnsAfter{QStringLiteral("N nawozów nat. [kg/ha]"), QStringLiteral("N działający [kg/ha]"),
                                     QStringLiteral("Zastąpiony N [kg]")};
const QStringList kEveryKind{QStringLiteral("Obornik [t/ha]"), QStringLiteral("Gnojówka [m3/ha]"),
                             QStringLiteral("Gnojowica [m3/ha]")};

// The headers are the six fixed columns, one caption per kind, then the three totals: three kinds
// give 12 columns, one kind gives 10. Column 2, the crop name, gets a fixed 170; every other
// column is at least 48 wide.
void SetFieldColumns(QTableWidget* grid, const QStringList& kinds) {
  const QStringList headers = kFieldColumnsBefore + kinds + kFieldColumnsAfter;
  grid->setColumnCount(headers.size());
  grid->setHorizontalHeaderLabels(headers);
  // Each column as wide as its caption, so that three kinds fit a laptop screen's width.
  for (int c = 0; c < headers.size(); ++c)
    grid->setColumnWidth(c, c == 2 ? 170 : std::max(48, grid->horizontalHeader()->sectionSizeHint(c)));
}

// Runs work(step) with a progress dialog that shows once the run takes a while. The work holds
// the one connection the other windows use, so they wait meanwhile.
void WithProgress(QWidget* owner, const QString& label, const std::function<void(const AllocationProgress&)>& work) {
  // A null cancel text gives no cancel button, so the run can't be stopped halfway. The range 0..0
  // shows a busy bar until the first step sets the real maximum.
  QProgressDialog progress(label, QString(), 0, 0, owner);
  progress.setWindowTitle(owner->windowTitle());
  progress.setWindowModality(Qt::ApplicationModal);
  // The dialog appears only if the run lasts longer than 400 ms.
  progress.setMinimumDuration(400);
  work([&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
  });
}

}  // namespace

AllocationScreen::AllocationScreen(const ScreenKit& kit, HerdSession& herd, FieldSession& session, QWidget* parent)
    : QWidget(parent), kit_(kit), herd_(herd), session_(session), ui_(std::make_unique<Ui::AllocationScreen>()) {
  ui_->setupUi(this);
  setWindowTitle(kScreenTitle);
  ui_->calculateButton->setDefault(true);  // Enter runs it (keyPressEvent)
  QFont captions = font();
  captions.setPointSizeF(captions.pointSizeF() - 1);
  ui_->fieldsGrid->horizontalHeader()->setFont(captions);
  ui_->kindsGrid->setColumnWidth(0, 260);
  ui_->kindsGrid->verticalHeader()->setDefaultSectionSize(22);
  ui_->kindsGrid->verticalHeader()->hide();
  ui_->fieldsGrid->verticalHeader()->setDefaultSectionSize(22);
  ui_->fieldsGrid->verticalHeader()->hide();
  ui_->kindsGrid->horizontalHeader()->setStretchLastSection(true);
  ui_->fieldsGrid->horizontalHeader()->setStretchLastSection(true);
  // Until the first calculation the fields grid shows the columns of all three kinds.
  SetFieldColumns(ui_->fieldsGrid, kEveryKind);
  updateHeading();
  connect(&kit_.state, &AppState::changed, this, [this] {
    updateHeading();
    // An allocation of another farm or year is not saved over this one's fields.
    if (shown_ && (rolnik_ != kit_.state.s_rolnik || rok_ != kit_.state.s_rok)) forget();
  });
  connect(ui_->calculateButton, &QPushButton::clicked, this, &AllocationScreen::calculate);
  connect(ui_->applyButton, &QPushButton::clicked, this, &AllocationScreen::apply);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::close);
}

AllocationScreen::~AllocationScreen() = default;

QPushButton* AllocationScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }
QLabel* AllocationScreen::heading() const { return ui_->heading; }
QTableWidget* AllocationScreen::kindsGrid() const { return ui_->kindsGrid; }
QTableWidget* AllocationScreen::fieldsGrid() const { return ui_->fieldsGrid; }
QLabel* AllocationScreen::replacedLabel() const { return ui_->replacedLabel; }

void AllocationScreen::keyPressEvent(QKeyEvent* event) {
  // Enter that no field took runs the default action, as in a dialog.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    if (ui_->calculateButton->isEnabled()) ui_->calculateButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void AllocationScreen::updateHeading() {
  ui_->heading->setText(QStringLiteral("Rok zbioru: ") + kit_.state.s_rok + QStringLiteral(" / ") + kit_.state.s_rolnik);
}

// Disabling "Zapisz w polach" here is what keeps apply from writing an allocation that no longer
// matches the farm or year.
void AllocationScreen::forget() {
  shown_ = false;
  allocation_ = {};
  ui_->kindsGrid->setRowCount(0);
  ui_->fieldsGrid->setRowCount(0);
  SetFieldColumns(ui_->fieldsGrid, kEveryKind);
  ui_->replacedLabel->clear();
  ui_->applyButton->setEnabled(false);
}

bool AllocationScreen::compute(Allocation& out) {
  // The farm and year are copied before the run, so the computation uses the values from the
  // moment of the click.
  const QString rolnik = kit_.state.s_rolnik, rok = kit_.state.s_rok;
  const bool ok = kit_.run([&] {
    WithProgress(this, QStringLiteral("Obliczanie przydziału…"),
                 [&](const AllocationProgress& step) { out = ComputeAllocation(rolnik, rok, step); });
  });
  if (!ok) return false;
  // A refusal is shown to the farmer and counts as a failure, so calculate clears the window.
  if (!out.refused.isEmpty()) {
    kit_.dialogs->message(out.refused);
    return false;
  }
  return true;
}

void AllocationScreen::calculate() {
  // Without a farm or year nothing happens, and the previous allocation stays shown.
  if (kit_.state.s_rolnik.isEmpty() || kit_.state.s_rok.isEmpty()) return;
  Allocation a;
  if (!compute(a)) {
    forget();
    return;
  }
  // These are set only after a successful run; the state-change check and apply both compare
  // against them.
  rolnik_ = kit_.state.s_rolnik;
  rok_ = kit_.state.s_rok;
  showAllocation(a);
}

void AllocationScreen::showAllocation(const Allocation& a) {
  allocation_ = a;
  shown_ = true;
  QTableWidget* kinds = ui_->kindsGrid;
  kinds->setRowCount(a.kinds.size());
  QStringList captions;
  for (int r = 0; r < a.kinds.size(); ++r) {
    const AllocationKind& k = a.kinds[r];
    captions << k.caption;
    kinds->setItem(r, 0, TextItem(k.system));
    kinds->setItem(r, 1, NumberItem(k.stock));
    kinds->setItem(r, 2, TextItem(k.unit));
    kinds->setItem(r, 3, NumberItem(k.contents.n));
    kinds->setItem(r, 4, NumberItem(k.spring));
    kinds->setItem(r, 5, NumberItem(k.remaining));
  }

  QTableWidget* fields = ui_->fieldsGrid;
  // Spans from earlier skipped rows would otherwise survive the row reset and cover new rows.
  fields->clearSpans();
  fields->setRowCount(0);
  // The dose columns follow only the kinds that take part: two kinds give 11 columns.
  SetFieldColumns(fields, captions);
  fields->setRowCount(a.fields.size());
  // 6 - 3 = 3, so the reason and the numbers both start at column 3.
  const int reasonColumn = kFieldColumnsBefore.size() - 3;  // "Pow. [ha]"
  for (int r = 0; r < a.fields.size(); ++r) {
    const AllocationField& f = a.fields[r];
    const QStringList names{f.nrDzialki, f.nrPola, f.gatunekRosliny};
    for (int c = 0; c < names.size(); ++c) fields->setItem(r, c, TextItem(names[c]));
    if (!f.takesPart()) {
      // A skipped field: grey, with the reason over its numbers.
      fields->setItem(r, reasonColumn, TextItem(f.skipped));
      // With 12 columns the reason covers 9 cells, from column 3 to the end.
      fields->setSpan(r, reasonColumn, 1, fields->columnCount() - reasonColumn);
      // Columns 0 to 3 hold the items set just above, so item() is not null here.
      for (int c = 0; c <= reasonColumn; ++c) fields->item(r, c)->setForeground(QColor(Qt::gray));
      continue;
    }
    // From column 3 on: area, need and limit, then one dose per kind, then the three totals. That
    // makes 3 + kinds + 3 cells, which fills the columns exactly when doses has one entry per
    // kind.
    QVector<double> numbers{f.area, f.need, f.limit};
    numbers += f.doses;
    numbers << f.naturalN << f.effectiveN << f.replacedN;
    for (int c = 0; c < numbers.size(); ++c) fields->setItem(r, reasonColumn + c, NumberItem(numbers[c]));
  }
  ui_->replacedLabel->setText(QStringLiteral("Zastąpiony azot mineralny: %1 kg").arg(Number(a.replacedN)));
  ui_->applyButton->setEnabled(true);
}

void AllocationScreen::apply() {
  if (!shown_) return;
  QString text = rolnik_ + QLatin1Char('/') + rok_;
  if (!kit_.dialogs->input(QStringLiteral("Czy zapisać przydział w polach?"),
                           QStringLiteral("Nawozy naturalne z produkcji zwierzęcej na polach zostaną zastąpione."), text))
    return;
  // A field or a position left in editing would be written over (or write over the allocation
  // later): its owner decides first.
  if (!kit_.unsaved.resolve()) return;

  // What is saved is what is shown: computed again in the same transaction, and when the fields
  // or the herd changed since, the new allocation is shown instead of being saved unseen.
  Allocation fresh;
  int written = 0;
  bool changed = false;
  try {
    WithProgress(this, QStringLiteral("Zapisywanie przydziału w polach…"), [&](const AllocationProgress& step) {
      Transaction transaction;
      // Computed without a progress step; the dialog's bar moves only while fields are written.
      fresh = ComputeAllocation(rolnik_, rok_);
      // The two results are compared by their printed lines, so any change the command would print
      // counts as a change.
      changed = !fresh.refused.isEmpty() || AllocationLines(fresh) != AllocationLines(allocation_);
      // Returning here skips commit, so nothing is written.
      if (changed) return;
      written = ApplyAllocation(fresh, rolnik_, rok_, step);
      // The commit comes after every field is written, so a DbError thrown earlier leaves nothing
      // saved.
      transaction.commit();
    });
  } catch (const DbError& e) {
    // Nothing was written, and the shown allocation stays available for another try.
    kit_.dialogs->message(QStringLiteral("Nic nie zapisano: ") + e.message());
    return;
  }
  // The fields or herd no longer allow any allocation, so the shown one is dropped.
  if (!fresh.refused.isEmpty()) {
    forget();
    kit_.dialogs->message(fresh.refused);
    return;
  }
  if (changed) {
    // This replaces allocation_, so the next "Zapisz w polach" compares against what the farmer
    // sees now.
    showAllocation(fresh);
    kit_.dialogs->message(QStringLiteral("Dane pól lub produkcji zwierzęcej zmieniły się od obliczenia. "
                                         "Sprawdź nowy przydział i zapisz go ponownie."));
    return;
  }
  kit_.dialogs->message(QStringLiteral("Przydział zapisano w polach: %1.").arg(written));
  // The field list and the herd's balance show what is on the fields now.
  kit_.run([this] {
    // Refreshed only when the list is open, inside kit_.run like the other database work.
    if (session_.fields().isOpen()) session_.fields().refresh();
  });
  if (herd_.list().isOpen()) herd_.requestRelist();
}

}  // namespace ravelta
