#include "livestock/livestock_screen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "livestock/herd_report.h"
#include "livestock/herd_session.h"
#include "plan/field_session.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "ui/report_preview.h"
#include "reports/report.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

QLineEdit* NumberField(const QString& name) { return NumberEntry(name); }

QLineEdit* ResultField(const QString& name) {
  QLineEdit* e = NumberField(name);
  e->setReadOnly(true);
  return e;
}

// "0,5", "1", ... "12".
QStringList Months() {
  QStringList months;
  for (int half = 1; half <= 24; ++half) months << RealToText(half / 2.0);
  return months;
}

// The list asks for five rows' height: the editor above it takes the rest of a laptop screen.
class HerdGrid : public QTableView {
 public:
  QSize sizeHint() const override {
    QSize size = QTableView::sizeHint();
    size.setHeight(horizontalHeader()->sizeHint().height() + 5 * verticalHeader()->defaultSectionSize() +
                   horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
    return size;
  }
};

// The grid shows DJP with three decimals.
class HerdGridModel : public DatasetModel {
 public:
  using DatasetModel::DatasetModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.isValid() && gridColumns()[index.column()].column == QLatin1String("djp")) {
      const QString text = Dataset::ValueToText(dataset()->valueAt(index.row(), dataset()->columnIndex(QStringLiteral("djp"))));
      if (text.isEmpty()) return text;
      return QString::number(TextToRealOr0(text), 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return DatasetModel::data(index, role);
  }
};

const char* const kNutrientRows[] = {"Azot", "Fosfor", "Potas", "Magnez"};

QString TextOf(double value) { return RealToText(value); }

}  // namespace

LivestockScreen::LivestockScreen(const ScreenKit& kit, HerdSession& herd, FieldSession& session, QWidget* parent)
    : QWidget(parent), kit_(kit), herd_(herd), session_(session), list_(herd.list()), trade_(herd.trade()) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  buildUi();
  kind_->setMaxVisibleItems(20);
  FillFromPickList(kind_, kit_.pickLists, [](const PickLists& l) { return l.livestockKinds; }, &list_);
  connect(&kit_.state, &AppState::changed, this, &LivestockScreen::updateHeading);
  setBrowsing();
  setTradeEditable(false, false);
  kit_.unsaved.watch(this, &list_, [this] {
    // A row that cannot be stored says why and keeps what was typed.
    if (!kit_.run([this] { list_.post(); })) return false;
    savePosition();
    return true;
  });
  // Opened from "Dane wejściowe"; asked to read the list again for another year.
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id, OpenRequest request) {
    if (id == kId && request == OpenRequest::FromFarmScreen) openFromFarmScreen();
  });
  connect(&herd_, &HerdSession::relistRequested, this, &LivestockScreen::refreshList);
}

LivestockScreen::~LivestockScreen() = default;

