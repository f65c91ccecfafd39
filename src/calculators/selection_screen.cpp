/*
 * Runs the fertiliser-selection window on top of the selection calculations, with two datasets:
 * the fertiliser catalogue, shown read-only, and the farmer's purchase list, edited cell by cell
 * through PickModel. The last fetched requirement and the last pick sums live in requirement_ and
 * sums_. The requirement fields and the printout's variables are both built from them by
 * SelectionReportVariables, so the screen and the printout show the same numbers. A change of farm
 * or year drops the requirement and, once the list is open, re-reads and re-sums the picks.
 * calculate and listPicks first post any pending cell edit, and print recalculates before it hands
 * the pick rows to the report.
 */
#include "calculators/selection_screen.h"

#include <QButtonGroup>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "reports/report.h"
#include "reports/report_dataset.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "store/numbers.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"
#include "ui_selection_screen.h"

namespace ravelta {
namespace {

// Header captions in SelectionNutrient order, so index n matches SelectionNutrientNames and
// FertiliserContentColumns.
const std::array<QString, kSelNutrientCount> kNutrientCaptions{QStringLiteral("N"),   QStringLiteral("P2O5"),
                                                               QStringLiteral("K2O"), QStringLiteral("MgO"),
                                                               QStringLiteral("S"),   QStringLiteral("CaO")};

// The six content columns of both grids, in % of the mass.
QVector<GridColumn> ContentGridColumns() {
  QVector<GridColumn> columns;
  for (int n = 0; n < kSelNutrientCount; ++n)
    columns << GridColumn{FertiliserContentColumns()[n], kNutrientCaptions[n] + QStringLiteral(" [%]"), n == 1 || n == 2 ? 70 : 60};
  return columns;
}

// Before "Pobierz dane" the requirement row and its printout are empty.
Requirement NotFetched() {
  Requirement r;
  // Any non-empty message makes ok() false, so SelectionReportVariables treats the requirement as
  // not computed and its fields and printout lines stay empty.
  r.message = QStringLiteral("-");
  return r;
}

const QString kNoFarmMessage = QStringLiteral("Wybierz gospodarstwo w Danych wejściowych.");

// The purchase grid: an own fertiliser's name, mass and contents are typed into it. A cell is
// stored when it is left; a number the column cannot hold is refused and the cell keeps its value.
class PickModel : public DatasetModel {
 public:
  PickModel(Dataset* picks, QVector<GridColumn> columns, const ScreenKit& kit, QObject* parent)
      : DatasetModel(picks, std::move(columns), parent), kit_(kit) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = DatasetModel::flags(index);
    // Every column except the line number is editable, so a catalogue pick's name and contents can
    // be retyped too.
    if (index.isValid() && gridColumns()[index.column()].column != QLatin1String("lp")) f |= Qt::ItemIsEditable;
    return f;
  }
  // Every cell is edited as the text it shows (a number with the decimal comma).
  QVariant data(const QModelIndex& index, int role) const override {
    // The editor starts from the shown text, so it offers the decimal comma rather than the raw
    // stored number.
    if (role == Qt::EditRole) return DatasetModel::data(index, Qt::DisplayRole).toString();
    return DatasetModel::data(index, role);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const GridColumn& column = gridColumns()[index.column()];
    const QString text = value.toString().trimmed();
    QVariant stored;
    if (column.column == QLatin1String("nawoz_nazwa")) {
      // An empty name leaves `stored` as a null QVariant, which clears the cell.
      if (!text.isEmpty()) stored = text;
    } else if (column.column == QLatin1String("Ilosc")) {
      QString why;
      // Empty text gives NULL; a negative or non-whole mass is refused with MassOfText's reason.
      const std::optional<QVariant> mass = MassOfText(text, &why);
      if (!mass) return refuse(why);
      stored = *mass;
    } else if (!text.isEmpty()) {
      QString why;
      // Any other column is a content: empty stays NULL, otherwise it must be a non-negative
      // number, and the refusal is prefixed with the column's caption.
      const std::optional<double> content = CheckedNumber(text, NumberRule::NonNegative, &why);
      if (!content) return refuse(column.header + QStringLiteral(": ") + why);
      stored = *content;
    }
    Dataset* picks = dataset();
    // The result of kit_.run is returned, so a failed post makes setData false and the view keeps
    // the old value.
    return kit_.run([&] {
      // The edited row need not be the dataset's current row, so it is selected before the value
      // is written.
      picks->setCurrentRow(index.row());
      picks->setValue(column.column, stored);
      picks->post();
    });
  }

