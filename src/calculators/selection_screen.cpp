#include "calculators/selection_screen.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "reports/report.h"
#include "reports/report_dataset.h"
#include "plan/field_session.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "store/numbers.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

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

const QString kNoFarmMessage = QStringLiteral("Wybierz gospodarstwo w Danych wejściowych.");

// The purchase grid: an own fertiliser's name, mass and contents are typed into it. A cell is
// stored when it is left; a number the column cannot hold is refused and the cell keeps its value.
class PickModel : public DatasetModel {
 public:
  PickModel(Dataset* picks, QVector<GridColumn> columns, const ScreenKit& kit, QObject* parent)
      : DatasetModel(picks, std::move(columns), parent), kit_(kit) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (index.isValid() && gridColumns()[index.column()].column != QLatin1String("lp")) f |= Qt::ItemIsEditable;
    return f;
  }
  // Every cell is edited as the text it shows (a number with the decimal comma).
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::EditRole) return DatasetModel::data(index, Qt::DisplayRole).toString();
    return DatasetModel::data(index, role);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const GridColumn& column = gridColumns()[index.column()];
    const QString text = value.toString().trimmed();
    QVariant stored;
    if (column.column == QLatin1String("nawoz_nazwa")) {
      if (!text.isEmpty()) stored = text;
    } else if (column.column == QLatin1String("Ilosc")) {
      QString why;
      const std::optional<QVariant> mass = MassOfText(text, &why);
      if (!mass) return refuse(why);
      stored = *mass;
    } else if (!text.isEmpty()) {
      QString why;
      const std::optional<double> content = CheckedNumber(text, NumberRule::NonNegative, &why);
      if (!content) return refuse(column.header + QStringLiteral(": ") + why);
      stored = *content;
    }
    Dataset* picks = dataset();
    return kit_.run([&] {
      picks->setCurrentRow(index.row());
      picks->setValue(column.column, stored);
      picks->post();
    });
  }

 private:
  bool refuse(const QString& why) {
    kit_.dialogs->message(why);
    return false;
  }
  ScreenKit kit_;
};

}  // namespace

SelectionScreen::SelectionScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent)
    : QWidget(parent), kit_(kit), session_(session) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  fertilisers_.setAutoEdit(false);
  buildUi();
  // Another farm or year: its own purchase list.
  connect(&kit_.state, &AppState::changed, this, [this] {
    if (picks_.isOpen()) {
      listPicks();
      calculate();
    }
  });
}

SelectionScreen::~SelectionScreen() = default;