void LivestockScreen::buildUi() {
  auto* root = new QVBoxLayout(this);

  // Top row: title, "Lista", "Wydruk", "←"; under it the heading and "Eksport".
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Produkcja zwierzęca</b>")));
  top->addStretch();
  auto* lista = ScreenButton(QStringLiteral("Lista"), QStringLiteral("Lista"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(lista);
  top->addWidget(wydruk);
  top->addWidget(back);
  root->addLayout(top);
  auto* second = new QHBoxLayout;
  heading_ = new QLabel(QStringLiteral("Rolnik, rok"));
  second->addWidget(heading_);
  second->addStretch();
  auto* eksport = ScreenButton(QStringLiteral("Eksport"), QStringLiteral("Eksport"));
  second->addWidget(eksport);
  root->addLayout(second);

  // The editor beside the column of buttons; the stocks and the two movement groups side by
  // side, then production and trade side by side, so that the screen fits a laptop's height.
  auto* middle = new QHBoxLayout;
  root->addLayout(middle);
  auto* editor = new QVBoxLayout;
  middle->addLayout(editor, 1);
  auto* stocks = new QHBoxLayout;
  auto* fertilisers = new QHBoxLayout;

  // The position editor.
  auto* positionBox = new QGroupBox(QStringLiteral("Pozycja"));
  auto* pg = new QGridLayout(positionBox);
  system_ = new PopupComboBox;
  system_->setAccessibleName(QStringLiteral("System utrzymania"));
  system_->addItems({QString(), kGlebokaSciolka, kPlytkaSciolka, kBezsciolkowo});
  system_->setMaxVisibleItems(20);
  pg->addWidget(new QLabel(QStringLiteral("System utrzymania")), 0, 0);
  pg->addWidget(system_, 0, 1);
  auto* del = ScreenButton(QStringLiteral("X"), QStringLiteral("Kasuj"));
  wholeList_ = new QCheckBox(QStringLiteral("lista"));
  wholeList_->setToolTip(QStringLiteral("Zaznaczenie umożliwia wykasowanie całej listy zwierząt."));
  auto* fillDown = ScreenButton(QStringLiteral("-//-"), QStringLiteral("Uzupełnij system utrzymania"),
                              QStringLiteral("Kopiuje system utrzymania do pustych pozycji w dół tabeli."));
  indicator_ = new EditIndicator(&list_);
  auto* tools = new QHBoxLayout;
  tools->addWidget(del);
  tools->addWidget(wholeList_);
  tools->addWidget(fillDown);
  tools->addWidget(indicator_);
  tools->addStretch();
  pg->addLayout(tools, 0, 2);
  kind_ = new PopupComboBox;
  kind_->setAccessibleName(QStringLiteral("rodzaj zwierząt"));
  kind_->setMinimumWidth(320);
  pg->addWidget(new QLabel(QStringLiteral("Gatunek. ")), 1, 0);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(new QLabel(QStringLiteral("rodzaj zwierząt")));
  kindRow->addWidget(kind_, 1);
  pg->addLayout(kindRow, 1, 1, 1, 2);
  editor->addWidget(positionBox);

  // Entered mode and the stocks.
  auto* stockBox = new QGroupBox(QStringLiteral("Stan"));
  auto* sg = new QGridLayout(stockBox);
  auto* enter = ScreenButton(QStringLiteral("Wprowadź stan średnioroczny/oblicz"),
                           QStringLiteral("Wprowadź stan średnioroczny/oblicz"),
                           QStringLiteral("Wprowadzenie gotowych wartości stanu średniorocznegi i DJP"));
  entered_ = new QCheckBox(QStringLiteral("Dane wprowadzone"));
  average_ = NumberField(QStringLiteral("Stan średnioroczny"));
  djp_ = NumberField(QStringLiteral("DJP "));
  auto* sumaDjp = ResultField(QStringLiteral("Suma DJP"));
  sg->addWidget(enter, 0, 0, 1, 2);
  sg->addWidget(entered_, 0, 2, 1, 2);
  sg->addWidget(new QLabel(QStringLiteral("Stan średnioroczny")), 1, 0);
  sg->addWidget(average_, 1, 1);
  sg->addWidget(new QLabel(QStringLiteral("DJP ")), 1, 2);
  sg->addWidget(djp_, 1, 3);
  sg->addWidget(new QLabel(QStringLiteral("Suma DJP")), 1, 4);
  sg->addWidget(sumaDjp, 1, 5);
  auto* opening = NumberField(QStringLiteral("Stan początkowy"));
  auto* closing = ResultField(QStringLiteral("Stan końcowy"));
  sg->addWidget(new QLabel(QStringLiteral("Stan początkowy")), 2, 0);
  sg->addWidget(opening, 2, 1);
  sg->addWidget(new QLabel(QStringLiteral("Stan końcowy")), 2, 2);
  sg->addWidget(closing, 2, 3);
  grazing_ = new PopupComboBox;
  grazing_->setAccessibleName(QStringLiteral("Okres pastwiskowy"));
  grazing_->addItem(QString());
  grazing_->addItems(Months());
  stay_ = new PopupComboBox;
  stay_->setAccessibleName(QStringLiteral("Okres przebywania"));
  stay_->addItems(Months());
  sg->addWidget(new QLabel(QStringLiteral("Okres pastwiskowy")), 3, 0);
  sg->addWidget(grazing_, 3, 1);
  sg->addWidget(new QLabel(QStringLiteral("miesięcy")), 3, 2);
  sg->addWidget(new QLabel(QStringLiteral("Okres przebywania")), 4, 0);
  sg->addWidget(stay_, 4, 1);
  sg->addWidget(new QLabel(QStringLiteral("miesięcy")), 4, 2);
  stocks->addWidget(stockBox, 1);

  // Movements.
  auto* moves = stocks;
  auto movementGroup = [&](const QString& title, const QStringList& labels, const QStringList& columns,
                           const QString& totalLabel, const QString& totalColumn) {
    auto* box = new QGroupBox(title);
    auto* g = new QGridLayout(box);
    for (int i = 0; i < labels.size(); ++i) {
      QLineEdit* e = NumberField(labels[i].mid(2));
      g->addWidget(new QLabel(labels[i]), i, 0);
      g->addWidget(e, i, 1);
      BindEdit(e, &list_, columns[i], kit_.dialogs);
      movements_ << e;
    }
    QLineEdit* total = ResultField(totalLabel);
    g->addWidget(new QLabel(totalLabel), labels.size(), 0);
    g->addWidget(total, labels.size(), 1);
    BindReadOnly(total, &list_, totalColumn);
    moves->addWidget(box);
  };
  movementGroup(QStringLiteral("PRZYCHÓD"),
                {QStringLiteral("- z urodzenia"), QStringLiteral("- z przeklasowania"), QStringLiteral("- z zakupu")},
                {QStringLiteral("urodzenia"), QStringLiteral("przychod_przeklas"), QStringLiteral("zakup")},
                QStringLiteral("RAZEM PRZYCHÓD:"), QStringLiteral("przychod_razem"));
  movementGroup(QStringLiteral("ROZCHÓD"),
                {QStringLiteral("- na przeklasowanie"), QStringLiteral("- na sprzedaż"), QStringLiteral("- padnięcia/ubój")},
                {QStringLiteral("rozchod_przeklas"), QStringLiteral("sprzedaz"), QStringLiteral("padniecia_uboj")},
                QStringLiteral("RAZEM ROZCHÓD:"), QStringLiteral("rozchod_razem"));
  editor->addLayout(stocks);
  movements_.prepend(opening);  // the seven movement fields

  // Production and nutrients.
  auto* productionBox = new QGroupBox(QStringLiteral("Produkcja nawozów naturalnych"));
  auto* ng = new QGridLayout(productionBox);
  auto* solidTotal = ResultField(QStringLiteral("Nawozy stałe t"));
  auto* liquidTotal = ResultField(QStringLiteral("Nawozy płynne m3"));
  ng->addWidget(new QLabel(QStringLiteral("W nawozach naturalnych")), 0, 1);
  ng->addWidget(new QLabel(QStringLiteral("Nawozy stałe ")), 0, 2);
  ng->addWidget(solidTotal, 0, 3);
  ng->addWidget(new QLabel(QStringLiteral("t")), 0, 4);
  ng->addWidget(new QLabel(QStringLiteral("Nawozy płynne")), 0, 5);
  ng->addWidget(liquidTotal, 0, 6);
  ng->addWidget(new QLabel(QStringLiteral("m3")), 0, 7);
  ng->addWidget(new QLabel(QStringLiteral("kg")), 1, 1);
  ng->addWidget(new QLabel(QStringLiteral("kg/t")), 1, 2);
  ng->addWidget(new QLabel(QStringLiteral("Ilość")), 1, 3);
  ng->addWidget(new QLabel(QStringLiteral("kg/m3")), 1, 5);
  ng->addWidget(new QLabel(QStringLiteral("Ilość")), 1, 6);
  results_ << sumaDjp << solidTotal << liquidTotal;
  for (int r = 0; r < 4; ++r) {
    const QString row = QString::fromLatin1(kNutrientRows[r]);
    ng->addWidget(new QLabel(row), r + 2, 0);
    const QStringList names{row + QStringLiteral(" w nawozach naturalnych"), row + QStringLiteral(" nawozy stałe kg/t"),
                            row + QStringLiteral(" nawozy stałe ilość"), row + QStringLiteral(" nawozy płynne kg/m3"),
                            row + QStringLiteral(" nawozy płynne ilość")};
    const int columns[] = {1, 2, 3, 5, 6};
    for (int c = 0; c < 5; ++c) {
      QLineEdit* e = ResultField(names[c]);
      ng->addWidget(e, r + 2, columns[c]);
      results_ << e;
    }
  }
  fertilisers->addWidget(productionBox, 1);

  // Trade band.
  auto* tradeBox = new QGroupBox(QStringLiteral("Obrót nawozami naturalnymi"));
  auto* tg = new QGridLayout(tradeBox);
  auto* purchase = ScreenButton(QStringLiteral("ZAKUP/ZAPAS nawozów natural."), QStringLiteral("ZAKUP/ZAPAS nawozów natural."));
  auto* sale = ScreenButton(QStringLiteral("SPRZEDAŻ nawozów naturalnych"), QStringLiteral("SPRZEDAŻ nawozów naturalnych"));
  auto* use = ScreenButton(QStringLiteral("Do WYKORZYSTANIA w gospod."), QStringLiteral("Do WYKORZYSTANIA w gospod."));
  purchaseSolid_ = NumberField(QStringLiteral("Zakup stałe"));
  purchaseLiquid_ = NumberField(QStringLiteral("Zakup płynne"));
  saleSolid_ = NumberField(QStringLiteral("Sprzedaż stałe"));
  saleLiquid_ = NumberField(QStringLiteral("Sprzedaż płynne"));
  auto* leftSolid = ResultField(QStringLiteral("Zostało stałe"));
  auto* leftLiquid = ResultField(QStringLiteral("Zostało płynne"));
  auto* useSolid = ResultField(QStringLiteral("Do wykorzystania stałe"));
  auto* useLiquid = ResultField(QStringLiteral("Do wykorzystania płynne"));
  balanceFields_ << useSolid << useLiquid << leftSolid << leftLiquid;
  BindEdit(purchaseSolid_, &trade_, QStringLiteral("zakup_nawozy_stale"), kit_.dialogs);
  BindEdit(purchaseLiquid_, &trade_, QStringLiteral("zakup_nawozy_plynne"), kit_.dialogs);
  BindEdit(saleSolid_, &trade_, QStringLiteral("sprzedaz_nawozy_stale"), kit_.dialogs);
  BindEdit(saleLiquid_, &trade_, QStringLiteral("sprzedaz_nawozy_plynne"), kit_.dialogs);
  // Each button with its solid line over its liquid line.
  auto tradeRows = [&](int row, QPushButton* b, QLineEdit* solid, QLineEdit* liquid, QLineEdit* leftS, QLineEdit* leftL) {
    tg->addWidget(b, row, 0, 2, 1);
    const struct {
      const char *kind, *unit;
      QLineEdit *amount, *left;
    } lines[] = {{"stałe", "t", solid, leftS}, {"płynne", "m3", liquid, leftL}};
    for (int i = 0; i < 2; ++i) {
      tg->addWidget(new QLabel(QString::fromUtf8(lines[i].kind)), row + i, 1);
      tg->addWidget(lines[i].amount, row + i, 2);
      tg->addWidget(new QLabel(QString::fromUtf8(lines[i].unit)), row + i, 3);
      if (lines[i].left) {
        tg->addWidget(new QLabel(QStringLiteral("zostało")), row + i, 4);
        tg->addWidget(lines[i].left, row + i, 5);
      }
    }
  };
  tradeRows(0, purchase, purchaseSolid_, purchaseLiquid_, leftSolid, leftLiquid);
  tradeRows(2, sale, saleSolid_, saleLiquid_, nullptr, nullptr);
  tradeRows(4, use, useSolid, useLiquid, nullptr, nullptr);
  fertilisers->addWidget(tradeBox);

  // Right-hand column of buttons.
  auto* buttons = new QVBoxLayout;
  auto* dodaj = ScreenButton(QStringLiteral("Dodaj"), QStringLiteral("Dodaj"));
  auto* popraw = ScreenButton(QStringLiteral("Popraw"), QStringLiteral("Popraw"));
  auto* zapisz = ScreenButton(QStringLiteral("Zapisz"), QStringLiteral("Zapisz"));
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* uzupelnij = ScreenButton(QStringLiteral("Uzupeł. DJP"), QStringLiteral("Uzupeł. DJP"));
  auto* irz = ScreenButton(QStringLiteral("Import IRZ"), QStringLiteral("Import IRZ"),
                         QStringLiteral("Import danych z Agencji, aplikacji IRZ"));
  auto* stanyCc = ScreenButton(QStringLiteral("Imp. Stany_CC"), QStringLiteral("Imp. Stany_CC"),
                             QStringLiteral("Import danych z Agencji, aplikacji Stany_CC"));
  auto* nowyRok = ScreenButton(QStringLiteral("Nowy rok"), QStringLiteral("Nowy rok"));
  for (QPushButton* b : {dodaj, popraw, zapisz, oblicz, uzupelnij, irz, stanyCc, nowyRok}) buttons->addWidget(b);
  buttons->addStretch();
  middle->addLayout(buttons);
  root->addLayout(fertilisers);

  // The list.
  grid_ = new HerdGrid;
  grid_->setAccessibleName(QStringLiteral("Lista zwierząt"));
  model_ = new HerdGridModel(&list_,
                             {{QStringLiteral("system_utrzymania"), QStringLiteral("System utrz."), 100},
                              {QStringLiteral("rodzaj_zwierzat"), QStringLiteral("Rodzaj zwierząt"), 240},
                              {QStringLiteral("stan_poczatkowy"), QStringLiteral("Stan pocz."), 75},
                              {QStringLiteral("rozchod_przeklas"), QStringLiteral("Przekl. na"), 75},
                              {QStringLiteral("przychod_przeklas"), QStringLiteral("Z przekl."), 75},
                              {QStringLiteral("stan_srednioroczny"), QStringLiteral("Stan średn."), 80},
                              {QStringLiteral("djp"), QStringLiteral("DJP"), 60},
                              {QStringLiteral("dawka"), QStringLiteral("Ilość N [kg]"), 85},
                              {QStringLiteral("nawozy_stale"), QStringLiteral("Naw. stale"), 80},
                              {QStringLiteral("nawozy_plynne"), QStringLiteral("Naw. plynne"), 85},
                              {QStringLiteral("wsp_djp"), QStringLiteral("Wsp.djp"), 70},
                              {QStringLiteral("rok"), QStringLiteral("Rok"), 50},
                              {QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 120},
                              {QStringLiteral("dane_wprow"), QStringLiteral("Dane wprow."), 85}},
                             this);
  BindGrid(grid_, model_);
  grid_->setMinimumHeight(100);
  root->addWidget(grid_, 1);

  // Bindings of the position editor.
  BindCombo(system_, &list_, QStringLiteral("system_utrzymania"), kit_.dialogs);
  BindCombo(kind_, &list_, QStringLiteral("rodzaj_zwierzat"), kit_.dialogs);
  BindCombo(grazing_, &list_, QStringLiteral("okres_pastwiskowy"), kit_.dialogs);
  BindCombo(stay_, &list_, QStringLiteral("okres_przebywania"), kit_.dialogs);
  BindCheck(entered_, &list_, QStringLiteral("dane_wprow"));
  BindEdit(average_, &list_, QStringLiteral("stan_srednioroczny"), kit_.dialogs);
  BindEdit(djp_, &list_, QStringLiteral("djp"), kit_.dialogs);
  BindReadOnly(closing, &list_, QStringLiteral("stan_koncowy"));
  BindEdit(opening, &list_, QStringLiteral("stan_poczatkowy"), kit_.dialogs);

  // The drop-downs save the position when their list opens or closes; queued, so that a
  // choice made in the list is in the row first.
  for (PopupComboBox* c : {grazing_, stay_})
    connect(c, &PopupComboBox::popupToggled, this, &LivestockScreen::periodPopupToggled, Qt::QueuedConnection);
  for (PopupComboBox* c : {system_, kind_})
    connect(c, &PopupComboBox::popupToggled, this, &LivestockScreen::kindPopupToggled, Qt::QueuedConnection);

  connect(lista, &QPushButton::clicked, this, &LivestockScreen::listPositions);
  connect(wydruk, &QPushButton::clicked, this, &LivestockScreen::print);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
  connect(dodaj, &QPushButton::clicked, this, &LivestockScreen::addPosition);
  connect(popraw, &QPushButton::clicked, this, &LivestockScreen::editPosition);
  connect(zapisz, &QPushButton::clicked, this, &LivestockScreen::savePosition);
  connect(oblicz, &QPushButton::clicked, this, &LivestockScreen::calculate);
  connect(uzupelnij, &QPushButton::clicked, this, &LivestockScreen::fillFarmDjp);
  connect(nowyRok, &QPushButton::clicked, this, &LivestockScreen::copyToNextYear);
  connect(del, &QPushButton::clicked, this, &LivestockScreen::deletePositions);
  connect(fillDown, &QPushButton::clicked, this, &LivestockScreen::fillHousingDown);
  connect(enter, &QPushButton::clicked, this, &LivestockScreen::toggleEnteredMode);
  connect(purchase, &QPushButton::clicked, this, &LivestockScreen::openPurchase);
  connect(sale, &QPushButton::clicked, this, &LivestockScreen::openSale);
  connect(use, &QPushButton::clicked, this, &LivestockScreen::useOnFarm);
  connect(irz, &QPushButton::clicked, this, [this] { openExchangeScreen(OpenRequest::ImportIrz); });
  connect(stanyCc, &QPushButton::clicked, this, [this] { openExchangeScreen(OpenRequest::ImportStanyCc); });
  connect(eksport, &QPushButton::clicked, this, [this] { openExchangeScreen(OpenRequest::Show); });
}

void LivestockScreen::updateHeading() {
  if (kit_.state.s_rok.isEmpty() && kit_.state.s_rolnik.isEmpty()) return;
  heading_->setText(QStringLiteral("Rok zbioru: ") + kit_.state.s_rok + QStringLiteral(" / ") + kit_.state.s_rolnik);
}

QPushButton* LivestockScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

QLineEdit* LivestockScreen::field(const QString& accessibleName) const {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

void LivestockScreen::showTotals() {
  // A position whose numbers cannot be used was left as it was; the farmer is told which.
  const HerdTotals& t = herd_.totals();
  for (const HerdTotals::Refused& r : std::as_const(t.refused)) kit_.dialogs->message(r.message);
  for (QLineEdit* e : std::as_const(results_)) e->clear();
  if (t.positions == 0) return;
  results_[0]->setText(TextOf(t.sumaDjp));
  results_[1]->setText(TextOf(t.nawozyStale));
  results_[2]->setText(TextOf(t.nawozyPlynne));
  const Nutrients* columns[] = {&t.wNawozach, &t.staleZawartosc, &t.staleIlosc, &t.plynneZawartosc, &t.plynneIlosc};
  for (int c = 0; c < 5; ++c) {
    const Nutrients& n = *columns[c];
    const double values[] = {n.n, n.p2o5, n.k2o, n.mg};
    for (int r = 0; r < 4; ++r) results_[3 + r * 5 + c]->setText(TextOf(values[r]));
  }
}

void LivestockScreen::showBalance(bool shown) {
  for (QLineEdit* e : std::as_const(balanceFields_)) e->clear();
  if (!shown) return;
  const HerdBalance& b = herd_.balance();
  balanceFields_[0]->setText(TextOf(b.doWykorzystaniaStale));
  balanceFields_[1]->setText(TextOf(b.doWykorzystaniaPlynne));
  balanceFields_[2]->setText(TextOf(b.zostaloStale));
  balanceFields_[3]->setText(TextOf(b.zostaloPlynne));
}

void LivestockScreen::setBrowsing() {
  for (QWidget* w : std::initializer_list<QWidget*>{system_, kind_, grazing_, stay_, entered_, average_, djp_})
    w->setEnabled(false);
  for (QLineEdit* e : std::as_const(movements_)) e->setEnabled(false);
}

void LivestockScreen::setEditingControls(bool entered) {
  system_->setEnabled(true);
  kind_->setEnabled(true);
  grazing_->setEnabled(!entered);
  stay_->setEnabled(!entered);
  for (QLineEdit* e : std::as_const(movements_)) e->setEnabled(!entered);
  average_->setEnabled(entered);
  djp_->setEnabled(entered);
}

void LivestockScreen::setTradeEditable(bool purchase, bool sale) {
  purchaseSolid_->setEnabled(purchase);
  purchaseLiquid_->setEnabled(purchase);
  saleSolid_->setEnabled(sale);
  saleLiquid_->setEnabled(sale);
}

void LivestockScreen::listPositions() {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  if (rok.isEmpty() || rolnik.isEmpty()) return;
  updateHeading();
  setTradeEditable(false, false);
  setBrowsing();
  kit_.run([&] { herd_.listPositions(rok, rolnik); });
  showTotals();
  if (!herd_.balance().refused.isEmpty()) kit_.dialogs->message(herd_.balance().refused);
  showBalance(true);
}

void LivestockScreen::calculate() {
  const bool ok = kit_.run([this] { herd_.calculate(); });
  if (!ok) {
    // The database rolled back; show what it holds.
    herd_.forgetTotals();
    kit_.run([this] {
      if (list_.isOpen()) list_.refresh();
    });
  }
  showTotals();
  if (herd_.totals().positions > 0) useOnFarm();
}

void LivestockScreen::useOnFarm() {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  if (rok.isEmpty() || rolnik.isEmpty()) return;
  setTradeEditable(false, false);
  if (trade_.isEditing()) trade_.tryPost();
  kit_.run([&] {
    herd_.useOnFarm(rok, rolnik);
    if (!herd_.balance().refused.isEmpty()) kit_.dialogs->message(herd_.balance().refused);
    showBalance(true);
  });
}

void LivestockScreen::fillFarmDjp() {
  calculate();
  Dataset& farms = session_.farms();
  if (!farms.isOpen() || farms.currentRow() < 0) return;
  kit_.run([&] {
    farms.setText(QStringLiteral("djp"), results_[0]->text());
    farms.post();
  });
}

void LivestockScreen::addPosition() {
  if (!list_.isOpen()) return;
  kit_.run([this] {
    list_.append();
    list_.setText(QStringLiteral("rok"), kit_.state.s_rok);
    list_.setValue(QStringLiteral("rolnik"), session_.farms().text(QStringLiteral("rolnik")));
    list_.setValue(QStringLiteral("data"), TodayText());
    list_.post();
    list_.edit();
  });
  setEditingControls(false);
}

void LivestockScreen::editPosition() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  const bool entered = list_.text(QStringLiteral("dane_wprow")) == QLatin1String("True");
  kit_.run([this] { list_.edit(); });
  setEditingControls(entered);
  entered_->setEnabled(true);
}

void LivestockScreen::toggleEnteredMode() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  const bool entered = list_.text(QStringLiteral("dane_wprow")) == QLatin1String("True");
  kit_.run([&] {
    list_.setFlag(QStringLiteral("dane_wprow"), !entered);
    list_.post();
  });
  editPosition();
}

void LivestockScreen::savePosition() {
  if (list_.isEditing()) list_.tryPost();
  if (trade_.isEditing()) trade_.tryPost();
  setBrowsing();
  setTradeEditable(false, false);
  calculate();
  useOnFarm();
  if (kit_.state.s_edycja) editPosition();
}

void LivestockScreen::deletePositions() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  QString text = list_.text(QStringLiteral("rodzaj_zwierzat"));
  if (!wholeList_->isChecked()) {
    if (kit_.dialogs->input(QStringLiteral("Czy skasować pozycję?"), QStringLiteral("Kasowanie pozycji."), text)) {
      kit_.run([this] {
        list_.cancel();
        list_.remove();
      });
      balanceFields_[0]->clear();
      balanceFields_[1]->clear();
    }
  } else if (kit_.dialogs->input(QStringLiteral("Czy skasować wszystkie pozycję?"),
                                 QStringLiteral("Kasowanie wszystkich pozycji."), text)) {
    kit_.run([this] { RemoveAllPositions(list_); });
    balanceFields_[0]->clear();
    balanceFields_[1]->clear();
    wholeList_->setChecked(false);
  }
  setBrowsing();
  calculate();
}

