/*
 * Window of the micronutrient calculator. It reads the typed inputs into MicroInputs, asks
 * NeededFeatures which soil-feature inputs to enable, runs CalculateMicronutrients, and shows the
 * result by reopening results_ over the work table vesk_naw_mikro_zalec2. The grid model and the
 * printout both read results_, so print recalculates first and prints only while results_ is open.
 * Clearing empties the inputs and the work table, and closes results_.
 */
#include "calculators/micro_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "reports/report.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "store/numbers.h"
#include "store/pick_lists.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"
#include "ui_micro_screen.h"

namespace ravelta {

MicroScreen::MicroScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit), ui_(std::make_unique<Ui::MicroScreenForm>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  results_.setAutoEdit(false);
  results_.setSql(QStringLiteral("select * from vesk_naw_mikro_zalec2\nORDER BY Id"));
  // The order matches kMicroElements (B, Cu, Fe, Mn, Zn); inputs() relies on it to fill
  // MicroInputs::contents by index.
  contents_ = {ui_->content0, ui_->content1, ui_->content2, ui_->content3, ui_->content4};
  methods_ = new QButtonGroup(this);
  methods_->addButton(ui_->mehlich);
  methods_->addButton(ui_->hcl);
  ui_->category->addItems(MicroSoilCategories());
  // No category is selected at start, and below no crop either. inputs() reads crop index -1 as no
  // crop.
  ui_->category->setCurrentIndex(-1);

  model_ = new DatasetModel(&results_,
                            {{QStringLiteral("gatunek_rosliny"), QStringLiteral("Gat. rośliny"), 110},
                             {QStringLiteral("mikroelement"), QStringLiteral("Mikroel."), 60},
                             {QStringLiteral("nawozenie"), QStringLiteral("Nawożenie"), 80},
                             {QStringLiteral("sposob_nawozenia"), QStringLiteral("Spos. nawoż."), 110},
                             {QStringLiteral("zalecenia"), QStringLiteral("Zalecenia"), 420}},
                            this);
  BindGrid(ui_->grid, model_);
  // Recommendations are long: they wrap and each row takes the height it needs.
  connect(model_, &QAbstractItemModel::modelReset, ui_->grid, [this] { ui_->grid->resizeRowsToContents(); });

  connect(ui_->oblicz, &QPushButton::clicked, this, &MicroScreen::calculate);
  connect(ui_->wydruk, &QPushButton::clicked, this, &MicroScreen::print);
  connect(ui_->clear, &QPushButton::clicked, this, &MicroScreen::clearAll);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->akceptuj, &QPushButton::clicked, this, &MicroScreen::accept);
  // Choosing a method shows at once which features it needs.
  connect(methods_, &QButtonGroup::buttonClicked, this, [this] { accept(); });

  FillFromPickList(ui_->crop, kit_.pickLists, [](const PickLists& l) { return l.micronutrientCrops; });
  ui_->crop->setCurrentIndex(-1);
  // Every feature input starts disabled until Akceptuj or a method choice enables the ones needed.
  setFeaturesEnabled({});
}

MicroScreen::~MicroScreen() = default;

void MicroScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ui_->oblicz->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

QComboBox* MicroScreen::cropList() const { return ui_->crop; }
QComboBox* MicroScreen::categoryList() const { return ui_->category; }
QCheckBox* MicroScreen::molybdenumCheck() const { return ui_->molybdenum; }
QTableView* MicroScreen::grid() const { return ui_->grid; }

QRadioButton* MicroScreen::methodButton(const QString& method) const {
  return method == kMehlich3 ? ui_->mehlich : method == kHcl1M ? ui_->hcl : nullptr;
}