 private:
  bool refuse(const QString& why) {
    // Returning false after the message makes the view discard the typed text.
    kit_.dialogs->message(why);
    return false;
  }
  ScreenKit kit_;
};

}  // namespace

SelectionScreen::SelectionScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit), ui_(std::make_unique<Ui::SelectionScreenForm>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  ui_->top->insertWidget(2, ScreenHeading(kit_.state));
  requirementFields_ = {ui_->requirement0, ui_->requirement1, ui_->requirement2,
                        ui_->requirement3, ui_->requirement4, ui_->requirement5};
  sumFields_ = {ui_->sum0, ui_->sum1, ui_->sum2, ui_->sum3, ui_->sum4, ui_->sum5};
  fertilisers_.setAutoEdit(false);
  fertiliserModel_ = new DatasetModel(
      &fertilisers_, QVector<GridColumn>{{QStringLiteral("nawoz_nazwa"), QStringLiteral("Nazwa nawozu"), 300}} + ContentGridColumns(),
      this);
  BindGrid(ui_->fertiliserGrid, fertiliserModel_);
  pickModel_ = new PickModel(&picks_,
                             QVector<GridColumn>{{QStringLiteral("lp"), QStringLiteral("Lp."), 40},
                                                 {QStringLiteral("nawoz_nazwa"), QStringLiteral("Nazwa nawozu"), 260},
                                                 {QStringLiteral("Ilosc"), QStringLiteral("Masa [kg]"), 75}} +
                                 ContentGridColumns(),
                             kit_, this);
  BindGrid(ui_->pickGrid, pickModel_);
  // Any key starts editing, so typing into an own fertiliser's cell begins straight away.
  ui_->pickGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  connectUi();
  // Another farm or year: its own purchase list, and no requirement of the other farm.
  connect(&kit_.state, &AppState::changed, this, [this] {
    // The requirement belonged to the previous farm or year, so it is cleared rather than shown
    // under the new heading.
    requirement_.reset();
    showRequirement();
    // Before the first show nothing is open, and showEvent reads both lists itself.
    if (picks_.isOpen()) {
      listPicks();
      calculate();
    }
  });
}

SelectionScreen::~SelectionScreen() = default;

void SelectionScreen::connectUi() {
  auto* filters = new QButtonGroup(this);
  // The group makes the three filters exclusive and gives a single signal for relisting.
  for (QRadioButton* r : {ui_->all, ui_->sulphur, ui_->calcium}) filters->addButton(r);
  connect(ui_->fetch, &QPushButton::clicked, this, &SelectionScreen::fetchRequirement);
  connect(ui_->clear, &QPushButton::clicked, this, &SelectionScreen::clearAll);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->wydruk, &QPushButton::clicked, this, &SelectionScreen::print);
  connect(ui_->fertiliserListButton, &QPushButton::clicked, this, &SelectionScreen::listFertilisers);
  connect(ui_->pickListButton, &QPushButton::clicked, this, &SelectionScreen::listPicks);
  // The lambda drops the clicked button; listFertilisers reads the checked filter itself.
  connect(filters, &QButtonGroup::buttonClicked, this, [this] { listFertilisers(); });
  connect(ui_->up, &QPushButton::clicked, this, &SelectionScreen::previousFertiliser);
  connect(ui_->down, &QPushButton::clicked, this, &SelectionScreen::nextFertiliser);
  connect(ui_->clearMass, &QPushButton::clicked, ui_->mass, &QLineEdit::clear);
  connect(ui_->wybierz, &QPushButton::clicked, this, &SelectionScreen::pick);
  connect(ui_->removeOne, &QPushButton::clicked, this, &SelectionScreen::removePick);
  connect(ui_->own, &QPushButton::clicked, this, &SelectionScreen::addOwn);
  connect(ui_->oblicz, &QPushButton::clicked, this, &SelectionScreen::calculate);
}

void SelectionScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter and Return always mean "Oblicz" here and are not passed on.
    ui_->oblicz->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

QLineEdit* SelectionScreen::massField() const { return ui_->mass; }
QLabel* SelectionScreen::requirementHeading() const { return ui_->requirementHeading; }
QTableView* SelectionScreen::fertiliserGrid() const { return ui_->fertiliserGrid; }
QTableView* SelectionScreen::pickGrid() const { return ui_->pickGrid; }

QPushButton* SelectionScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

QRadioButton* SelectionScreen::filterButton(FertiliserFilter filter) const {
  return filter == FertiliserFilter::Sulphur   ? ui_->sulphur
         : filter == FertiliserFilter::Calcium ? ui_->calcium
                                               : ui_->all;
}

FertiliserFilter SelectionScreen::filter() const {
  return ui_->sulphur->isChecked()   ? FertiliserFilter::Sulphur
         : ui_->calcium->isChecked() ? FertiliserFilter::Calcium
                                     : FertiliserFilter::All;
}

void SelectionScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  button(QStringLiteral("Lista nawozów"))->hide();
  button(QStringLiteral("Lista zakupów"))->hide();
  // An open catalogue marks a show that is not the first, so later shows keep both lists and their
  // current rows.
  if (fertilisers_.isOpen()) return;
  listFertilisers();
  listPicks();
  calculate();
}

void SelectionScreen::listFertilisers() {
  kit_.run([this] { OpenFertiliserList(fertilisers_, filter()); });
}

void SelectionScreen::listPicks() {
  // The pending cell edit is posted first so that reopening the list does not lose it.
  if (picks_.isEditing()) picks_.tryPost();
  kit_.run([this] { OpenPurchaseList(picks_, kit_.state.s_rok, kit_.state.s_rolnik); });
}

void SelectionScreen::previousFertiliser() {
  // Stops at the first row; going down is bounded by Dataset::next.
  if (fertilisers_.isOpen() && fertilisers_.currentRow() > 0) fertilisers_.setCurrentRow(fertilisers_.currentRow() - 1);
}

void SelectionScreen::nextFertiliser() {
  if (fertilisers_.isOpen()) fertilisers_.next();
}

void SelectionScreen::fetchRequirement() {
  // Always every field of the current farm in the working year, whatever a list shows.
  if (kit_.state.s_rolnik.isEmpty()) {
    kit_.dialogs->message(kNoFarmMessage);
    return;
  }
  Requirement r;
  // A database error reported by kit_.run, or a field whose numbers cannot be used, leaves the
  // previously fetched requirement in place.
  if (!kit_.run([&] { r = RequirementOfFarm(kit_.state.s_rok, kit_.state.s_rolnik); })) return;
  if (!r.ok()) {
    kit_.dialogs->message(r.message);
    return;
  }
  requirement_ = r;
  showRequirement();
}

void SelectionScreen::showRequirement() {
  // Before any fetch, NotFetched makes every requirement field empty; sums_ is passed only because
  // the variables cover both rows.
  const QHash<QString, QString> vars = SelectionReportVariables(requirement_.value_or(NotFetched()), sums_);
  for (int n = 0; n < kSelNutrientCount; ++n)
    requirementFields_[n]->setText(vars.value(QStringLiteral("x_zapotrzebowanie_") + SelectionNutrientNames()[n]));
  // No heading is shown while no requirement is held.
  ui_->requirementHeading->setText(requirement_ ? RequirementHeading(kit_.state.s_rok, kit_.state.s_rolnik) : QString());
}

