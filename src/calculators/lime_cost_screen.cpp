#include "calculators/lime_cost_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "calculators/lime.h"
#include "calculators/liming_session.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

QLineEdit* Entry(const QString& accessibleName, const QString& text = QString()) {
  QLineEdit* e = NumberEntry(accessibleName);
  e->setText(text);
  return e;
}

QLineEdit* Result(const QString& accessibleName, const QString& text = QString()) {
  QLineEdit* e = Entry(accessibleName, text);
  e->setReadOnly(true);
  return e;
}

// Two choices side by side in a frame titled by the question; `first` starts chosen unless
// `secondChosen`.
QGroupBox* Choice(const QString& question, QRadioButton* first, QRadioButton* second, bool secondChosen) {
  auto* box = new QGroupBox(question);
  auto* l = new QHBoxLayout(box);
  l->addWidget(first);
  l->addWidget(second);
  l->addStretch();
  (secondChosen ? second : first)->setChecked(true);
  return box;
}

void Row(QGridLayout* grid, const QString& caption, QWidget* widget, const QString& unit = QString()) {
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(caption), row, 0);
  grid->addWidget(widget, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
}

// Shows an entry of a list (added when the list lacks it), without the effects of a choice.
void ShowEntry(QComboBox* combo, const QString& text) {
  const QSignalBlocker block(combo);
  if (combo->isEditable()) {
    combo->setEditText(text);
    return;
  }
  int i = combo->findText(text);
  if (i < 0) {
    combo->addItem(text);
    i = combo->count() - 1;
  }
  combo->setCurrentIndex(i);
}

}  // namespace

LimeCostScreen::LimeCostScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent)
    : QWidget(parent), kit_(kit), liming_(liming) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  buildUi();
  // The liming printout prints the costs as shown here.
  for (QLineEdit* e : std::as_const(koszt_))
    connect(e, &QLineEdit::textChanged, this, [this] { liming_.setCosts(costs()); });
  liming_.setCosts(costs());
}

