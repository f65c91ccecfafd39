#include "calculators/lime_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/numbers.h"
#include "calculators/liming_session.h"
#include "reports/report.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

QLineEdit* Result(const QString& accessibleName) {
  QLineEdit* e = NumberEntry(accessibleName);
  e->setReadOnly(true);
  return e;
}

// A list the user can only choose from; it starts (and "X" leaves it) with nothing chosen.
QComboBox* ChoiceList(const QString& accessibleName, const QStringList& entries) {
  auto* c = new QComboBox;
  c->setAccessibleName(accessibleName);
  c->addItems(entries);
  c->setCurrentIndex(-1);
  c->setMaxVisibleItems(16);
  return c;
}

void AddRow(QGridLayout* grid, const QString& caption, QWidget* widget, const QString& unit = QString()) {
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(caption), row, 0);
  grid->addWidget(widget, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
}

}  // namespace

LimeScreen::LimeScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent)
    : QWidget(parent), kit_(kit), liming_(liming) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  buildUi();
  FillFromPickList(grassPh_, kit_.pickLists, [](const PickLists& l) { return l.limingPh; });
  // Every change of what is shown reaches the session, which the cost screen reads.
  for (QLineEdit* e : findChildren<QLineEdit*>()) connect(e, &QLineEdit::textChanged, this, &LimeScreen::publish);
  for (QComboBox* c : {category_, arablePh_, grassPh_, carbon_})
    connect(c, &QComboBox::currentTextChanged, this, &LimeScreen::publish);
  publish();
  // "Wydruk" of the cost screen prints here, with the costs.
  connect(&liming_, &LimingSession::printWithCostsRequested, this, [this] {
    costs_->setChecked(true);
    print();
  });
}

void LimeScreen::publish() { liming_.setShown(inputs(), shown()); }

LimeScreen::~LimeScreen() = default;

void LimeScreen::buildUi() {
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Wapnowanie</b>")));
  top->addStretch();
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(back);
  root->addLayout(top);

  // The field and the fertiliser.
  auto* fg = new QGridLayout;
  nrDzialki_ = new QLineEdit;
  nrDzialki_->setAccessibleName(QStringLiteral("Nr działki"));
  nrPola_ = new QLineEdit;
  nrPola_->setAccessibleName(QStringLiteral("Nr pola"));
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(nrDzialki_);
  numbers->addWidget(new QLabel(QStringLiteral("/")));
  numbers->addWidget(nrPola_);
  fg->addWidget(new QLabel(QStringLiteral("Nr działki / pola")), 0, 0);
  fg->addLayout(numbers, 0, 1);
  area_ = NumberEntry(QStringLiteral("Powierzchnia pola (ha)"));
  AddRow(fg, QStringLiteral("Powierzchnia pola (ha)"), area_);
  content_ = NumberEntry(QStringLiteral("Zawartość CaO w nawozie (%)"));
  content_->setToolTip(QStringLiteral("Do pełnych obliczeń wprowadź"));
  AddRow(fg, QStringLiteral("Zawartość CaO w nawozie (%)"), content_);
  date_ = new QLineEdit;
  date_->setAccessibleName(QStringLiteral("Data"));
  costs_ = new QCheckBox(QStringLiteral("koszty wap."));
  costs_->setToolTip(QStringLiteral("Wydruk z kosztami wapnowania"));
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(date_);
  dateRow->addWidget(costs_);
  fg->addWidget(new QLabel(QStringLiteral("Data")), fg->rowCount(), 0);
  fg->addLayout(dateRow, fg->rowCount() - 1, 1);
  root->addLayout(fg);

  // Arable land.
  auto* goBox = new QGroupBox(QStringLiteral("GO - grunty orne "));
  auto* go = new QGridLayout(goBox);
  category_ = ChoiceList(QStringLiteral("Kategoria agronomiczna gleby"), LimeSoilCategories());
  arablePh_ = ChoiceList(QStringLiteral("GO: Odczyn gleby (pHKCl)"), LimeArablePh());
  dawkaCao_ = Result(QStringLiteral("Zalecana dawka CaO (t/ha)"));
  dawkaCao1_ = Result(QStringLiteral("- dawka I"));
  dawkaCao2_ = Result(QStringLiteral("- dawka II"));
  dawkaNawozu_ = Result(QStringLiteral("GO: Dawka nawozu (t/ha)"));
  dawkaNawozuPole_ = Result(QStringLiteral("GO: Dawka nawozu (t/pole)"));
  AddRow(go, QStringLiteral("Kategoria agronomiczna gleby"), category_);
  AddRow(go, QStringLiteral("Odczyn gleby (pHKCl)"), arablePh_);
  AddRow(go, QStringLiteral("Zalecana dawka CaO (t/ha) "), dawkaCao_);
  AddRow(go, QStringLiteral("- dawka I"), dawkaCao1_);
  AddRow(go, QStringLiteral("- dawka II"), dawkaCao2_);
  AddRow(go, QStringLiteral("Dawka nawozu (t/ha)"), dawkaNawozu_);
  AddRow(go, QStringLiteral("Dawka nawozu (t/pole)"), dawkaNawozuPole_);
  root->addWidget(goBox);

  // Permanent grassland.
  auto* tuzBox = new QGroupBox(QStringLiteral("TUZ - trwałe użytki zielone "));
  auto* tuz = new QGridLayout(tuzBox);
  grassPh_ = ChoiceList(QStringLiteral("TUZ: Odczyn gleby (pHKCl)"), {});
  carbon_ = ChoiceList(QStringLiteral("Zawartość C w glebie (%)"), LimeCarbonClasses());
  dawkaWapnaTuz_ = Result(QStringLiteral("Zalecana dawka wapna t CaO/ha"));
  dawkaNawozuTuz_ = Result(QStringLiteral("TUZ: Dawka nawozu (t/ha)"));
  dawkaNawozuPoleTuz_ = Result(QStringLiteral("TUZ: Dawka nawozu (t/pole)"));
  AddRow(tuz, QStringLiteral("Odczyn gleby (pHKCl)"), grassPh_);
  AddRow(tuz, QStringLiteral("Zawartość C w glebie (%)"), carbon_);
  AddRow(tuz, QStringLiteral("Zalecana dawka wapna t CaO/ha"), dawkaWapnaTuz_);
  AddRow(tuz, QStringLiteral("Dawka nawozu (t/ha)"), dawkaNawozuTuz_);
  AddRow(tuz, QStringLiteral("Dawka nawozu (t/pole)"), dawkaNawozuPoleTuz_);
  root->addWidget(tuzBox);

  auto* buttons = new QHBoxLayout;
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  auto* koszty = ScreenButton(QStringLiteral("Koszty wapnowania"), QStringLiteral("Koszty wapnowania"));
  auto* clear = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść"), QStringLiteral("Czyści wszystkie pola"));
  buttons->addWidget(oblicz);
  buttons->addWidget(wydruk);
  buttons->addWidget(koszty);
  buttons->addStretch();
  buttons->addWidget(clear);
  root->addLayout(buttons);
  root->addStretch();

  // Another category or pH makes the arable dose shown stale.
  connect(category_, &QComboBox::currentIndexChanged, this, &LimeScreen::clearArableCao);
  connect(arablePh_, &QComboBox::currentIndexChanged, this, &LimeScreen::clearArableCao);
  connect(oblicz, &QPushButton::clicked, this, &LimeScreen::calculate);
  connect(wydruk, &QPushButton::clicked, this, &LimeScreen::print);
  connect(koszty, &QPushButton::clicked, this, &LimeScreen::openCosts);
  connect(clear, &QPushButton::clicked, this, &LimeScreen::clearAll);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
}