void LivestockScreen::fillHousingDown() {
  if (!list_.isOpen()) return;
  bool filled = false;
  kit_.run([&] { filled = FillHousingDown(list_); });
  if (filled) kit_.dialogs->message(QStringLiteral("Stan utrzymania w pustych pozycjach uzupełniony."));
}

void LivestockScreen::copyToNextYear() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  const int year = kit_.state.s_rok.toInt() + 1;
  QString text = QString::number(year);
  if (!kit_.dialogs->input(QStringLiteral("Czy skopiować pozycje, ilość=%1 ?").arg(list_.rowCount()),
                           QStringLiteral("Kopiowanie produkcji zwierzęcej do roku: "), text))
    return;
  if (kit_.run([&] { CopyHerdToYear(list_, kit_.state.s_rolnik, year); }))
    kit_.dialogs->message(QStringLiteral("Pozycje skopiowano do roku: %1").arg(year));
}

void LivestockScreen::openPurchase() { openTrade(true); }
void LivestockScreen::openSale() { openTrade(false); }

void LivestockScreen::openTrade(bool purchase) {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  if (rok.isEmpty() || rolnik.isEmpty()) return;
  // What was typed into the other pair is kept, not dropped by the reopening.
  if (trade_.isEditing()) trade_.tryPost();
  if (!kit_.run([&] {
        OpenTradeRow(trade_, rok, rolnik);
        trade_.edit();
      }))
    return;
  // Only the chosen pair opens; a pair opened before stays open until the balance is run.
  (purchase ? purchaseSolid_ : saleSolid_)->setEnabled(true);
  (purchase ? purchaseLiquid_ : saleLiquid_)->setEnabled(true);
}