void LimeCostScreen::buildUi() {
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Kalkulator kosztów<br>wapnowania</b>")));
  top->addStretch();
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(back);
  root->addLayout(top);

  for (int i = 0; i < 8; ++i) koszt_ << Result(QStringLiteral("x_koszt%1").arg(i + 1), kLimeCostNotComputed);
  koszt_[2]->setAccessibleName(QStringLiteral("Roczny koszt nawozu wapniowego"));
  koszt_[4]->setAccessibleName(QStringLiteral("Roczny koszt zabiegu wapnowania"));
  koszt_[6]->setAccessibleName(QStringLiteral("Roczny koszt wapnowania wyrażony w tonach plonu głównego"));
  // Results 1, 2, 4, 6 and 8 are for the printout only.
  for (int i : {0, 1, 3, 5, 7}) {
    koszt_[i]->setParent(this);
    koszt_[i]->hide();
  }

  // I. The fertiliser.
  auto* oneBox = new QGroupBox(QStringLiteral("I. Obliczenie wartości zastosowanego nawozu wapniowego na 1 ha"));
  auto* one = new QGridLayout(oneBox);
  dawka_ = Entry(QStringLiteral("Zalecana dawka tlenku wapnia (CaO)"));
  auto* pobierz = ScreenButton(QStringLiteral("Pobierz"), QStringLiteral("Pobierz"),
                               QStringLiteral("Pobiera dawkę CaO i zawartość CaO z ekranu Wapnowanie"));
  auto* doseRow = new QHBoxLayout;
  doseRow->addWidget(dawka_);
  doseRow->addWidget(new QLabel(QStringLiteral("t CaO/ha")));
  doseRow->addWidget(pobierz);
  doseRow->addStretch();
  one->addWidget(new QLabel(QStringLiteral("Zalecana przez Ravelta dawka tlenku wapnia (CaO)")), 0, 0);
  one->addLayout(doseRow, 0, 1, 1, 2);
  forma_ = new QComboBox;
  forma_->setAccessibleName(QStringLiteral("Forma"));
  forma_->addItems(LimeForms());
  Row(one, QStringLiteral("Forma"), forma_);
  cao_ = Entry(QStringLiteral("Zawartość CaO"));
  Row(one, QStringLiteral("Zawartość CaO"), cao_, QStringLiteral("%"));
  ilosc_ = Result(QStringLiteral("Ilość"));
  Row(one, QStringLiteral("Ilość"), ilosc_, QStringLiteral("t/ha"));
  cena_ = Entry(QStringLiteral("Cena"));
  Row(one, QStringLiteral("Cena"), cena_, QStringLiteral("zł/t"));
  lata_ = new QComboBox;
  lata_->setEditable(true);
  lata_->setAccessibleName(QStringLiteral("Liczba lat"));
  lata_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  lata_->setCurrentIndex(3);
  Row(one, QStringLiteral("Liczba lat co ile będzie wapnowane pole"), lata_);
  Row(one, QStringLiteral("Roczny koszt nawozu wapniowego"), koszt_[2], QStringLiteral("zł/ha"));
  root->addWidget(oneBox);

  // II. The treatment.
  auto* twoBox = new QGroupBox(
      QStringLiteral("II. Obliczenie kosztu zabiegu wapnow. z ewentualnymi kosztami amortyzacji agregatu maszynowego"));
  auto* two = new QGridLayout(twoBox);
  auto* choices = new QVBoxLayout;
  rozsiewTak_ = new QRadioButton(QStringLiteral("tak"));
  choices->addWidget(Choice(QStringLiteral("Czy uwzględnić koszty rozsiewu: "), rozsiewTak_,
                            new QRadioButton(QStringLiteral("nie")), true));
  auto* samodzielnie = new QRadioButton(QStringLiteral("samodzielnie"));
  uslugowo_ = new QRadioButton(QStringLiteral("usługowo"));
  QGroupBox* sposob = Choice(QStringLiteral("Sposób rozsiewu wapna nawozowego"), samodzielnie, uslugowo_, true);
  usluga_ = Entry(QStringLiteral("Koszt usługi wapnowania"));
  auto* uslugaRow = new QHBoxLayout;
  uslugaRow->addWidget(new QLabel(QStringLiteral("Koszt usługi wapnowania ")));
  uslugaRow->addWidget(usluga_);
  uslugaRow->addWidget(new QLabel(QStringLiteral("zł/ha")));
  qobject_cast<QHBoxLayout*>(sposob->layout())->addLayout(uslugaRow);
  choices->addWidget(sposob);
  paliwoOnly_ = new QRadioButton(QStringLiteral("koszty paliwa"));
  choices->addWidget(Choice(QStringLiteral("Czy uwzględnić koszty amortyzacji"), paliwoOnly_,
                            new QRadioButton(QStringLiteral("całkowite koszty amortyzacji")), false));
  km_ = new QRadioButton(QStringLiteral("KM"));
  auto* kw = new QRadioButton(QStringLiteral("kW"));
  choices->addWidget(Choice(QStringLiteral("Rodzaj jedn. mocy ciągnika"), km_, kw, false));
  choices->addStretch();
  two->addLayout(choices, 0, 0);

  auto* machines = new QGridLayout;
  paliwo_ = Entry(QStringLiteral("Zużycie paliwa"));
  paliwo_->setEnabled(false);
  nieZnam_ = new QCheckBox(QStringLiteral("nie znam"));
  nieZnam_->setChecked(true);
  Row(machines, QStringLiteral("Zużycie paliwa"), paliwo_, QStringLiteral("l/ha"));
  machines->addWidget(nieZnam_, machines->rowCount() - 1, 3);
  olej_ = Entry(QStringLiteral("Cena zakupu oleju napędowego"));
  Row(machines, QStringLiteral("Cena zakupu oleju napęd."), olej_, QStringLiteral("zł/l"));
  moc_ = Entry(QStringLiteral("Moc zastosowanego ciągnika"), QStringLiteral("86"));
  unit_ = new QLabel(QStringLiteral("KM"));
  Row(machines, QStringLiteral("Moc zastosowanego ciągnika"), moc_);
  machines->addWidget(unit_, machines->rowCount() - 1, 2);
  mocKw_ = Result(QStringLiteral("Moc ciągnika w kW"));
  auto* kwRow = new QHBoxLayout;
  kwRow->addWidget(mocKw_);
  kwRow->addWidget(new QLabel(QStringLiteral("kW")));
  machines->addLayout(kwRow, machines->rowCount() - 1, 3);
  czas_ = Entry(QStringLiteral("Czas rozsiewu wapna"), QStringLiteral("0,7"));
  Row(machines, QStringLiteral("Czas rozsiewu wapna"), czas_, QStringLiteral("h/ha"));
  machines->addWidget(new QLabel(QStringLiteral("Aktualna cena wykorzystanego")), machines->rowCount(), 0);
  cenaRozsiewacza_ = Entry(QStringLiteral("Aktualna cena rozsiewacza"), QStringLiteral("59180"));
  Row(machines, QStringLiteral("- rozsiewacza "), cenaRozsiewacza_, QStringLiteral("zł"));
  cenaCiagnika_ = Entry(QStringLiteral("Aktualna cena ciągnika"), QStringLiteral("301961"));
  Row(machines, QStringLiteral("- ciągnika "), cenaCiagnika_, QStringLiteral("zł"));
  machines->addWidget(new QLabel(QStringLiteral("Koszt eksploatacji")), machines->rowCount(), 0);
  kosztRozsiewacza_ = Result(QStringLiteral("Koszt eksploatacji rozsiewacza"));
  Row(machines, QStringLiteral("- rozsiewacza "), kosztRozsiewacza_, QStringLiteral("zł/h"));
  kosztCiagnika_ = Result(QStringLiteral("Koszt eksploatacji ciągnika"));
  Row(machines, QStringLiteral("- ciągnika "), kosztCiagnika_, QStringLiteral("zł/h"));
  roslina_ = new QComboBox;
  roslina_->setAccessibleName(QStringLiteral("Uprawiana roślina"));
  roslina_->addItems(LimeCrops());
  Row(machines, QStringLiteral("Uprawiana roślina"), roslina_);
  sprzedaz_ = Entry(QStringLiteral("Cena sprzedaży"));
  Row(machines, QStringLiteral("Cena sprzedaży"), sprzedaz_, QStringLiteral("zł/t"));
  two->addLayout(machines, 0, 1);

  auto* results = new QGridLayout;
  Row(results, QStringLiteral("Roczny koszt zabiegu wapnowania "), koszt_[4], QStringLiteral("zł/ha"));
  Row(results, QStringLiteral("Roczny koszt wapnowania wyrażony w tonach plonu głównego"), koszt_[6],
      QStringLiteral("t/ha"));
  results->setColumnStretch(3, 1);
  two->addLayout(results, 1, 0, 1, 2);
  root->addWidget(twoBox);

  auto* buttons = new QHBoxLayout;
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* pobierzDane = ScreenButton(QStringLiteral("Pobierz dane wejściowe"), QStringLiteral("Pobierz dane wejściowe"));
  auto* zapiszDane = ScreenButton(QStringLiteral("Zapisz dane wejściowe"), QStringLiteral("Zapisz dane wejściowe"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  auto* clear = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść"), QStringLiteral("Czyści dane i wyniki"));
  for (QPushButton* b : {oblicz, pobierzDane, zapiszDane, wydruk}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(clear);
  root->addLayout(buttons);

  connect(samodzielnie, &QRadioButton::toggled, this, [this](bool own) {
    if (own) usluga_->clear();
    usluga_->setEnabled(!own);
  });
  connect(km_, &QRadioButton::toggled, this, [this](bool on) { unit_->setText(on ? QStringLiteral("KM") : QStringLiteral("kW")); });
  connect(nieZnam_, &QCheckBox::toggled, this, [this](bool unknown) {
    if (unknown) paliwo_->clear();
    paliwo_->setEnabled(!unknown);
  });
  connect(roslina_, &QComboBox::textActivated, this, [this](const QString& crop) {
    if (const auto price = CropSellingPrice(crop)) sprzedaz_->setText(PointToComma(*price));
  });
  connect(pobierz, &QPushButton::clicked, this, &LimeCostScreen::takeDose);
  connect(oblicz, &QPushButton::clicked, this, &LimeCostScreen::calculate);
  connect(pobierzDane, &QPushButton::clicked, this, &LimeCostScreen::loadParameters);
  connect(zapiszDane, &QPushButton::clicked, this, &LimeCostScreen::saveParameters);
  connect(wydruk, &QPushButton::clicked, this, &LimeCostScreen::print);
  connect(clear, &QPushButton::clicked, this, &LimeCostScreen::clearAll);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
}

QRadioButton* LimeCostScreen::radio(const QString& text) const {
  for (QRadioButton* r : findChildren<QRadioButton*>())
    if (r->text() == text) return r;
  return nullptr;
}

QHash<QString, LimeCostScreen::ParameterField> LimeCostScreen::parameterFields() const {
  const auto edit = [](QLineEdit* e) {
    return ParameterField{[e] { return e->text(); }, [e](const QString& t) { e->setText(PointToComma(t)); }};
  };
  const auto list = [](QComboBox* c) {
    return ParameterField{[c] { return c->currentText(); }, [c](const QString& t) { ShowEntry(c, t); }};
  };
  return {{QStringLiteral("dawka nawozu"), edit(dawka_)},
          {QStringLiteral("forma"), list(forma_)},
          {QStringLiteral("zawartość CaO"), edit(cao_)},
          {QStringLiteral("cena"), edit(cena_)},
          {QStringLiteral("liczba lat"), list(lata_)},
          {QStringLiteral("koszt usługi wap."), edit(usluga_)},
          {QStringLiteral("zużycie paliwa"), edit(paliwo_)},
          {QStringLiteral("cena oleju"), edit(olej_)},
          {QStringLiteral("moc ciągnika"), edit(moc_)},
          {QStringLiteral("czas rozsiewu"), edit(czas_)},
          {QStringLiteral("cena rozsiewacza"), edit(cenaRozsiewacza_)},
          {QStringLiteral("cena ciągnika"), edit(cenaCiagnika_)},
          {QStringLiteral("uprawiana roślina"), list(roslina_)},
          {QStringLiteral("cena sprzedaży"), edit(sprzedaz_)}};
}

void LimeCostScreen::takeDose() {
  dawka_->setText(liming_.result().x_dawka_cao);
  cao_->setText(liming_.inputs().x_zawartosc_cao);
}

void LimeCostScreen::loadParameters() {
  kit_.run([this] {
    const auto fields = parameterFields();
    for (const auto& [name, value] : LoadLimeCostParameters(kit_.state.s_rolnik))
      if (fields.contains(name)) fields.value(name).set(value);
  });
}

void LimeCostScreen::saveParameters() {
  kit_.run([this] {
    QList<std::pair<QString, QString>> texts;
    const auto fields = parameterFields();
    for (auto it = fields.begin(); it != fields.end(); ++it) texts.append({it.key(), it.value().get()});
    SaveLimeCostParameters(kit_.state.s_rolnik, texts);
  });
}

LimeCostInputs LimeCostScreen::inputs() const {
  LimeCostInputs in;
  in.dawka = dawka_->text();
  in.cao = cao_->text();
  in.cena = cena_->text();
  in.lata = lata_->currentText();
  in.kosztUslugi = usluga_->text();
  in.zuzyciePaliwa = paliwo_->text();
  in.cenaOleju = olej_->text();
  in.moc = moc_->text();
  in.czasRozsiewu = czas_->text();
  in.cenaRozsiewacza = cenaRozsiewacza_->text();
  in.cenaCiagnika = cenaCiagnika_->text();
  in.cenaSprzedazy = sprzedaz_->text();
  in.powierzchnia = liming_.inputs().x_powierzchnia;
  in.kosztyRozsiewu = rozsiewTak_->isChecked();
  in.uslugowo = uslugowo_->isChecked();
  in.tylkoPaliwo = paliwoOnly_->isChecked();
  in.mocWKm = km_->isChecked();
  in.nieZnam = nieZnam_->isChecked();
  return in;
}

void LimeCostScreen::calculate() {
  koszt_[2]->setText(QStringLiteral("-"));
  const LimeCostInputs in = NormalizedLimeCostInputs(inputs());
  dawka_->setText(in.dawka);
  cao_->setText(in.cao);
  cena_->setText(in.cena);
  usluga_->setText(in.kosztUslugi);
  olej_->setText(in.cenaOleju);
  czas_->setText(in.czasRozsiewu);
  sprzedaz_->setText(in.cenaSprzedazy);

  const LimeCostResult r = CalculateLimeCost(in);
  const auto show = [](QLineEdit* e, const std::optional<QString>& text) {
    if (text) e->setText(*text);
  };
  show(ilosc_, r.ilosc);
  show(mocKw_, r.mocKw);
  show(kosztRozsiewacza_, r.kosztRozsiewacza);
  show(kosztCiagnika_, r.kosztCiagnika);
  for (int i = 0; i < 8; ++i) show(koszt_[i], r.koszt[i]);
  if (!r.stoppedAt.isEmpty()) kit_.dialogs->message(r.message());
}

QStringList LimeCostScreen::costs() const {
  QStringList texts;
  for (const QLineEdit* e : koszt_) texts << e->text();
  return texts;
}

void LimeCostScreen::print() {
  // Printed by the liming screen, created first when it is not there yet.
  kit_.navigator.screen(ScreenId::Lime);
  liming_.requestPrintWithCosts();
}

void LimeCostScreen::clearAll() {
  for (QLineEdit* e : {dawka_, cao_, cena_, usluga_, olej_, paliwo_, moc_, czas_, cenaRozsiewacza_, cenaCiagnika_,
                       kosztRozsiewacza_, kosztCiagnika_, mocKw_, ilosc_, sprzedaz_})
    e->clear();
  // The printout's results too, so that it never mixes cleared and old costs.
  for (QLineEdit* e : koszt_) e->setText(kLimeCostNotComputed);
}

}  // namespace ravelta
