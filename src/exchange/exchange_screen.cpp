/*
 * Drives the import and export screen. Every import goes through runImport, which checks that a
 * farm and year are chosen and clears the log. For the registry it asks before a repeat import,
 * then takes a file and builds ImportOptions from the controls and from the state's przedplon.
 * ImportFile then runs under a cancellable progress dialog, and the notes, the count and the
 * refreshed lists are shown. Every export goes through exportList and writeExport, which take the
 * list a screen has open or else open it afresh, show the CSV in the log and write it where the
 * user chooses. Database work runs inside kit_.run, whose false result ends the action.
 */
#include "exchange/exchange_screen.h"

#include <QProgressDialog>

#include "livestock/herd_session.h"
#include "plan/field_session.h"
#include "plan/records_session.h"
#include "store/dataset_model.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "ui_exchange_screen.h"

namespace ravelta {
namespace {

const QString kOpenFilter = QStringLiteral("Pliki CSV (*.csv);;Wszystkie pliki (*)");
const QString kSaveFilter = QStringLiteral("Plik CSV (*.csv)");
// The counter shows this before anything is read, and again after every clear.
const QString kZeroCounter = QStringLiteral("Pozycji zaczytano: 0");

}  // namespace

ExchangeScreen::ExchangeScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, RecordsSession& records, QWidget* parent)
    : QWidget(parent),
      kit_(kit),
      session_(session),
      herd_(herd),
      records_(records),
      ui_(std::make_unique<Ui::ExchangeScreen>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(QStringLiteral("Import / eksport danych"));
  // The date is set to today here and again each time the screen is shown.
  ui_->stanNa->setDate(QDate::currentDate());
  FillFromPickList(ui_->crop, kit_.pickLists, [](const PickLists& l) { return l.importCrops; });
  // Each column gives the dataset field, the header and the width in pixels.
  BindGrid(ui_->recordGrid, new DatasetModel(&irz_,
                                             {{QStringLiteral("gatunek"), QStringLiteral("Gatunek"), 70},
                                              {QStringLiteral("plec"), QStringLiteral("Płeć"), 36},
                                              {QStringLiteral("wiek"), QStringLiteral("Wiek"), 45},
                                              {QStringLiteral("gatunek_zwierzat"), QStringLiteral("Gatunek zwierząt"), 260},
                                              {QStringLiteral("ilosc"), QStringLiteral("Ilość"), 40},
                                              {QStringLiteral("data_urodzenia"), QStringLiteral("Data urodzenia"), 112},
                                              {QStringLiteral("data_przybycia"), QStringLiteral("Data przybycia"), 112},
                                              {QStringLiteral("data_wybycia"), QStringLiteral("Data wybycia"), 100},
                                              {QStringLiteral("nr_identyfikacyjny"), QStringLiteral("Nr dentyfikacyjny"), 120},
                                              {QStringLiteral("rasa"), QStringLiteral("Rasa"), 40},
                                              {QStringLiteral("nr_dzialalnosci"), QStringLiteral("Nr dzialalności"), 110},
                                              {QStringLiteral("nr_producenta"), QStringLiteral("Nr producenta"), 100}},
                                             this));
  BindGrid(ui_->groupGrid, new DatasetModel(&groups_,
                                            {{QStringLiteral("gatunek_zwierzat"), QStringLiteral("Gatunek zwierząt"), 250},
                                             {QStringLiteral("ilosc"), QStringLiteral("Ilość"), 70}},
                                            this));
  // Both buttons export the same field list. They differ only in the file name offered:
  // "eksport.csv" here and "dzialki.csv" by default.
  connect(ui_->allFieldsButton, &QPushButton::clicked, this, [this] { exportFields(QStringLiteral("eksport.csv")); });
  connect(ui_->fieldsButton, &QPushButton::clicked, this, [this] { exportFields(); });
  // Unlike clearLog, this leaves the counter and the grids as they are.
  connect(ui_->clearFillButton, &QPushButton::clicked, this, [this] {
    ui_->fieldNumber->clear();
    ui_->crop->setCurrentIndex(-1);
    ui_->log->clear();
  });
  connect(&kit_.state, &AppState::changed, this, &ExchangeScreen::showState);
  // The navigator reports every screen that is opened; only requests for this screen are acted on.
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id, OpenRequest request) {
    if (id == kId) openedFor(request);
  });
  showState();
}

ExchangeScreen::~ExchangeScreen() = default;

