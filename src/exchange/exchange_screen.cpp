#include "exchange/exchange_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "livestock/herd_session.h"
#include "plan/field_session.h"
#include "plan/records_session.h"
#include "store/dataset_model.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"

namespace ravelta {
namespace {

const QString kOpenFilter = QStringLiteral("Pliki CSV (*.csv);;Wszystkie pliki (*)");
const QString kSaveFilter = QStringLiteral("Plik CSV (*.csv)");
const QString kZeroCounter = QStringLiteral("Pozycji zaczytano: 0");

}  // namespace

ExchangeScreen::ExchangeScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, RecordsSession& records, QWidget* parent)
    : QWidget(parent), kit_(kit), session_(session), herd_(herd), records_(records) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(QStringLiteral("Import / eksport danych"));
  buildUi();
  FillFromPickList(crop_, kit_.pickLists, [](const PickLists& l) { return l.importCrops; });
  connect(&kit_.state, &AppState::changed, this, [this] { heading_->setText(kit_.state.heading()); });
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id, OpenRequest request) {
    if (id == kId) openedFor(request);
  });
}

void ExchangeScreen::openedFor(OpenRequest request) {
  switch (request) {
    case OpenRequest::ImportArimr:
    case OpenRequest::ImportArimrPreviousCrop:
      importArimr(request == OpenRequest::ImportArimrPreviousCrop);
      break;
    case OpenRequest::ImportIrz:
      clearLog();
      importIrz();
      break;
    case OpenRequest::ImportStanyCc:
      clearLog();
      importStanyCc();
      break;
    case OpenRequest::Show:
    case OpenRequest::FromFarmScreen:
      break;
  }
}