void SelectionScreen::calculate() {
  // Posting the pending edit first puts a just-typed mass or content into the sums.
  if (picks_.isEditing()) picks_.tryPost();
  ui_->date->setText(TodayText());
  PickSums sums;
  if (!kit_.run([&] { sums = SumPicks(kit_.state.s_rok, kit_.state.s_rolnik); })) return;
  // sums_ is replaced even when there is a message, so the sum fields are emptied rather than left
  // showing the old sums.
  if (!sums.message.isEmpty()) kit_.dialogs->message(sums.message);
  sums_ = sums;
  // Sums are shown unrounded; a nutrient no pick supplies stays empty.
  for (int n = 0; n < kSelNutrientCount; ++n) sumFields_[n]->setText(sums.kg[n] ? RealToText(*sums.kg[n]) : QString());
}

std::optional<QVariant> SelectionScreen::massOfNewPick() {
  if (kit_.state.s_rolnik.isEmpty()) {
    kit_.dialogs->message(kNoFarmMessage);
    return std::nullopt;
  }
  QString why;
  std::optional<QVariant> mass = MassOfText(ui_->mass->text(), &why);
  if (!mass) kit_.dialogs->message(why);
  return mass;
}

void SelectionScreen::pick() {
  // A pick needs a current catalogue row; otherwise nothing happens and no message is shown.
  if (!fertilisers_.isOpen() || fertilisers_.currentRow() < 0) return;
  const std::optional<QVariant> mass = massOfNewPick();
  if (!mass) return;
  // When AddPick fails, cancel drops the row it left unposted, so the grid does not keep it.
  if (!kit_.run([&] { AddPick(picks_, fertilisers_, *mass, kit_.state.s_rok, kit_.state.s_rolnik); })) {
    kit_.run([this] { picks_.cancel(); });
    return;
  }
  calculate();
}

void SelectionScreen::addOwn() {
  const std::optional<QVariant> mass = massOfNewPick();
  if (!mass) return;
  if (!kit_.run([&] { AddOwnPick(picks_, *mass, kit_.state.s_rok, kit_.state.s_rolnik); })) {
    kit_.run([this] { picks_.cancel(); });
    return;
  }
  // The name is typed first.
  const QModelIndex name = pickModel_->index(picks_.currentRow(), 1);
  ui_->pickGrid->setFocus();
  ui_->pickGrid->setCurrentIndex(name);
  ui_->pickGrid->edit(name);
}

void SelectionScreen::removePick() {
  if (!picks_.isOpen() || picks_.currentRow() < 0) return;
  // calculate runs even if the deletion failed, so the sums match whatever the list now holds.
  kit_.run([this] { picks_.remove(); });
  calculate();
}

void SelectionScreen::clearAll() {
  // The question appears only when the list has rows, and it quotes their count; an empty or
  // closed list is cleared without asking.
  if (picks_.isOpen() && !picks_.isEmpty() &&
      kit_.dialogs->question(QStringLiteral("Usunąć wszystkie nawozy z listy zakupów (%1)?").arg(picks_.rowCount())) !=
          DialogService::Reply::Yes)
    return;
  // The requirement and the sums are cleared along with the picks, so the fields and the printout
  // variables go empty too.
  requirement_.reset();
  sums_ = {};
  showRequirement();
  for (QLineEdit* e : sumFields_) e->clear();
  kit_.run([this] { RemoveAllPicks(picks_); });
}

Report& SelectionScreen::report() {
  // The report is created once. Its variable callback reads requirement_ and sums_ each time it is
  // asked, so every print uses the latest values.
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      const QHash<QString, QString> vars =
          SelectionReportVariables(requirement_.value_or(NotFetched()), sums_);
      // Returning false for names that are not selection variables leaves those names to
      // StateVariables.
      if (!vars.contains(name)) return false;
      value = vars.value(name);
      return true;
    }));
  }
  return *report_;
}

void SelectionScreen::print() {
  // The list is opened if needed and the sums recomputed, so the printout matches the stored
  // purchase list.
  if (!picks_.isOpen()) listPicks();
  calculate();
  kit_.run([this] {
    Report& r = report();
    // Each print adds the current pick rows under the dataset name the report file refers to.
    r.addDataset(QStringLiteral("frxDBDataset1"), PurchaseReportRows(picks_));
    r.load(QStringLiteral("Dobor_nawozow.fr3"));
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

}  // namespace ravelta
