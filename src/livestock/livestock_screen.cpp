/*
 * Drives the livestock screen by binding its widgets to the herd session's list and trade
 * datasets; each button runs one action that posts edits, recomputes through the session and
 * redraws the read-only result and balance fields. Saving a position chains posting, Oblicz and
 * the farm-use balance, so the results follow the stored rows. Controls start disabled and are
 * enabled per mode: browsing, editing a computed position, or editing one whose yearly average and
 * DJP are typed by hand. Database work runs inside kit_.run, whose result tells whether the block
 * completed.
 */
#include "livestock/livestock_screen.h"

#include <QCloseEvent>

#include "livestock/herd_grid.h"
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
#include "ui_livestock_screen.h"

namespace ravelta {
namespace {

QString TextOf(double value) { return RealToText(value); }

}  // namespace

// list_ and trade_ are references to the session's datasets, so every screen that shows the herd
// works on the same rows.
LivestockScreen::LivestockScreen(const ScreenKit& kit, HerdSession& herd, FieldSession& session, QWidget* parent)
    : QWidget(parent),
      kit_(kit),
      herd_(herd),
      session_(session),
      list_(herd.list()),
      trade_(herd.trade()),
      ui_(std::make_unique<Ui::LivestockScreen>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  bindUi();
  connectButtons();
  ui_->kindList->setMaxVisibleItems(20);
  ui_->systemList->setMaxVisibleItems(20);
  // The kind drop-down is filled from the shared pick lists' livestock kinds.
  FillFromPickList(ui_->kindList, kit_.pickLists, [](const PickLists& l) { return l.livestockKinds; }, &list_);
  connect(&kit_.state, &AppState::changed, this, &LivestockScreen::updateHeading);
  // The screen opens in browsing mode, with neither trade pair editable until ZAKUP or SPRZEDAŻ
  // opens one.
  setBrowsing();
  setTradeEditable(false, false);
  // The unsaved-changes watch posts the list row and then runs savePosition, so a pending edit
  // resolved this way also recomputes the totals and balance; false tells the watch the row was
  // not stored.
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
  // A year change elsewhere reads the list again through the same path as "Lista".
  connect(&herd_, &HerdSession::relistRequested, this, &LivestockScreen::refreshList);
}

LivestockScreen::~LivestockScreen() = default;

void LivestockScreen::bindUi() {
  Ui::LivestockScreen& u = *ui_;
  // The seven movement entries, in the same order as movementColumns below; setBrowsing and
  // setEditingControls switch them together.
  movements_ = {u.openingEntry, u.birthsEntry, u.transferInEntry, u.purchaseEntry,
                u.transferOutEntry, u.saleEntry, u.deathsEntry};
  // showTotals relies on this order: three totals first, then the N, P2O5, K2O and Mg rows, each
  // with five columns (in fertiliser, solid content, solid amount, liquid content, liquid amount).
  results_ = {u.sumaDjp, u.solidTotal, u.liquidTotal,
              u.nTotal, u.nSolidContent, u.nSolidAmount, u.nLiquidContent, u.nLiquidAmount,
              u.pTotal, u.pSolidContent, u.pSolidAmount, u.pLiquidContent, u.pLiquidAmount,
              u.kTotal, u.kSolidContent, u.kSolidAmount, u.kLiquidContent, u.kLiquidAmount,
              u.mgTotal, u.mgSolidContent, u.mgSolidAmount, u.mgLiquidContent, u.mgLiquidAmount};
  // showBalance fills the entries by index, and the delete actions clear only indices 0 and 1, the
  // two amounts to use.
  balanceFields_ = {u.useSolid, u.useLiquid, u.leftSolid, u.leftLiquid};

  const struct {
    QLineEdit* edit;
    const char* column;
  } movementColumns[] = {{u.openingEntry, "stan_poczatkowy"}, {u.birthsEntry, "urodzenia"},
                         {u.transferInEntry, "przychod_przeklas"}, {u.purchaseEntry, "zakup"},
                         {u.transferOutEntry, "rozchod_przeklas"}, {u.saleEntry, "sprzedaz"},
                         {u.deathsEntry, "padniecia_uboj"}};
  // Each movement entry edits its own column of the current list row.
  for (const auto& m : movementColumns) BindEdit(m.edit, &list_, QLatin1String(m.column), kit_.dialogs);
  // The income, outgo and closing totals show the row's values but take no typing.
  BindReadOnly(u.incomeTotal, &list_, QStringLiteral("przychod_razem"));
  BindReadOnly(u.outgoTotal, &list_, QStringLiteral("rozchod_razem"));
  BindReadOnly(u.closingEntry, &list_, QStringLiteral("stan_koncowy"));
  BindCombo(u.systemList, &list_, QStringLiteral("system_utrzymania"), kit_.dialogs);
  BindCombo(u.kindList, &list_, QStringLiteral("rodzaj_zwierzat"), kit_.dialogs);
  BindCombo(u.grazingList, &list_, QStringLiteral("okres_pastwiskowy"), kit_.dialogs);
  BindCombo(u.stayList, &list_, QStringLiteral("okres_przebywania"), kit_.dialogs);
  BindCheck(u.enteredCheck, &list_, QStringLiteral("dane_wprow"));
  // The yearly average and DJP entries are enabled only in entered mode; see setEditingControls.
  BindEdit(u.averageEntry, &list_, QStringLiteral("stan_srednioroczny"), kit_.dialogs);
  BindEdit(u.djpEntry, &list_, QStringLiteral("djp"), kit_.dialogs);
  // The four fertiliser trade entries edit trade_, not the list, and stay disabled until openTrade
  // enables a pair.
  BindEdit(u.purchaseSolid, &trade_, QStringLiteral("zakup_nawozy_stale"), kit_.dialogs);
  BindEdit(u.purchaseLiquid, &trade_, QStringLiteral("zakup_nawozy_plynne"), kit_.dialogs);
  BindEdit(u.saleSolid, &trade_, QStringLiteral("sprzedaz_nawozy_stale"), kit_.dialogs);
  BindEdit(u.saleLiquid, &trade_, QStringLiteral("sprzedaz_nawozy_plynne"), kit_.dialogs);

  // The indicator takes the current editing state now and follows each later stateChanged of the
  // list.
  u.indicator->setEditing(list_.isEditing());
  connect(&list_, &Dataset::stateChanged, u.indicator, [this] { ui_->indicator->setEditing(list_.isEditing()); });

  // Each grid column is given as a list column, a caption and a width; the "djp" column is
  // formatted by HerdGridModel::data. The model is parented to this screen.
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
  BindGrid(u.grid, model_);

  // The drop-downs save the position when their list opens or closes; queued, so that a
  // choice made in the list is in the row first.
  for (PopupComboBox* c : {u.grazingList, u.stayList})
    connect(c, &PopupComboBox::popupToggled, this, &LivestockScreen::periodPopupToggled, Qt::QueuedConnection);
  for (PopupComboBox* c : {u.systemList, u.kindList})
    connect(c, &PopupComboBox::popupToggled, this, &LivestockScreen::kindPopupToggled, Qt::QueuedConnection);
}

void LivestockScreen::connectButtons() {
  Ui::LivestockScreen& u = *ui_;
  // Ctrl+S and similar platform save keys run savePosition, the same as the button.
  u.saveButton->setShortcut(QKeySequence::Save);
  const auto on = [this](QPushButton* b, void (LivestockScreen::*action)()) {
    connect(b, &QPushButton::clicked, this, action);
  };
  on(u.listButton, &LivestockScreen::listPositions);
  on(u.printButton, &LivestockScreen::print);
  on(u.addButton, &LivestockScreen::addPosition);
  on(u.editButton, &LivestockScreen::editPosition);
  on(u.saveButton, &LivestockScreen::savePosition);
  on(u.calculateButton, &LivestockScreen::calculate);
  on(u.djpButton, &LivestockScreen::fillFarmDjp);
  on(u.nextYearButton, &LivestockScreen::copyToNextYear);
  on(u.deleteButton, &LivestockScreen::deletePositions);
  on(u.fillDownButton, &LivestockScreen::fillHousingDown);
  on(u.enterButton, &LivestockScreen::toggleEnteredMode);
  on(u.purchaseButton, &LivestockScreen::openPurchase);
  on(u.saleButton, &LivestockScreen::openSale);
  on(u.useButton, &LivestockScreen::useOnFarm);
  connect(u.closeButton, &QPushButton::clicked, this, &QWidget::close);
  // These buttons open other screens with a request that tells the opened screen what to do on
  // opening.
  const auto opens = [this](QPushButton* b, ScreenId id, OpenRequest request) {
    connect(b, &QPushButton::clicked, this, [this, id, request] { kit_.navigator.show(id, request); });
  };
  opens(u.irzButton, ScreenId::Exchange, OpenRequest::ImportIrz);
  opens(u.stanyCcButton, ScreenId::Exchange, OpenRequest::ImportStanyCc);
  opens(u.exportButton, ScreenId::Exchange, OpenRequest::Show);
  opens(u.allocationButton, ScreenId::Allocation, OpenRequest::Show);
}

QComboBox* LivestockScreen::systemList() const { return ui_->systemList; }
QComboBox* LivestockScreen::kindList() const { return ui_->kindList; }
QComboBox* LivestockScreen::grazingList() const { return ui_->grazingList; }
QComboBox* LivestockScreen::stayList() const { return ui_->stayList; }
QCheckBox* LivestockScreen::wholeListCheck() const { return ui_->wholeList; }
QCheckBox* LivestockScreen::enteredCheck() const { return ui_->enteredCheck; }
QTableView* LivestockScreen::grid() const { return ui_->grid; }
QLabel* LivestockScreen::heading() const { return ui_->heading; }
EditIndicator* LivestockScreen::indicator() const { return ui_->indicator; }

void LivestockScreen::updateHeading() {
  // The heading is left unchanged while both year and farmer are empty; when only one is set, the
  // other part shows empty.
  if (kit_.state.s_rok.isEmpty() && kit_.state.s_rolnik.isEmpty()) return;
  ui_->heading->setText(QStringLiteral("Rok zbioru: ") + kit_.state.s_rok + QStringLiteral(" / ") + kit_.state.s_rolnik);
}

QPushButton* LivestockScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

// Returns the first child line edit whose accessible name matches, or null when none does.
QLineEdit* LivestockScreen::field(const QString& accessibleName) const {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

void LivestockScreen::showTotals() {
  // A position whose numbers cannot be used was left as it was; the farmer is told which.
  const HerdTotals& t = herd_.totals();
  // Each refused position is announced first; the result fields are then cleared and refilled from
  // the current totals.
  for (const HerdTotals::Refused& r : std::as_const(t.refused)) kit_.dialogs->message(r.message);
  for (QLineEdit* e : std::as_const(results_)) e->clear();
  // With no positions every result field stays empty, as after a failed Oblicz whose totals were
  // forgotten.
  if (t.positions == 0) return;
  results_[0]->setText(TextOf(t.sumaDjp));
  results_[1]->setText(TextOf(t.nawozyStale));
  results_[2]->setText(TextOf(t.nawozyPlynne));
  // The index 3 + r * 5 + c places nutrient r in column c; for example, P2O5 (r = 1) solid amount
  // (c = 2) gives 3 + 5 + 2 = 10, which is pSolidAmount.
  const Nutrients* columns[] = {&t.wNawozach, &t.staleZawartosc, &t.staleIlosc, &t.plynneZawartosc, &t.plynneIlosc};
  for (int c = 0; c < 5; ++c) {
    const Nutrients& n = *columns[c];
    const double values[] = {n.n, n.p2o5, n.k2o, n.mg};
    for (int r = 0; r < 4; ++r) results_[3 + r * 5 + c]->setText(TextOf(values[r]));
  }
}

void LivestockScreen::showBalance(bool shown) {
  for (QLineEdit* e : std::as_const(balanceFields_)) e->clear();
  // With false the balance fields are only cleared; listPositions and useOnFarm pass true.
  if (!shown) return;
  const HerdBalance& b = herd_.balance();
  balanceFields_[0]->setText(TextOf(b.doWykorzystaniaStale));
  balanceFields_[1]->setText(TextOf(b.doWykorzystaniaPlynne));
  balanceFields_[2]->setText(TextOf(b.zostaloStale));
  balanceFields_[3]->setText(TextOf(b.zostaloPlynne));
}

void LivestockScreen::setBrowsing() {
  // Browsing disables every control that edits the list row; the trade entries are handled by
  // setTradeEditable.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->systemList, ui_->kindList, ui_->grazingList, ui_->stayList, ui_->enteredCheck,
                                                ui_->averageEntry, ui_->djpEntry})
    w->setEnabled(false);
  for (QLineEdit* e : std::as_const(movements_)) e->setEnabled(false);
}

