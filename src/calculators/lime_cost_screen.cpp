/*
 * Runs the liming-cost screen: its fields are gathered into LimeCostInputs, normalized, passed to
 * CalculateLimeCost, and the results are written back into the screen. Every edit, list change or
 * toggle republishes the inputs to the shared LimingSession, and setCosts pushes the eight costs
 * there too, so the liming screen's printout with costs uses what stands here. The parameter set
 * is loaded and saved through parameterFields, which maps each stored parametr name to a getter
 * and a setter on one control. Printing goes through the liming screen, which answers the
 * session's print request.
 */
#include "calculators/lime_cost_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculators/lime.h"
#include "calculators/liming_session.h"
#include "ui/bindings.h"
#include "ui_lime_cost_screen.h"

namespace ravelta {
namespace {

// Shows an entry of a list (added when the list lacks it), without the effects of a choice.
void ShowEntry(QComboBox* combo, const QString& text) {
  // The blocker keeps currentTextChanged from reaching the publish connection for this change;
  // textActivated fires only on a user's choice, so the crop's price is not applied here either.
  const QSignalBlocker block(combo);
  if (combo->isEditable()) {
    combo->setEditText(text);
    return;
  }
  // A stored text missing from a non-editable list is appended, so it can still be shown and saved
  // back unchanged.
  int i = combo->findText(text);
  if (i < 0) {
    combo->addItem(text);
    i = combo->count() - 1;
  }
  combo->setCurrentIndex(i);
}

}  // namespace

// costs_ starts as eight kLimeCostNotComputed entries; setCosts and calculate index it 0 to 7, so
// it must always hold eight.
LimeCostScreen::LimeCostScreen(const ScreenKit& kit, LimingSession& liming, QWidget* parent)
    : QWidget(parent), kit_(kit), liming_(liming), ui_(std::make_unique<Ui::LimeCostScreenForm>()),
      costs_(8, kLimeCostNotComputed) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  ui_->forma->addItems(LimeForms());
  ui_->roslina->addItems(LimeCrops());
  ui_->zapiszDane->setShortcut(QKeySequence::Save);
  connectUi();
  // The session gets the not-computed costs and the opening inputs at once, so a printout with
  // costs before any "Oblicz" has something to read.
  liming_.setCosts(costs_);
  liming_.setCostInputs(inputs());
}

LimeCostScreen::~LimeCostScreen() = default;

void LimeCostScreen::connectUi() {
  // A contractor's price stays when own spreading is chosen: it only takes no part.
  connect(ui_->samodzielnie, &QRadioButton::toggled, ui_->usluga, &QWidget::setDisabled);
  connect(ui_->km, &QRadioButton::toggled, this,
          [this](bool on) { ui_->unit->setText(on ? QStringLiteral("KM") : QStringLiteral("kW")); });
  // Checking the box empties and locks the consumption, which CalculateLimeCost then reads as 0
  // while it derives the fuel from the power; unchecking only unlocks the field.
  connect(ui_->nieZnam, &QCheckBox::toggled, this, [this](bool unknown) {
    if (unknown) ui_->paliwo->clear();
    ui_->paliwo->setEnabled(!unknown);
  });
  connect(ui_->roslina, &QComboBox::textActivated, this, [this](const QString& crop) {
    // Only a crop with a known price changes the selling price; "burak cukrowy" and "inna" leave
    // the typed price as it is.
    if (const auto price = CropSellingPrice(crop)) ui_->sprzedaz->setText(PointToComma(*price));
  });
  // The printout with costs computes them from what stands here.
  const auto publish = [this] { liming_.setCostInputs(inputs()); };
  // Each connection republishes the whole LimeCostInputs, so setText from calculate,
  // loadParameters and clearAll also reaches the session.
  for (QLineEdit* e : findChildren<QLineEdit*>()) connect(e, &QLineEdit::textChanged, this, publish);
  for (QComboBox* c : findChildren<QComboBox*>()) connect(c, &QComboBox::currentTextChanged, this, publish);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (b->isCheckable()) connect(b, &QAbstractButton::toggled, this, publish);
  connect(ui_->pobierz, &QPushButton::clicked, this, &LimeCostScreen::takeDose);
  connect(ui_->oblicz, &QPushButton::clicked, this, &LimeCostScreen::calculate);
  connect(ui_->pobierzDane, &QPushButton::clicked, this, &LimeCostScreen::loadParameters);
  connect(ui_->zapiszDane, &QPushButton::clicked, this, &LimeCostScreen::saveParameters);
  connect(ui_->wydruk, &QPushButton::clicked, this, &LimeCostScreen::print);
  connect(ui_->clear, &QPushButton::clicked, this, &LimeCostScreen::clearAll);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
}