void ExchangeScreen::buildUi() {
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Import / eksport danych</b>")));
  heading_ = ScreenHeading(kit_.state);
  top->addWidget(heading_);
  top->addStretch();
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(back);
  root->addLayout(top);

  auto* columns = new QHBoxLayout;
  root->addLayout(columns);
  auto* left = new QVBoxLayout;
  columns->addLayout(left);

  // Exports.
  auto* exportBox = new QGroupBox(QStringLiteral("Eksport tabel csv"));
  auto* eg = new QGridLayout(exportBox);
  auto* allFields = ScreenButton(QStringLiteral("Eksport danych csv"), QStringLiteral("Eksport danych csv"),
                                 QStringLiteral("Zapisuje listę pól do pliku eksport.csv"));
  auto* farm = ScreenButton(QStringLiteral("Gospodarstwo"), QStringLiteral("Gospodarstwo"));
  auto* fields = ScreenButton(QStringLiteral("Działki"), QStringLiteral("Działki"));
  auto* animals = ScreenButton(QStringLiteral("Zwierzęta"), QStringLiteral("Zwierzęta"));
  auto* records = ScreenButton(QStringLiteral("Ewidencja"), QStringLiteral("Ewidencja"));
  eg->addWidget(allFields, 0, 0, 1, 2);
  eg->addWidget(farm, 1, 0);
  eg->addWidget(fields, 1, 1);
  eg->addWidget(animals, 2, 0);
  eg->addWidget(records, 2, 1);
  left->addWidget(exportBox);

  // The parcel list of the area-payment application.
  auto* arimrBox = new QGroupBox(QStringLiteral("Import upraw - eWniosek"));
  auto* ag = new QHBoxLayout(arimrBox);
  auto* arimr = ScreenButton(QStringLiteral("Import ARiMR - plik csv"), QStringLiteral("Import ARiMR - plik csv"));
  previous_ = new QCheckBox(QStringLiteral("przedplon"));
  previous_->setToolTip(QStringLiteral("Import przedplonu lub rośliny głównej"));
  ag->addWidget(arimr);
  ag->addWidget(previous_);
  ag->addStretch();
  left->addWidget(arimrBox);

  // The laboratory's fields.
  auto* labBox = new QGroupBox(QStringLiteral("Import danych laboratorium"));
  auto* lg = new QGridLayout(labBox);
  auto* tellak = ScreenButton(QStringLiteral("Import danych TELLAK csv"), QStringLiteral("Import danych TELLAK csv"));
  nrPola_ = new QLineEdit;
  nrPola_->setAccessibleName(QStringLiteral("Nr pola"));
  crop_ = new QComboBox;  // not editable: only a crop of the list
  crop_->setAccessibleName(QStringLiteral("Gatunek rośliny"));
  crop_->setMinimumWidth(200);
  fill_ = new QCheckBox(QStringLiteral("uzupełnij"));
  fill_->setToolTip(QStringLiteral("Wpisuje nr pola i gatunek rośliny do każdej zaczytanej działki"));
  auto* clearFill = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść nr pola i gatunek"));
  lg->addWidget(tellak, 0, 0, 1, 3);
  lg->addWidget(new QLabel(QStringLiteral("Nr pola")), 1, 0);
  lg->addWidget(nrPola_, 1, 1);
  lg->addWidget(fill_, 1, 2);
  lg->addWidget(new QLabel(QStringLiteral("Gatunek rośliny")), 2, 0);
  lg->addWidget(crop_, 2, 1);
  lg->addWidget(clearFill, 2, 2);
  left->addWidget(labBox);

  // The animal registry and the herd states.
  auto* animalBox = new QGroupBox(QStringLiteral("Import zwierząt"));
  auto* zg = new QGridLayout(animalBox);
  auto* irz = ScreenButton(QStringLiteral("Import IRZ - plik csv"), QStringLiteral("Import IRZ - plik csv"));
  stanNa_ = new QDateEdit(QDate::currentDate());
  stanNa_->setAccessibleName(QStringLiteral("stan na"));
  stanNa_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  stanNa_->setCalendarPopup(true);
  auto* cc = ScreenButton(QStringLiteral("Import stany CC - plik csv"), QStringLiteral("Import stany CC - plik csv"));
  zg->addWidget(irz, 0, 0);
  zg->addWidget(new QLabel(QStringLiteral("stan na")), 0, 1);
  zg->addWidget(stanNa_, 0, 2);
  zg->addWidget(cc, 1, 0);
  zg->setColumnStretch(3, 1);
  left->addWidget(animalBox);
  left->addStretch();

  // The text panel and its counter.
  auto* right = new QVBoxLayout;
  columns->addLayout(right, 1);
  auto* counterRow = new QHBoxLayout;
  counter_ = new QLabel(kZeroCounter);
  counter_->setAccessibleName(QStringLiteral("Licznik"));
  auto* clearAll = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść"),
                                QStringLiteral("Czyści tekst, licznik i tabele zwierząt"));
  counterRow->addWidget(counter_);
  counterRow->addStretch();
  counterRow->addWidget(clearAll);
  right->addLayout(counterRow);
  log_ = new QPlainTextEdit;
  log_->setReadOnly(true);
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  log_->setAccessibleName(QStringLiteral("Zawartość pliku"));
  log_->setMinimumSize(520, 180);
  right->addWidget(log_, 1);

  // The registry's animals and their groups.
  auto* grids = new QHBoxLayout;
  recordGrid_ = new QTableView;
  recordGrid_->setAccessibleName(QStringLiteral("Zwierzęta z pliku IRZ"));
  auto* recordModel = new DatasetModel(&irz_,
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
                                       this);
  BindGrid(recordGrid_, recordModel);
  groupGrid_ = new QTableView;
  groupGrid_->setAccessibleName(QStringLiteral("Grupy zwierząt"));
  auto* groupModel = new DatasetModel(&groups_,
                                      {{QStringLiteral("gatunek_zwierzat"), QStringLiteral("Gatunek zwierząt"), 250},
                                       {QStringLiteral("ilosc"), QStringLiteral("Ilość"), 70}},
                                      this);
  BindGrid(groupGrid_, groupModel);
  groupGrid_->setMaximumWidth(350);
  grids->addWidget(recordGrid_, 2);
  grids->addWidget(groupGrid_, 1);
  root->addLayout(grids, 1);

  connect(back, &QPushButton::clicked, this, &QWidget::close);
  connect(allFields, &QPushButton::clicked, this, [this] { exportFields(QStringLiteral("eksport.csv")); });
  connect(fields, &QPushButton::clicked, this, [this] { exportFields(); });
  connect(farm, &QPushButton::clicked, this, &ExchangeScreen::exportFarm);
  connect(animals, &QPushButton::clicked, this, &ExchangeScreen::exportLivestock);
  connect(records, &QPushButton::clicked, this, &ExchangeScreen::exportRecords);
  connect(arimr, &QPushButton::clicked, this, qOverload<>(&ExchangeScreen::importArimr));
  connect(tellak, &QPushButton::clicked, this, &ExchangeScreen::importTellak);
  connect(irz, &QPushButton::clicked, this, &ExchangeScreen::importIrz);
  connect(cc, &QPushButton::clicked, this, &ExchangeScreen::importStanyCc);
  connect(clearAll, &QPushButton::clicked, this, &ExchangeScreen::clearLog);
  connect(clearFill, &QPushButton::clicked, this, [this] {
    nrPola_->clear();
    crop_->setCurrentIndex(-1);
    log_->clear();
  });
}

void ExchangeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  stanNa_->setDate(QDate::currentDate());
  heading_->setText(kit_.state.heading());
}

void ExchangeScreen::clearLog() {
  log_->clear();
  counter_->setText(kZeroCounter);
  closeGrids();
}

void ExchangeScreen::closeGrids() {
  irz_.close();
  groups_.close();
}

void ExchangeScreen::openGrids() {
  kit_.run([this] {
    irz_.setSql(QStringLiteral("Select * \nFROM vesk_irz\nORDER BY Id"));
    irz_.open();
    groups_.setSql(QStringLiteral("Select gatunek_zwierzat, count(ilosc) ilosc \nFROM vesk_irz\n"
                                  "group by gatunek_zwierzat\nORDER BY gatunek_zwierzat"));
    groups_.open();
  });
}

void ExchangeScreen::importArimr() { runImport(ImportKind::Arimr); }

void ExchangeScreen::importArimr(bool previousCrop) {
  previous_->setChecked(previousCrop);
  runImport(ImportKind::Arimr);
}

void ExchangeScreen::importTellak() { runImport(ImportKind::Lab); }
void ExchangeScreen::importIrz() { runImport(ImportKind::Irz); }
void ExchangeScreen::importStanyCc() { runImport(ImportKind::Cc); }

void ExchangeScreen::runImport(ImportKind kind) {
  const QString rok = kit_.state.s_rok;
  const QString rolnik = kit_.state.s_rolnik;
  if (rok.isEmpty() || rolnik.isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Wybierz najpierw gospodarstwo i rok."));
    return;
  }
  log_->clear();
  counter_->setText(kZeroCounter);
  if (kind != ImportKind::Lab) closeGrids();
  const QString path = kit_.dialogs->openFile(QStringLiteral("Plik do zaczytania"), kOpenFilter);
  if (path.isEmpty()) return;

  ImportOptions options;
  options.przedplon = previous_->isChecked();
  options.uzupelnij = fill_->isChecked();
  options.nrPola = nrPola_->text();
  options.gatunekRosliny = crop_->currentText();
  options.stanNa = stanNa_->date();
  // A long file shows its progress and can be stopped; nothing is stored then. Every window
  // waits meanwhile: the import's transaction is open on the one connection they all use.
  QProgressDialog progress(QStringLiteral("Zaczytywanie pliku…"), QStringLiteral("Przerwij"), 0, 0, this);
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(400);
  const auto step = [&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    return !progress.wasCanceled();
  };
  ImportResult result;
  const bool ok = kit_.run([&] { result = ImportFile(kind, path, rok, rolnik, options, step); });
  progress.reset();
  if (!ok) return;
  log_->setPlainText(result.lines.join(QLatin1Char('\n')));
  counter_->setText(QStringLiteral("Pozycji zaczytano: ") + QString::number(result.count));
  if (kind == ImportKind::Irz) openGrids();
  refreshLists(kind);
  for (const QString& note : std::as_const(result.notes)) kit_.dialogs->message(note);
  kit_.dialogs->message(result.done);
}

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

void ExchangeScreen::writeExport(const QStringList& records, const QString& defaultName) {
  if (records.isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Lista jest pusta: plik nie został zapisany."));
    return;
  }
  log_->setPlainText(records.join(QLatin1Char('\n')));
  counter_->setText(QStringLiteral("Wyeksportowano pozycji: ") + QString::number(records.size() - 1));
  const QString chosen = kit_.dialogs->saveFile(QStringLiteral("Zapisz plik CSV"), kSaveFilter, defaultName);
  if (chosen.isEmpty()) return;
  kit_.run([&] { WriteCsvFile(WithCsvExtension(chosen), records); });
}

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