// System and kind are editable in both modes. The periods and movements are editable only for a
// computed position, while the average and DJP are editable only when entered is true.
void LivestockScreen::setEditingControls(bool entered) {
  ui_->systemList->setEnabled(true);
  ui_->kindList->setEnabled(true);
  ui_->grazingList->setEnabled(!entered);
  ui_->stayList->setEnabled(!entered);
  for (QLineEdit* e : std::as_const(movements_)) e->setEnabled(!entered);
  ui_->averageEntry->setEnabled(entered);
  ui_->djpEntry->setEnabled(entered);
}

void LivestockScreen::setTradeEditable(bool purchase, bool sale) {
  ui_->purchaseSolid->setEnabled(purchase);
  ui_->purchaseLiquid->setEnabled(purchase);
  ui_->saleSolid->setEnabled(sale);
  ui_->saleLiquid->setEnabled(sale);
}

void LivestockScreen::listPositions() {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  // Without both a year and a farmer, nothing is read and the screen is left as it was.
  if (rok.isEmpty() || rolnik.isEmpty()) return;
  updateHeading();
  setTradeEditable(false, false);
  setBrowsing();
  // If the session throws, its totals and balance keep their previous values, and those are shown
  // again below.
  kit_.run([&] { herd_.listPositions(rok, rolnik); });
  showTotals();
  // A refused balance is announced, and the balance fields still show the session's balance
  // values.
  if (!herd_.balance().refused.isEmpty()) kit_.dialogs->message(herd_.balance().refused);
  showBalance(true);
}