void LimeScreen::clearArableCao() {
  for (QLineEdit* e : {dawkaCao_, dawkaCao1_, dawkaCao2_}) e->clear();
}

LimeInputs LimeScreen::inputs() const {
  return {nrDzialki_->text(),        nrPola_->text(),           area_->text(),
          content_->text(),          category_->currentText(),  arablePh_->currentText(),
          grassPh_->currentText(),   carbon_->currentText()};
}

LimeResult LimeScreen::shown() const {
  return {dawkaCao_->text(),    dawkaCao1_->text(),      dawkaCao2_->text(),
          dawkaNawozu_->text(), dawkaNawozuPole_->text(), dawkaWapnaTuz_->text(),
          dawkaNawozuTuz_->text(), dawkaNawozuPoleTuz_->text()};
}

void LimeScreen::calculate() {
  const QList<QLineEdit*> results{dawkaCao_,    dawkaCao1_,      dawkaCao2_,     dawkaNawozu_,
                                  dawkaNawozuPole_, dawkaWapnaTuz_, dawkaNawozuTuz_, dawkaNawozuPoleTuz_};
  for (QLineEdit* e : results) e->clear();
  date_->setText(TodayText());
  kit_.run([&] {
    const LimeResult r = CalculateLime(inputs());
    const QStringList texts{r.x_dawka_cao,    r.x_dawka_cao1,      r.x_dawka_cao2,       r.x_dawka_nawozu,
                            r.x_dawka_nawozu_pole, r.x_dawka_wapna_tuz, r.x_dawka_nawozu_tuz, r.x_dawka_nawozu_pole_tuz};
    for (int i = 0; i < results.size(); ++i) results[i]->setText(texts[i]);
  });
}

Report& LimeScreen::report() {
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      const QHash<QString, QString> vars = liming_.reportVariables();
      if (!vars.contains(name)) return false;
      value = vars.value(name);
      return true;
    }));
  }
  return *report_;
}

void LimeScreen::print() {
  calculate();
  publish();
  kit_.run([this] {
    Report& r = report();
    r.load(costs_->isChecked() ? kLimeCostTemplate : kLimeTemplate);
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

void LimeScreen::openCosts() { kit_.navigator.show(ScreenId::LimeCost); }

void LimeScreen::clearAll() {
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
  for (QComboBox* c : {category_, arablePh_, grassPh_, carbon_}) c->setCurrentIndex(-1);
}

}  // namespace ravelta