void LimeCostScreen::keyPressEvent(QKeyEvent* event) {
  // Enter goes through click(), so it behaves exactly as pressing "Oblicz".
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ui_->oblicz->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The first radio button whose caption matches, or nullptr when none does.
QRadioButton* LimeCostScreen::radio(const QString& text) const {
  for (QRadioButton* r : findChildren<QRadioButton*>())
    if (r->text() == text) return r;
  return nullptr;
}

QCheckBox* LimeCostScreen::unknownFuelCheck() const { return ui_->nieZnam; }
QLabel* LimeCostScreen::powerUnit() const { return ui_->unit; }

// A new hash on each call; the edit setters turn "." into ",", so a loaded number reads as
// NormalizedLimeCostInputs and CalculateLimeCost expect, and list values go through ShowEntry.
QHash<QString, LimeCostScreen::ParameterField> LimeCostScreen::parameterFields() const {
  const auto edit = [](QLineEdit* e) {
    return ParameterField{[e] { return e->text(); }, [e](const QString& t) { e->setText(PointToComma(t)); }};
  };
  const auto list = [](QComboBox* c) {
    return ParameterField{[c] { return c->currentText(); }, [c](const QString& t) { ShowEntry(c, t); }};
  };
  return {{QStringLiteral("dawka nawozu"), edit(ui_->dawka)},
          {QStringLiteral("forma"), list(ui_->forma)},
          {QStringLiteral("zawartość CaO"), edit(ui_->cao)},
          {QStringLiteral("cena"), edit(ui_->cena)},
          {QStringLiteral("liczba lat"), list(ui_->lata)},
          {QStringLiteral("koszt usługi wap."), edit(ui_->usluga)},
          {QStringLiteral("zużycie paliwa"), edit(ui_->paliwo)},
          {QStringLiteral("cena oleju"), edit(ui_->olej)},
          {QStringLiteral("moc ciągnika"), edit(ui_->moc)},
          {QStringLiteral("czas rozsiewu"), edit(ui_->czas)},
          {QStringLiteral("cena rozsiewacza"), edit(ui_->cenaRozsiewacza)},
          {QStringLiteral("cena ciągnika"), edit(ui_->cenaCiagnika)},
          {QStringLiteral("uprawiana roślina"), list(ui_->roslina)},
          {QStringLiteral("cena sprzedaży"), edit(ui_->sprzedaz)}};
}

// Copies the CaO dose and the CaO content from the session; nothing is computed here.
void LimeCostScreen::takeDose() {
  // The liming last computed, never what its screen shows now.
  ui_->dawka->setText(liming_.result().x_dawka_cao);
  ui_->cao->setText(liming_.inputs().x_zawartosc_cao);
}

void LimeCostScreen::loadParameters() {
  kit_.run([this] {
    const auto fields = parameterFields();
    // Stored names with no field here are skipped; the load can throw DbError, so it runs inside
    // kit_.run.
    for (const auto& [name, value] : LoadLimeCostParameters(kit_.state.s_rolnik))
      if (fields.contains(name)) fields.value(name).set(value);
  });
}

void LimeCostScreen::saveParameters() {
  kit_.run([this] {
    QList<std::pair<QString, QString>> texts;
    const auto fields = parameterFields();
    // Every field's text is sent, empty ones too; SaveLimeCostParameters skips empty texts, so
    // clearing a field and saving keeps its stored value, and the hash order does not matter
    // because rows are matched by name.
    for (auto it = fields.begin(); it != fields.end(); ++it) texts.append({it.key(), it.value().get()});
    SaveLimeCostParameters(kit_.state.s_rolnik, texts);
  });
}

LimeCostInputs LimeCostScreen::inputs() const {
  LimeCostInputs in;
  in.dawka = ui_->dawka->text();
  in.cao = ui_->cao->text();
  in.cena = ui_->cena->text();
  in.lata = ui_->lata->currentText();
  in.kosztUslugi = ui_->usluga->text();
  in.zuzyciePaliwa = ui_->paliwo->text();
  in.cenaOleju = ui_->olej->text();
  in.moc = ui_->moc->text();
  in.czasRozsiewu = ui_->czas->text();
  in.cenaRozsiewacza = ui_->cenaRozsiewacza->text();
  in.cenaCiagnika = ui_->cenaCiagnika->text();
  in.cenaSprzedazy = ui_->sprzedaz->text();
  // The area has no field here: it is the liming screen's area as the session holds it.
  in.powierzchnia = liming_.inputs().x_powierzchnia;
  in.kosztyRozsiewu = ui_->rozsiewTak->isChecked();
  in.uslugowo = ui_->uslugowo->isChecked();
  in.tylkoPaliwo = ui_->paliwoOnly->isChecked();
  in.mocWKm = ui_->km->isChecked();
  in.nieZnam = ui_->nieZnam->isChecked();
  return in;
}

// All eight costs are stored and published, but only indices 2, 4 and 6 are shown: the yearly
// fertiliser cost, the yearly treatment cost and the yield equivalent, each per hectare.
void LimeCostScreen::setCosts(const QStringList& costs) {
  costs_ = costs;
  ui_->koszt3->setText(costs_[2]);
  ui_->koszt5->setText(costs_[4]);
  ui_->koszt7->setText(costs_[6]);
  liming_.setCosts(costs_);
}

void LimeCostScreen::calculate() {
  ui_->koszt3->setText(QStringLiteral("-"));
  const LimeCostInputs in = NormalizedLimeCostInputs(inputs());
  // Writing the normalized texts back shows the commas and the added zeros, and each setText
  // republishes the inputs.
  ui_->dawka->setText(in.dawka);
  ui_->cao->setText(in.cao);
  ui_->cena->setText(in.cena);
  ui_->usluga->setText(in.kosztUslugi);
  ui_->olej->setText(in.cenaOleju);
  ui_->czas->setText(in.czasRozsiewu);
  ui_->sprzedaz->setText(in.cenaSprzedazy);

  const LimeCostResult r = CalculateLimeCost(in);
  const auto show = [](QLineEdit* e, const std::optional<QString>& text) {
    if (text) e->setText(*text);
  };
  // A result that was not reached keeps what its field showed before.
  show(ui_->ilosc, r.ilosc);
  show(ui_->mocKw, r.mocKw);
  show(ui_->kosztRozsiewacza, r.kosztRozsiewacza);
  show(ui_->kosztCiagnika, r.kosztCiagnika);
  // Starting from the previous costs, an index not reached keeps its earlier value, except index
  // 2, which becomes "-". For example, a "Liczba lat" of 0 stops after indices 0 and 1 are set, so
  // index 2 is "-" and indices 3 to 7 stay as they were.
  QStringList costs = costs_;
  costs[2] = ui_->koszt3->text();  // "-" until the yearly cost is reached
  for (int i = 0; i < 8; ++i)
    if (r.koszt[i]) costs[i] = *r.koszt[i];
  setCosts(costs);
  // The message comes only after the partial results are shown and published.
  if (!r.stoppedAt.isEmpty()) kit_.dialogs->message(r.message());
}

void LimeCostScreen::print() {
  // Printed by the liming screen, created first when it is not there yet.
  kit_.navigator.screen(ScreenId::Lime);
  liming_.requestPrintWithCosts();
}

void LimeCostScreen::clearAll() {
  // Typed inputs and shown results are cleared, but the lists, radio buttons and check boxes keep
  // their choices.
  for (QLineEdit* e : {ui_->dawka, ui_->cao, ui_->cena, ui_->usluga, ui_->olej, ui_->paliwo, ui_->moc, ui_->czas,
                       ui_->cenaRozsiewacza, ui_->cenaCiagnika, ui_->kosztRozsiewacza, ui_->kosztCiagnika, ui_->mocKw,
                       ui_->ilosc, ui_->sprzedaz})
    e->clear();
  setCosts(QStringList(8, kLimeCostNotComputed));
}

}  // namespace ravelta