void LivestockScreen::calculate() {
  const bool ok = kit_.run([this] { herd_.calculate(); });
  if (!ok) {
    // The database rolled back; show what it holds.
    herd_.forgetTotals();
    kit_.run([this] {
      // The list is reloaded from the database only if it is open; a failure of this reload is
      // handled by kit_.run like any other.
      if (list_.isOpen()) list_.refresh();
    });
  }
  showTotals();
  // Only a computation with positions goes on to the balance, which reads the totals just
  // produced.
  if (herd_.totals().positions > 0) useOnFarm();
}

void LivestockScreen::useOnFarm() {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  if (rok.isEmpty() || rolnik.isEmpty()) return;
  setTradeEditable(false, false);
  // A pending trade edit is posted before the trade row is reopened, so typed amounts take part in
  // the balance.
  if (trade_.isEditing()) trade_.tryPost();
  kit_.run([&] {
    herd_.useOnFarm(rok, rolnik);
    // The message and the redraw run inside the block, so a throwing balance leaves the balance
    // fields as they were.
    if (!herd_.balance().refused.isEmpty()) kit_.dialogs->message(herd_.balance().refused);
    showBalance(true);
  });
}

void LivestockScreen::fillFarmDjp() {
  // Recomputes first, then copies the DJP sum text shown in results_[0] into the current farm row;
  // with no positions that text is empty and empty is stored.
  calculate();
  Dataset& farms = session_.farms();
  // Without an open farm row, nothing is copied.
  if (!farms.isOpen() || farms.currentRow() < 0) return;
  kit_.run([&] {
    farms.setText(QStringLiteral("djp"), results_[0]->text());
    farms.post();
  });
}