void SelectionScreen::buildUi() {
  auto* root = new QVBoxLayout(this);

  // Top: title, heading, "Pobierz dane", date and the buttons.
  auto* top = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("<b>Dobór nawozów</b>"));
  title->setStyleSheet(QStringLiteral("font-size: 12pt;"));
  top->addWidget(title);
  top->addSpacing(12);
  top->addWidget(ScreenHeading(kit_.state));
  top->addStretch();
  auto* fetch = ScreenButton(QStringLiteral("Pobierz dane"), QStringLiteral("Pobierz dane"),
                             QStringLiteral("Pobranie zapotrzebowania wg listy pól z danych wejściowych"));
  top->addWidget(fetch);
  top->addWidget(new QLabel(QStringLiteral("Data:")));
  date_ = new QLineEdit;
  date_->setAccessibleName(QStringLiteral("Data:"));
  date_->setReadOnly(true);
  date_->setFixedWidth(90);
  top->addWidget(date_);
  auto* clear = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść wszystko"),
                             QStringLiteral("Czyści zapotrzebowanie, sumy i listę zakupów"));
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  auto* fertiliserListButton = ScreenButton(QStringLiteral("Lista"), QStringLiteral("Lista nawozów"));
  auto* pickListButton = ScreenButton(QStringLiteral("Lista"), QStringLiteral("Lista zakupów"));
  for (QPushButton* b : {clear, back, wydruk, fertiliserListButton, pickListButton}) top->addWidget(b);
  root->addLayout(top);

  // The requirement and the sums, one column per nutrient.
  auto* table = new QGridLayout;
  table->addWidget(new QLabel(QStringLiteral("Zapotrzebowanie")), 1, 0);
  table->addWidget(new QLabel(QStringLiteral("[kg]")), 1, 1);
  table->addWidget(new QLabel(QStringLiteral("Suma z wybranych")), 2, 0);
  table->addWidget(new QLabel(QStringLiteral("nawozów [kg]")), 2, 1);
  for (int n = 0; n < kSelNutrientCount; ++n) {
    auto* caption = new QLabel(kNutrientCaptions[n]);
    caption->setAlignment(Qt::AlignCenter);
    table->addWidget(caption, 0, 2 + n);
    requirement_[n] = NumberEntry(QStringLiteral("Zapotrzebowanie ") + kNutrientCaptions[n]);
    sums_[n] = NumberEntry(QStringLiteral("Suma ") + kNutrientCaptions[n]);
    sums_[n]->setReadOnly(true);
    table->addWidget(requirement_[n], 1, 2 + n);
    table->addWidget(sums_[n], 2, 2 + n);
    table->setColumnStretch(2 + n, 1);
  }
  root->addLayout(table);

  // The fertiliser list with its filters, moving, the mass and "Wybierz".
  auto* fertiliserBox = new QGroupBox(QStringLiteral("Nawozy"));
  auto* fv = new QVBoxLayout(fertiliserBox);
  fertiliserGrid_ = new QTableView;
  fertiliserGrid_->setAccessibleName(QStringLiteral("Nawozy"));
  fertiliserModel_ = new DatasetModel(
      &fertilisers_, QVector<GridColumn>{{QStringLiteral("nawoz_nazwa"), QStringLiteral("Nazwa nawozu"), 300}} + ContentGridColumns(),
      this);
  BindGrid(fertiliserGrid_, fertiliserModel_);
  fv->addWidget(fertiliserGrid_);
  auto* fertiliserTools = new QHBoxLayout;
  all_ = new QRadioButton;
  all_->setAccessibleName(QStringLiteral("Wszystkie nawozy"));
  all_->setToolTip(QStringLiteral("Wszystkie nawozy"));
  all_->setChecked(true);
  sulphur_ = new QRadioButton(QStringLiteral("S"));
  sulphur_->setToolTip(QStringLiteral("Nawozy z siarką"));
  calcium_ = new QRadioButton(QStringLiteral("Ca"));
  calcium_->setToolTip(QStringLiteral("Nawozy z wapniem"));
  auto* filters = new QButtonGroup(this);
  for (QRadioButton* r : {all_, sulphur_, calcium_}) {
    filters->addButton(r);
    fertiliserTools->addWidget(r);
  }
  auto* up = ScreenButton(QStringLiteral("↑"), QStringLiteral("Poprzedni nawóz"));
  auto* down = ScreenButton(QStringLiteral("↓"), QStringLiteral("Następny nawóz"));
  fertiliserTools->addWidget(up);
  fertiliserTools->addWidget(down);
  fertiliserTools->addStretch();
  fertiliserTools->addWidget(new QLabel(QStringLiteral("Masa [kg]")));
  mass_ = NumberEntry(QStringLiteral("Masa [kg]"));
  mass_->setFixedWidth(90);
  fertiliserTools->addWidget(mass_);
  auto* clearMass = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść masę"));
  auto* wybierz = ScreenButton(QStringLiteral("Wybierz"), QStringLiteral("Wybierz"),
                               QStringLiteral("Dodaje wskazany nawóz z masą do listy zakupów"));
  fertiliserTools->addWidget(clearMass);
  fertiliserTools->addWidget(wybierz);
  fv->addLayout(fertiliserTools);
  root->addWidget(fertiliserBox, 3);

  // The purchase list.
  auto* pickBox = new QGroupBox(QStringLiteral("Zakupy"));
  auto* pv = new QVBoxLayout(pickBox);
  pickGrid_ = new QTableView;
  pickGrid_->setAccessibleName(QStringLiteral("Zakupy"));
  pickModel_ = new PickModel(&picks_,
                             QVector<GridColumn>{{QStringLiteral("lp"), QStringLiteral("Lp."), 40},
                                                 {QStringLiteral("nawoz_nazwa"), QStringLiteral("Nazwa nawozu"), 260},
                                                 {QStringLiteral("Ilosc"), QStringLiteral("Masa [kg]"), 75}} +
                                 ContentGridColumns(),
                             kit_, this);
  BindGrid(pickGrid_, pickModel_);
  pickGrid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  pv->addWidget(pickGrid_);
  auto* pickTools = new QHBoxLayout;
  auto* removeOne = ScreenButton(QStringLiteral("X"), QStringLiteral("Usuń zakup"),
                                 QStringLiteral("Usuwa wskazany nawóz z listy zakupów"));
  pickTools->addWidget(removeOne);
  pickTools->addStretch();
  pickTools->addWidget(new QLabel(QStringLiteral("Dodaj")));
  pickTools->addWidget(new QLabel(QStringLiteral("własne:")));
  auto* own = ScreenButton(QStringLiteral("+"), QStringLiteral("Dodaj własny nawóz"),
                           QStringLiteral("Dodaje własny nawóz z masą; nazwę i zawartości wpisz w tabeli zakupów"));
  pickTools->addWidget(own);
  pickTools->addSpacing(20);
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  pickTools->addWidget(oblicz);
  pv->addLayout(pickTools);
  root->addWidget(pickBox, 2);

  connect(fetch, &QPushButton::clicked, this, &SelectionScreen::fetchRequirement);
  connect(clear, &QPushButton::clicked, this, &SelectionScreen::clearAll);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
  connect(wydruk, &QPushButton::clicked, this, &SelectionScreen::print);
  connect(fertiliserListButton, &QPushButton::clicked, this, &SelectionScreen::listFertilisers);
  connect(pickListButton, &QPushButton::clicked, this, &SelectionScreen::listPicks);
  connect(filters, &QButtonGroup::buttonClicked, this, [this] { listFertilisers(); });
  connect(up, &QPushButton::clicked, this, &SelectionScreen::previousFertiliser);
  connect(down, &QPushButton::clicked, this, &SelectionScreen::nextFertiliser);
  connect(clearMass, &QPushButton::clicked, mass_, &QLineEdit::clear);
  connect(wybierz, &QPushButton::clicked, this, &SelectionScreen::pick);
  connect(removeOne, &QPushButton::clicked, this, &SelectionScreen::removePick);
  connect(own, &QPushButton::clicked, this, &SelectionScreen::addOwn);
  connect(oblicz, &QPushButton::clicked, this, &SelectionScreen::calculate);
}