// Every line edit of the window is searched and the first one whose accessible name matches is
// returned; nullptr when none matches.
QLineEdit* MicroScreen::featureEntry(const QString& accessibleName) const {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

MicroInputs MicroScreen::inputs() const {
  MicroInputs in;
  // With no selection the crop is empty rather than whatever text the combo box holds, so
  // kNoCropMessage follows.
  in.crop = ui_->crop->currentIndex() < 0 ? QString() : ui_->crop->currentText();
  in.method = ui_->mehlich->isChecked() ? kMehlich3 : ui_->hcl->isChecked() ? kHcl1M : QString();
  for (int i = 0; i < 5; ++i) in.contents[i] = contents_[i]->text();
  in.molybdenum = ui_->molybdenum->isChecked();
  // The category is read as shown, including the blank entry. The calculation uses only its first
  // character.
  in.category = ui_->category->currentText();
  in.ph = ui_->ph->text();
  in.phosphorus = ui_->phosphorus->text();
  in.corg = ui_->corg->text();
  return in;
}

void MicroScreen::setFeaturesEnabled(const MicroFeatures& f) {
  ui_->category->setEnabled(f.category);
  ui_->ph->setEnabled(f.ph);
  ui_->phosphorus->setEnabled(f.phosphorus);
  ui_->corg->setEnabled(f.corg);
}

void MicroScreen::accept() {
  // The features are disabled first, so a failed query or a missing crop leaves them all disabled.
  setFeaturesEnabled({});
  MicroFeatures f;
  if (!kit_.run([&] { f = NeededFeatures(inputs()); })) return;
  if (!f.message.isEmpty()) {
    kit_.dialogs->message(f.message);
    return;
  }
  setFeaturesEnabled(f);
}

void MicroScreen::calculate() {
  const MicroInputs in = inputs();
  // This is checked before accept(), so a missing crop gives one message, not two. The date and
  // the grid are also left untouched.
  if (in.crop.isEmpty() || in.method.isEmpty()) {
    kit_.dialogs->message(in.crop.isEmpty() ? kNoCropMessage : kNoMethodMessage);
    return;
  }
  accept();
  ui_->date->setText(TodayText());
  MicroResult result;
  // The list is reopened even after a stop, because the rows written before the stop are committed
  // and should be shown.
  kit_.run([&] { result = CalculateMicronutrients(in); });
  kit_.run([this] { results_.open(); });
  ui_->grid->resizeRowsToContents();
  // The stop names the element and the field that is wrong.
  if (!result.message.isEmpty()) kit_.dialogs->message(result.fullMessage());
}

void MicroScreen::clearAll() {
  ui_->crop->setCurrentIndex(-1);
  for (QLineEdit* e : contents_) e->clear();
  ui_->molybdenum->setChecked(false);
  // An exclusive group keeps one button checked; both are cleared outside it.
  methods_->setExclusive(false);
  ui_->mehlich->setChecked(false);
  ui_->hcl->setChecked(false);
  methods_->setExclusive(true);
  ui_->category->setCurrentIndex(-1);
  for (QLineEdit* e : {ui_->ph, ui_->phosphorus, ui_->corg, ui_->nrDzialki, ui_->nrPola, ui_->date}) e->clear();
  setFeaturesEnabled({});
  // The work table is emptied too. Closing results_ afterwards blanks the grid, and print's isOpen
  // test then fails until the next calculation.
  kit_.run([this] { ClearMicronutrients(); });
  results_.close();
}

Report& MicroScreen::report() {
  // The report is built once, on first use. Its variable callback reads the inputs and the plot
  // and field numbers each time a variable is asked for, so later edits reach the printout.
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->addDataset(QStringLiteral("frxDBDataset1"), &results_);
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      const QHash<QString, QString> vars = MicroReportVariables(ui_->nrDzialki->text(), ui_->nrPola->text(), inputs());
      if (!vars.contains(name)) return false;
      value = vars.value(name);
      return true;
    }));
  }
  return *report_;
}

void MicroScreen::print() {
  // Printing always recalculates, so the printout matches the inputs shown.
  calculate();
  if (!results_.isOpen()) return;  // nothing was calculated: no crop or no method
  kit_.run([this] {
    Report& r = report();
    r.load(QStringLiteral("Nawozenie_mikroelementami.fr3"));
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

}  // namespace ravelta