Report& LivestockScreen::report() {
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->addDataset(QStringLiteral("frxDBDataset1"), &list_);
    report_->setVariableCallback([this](const QString& name, QString& value) {
      const QHash<QString, QString> vars = HerdReportVariables(kit_.state, herd_.totals());
      if (!vars.contains(name)) return false;
      value = vars.value(name);
      return true;
    });
  }
  return *report_;
}

void LivestockScreen::print() {
  kit_.run([this] {
    Report& r = report();
    r.load(kHerdReportTemplate);
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

void LivestockScreen::periodPopupToggled() {
  if (!list_.isEditing()) return;
  list_.tryPost();
  try {
    list_.edit();
  } catch (const DbError&) {
  }
}

void LivestockScreen::kindPopupToggled() {
  if (!list_.isEditing()) return;
  list_.tryPost();
  kit_.run([this] {
    list_.setValue(QStringLiteral("okres_przebywania"), KindPeriod(list_.text(QStringLiteral("rodzaj_zwierzat"))));
  });
  list_.tryPost();
  try {
    list_.edit();
  } catch (const DbError&) {
  }
}

void LivestockScreen::openExchangeScreen(OpenRequest request) { kit_.navigator.show(ScreenId::Exchange, request); }

void LivestockScreen::openFromFarmScreen() {
  if (QPushButton* b = button(QStringLiteral("Lista"))) b->hide();
  listPositions();
}

void LivestockScreen::refreshList() { listPositions(); }

void LivestockScreen::closeEvent(QCloseEvent* event) {
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void LivestockScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!list_.isOpen()) listPositions();
  if (kit_.state.s_edycja) editPosition();
}

}  // namespace ravelta