QPushButton* SelectionScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

QRadioButton* SelectionScreen::filterButton(FertiliserFilter filter) const {
  return filter == FertiliserFilter::Sulphur ? sulphur_ : filter == FertiliserFilter::Calcium ? calcium_ : all_;
}

FertiliserFilter SelectionScreen::filter() const {
  return sulphur_->isChecked() ? FertiliserFilter::Sulphur
         : calcium_->isChecked() ? FertiliserFilter::Calcium
                                 : FertiliserFilter::All;
}

void SelectionScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  button(QStringLiteral("Lista nawozów"))->hide();
  button(QStringLiteral("Lista zakupów"))->hide();
  if (fertilisers_.isOpen()) return;
  listFertilisers();
  listPicks();
  calculate();
}

void SelectionScreen::listFertilisers() {
  kit_.run([this] { OpenFertiliserList(fertilisers_, filter()); });
}

void SelectionScreen::listPicks() {
  if (picks_.isEditing()) picks_.tryPost();
  kit_.run([this] { OpenPurchaseList(picks_, kit_.state.s_rok, kit_.state.s_rolnik); });
}

void SelectionScreen::previousFertiliser() {
  if (fertilisers_.isOpen() && fertilisers_.currentRow() > 0) fertilisers_.setCurrentRow(fertilisers_.currentRow() - 1);
}

void SelectionScreen::nextFertiliser() {
  if (fertilisers_.isOpen()) fertilisers_.next();
}

void SelectionScreen::fetchRequirement() {
  const Requirement r = RequirementOfFields(session_.fields());
  if (!r.ok()) {
    kit_.dialogs->message(r.message);
    return;
  }
  for (int n = 0; n < kSelNutrientCount; ++n) requirement_[n]->setText(RealToText(r.kg[n]));
}

void SelectionScreen::calculate() {
  if (picks_.isEditing()) picks_.tryPost();
  date_->setText(TodayText());
  PickSums sums;
  if (!kit_.run([&] { sums = SumPicks(kit_.state.s_rok, kit_.state.s_rolnik); })) return;
  if (!sums.message.isEmpty()) kit_.dialogs->message(sums.message);
  for (int n = 0; n < kSelNutrientCount; ++n) sums_[n]->setText(sums.kg[n] ? RealToText(*sums.kg[n]) : QString());
}

std::optional<QVariant> SelectionScreen::massOfNewPick() {
  if (kit_.state.s_rolnik.isEmpty()) {
    kit_.dialogs->message(kNoFarmMessage);
    return std::nullopt;
  }
  QString why;
  std::optional<QVariant> mass = MassOfText(mass_->text(), &why);
  if (!mass) kit_.dialogs->message(why);
  return mass;
}

void SelectionScreen::pick() {
  if (!fertilisers_.isOpen() || fertilisers_.currentRow() < 0) return;
  const std::optional<QVariant> mass = massOfNewPick();
  if (!mass) return;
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
  pickGrid_->setFocus();
  pickGrid_->setCurrentIndex(name);
  pickGrid_->edit(name);
}

void SelectionScreen::removePick() {
  if (!picks_.isOpen() || picks_.currentRow() < 0) return;
  kit_.run([this] { picks_.remove(); });
  calculate();
}

void SelectionScreen::clearAll() {
  if (picks_.isOpen() && !picks_.isEmpty() &&
      kit_.dialogs->question(QStringLiteral("Usunąć wszystkie nawozy z listy zakupów (%1)?").arg(picks_.rowCount())) !=
          DialogService::Reply::Yes)
    return;
  for (QLineEdit* e : requirement_) e->clear();
  for (QLineEdit* e : sums_) e->clear();
  kit_.run([this] { RemoveAllPicks(picks_); });
}

Report& SelectionScreen::report() {
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      for (int n = 0; n < kSelNutrientCount; ++n) {
        const QString& suffix = SelectionNutrientNames()[n];
        if (name == QStringLiteral("x_zapotrzebowanie_") + suffix) value = requirement_[n]->text();
        else if (name == QStringLiteral("x_suma_") + suffix) value = sums_[n]->text();
        else continue;
        return true;
      }
      return false;
    }));
  }
  return *report_;
}

void SelectionScreen::print() {
  if (!picks_.isOpen()) listPicks();
  calculate();
  kit_.run([this] {
    Report& r = report();
    r.addDataset(QStringLiteral("frxDBDataset1"), PurchaseReportRows(picks_));
    r.load(QStringLiteral("Dobor_nawozow.fr3"));
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

}  // namespace ravelta