QPlainTextEdit* ExchangeScreen::log() const { return ui_->log; }
QLabel* ExchangeScreen::counter() const { return ui_->counter; }
QLineEdit* ExchangeScreen::fieldNumber() const { return ui_->fieldNumber; }
QComboBox* ExchangeScreen::cropList() const { return ui_->crop; }
QCheckBox* ExchangeScreen::fillCheck() const { return ui_->fill; }
QCheckBox* ExchangeScreen::previousCropCheck() const { return ui_->previousCrop; }
QDateEdit* ExchangeScreen::dateEdit() const { return ui_->stanNa; }
QTableView* ExchangeScreen::recordGrid() const { return ui_->recordGrid; }
QTableView* ExchangeScreen::groupGrid() const { return ui_->groupGrid; }

// The heading and the farm screen's "przedplon", which only that screen sets.
void ExchangeScreen::showState() {
  // The box is only ever written from the state. runImport reads przedplon from the state, not
  // from this box.
  ui_->heading->setText(kit_.state.heading());
  ui_->previousCrop->setChecked(kit_.state.przedplon);
}

void ExchangeScreen::openedFor(OpenRequest request) {
  switch (request) {
    case OpenRequest::ImportArimr:
    case OpenRequest::ImportArimrPreviousCrop:
      // The farm screen's request carries its "przedplon" as it stood at the click.
      kit_.state.setPrzedplon(request == OpenRequest::ImportArimrPreviousCrop);
      importArimr();
      break;
    case OpenRequest::ImportIrz:
      clearLog();
      importIrz();
      break;
    case OpenRequest::ImportStanyCc:
      clearLog();
      importStanyCc();
      break;
    // Plain showing needs nothing beyond what showEvent does.
    case OpenRequest::Show:
    case OpenRequest::FromFarmScreen:
      break;
  }
}

void ExchangeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each show resets the date to today, dropping any date chosen earlier.
  ui_->stanNa->setDate(QDate::currentDate());
  showState();
}

void ExchangeScreen::clearLog() {
  ui_->log->clear();
  ui_->counter->setText(kZeroCounter);
  closeGrids();
}

void ExchangeScreen::closeGrids() {
  irz_.close();
  groups_.close();
}

// Both grids are read again together. Whether kit_.run succeeded is not passed on to the caller.
void ExchangeScreen::openGrids() {
  kit_.run([this] {
    irz_.setSql(QStringLiteral("Select * \nFROM vesk_irz\nORDER BY Id"));
    irz_.open();
    groups_.setSql(RegistryGroupsSql());
    groups_.open();
  });
}

void ExchangeScreen::importArimr() { runImport(ImportKind::Arimr); }

void ExchangeScreen::importTellak() { runImport(ImportKind::Lab); }
void ExchangeScreen::importIrz() { runImport(ImportKind::Irz); }
void ExchangeScreen::importStanyCc() { runImport(ImportKind::Cc); }

