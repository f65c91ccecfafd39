/*
 * Runs the liming-dose screen: CalculateLime turns the on-screen inputs into eight doses, which
 * are shown and, together with the inputs, published to the shared LimingSession after every
 * calculation or clearing. Printing recalculates first, takes the report variables from the
 * session, with or without the costs the cost screen published, and fills a report that is created
 * once and kept. The cost screen's "Wydruk" reaches here through the session's
 * printWithCostsRequested signal.
 */
#include "calculators/lime_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "calculators/liming_session.h"
#include "reports/report.h"
#include "store/numbers.h"
#include "store/pick_lists.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"
#include "ui_lime_screen.h"

namespace ravelta {

LimeScreen::LimeScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent)
    : QWidget(parent), kit_(kit), liming_(liming), ui_(std::make_unique<Ui::LimeScreenForm>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  // Lists the user can only choose from; they start (and "X" leaves them) with nothing chosen.
  ui_->category->addItems(LimeSoilCategories());
  ui_->arablePh->addItems(LimeArablePh());
  ui_->carbon->addItems(LimeCarbonClasses());
  FillFromPickList(ui_->grassPh, kit_.pickLists, [](const PickLists& l) { return l.limingPh; });
  // Index -1 is set before the connections below, so starting empty does not call clearArableCao.
  for (QComboBox* c : {ui_->category, ui_->arablePh, ui_->grassPh, ui_->carbon}) c->setCurrentIndex(-1);

  // Another category or pH makes the arable dose shown stale.
  connect(ui_->category, &QComboBox::currentIndexChanged, this, &LimeScreen::clearArableCao);
  // Only the category and the arable pH clear the doses; a change of grassland pH or carbon class
  // leaves them shown.
  connect(ui_->arablePh, &QComboBox::currentIndexChanged, this, &LimeScreen::clearArableCao);
  connect(ui_->oblicz, &QPushButton::clicked, this, &LimeScreen::calculate);
  connect(ui_->wydruk, &QPushButton::clicked, this, &LimeScreen::print);
  connect(ui_->koszty, &QPushButton::clicked, this, &LimeScreen::openCosts);
  connect(ui_->clear, &QPushButton::clicked, this, &LimeScreen::clearAll);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  // "Wydruk" of the cost screen prints here, with the costs.
  connect(&liming_, &LimingSession::printWithCostsRequested, this, [this] {
    // The check stays on afterwards, so a later "Wydruk" here also prints with costs.
    ui_->costs->setChecked(true);
    print();
  });
}

LimeScreen::~LimeScreen() = default;

QCheckBox* LimeScreen::costsCheck() const { return ui_->costs; }

void LimeScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ui_->oblicz->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Publishes what the fields show, computed or cleared, with the inputs beside them.
void LimeScreen::publish() { liming_.setShown(inputs(), shown()); }

// Grassland doses stay, and nothing is published here, so the session keeps the liming last
// computed.
void LimeScreen::clearArableCao() {
  // The fertiliser doses come from the CaO dose: they go with it.
  // The session keeps the liming last computed, whose inputs it holds with it.
  for (QLineEdit* e : {ui_->dawkaCao, ui_->dawkaCao1, ui_->dawkaCao2, ui_->dawkaNawozu, ui_->dawkaNawozuPole}) e->clear();
}

LimeInputs LimeScreen::inputs() const {
  return {ui_->nrDzialki->text(),       ui_->nrPola->text(),          ui_->area->text(),
          ui_->content->text(),         ui_->category->currentText(), ui_->arablePh->currentText(),
          ui_->grassPh->currentText(),  ui_->carbon->currentText()};
}

LimeResult LimeScreen::shown() const {
  return {ui_->dawkaCao->text(),       ui_->dawkaCao1->text(),      ui_->dawkaCao2->text(),
          ui_->dawkaNawozu->text(),    ui_->dawkaNawozuPole->text(), ui_->dawkaWapnaTuz->text(),
          ui_->dawkaNawozuTuz->text(), ui_->dawkaNawozuPoleTuz->text()};
}

void LimeScreen::showResult(const LimeResult& r) {
  ui_->dawkaCao->setText(r.x_dawka_cao);
  ui_->dawkaCao1->setText(r.x_dawka_cao1);
  ui_->dawkaCao2->setText(r.x_dawka_cao2);
  ui_->dawkaNawozu->setText(r.x_dawka_nawozu);
  ui_->dawkaNawozuPole->setText(r.x_dawka_nawozu_pole);
  ui_->dawkaWapnaTuz->setText(r.x_dawka_wapna_tuz);
  ui_->dawkaNawozuTuz->setText(r.x_dawka_nawozu_tuz);
  ui_->dawkaNawozuPoleTuz->setText(r.x_dawka_nawozu_pole_tuz);
}

void LimeScreen::calculate() {
  // Results are emptied first, so only what this run produces is shown.
  showResult({});
  ui_->date->setText(TodayText());
  QString message;
  kit_.run([&] { showResult(CalculateLime(inputs(), &message)); });
  // Published even when a message follows, so the session matches the screen.
  publish();
  if (!message.isEmpty()) kit_.dialogs->message(message);
}

Report& LimeScreen::report() {
  // Created on the first print and kept; the callback reads printed_ at each lookup, so every
  // print sees its own variables, and a name not in printed_ returns false.
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      if (!printed_.contains(name)) return false;
      value = printed_.value(name);
      return true;
    }));
  }
  return *report_;
}

void LimeScreen::print() {
  // Recalculating first makes the page, and the variables taken next, match a fresh computation.
  calculate();
  // The costs are those of the liming on the page, never of an older one.
  printed_ = ui_->costs->isChecked() ? liming_.reportVariablesWithCosts() : liming_.reportVariables();
  kit_.run([this] {
    Report& r = report();
    // The template follows the same check box that chose the variables.
    r.load(ui_->costs->isChecked() ? kLimeCostTemplate : kLimeTemplate);
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

void LimeScreen::openCosts() { kit_.navigator.show(ScreenId::LimeCost); }

void LimeScreen::clearAll() {
  // Every line edit is cleared, the date and the results included; resetting the lists fires
  // clearArableCao again, and then the emptied screen is published.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
  for (QComboBox* c : {ui_->category, ui_->arablePh, ui_->grassPh, ui_->carbon}) c->setCurrentIndex(-1);
  publish();
}

}  // namespace ravelta