void LivestockScreen::addPosition() {
  if (!list_.isOpen()) return;
  kit_.run([this] {
    // The new row is stored at once with the year, the current farm row's farmer and today's date,
    // then reopened for editing so its fields can be filled.
    list_.append();
    list_.setText(QStringLiteral("rok"), kit_.state.s_rok);
    list_.setValue(QStringLiteral("rolnik"), session_.farms().text(QStringLiteral("rolnik")));
    list_.setValue(QStringLiteral("data"), TodayText());
    list_.post();
    list_.edit();
  });
  // A new position starts in computed mode, with the movements editable and the average and DJP
  // not.
  setEditingControls(false);
}

void LivestockScreen::editPosition() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  // The flag counts as set only when its text is exactly "True".
  const bool entered = list_.text(QStringLiteral("dane_wprow")) == QLatin1String("True");
  kit_.run([this] { list_.edit(); });
  setEditingControls(entered);
  // The entered check is enabled only while a row is being edited; setBrowsing disables it again.
  ui_->enteredCheck->setEnabled(true);
}

void LivestockScreen::toggleEnteredMode() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  const bool entered = list_.text(QStringLiteral("dane_wprow")) == QLatin1String("True");
  kit_.run([&] {
    // The flag is flipped and stored, then editPosition reads it again and enables the controls of
    // the new mode.
    list_.setFlag(QStringLiteral("dane_wprow"), !entered);
    list_.post();
  });
  editPosition();
}

