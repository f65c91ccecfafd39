/*
 * Runs the horticultural recommendation screen, where the chosen group decides which inputs are
 * open. The five radio buttons carry ids that index HortiGroups(). chooseGroup stores the group,
 * empties and enables or disables inputs, sets the unit labels and fills the crop list. calculate
 * feeds inputs() to CalculateHorti and writes doses, then units, depending on how it stopped.
 * print calculates first and then previews a report that is created once. Its variable callback
 * rebuilds printout() from the widgets on every lookup. labels_ ties each input to its caption and
 * unit labels, so enabling or disabling recolours them together.
 */
#include "calculators/horti_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "reports/report.h"
#include "store/numbers.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"
#include "ui_horti_screen.h"

namespace ravelta {
namespace {

// Disabled captions are drawn in this grey; setInputEnabled turns them back to black when the
// input is enabled again.
const QColor kDisabledLabel(192, 192, 192);

// A combo box is set back to its first entry and its edit text blanked, so typed text in an
// editable combo goes too; requirements and soil start with an empty entry for this; other widget
// types are left as they are.
void Empty(QWidget* input) {
  if (auto* e = qobject_cast<QLineEdit*>(input)) e->clear();
  if (auto* c = qobject_cast<QComboBox*>(input)) {
    c->setCurrentIndex(0);
    c->setEditText(QString());
  }
}

}  // namespace

HortiScreen::HortiScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit), ui_(std::make_unique<Ui::HortiScreenForm>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  // These four arrays are indexed by nutrient, kHortiN through kHortiMg, the same indices
  // CalculateHorti's doses and units use.
  contents_ = {ui_->content0, ui_->content1, ui_->content2, ui_->content3};
  contentUnits_ = {ui_->contentUnit0, ui_->contentUnit1, ui_->contentUnit2, ui_->contentUnit3};
  doses_ = {ui_->dose0, ui_->dose1, ui_->dose2, ui_->dose3};
  doseUnits_ = {ui_->doseUnit0, ui_->doseUnit1, ui_->doseUnit2, ui_->doseUnit3};
  // The first label of each list is what caption() returns; the others, the units, are only greyed
  // along with it.
  labels_[ui_->crop] = {ui_->cropLabel};
  labels_[ui_->requirements] = {ui_->requirementsLabel};
  labels_[ui_->soil] = {ui_->soilLabel};
  labels_[ui_->som] = {ui_->somLabel, ui_->somUnit};
  const QList<QLabel*> contentLabels{ui_->contentLabel0, ui_->contentLabel1, ui_->contentLabel2, ui_->contentLabel3};
  for (int n = kHortiN; n <= kHortiMg; ++n) labels_[contents_[n]] = {contentLabels[n], contentUnits_[n]};

  // The leading empty entry is what Empty selects with index 0, so a cleared choice shows nothing.
  ui_->requirements->addItem(QString());
  ui_->requirements->addItems(HortiRequirements());
  ui_->soil->addItem(QString());
  ui_->soil->addItems(HortiSoilCategories());
  // The group choices, in the order of HortiGroups().
  groups_ = new QButtonGroup(this);
  const QList<QRadioButton*> choices{ui_->group0, ui_->group1, ui_->group2, ui_->group3, ui_->group4};
  // The button id is the position in HortiGroups(), which the idClicked handler indexes directly,
  // so the buttons must stay in that order.
  for (int i = 0; i < choices.size(); ++i) groups_->addButton(choices[i], i);

  connect(groups_, &QButtonGroup::idClicked, this, [this](int id) { chooseGroup(&HortiGroups()[id]); });
  connect(ui_->clear, &QPushButton::clicked, this, &HortiScreen::clearInputs);
  connect(ui_->clearAllButton, &QPushButton::clicked, this, &HortiScreen::clearAll);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->oblicz, &QPushButton::clicked, this, &HortiScreen::calculate);
  connect(ui_->wydruk, &QPushButton::clicked, this, &HortiScreen::print);

  // Nothing to choose a crop from, nor a soil test to type, until a group is chosen.
  for (QWidget* input : std::initializer_list<QWidget*>{ui_->crop, ui_->requirements, ui_->soil, ui_->som, contents_[kHortiN]})
    setInputEnabled(input, false);
  showToday();
}

HortiScreen::~HortiScreen() = default;

// Return and Enter click "Oblicz", so the key runs exactly what the button runs.
void HortiScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ui_->oblicz->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Matches the button text exactly and returns nullptr when no choice carries the caption.
QRadioButton* HortiScreen::groupChoice(const QString& caption) const {
  for (QAbstractButton* b : groups_->buttons())
    if (b->text() == caption) return qobject_cast<QRadioButton*>(b);
  return nullptr;
}