void ExchangeScreen::runImport(ImportKind kind) {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  // An empty farm or year stops with a message before anything on the screen is cleared.
  if (rok.isEmpty() || rolnik.isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Wybierz najpierw gospodarstwo i rok."));
    return;
  }
  ui_->log->clear();
  ui_->counter->setText(kZeroCounter);
  // A laboratory import keeps the grids as they are. The others close them, and only a registry
  // import opens them again at the end.
  if (kind != ImportKind::Lab) closeGrids();
  // The same registry file read twice would count its animals twice.
  bool asked = false;
  // The check runs only for the registry. A failure inside kit_.run stops the import, and so does
  // any reply to the question other than Yes.
  if (kind == ImportKind::Irz && !kit_.run([&] { asked = YearHoldsRegistryPositions(rok, rolnik); })) return;
  if (asked && kit_.dialogs->question(RegistryAgainQuestion(rok)) != DialogService::Reply::Yes) return;
  const QString path = kit_.dialogs->openFile(QStringLiteral("Plik do zaczytania"), kOpenFilter);
  // A cancelled file dialog leaves the log cleared and the counter at zero.
  if (path.isEmpty()) return;

  // Every option is filled whatever the kind, so the crop, field number, fill box and date on
  // screen go with each import.
  ImportOptions options;
  options.przedplon = kit_.state.przedplon;
  options.uzupelnij = ui_->fill->isChecked();
  options.nrPola = ui_->fieldNumber->text();
  options.gatunekRosliny = ui_->crop->currentText();
  options.stanNa = ui_->stanNa->date();
  // A long file shows its progress and can be stopped; nothing is stored then. Every window
  // waits meanwhile: the import's transaction is open on the one connection they all use.
  QProgressDialog progress(QStringLiteral("Zaczytywanie pliku…"), QStringLiteral("Przerwij"), 0, 0, this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(400);
  // ImportFile calls this with done and total, so step(50, 200) shows a quarter done. It returns
  // false once "Przerwij" has been pressed.
  const auto step = [&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    return !progress.wasCanceled();
  };
  ImportResult result;
  const bool ok = kit_.run([&] { result = ImportFile(kind, path, rok, rolnik, options, step); });
  // The dialog is closed before any message box can appear.
  progress.reset();
  // On failure the log stays empty and the counter stays at 0.
  if (!ok) return;
  // What was passed over comes first, above the file's lines.
  ui_->log->setPlainText(PanelText(result));
  ui_->counter->setText(QStringLiteral("Pozycji zaczytano: ") + QString::number(result.count));
  if (kind == ImportKind::Irz) openGrids();
  refreshLists(kind);
  kit_.dialogs->message(result.done);
}

// Parcel and laboratory imports refresh the field list, while registry and herd-state imports
// refresh the livestock list. A list that is not open is left closed.
void ExchangeScreen::refreshLists(ImportKind kind) {
  // The new rows appear at once in the lists that show them; nothing is computed over them.
  kit_.run([&] {
    if (kind == ImportKind::Arimr || kind == ImportKind::Lab) {
      if (session_.fields().isOpen()) session_.fields().refresh();
    } else if (herd_.list().isOpen()) {
      herd_.list().refresh();
    }
  });
}

// An empty list shows a message and offers no save dialog.
void ExchangeScreen::writeExport(const QStringList& records, const QString& defaultName) {
  if (records.isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Lista jest pusta: plik nie został zapisany."));
    return;
  }
  // The log shows every record before a file is chosen, so a cancelled save still leaves the
  // records on view. The count leaves one record out, so ten lines show 9.
  ui_->log->setPlainText(records.join(QLatin1Char('\n')));
  ui_->counter->setText(QStringLiteral("Wyeksportowano pozycji: ") + QString::number(records.size() - 1));
  const QString chosen = kit_.dialogs->saveFile(QStringLiteral("Zapisz plik CSV"), kSaveFilter, defaultName);
  if (chosen.isEmpty()) return;
  // The chosen name gets the CSV extension through WithCsvExtension before the file is written.
  kit_.run([&] { WriteCsvFile(WithCsvExtension(chosen), records); });
}

// onlyRow reaches ExportRecords only together with a shown list, and every caller except
// exportFarm passes -1. The fallback list lives only for the length of this call.
void ExchangeScreen::exportList(const Dataset* shown, int onlyRow, ExportKind kind, const QString& defaultName) {
  QStringList records;
  const bool ok = kit_.run([&] {
    // The list as its screen shows it; when that screen has not opened it, the list as it would
    // open it. Opening it here computes nothing.
    if (shown && shown->isOpen()) {
      records = ExportRecords(*shown, onlyRow);
      return;
    }
    Dataset list;
    OpenExportList(kind, list, kit_.state.s_rok, kit_.state.s_rolnik);
    records = ExportRecords(list);
  });
  if (ok) writeExport(records, defaultName);
}

void ExchangeScreen::exportFields(const QString& defaultName) {
  exportList(&session_.fields(), -1, ExportKind::Dzialki, defaultName);
}

void ExchangeScreen::exportFarm() {
  const Dataset& farms = session_.farms();
  // The farm list counts as showing this farm only when it is open, has a current row, and that
  // row's rolnik is the state's s_rolnik; then only that row is written. Otherwise the farm list
  // is opened afresh for s_rok and s_rolnik.
  const bool current = farms.isOpen() && farms.currentRow() >= 0 && farms.text(QStringLiteral("rolnik")) == kit_.state.s_rolnik;
  exportList(current ? &farms : nullptr, farms.currentRow(), ExportKind::Gospodarstwo, QStringLiteral("gospodarstwo.csv"));
}

void ExchangeScreen::exportLivestock() {
  exportList(&herd_.list(), -1, ExportKind::Zwierzeta, QStringLiteral("zwierzeta.csv"));
}

void ExchangeScreen::exportRecords() {
  exportList(&records_.records(), -1, ExportKind::Ewidencja, QStringLiteral("ewidencja.csv"));
}

}  // namespace ravelta