void LivestockScreen::savePosition() {
  // Both datasets are posted before anything is recomputed, so Oblicz and the balance see the
  // stored values.
  if (list_.isEditing()) list_.tryPost();
  if (trade_.isEditing()) trade_.tryPost();
  setBrowsing();
  setTradeEditable(false, false);
  calculate();
  useOnFarm();
  // When the shared state's s_edycja is set, the screen goes straight back into editing the
  // current row.
  if (kit_.state.s_edycja) editPosition();
}

void LivestockScreen::deletePositions() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  QString text = list_.text(QStringLiteral("rodzaj_zwierzat"));
  // Without the "lista" check only the current row is deleted; with it, every position is deleted
  // after confirmation.
  if (!ui_->wholeList->isChecked()) {
    if (kit_.dialogs->input(QStringLiteral("Czy skasować pozycję?"), QStringLiteral("Kasowanie pozycji."), text)) {
      kit_.run([this] {
        // A pending edit is cancelled before the row is removed.
        list_.cancel();
        list_.remove();
      });
      // Only the two amounts to use are cleared here; calculate below refills them when positions
      // remain.
      balanceFields_[0]->clear();
      balanceFields_[1]->clear();
    }
  } else if (kit_.dialogs->input(QStringLiteral("Czy skasować wszystkie pozycję?"),
                                 QStringLiteral("Kasowanie wszystkich pozycji."), text)) {
    kit_.run([this] { RemoveAllPositions(list_); });
    balanceFields_[0]->clear();
    balanceFields_[1]->clear();
    // The check is cleared so that the next deletion asks about a single position again.
    ui_->wholeList->setChecked(false);
  }
  setBrowsing();
  // Whether or not anything was deleted, the mode returns to browsing and the totals are
  // recomputed.
  calculate();
}

void LivestockScreen::fillHousingDown() {
  if (!list_.isOpen()) return;
  bool filled = false;
  // filled stays false when FillHousingDown throws, so the message appears only after a fill that
  // reported success.
  kit_.run([&] { filled = FillHousingDown(list_); });
  if (filled) kit_.dialogs->message(QStringLiteral("Stan utrzymania w pustych pozycjach uzupełniony."));
}

void LivestockScreen::copyToNextYear() {
  if (!list_.isOpen() || list_.isEmpty()) return;
  // The target year is the state year plus one; a year text that is not a number converts to 0,
  // giving 1.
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
  // The trade row of the year and farmer is opened and put into editing; if this fails, no pair is
  // enabled.
  if (!kit_.run([&] {
        OpenTradeRow(trade_, rok, rolnik);
        trade_.edit();
      }))
    return;
  // Only the chosen pair opens; a pair opened before stays open until the balance is run.
  (purchase ? ui_->purchaseSolid : ui_->saleSolid)->setEnabled(true);
  (purchase ? ui_->purchaseLiquid : ui_->saleLiquid)->setEnabled(true);
}

Report& LivestockScreen::report() {
  // The report is built once, on first use; its dataset name binds the template's data band to the
  // list.
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->addDataset(QStringLiteral("frxDBDataset1"), &list_);
    // Variables are computed on each lookup, so a printout follows the totals of the moment.
    // Unknown names return false and keep their value.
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
    // The template is loaded and prepared again on every print, so the printout reflects the
    // current list.
    r.load(kHerdReportTemplate);
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

// A period drop-down storing the row: post, then reopen editing; a failing edit is swallowed so
// the queued slot never throws into the event loop.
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
    // After the kind or system changes, the stay period is set from the kind through KindPeriod,
    // then posted again before editing resumes.
    list_.setValue(QStringLiteral("okres_przebywania"), KindPeriod(list_.text(QStringLiteral("rodzaj_zwierzat"))));
  });
  list_.tryPost();
  try {
    list_.edit();
  } catch (const DbError&) {
  }
}

void LivestockScreen::openFromFarmScreen() {
  // When opened from the farm screen the list follows that screen's farm and year, so the "Lista"
  // button is hidden.
  if (QPushButton* b = button(QStringLiteral("Lista"))) b->hide();
  listPositions();
}

void LivestockScreen::refreshList() { listPositions(); }

void LivestockScreen::closeEvent(QCloseEvent* event) {
  // Closing is cancelled while the unsaved-changes check is not resolved.
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void LivestockScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show with a closed list reads it; later shows keep the rows already read.
  if (!list_.isOpen()) listPositions();
  if (kit_.state.s_edycja) editPosition();
}

}  // namespace ravelta