QLabel* HortiScreen::caption(const QWidget* input) const {
  const QList<QLabel*> labels = labels_.value(input);
  return labels.isEmpty() ? nullptr : labels.first();
}

// Disabling also empties the input, so a value typed under an earlier group cannot reach the next
// calculation; enabling keeps what is there.
void HortiScreen::setInputEnabled(QWidget* input, bool on) {
  if (!on) Empty(input);
  input->setEnabled(on);
  for (QLabel* label : labels_.value(input)) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : kDisabledLabel);
    label->setPalette(p);
  }
}

void HortiScreen::showToday() { ui_->date->setText(TodayText()); }

// The date is refreshed on every show, so a screen reopened on a later day shows that day.
void HortiScreen::showEvent(QShowEvent* event) {
  showToday();
  QWidget::showEvent(event);
}

// The radio is checked here only when it is not already checked, so a call from code matches a
// click; a content unit left empty by the group keeps the previous label, while dose units are
// always replaced.
void HortiScreen::chooseGroup(const HortiGroup* group) {
  group_ = group;
  if (QAbstractButton* b = groupChoice(group->caption); b && !b->isChecked()) b->setChecked(true);
  clearInputs();
  setInputEnabled(ui_->crop, true);
  setInputEnabled(ui_->soil, group->soilCategory);
  setInputEnabled(ui_->som, group->som);
  setInputEnabled(contents_[kHortiN], group->nitrogenContent);
  setInputEnabled(ui_->requirements, group->requirements);
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    if (!group->contentUnits[n].isEmpty()) contentUnits_[n]->setText(group->contentUnits[n]);
    doseUnits_[n]->setText(group->doseUnits[n]);
  }
  kit_.run([&] {
    ui_->crop->clear();
    ui_->crop->addItems(HortiCrops(*group));
    ui_->crop->setCurrentIndex(0);
  });
}

// Dose units, the chosen group and the plot and field numbers are kept.
void HortiScreen::clearInputs() {
  for (QWidget* input : std::initializer_list<QWidget*>{ui_->crop, ui_->requirements, ui_->soil, ui_->som}) Empty(input);
  for (QLineEdit* e : contents_) e->clear();
  for (QLineEdit* e : doses_) e->clear();
}

void HortiScreen::clearAll() {
  clearInputs();
  ui_->plot->clear();
  ui_->field->clear();
}

// currentText() is read, so text typed into an editable combo counts as much as a picked entry.
HortiInputs HortiScreen::inputs() const {
  return {.group = group_,
          .crop = ui_->crop->currentText(),
          .requirements = ui_->requirements->currentText(),
          .soilCategory = ui_->soil->currentText(),
          .som = ui_->som->text(),
          .contents = {contents_[0]->text(), contents_[1]->text(), contents_[2]->text(), contents_[3]->text()}};
}

// If kit_.run reports failure, nothing on screen changes; a Check stop only shows its message; a
// Number stop writes the doses but keeps the old dose units.
void HortiScreen::calculate() {
  HortiOutcome out;
  if (!kit_.run([&] { out = CalculateHorti(inputs()); })) return;
  if (out.stop == HortiOutcome::Stop::Check) {
    kit_.dialogs->message(out.message);  // what was shown stays
    return;
  }
  for (int n = kHortiN; n <= kHortiMg; ++n) doses_[n]->setText(out.doses[n]);
  showToday();
  if (out.stop == HortiOutcome::Stop::Number) {
    kit_.dialogs->message(out.message);
    return;
  }
  for (int n = kHortiN; n <= kHortiMg; ++n) doseUnits_[n]->setText(out.units[n]);
}

// A snapshot of what the widgets show now, nothing recalculated.
HortiPrintout HortiScreen::printout() const {
  HortiPrintout p;
  p.nrDzialki = ui_->plot->text();
  p.nrPola = ui_->field->text();
  p.in = inputs();
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    p.doses[n] = doses_[n]->text();
    p.doseUnits[n] = doseUnits_[n]->text();
  }
  return p;
}

// The callback answers only names HortiReportVariables knows and returns false for the rest.
Report& HortiScreen::report() {
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      const QHash<QString, QString> vars = HortiReportVariables(printout());
      if (!vars.contains(name)) return false;
      value = vars.value(name);
      return true;
    }));
  }
  return *report_;
}

// The template is loaded again on every print.
void HortiScreen::print() {
  calculate();  // a check that stops it still leaves the printout to preview
  kit_.run([this] {
    Report& r = report();
    r.load(QStringLiteral("Zalecenia_ogrod.fr3"));
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

}  // namespace ravelta
