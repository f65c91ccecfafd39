#include "plan/records_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "farm/farms.h"
#include "plan/field_session.h"
#include "plan/records_session.h"
#include "reports/report.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "store/numbers.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

const QColor kRed(0xFF, 0, 0);

QLineEdit* ResultField(const QString& name) {
  QLineEdit* e = NumberEntry(name);
  e->setReadOnly(true);
  e->setMaximumWidth(70);
  return e;
}

void SetRed(QLineEdit* e, bool red) {
  QPalette p = e->palette();
  p.setColor(QPalette::Text, red ? kRed : e->style()->standardPalette().color(QPalette::Text));
  e->setPalette(p);
}

// The grid's widths, widened where the header or a date would be cut off at this font.
void FitHeaders(QTableView* grid, const DatasetModel* model) {
  const QFontMetrics fm(grid->font());
  const int date = fm.horizontalAdvance(QStringLiteral("0000-00-00")) + 12;
  for (int c = 0; c < model->gridColumns().size(); ++c) {
    const GridColumn& col = model->gridColumns()[c];
    int width = std::max(col.width, fm.horizontalAdvance(col.header) + 16);
    if (col.column.startsWith(QLatin1String("data"))) width = std::max(width, date);
    grid->setColumnWidth(c, width);
  }
}

QString Number(const std::optional<double>& v) { return v ? RealToText(*v) : QString(); }

}  // namespace

RecordsScreen::RecordsScreen(const ScreenKit& kit, RecordsSession& records, FieldSession& session, QWidget* parent)
    : QWidget(parent), kit_(kit), recordsSession_(records), session_(session), records_(records.records()) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  picker_.setAutoEdit(false);
  buildUi();
  setEditMode(false);
  connect(&records_, &Dataset::currentRowChanged, this, [this] {
    showPlanCheck();
    if (!editing_) setEditMode(false);
  });
  connect(&records_, &Dataset::reset, this, [this] {
    showPlanCheck();
    if (!records_.isEditing() && editing_) setEditMode(false);
  });
  // Opened from the menu, the register saves its current record and reads its list again.
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id) {
    if (id != kId) return;
    save();
    listRecords();
  });
  kit_.unsaved.watch(this, &records_, [this] {
    if (!kit_.run([this] { records_.post(); })) return false;
    save();
    return true;
  });
}

RecordsScreen::~RecordsScreen() = default;

void RecordsScreen::buildUi() {
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Ewidencja nawożenia</b>")));
  top->addSpacing(20);
  auto* heading = new QLabel(QStringLiteral("Rolnik"));
  connect(&kit_.state, &AppState::changed, heading, [this, heading] {
    if (isVisible()) heading->setText(kit_.state.heading());
  });
  heading->setObjectName(QStringLiteral("heading"));
  top->addWidget(heading, 1);
  auto* lista = ScreenButton(QStringLiteral("Lista pól"), QStringLiteral("Lista pól"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  auto* eksport = ScreenButton(QStringLiteral("Eksport"), QStringLiteral("Eksport"));
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  for (QPushButton* b : {lista, wydruk, eksport, back}) top->addWidget(b);
  root->addLayout(top);
  root->addWidget(buildFilters());

  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  grid_ = new QTableView;
  grid_->setAccessibleName(QStringLiteral("Lista zabiegów"));
  model_ = new DatasetModel(&records_,
                            {{QStringLiteral("data"), QStringLiteral("Data"), 65},
                             {QStringLiteral("nr_pola"), QStringLiteral("Pole"), 40},
                             {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 58},
                             {QStringLiteral("rodzaj_uprawy"), QStringLiteral("Rodzaj uprawy"), 90},
                             {QStringLiteral("powierz_uprawy"), QStringLiteral("Pow."), 45},
                             {QStringLiteral("powierz_zastos"), QStringLiteral("Pow.naw."), 50},
                             {QStringLiteral("rodzaj_nawozu"), QStringLiteral("Rodzaj nawozu"), 90},
                             {QStringLiteral("dawka_nawozu_ha"), QStringLiteral("Dawka N kg/ha"), 80},
                             {QStringLiteral("dawka_nawozu_pow"), QStringLiteral("Dawka N kg/pole"), 90},
                             {QStringLiteral("rok_zbioru"), QStringLiteral("Rok zbioru"), 60},
                             {QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 100}},
                            this);
  BindGrid(grid_, model_);
  FitHeaders(grid_, model_);
  grid_->setMinimumWidth(560);
  auto* jumps = new QVBoxLayout;
  auto* firstB = ScreenButton(QStringLiteral("↑"), QStringLiteral("Pierwszy zabieg"));
  auto* lastB = ScreenButton(QStringLiteral("↓"), QStringLiteral("Ostatni zabieg"));
  jumps->addWidget(firstB);
  jumps->addWidget(lastB);
  jumps->addStretch();
  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(grid_, 1);
  gridRow->addLayout(jumps);
  left->addLayout(gridRow, 1);
  left->addWidget(buildPicker());
  left->addWidget(buildSums());
  middle->addLayout(left, 1);
  middle->addWidget(buildDetail());
  root->addLayout(middle, 1);

  connect(lista, &QPushButton::clicked, this, &RecordsScreen::listRecords);
  connect(wydruk, &QPushButton::clicked, this, &RecordsScreen::print);
  connect(eksport, &QPushButton::clicked, this, [this] { kit_.navigator.show(ScreenId::Exchange); });
  connect(back, &QPushButton::clicked, this, &QWidget::close);
  connect(firstB, &QPushButton::clicked, this, [this] { kit_.run([this] { records_.first(); }); });
  connect(lastB, &QPushButton::clicked, this, [this] { kit_.run([this] { records_.last(); }); });
}

QWidget* RecordsScreen::buildFilters() {
  auto* box = new QGroupBox(QStringLiteral("Lista zabiegów"));
  auto* row = new QVBoxLayout(box);
  auto* pole = ScreenButton(QStringLiteral("Pole"), QStringLiteral("Pole"), QStringLiteral("Zabiegi pola wybranego zabiegu"));
  fieldFilter_ = new QLineEdit;
  fieldFilter_->setAccessibleName(QStringLiteral("Filtr pola"));
  fieldFilter_->setMaximumWidth(60);
  auto* clearField = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść pole"));
  sort_ = new QComboBox;
  sort_->setAccessibleName(QStringLiteral("Sort."));
  sort_->addItems(RecordSortOrders());
  year_ = new QComboBox;
  year_->setAccessibleName(QStringLiteral("Rok:"));
  year_->addItem(QString());
  for (int y = 2020; y <= 2030; ++y) year_->addItem(QString::number(y));
  auto* history = ScreenButton(QStringLiteral("Historia"), QStringLiteral("Historia"), QStringLiteral("Zabiegi ze wszystkich lat."));
  cropFilter_ = new QComboBox;
  cropFilter_->setAccessibleName(QStringLiteral("Gatunek rośliny:"));
  cropFilter_->setMinimumContentsLength(14);
  FillFromPickList(cropFilter_, kit_.pickLists, [](const PickLists& l) { return l.recordsCropFilter; });
  auto* clearCrop = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść gatunek"));
  auto* clearBoth = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść filtry"), QStringLiteral("Bez filtra pola i gatunku"));
  allFarms_ = new QCheckBox(QStringLiteral("bez filtra"));
  allFarms_->setToolTip(QStringLiteral("Bez filtra nazwy gospodarstwa"));
  onlyN_ = new QRadioButton(QStringLiteral("Filtr N"));
  onlyN_->setToolTip(QStringLiteral("Wydruk dla azotu"));
  full_ = new QRadioButton(QStringLiteral("Kpl."));
  full_->setToolTip(QStringLiteral("Wydruk dla wszystkich składników"));
  full_->setChecked(true);
  auto* group = new QButtonGroup(box);
  group->addButton(onlyN_);
  group->addButton(full_);

  auto* first = new QHBoxLayout;
  first->addWidget(pole);
  first->addWidget(fieldFilter_);
  first->addWidget(clearField);
  first->addSpacing(8);
  first->addWidget(new QLabel(QStringLiteral("Sort.")));
  first->addWidget(sort_);
  first->addSpacing(8);
  first->addWidget(new QLabel(QStringLiteral("Rok:")));
  first->addWidget(year_);
  first->addWidget(history);
  first->addStretch();
  auto* second = new QHBoxLayout;
  second->addWidget(new QLabel(QStringLiteral("Gatunek rośliny:")));
  second->addWidget(cropFilter_);
  second->addWidget(clearCrop);
  second->addWidget(clearBoth);
  second->addSpacing(8);
  second->addWidget(allFarms_);
  second->addWidget(onlyN_);
  second->addWidget(full_);
  second->addStretch();
  row->addLayout(first);
  row->addLayout(second);

  auto relist = [this] { listRecords(); };
  connect(sort_, &QComboBox::currentTextChanged, this, relist);
  connect(year_, &QComboBox::currentTextChanged, this, relist);
  connect(cropFilter_, &QComboBox::textActivated, this, relist);
  connect(cropFilter_, &QComboBox::currentTextChanged, this, relist);
  connect(allFarms_, &QCheckBox::toggled, this, relist);
  connect(onlyN_, &QRadioButton::clicked, this, relist);
  connect(full_, &QRadioButton::clicked, this, relist);
  connect(fieldFilter_, &QLineEdit::returnPressed, this, relist);
  connect(pole, &QPushButton::clicked, this, [this] {
    fieldFilter_->setText(records_.currentRow() >= 0 ? records_.text(QStringLiteral("nr_pola")) : QString());
    listRecords();
  });
  connect(clearField, &QPushButton::clicked, this, [this] {
    fieldFilter_->clear();
    listRecords();
  });
  connect(clearCrop, &QPushButton::clicked, this, [this] {
    const QSignalBlocker block(cropFilter_);
    cropFilter_->setCurrentIndex(0);
    listRecords();
  });
  connect(clearBoth, &QPushButton::clicked, this, [this] {
    const QSignalBlocker block(cropFilter_);
    cropFilter_->setCurrentIndex(0);
    fieldFilter_->clear();
    listRecords();
  });
  connect(history, &QPushButton::clicked, this, [this] {
    const QSignalBlocker block(year_);
    year_->setCurrentIndex(0);
    listRecords();
  });
  for (QComboBox* c : {sort_, year_}) c->installEventFilter(this);
  return box;
}

QWidget* RecordsScreen::buildDetail() {
  auto* box = new QGroupBox(QStringLiteral("Zabieg"));
  box->setMaximumWidth(420);
  auto* g = new QGridLayout(box);
  int row = 0;
  auto* parcel = new QLineEdit;
  parcel->setAccessibleName(QStringLiteral("Nr działki"));
  BindEdit(parcel, &records_, QStringLiteral("nr_dzialki"), kit_.dialogs);
  auto* fieldNo = new QLineEdit;
  fieldNo->setAccessibleName(QStringLiteral("Nr pola"));
  fieldNo->setMaximumWidth(60);
  BindEdit(fieldNo, &records_, QStringLiteral("nr_pola"), kit_.dialogs);
  auto* more = ScreenButton(QStringLiteral("..."), QStringLiteral("Lista działek"), QStringLiteral("Dodanie działki z danych wejściowych"));
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(parcel);
  numbers->addWidget(new QLabel(QStringLiteral("/")));
  numbers->addWidget(fieldNo);
  numbers->addWidget(more);
  g->addWidget(new QLabel(QStringLiteral("Nr działki / pola")), row, 0);
  g->addLayout(numbers, row++, 1, 1, 2);

  crop_ = new PopupComboBox;
  crop_->setAccessibleName(QStringLiteral("Gatunek rośliny"));
  crop_->setMinimumContentsLength(18);
  crop_->setMaxVisibleItems(20);
  FillFromPickList(crop_, kit_.pickLists, [](const PickLists& l) { return l.recordsCrops; }, &records_);
  BindCombo(crop_, &records_, QStringLiteral("rodzaj_uprawy"), kit_.dialogs);
  g->addWidget(new QLabel(QStringLiteral("Gatunek rośliny")), row, 0);
  g->addWidget(crop_, row++, 1, 1, 2);

  AddNumberRow(g, row++, QStringLiteral("Powierzchnia działki"), &records_, QStringLiteral("powierz_uprawy"),
               QStringLiteral("ha"), kit_.dialogs);
  appliedArea_ = AddNumberRow(g, row++, QStringLiteral("Powierzchnia nawożona"), &records_, QStringLiteral("powierz_zastos"),
                              QStringLiteral("ha"), kit_.dialogs);
  appliedArea_->installEventFilter(this);

  fertiliser_ = new PopupComboBox;
  fertiliser_->setEditable(true);
  fertiliser_->setInsertPolicy(QComboBox::NoInsert);
  fertiliser_->setAccessibleName(QStringLiteral("Rodzaj nawozu"));
  fertiliser_->setToolTip(QStringLiteral("Nawóz możesz wybrać z listy albo wpisać jego nazwę."));
  fertiliser_->setMinimumContentsLength(18);
  fertiliser_->setMaxVisibleItems(20);
  FillFromPickList(fertiliser_, kit_.pickLists, [](const PickLists& l) { return l.recordsFertilisers; }, &records_);
  BindCombo(fertiliser_, &records_, QStringLiteral("rodzaj_nawozu"), kit_.dialogs);
  g->addWidget(new QLabel(QStringLiteral("Rodzaj nawozu")), row, 0);
  g->addWidget(fertiliser_, row++, 1, 1, 2);

  g->addWidget(new QLabel(QStringLiteral("Dawka nawozu\nzastosowanego")), row, 0, 2, 1, Qt::AlignTop);
  const std::pair<const char*, std::pair<const char*, const char*>> doses[] = {
      {"nawoz_ilosc", {"Dawka nawozu", "kg nawozu/ha"}},   {"dawka_nawozu_ha", {"Dawka N", "kg N/ha"}},
      {"dawka_nawozu_pow", {"Dawka N na pole", "kg N/pole"}}, {"dawka_fosfor", {"Dawka P2O5", "kg P2O5/ha"}},
      {"dawka_potas", {"Dawka K2O", "kg K2O/ha"}},           {"dawka_magnez", {"Dawka MgO", "kg MgO/ha"}},
      {"dawka_wapn", {"Dawka CaO", "kg CaO/ha"}},            {"dawka_siarka", {"Dawka S", "kg S/ha"}}};
  for (const auto& [column, names] : doses) {
    QLineEdit* e = BoundNumberEntry(QString::fromUtf8(names.first), &records_, QLatin1String(column), kit_.dialogs);
    e->setMaximumWidth(90);
    g->addWidget(e, row, 1);
    g->addWidget(new QLabel(QString::fromUtf8(names.second)), row++, 2);
  }

  auto* date = new QLineEdit;
  date->setAccessibleName(QStringLiteral("Data aplikacji"));
  date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
  BindEdit(date, &records_, QStringLiteral("data"), kit_.dialogs);
  g->addWidget(new QLabel(QStringLiteral("Data aplikacji")), row, 0);
  g->addWidget(date, row++, 1);
  ploughDate_ = new QLineEdit;
  ploughDate_->setAccessibleName(QStringLiteral("Data przyorania"));
  ploughDate_->setFixedWidth(date->width());
  ploughDate_->installEventFilter(this);
  BindEdit(ploughDate_, &records_, QStringLiteral("data_przor"), kit_.dialogs);
  g->addWidget(new QLabel(QStringLiteral("Data przyorania\n/wymieszania")), row, 0);
  g->addWidget(ploughDate_, row++, 1);

  auto* actions = new QHBoxLayout;
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* kopiuj = ScreenButton(QStringLiteral("Kopiuj"), QStringLiteral("Kopiuj"), QStringLiteral("Kopiowanie nawozu i jego składu."));
  auto* kasuj = ScreenButton(QStringLiteral("kasuj"), QStringLiteral("kasuj"), QStringLiteral("Kasowanie zabiegu"));
  for (QPushButton* b : {oblicz, kopiuj, kasuj}) actions->addWidget(b);
  actions->addStretch();
  g->addLayout(actions, row++, 0, 1, 3);

  // Editing the register.
  auto* edits = new QGridLayout;
  auto* dodaj = ScreenButton(QStringLiteral("Dodaj działkę"), QStringLiteral("Dodaj działkę"));
  auto* popraw = ScreenButton(QStringLiteral("Popraw"), QStringLiteral("Popraw"));
  auto* zapisz = ScreenButton(QStringLiteral("Zapisz"), QStringLiteral("Zapisz"));
  auto* zabieg = ScreenButton(QStringLiteral("Dodaj zabieg"), QStringLiteral("Dodaj zabieg"),
                              QStringLiteral("Dodanie nawozu do wybranej działki"));
  auto* usun = ScreenButton(QStringLiteral("X"), QStringLiteral("Kasowanie pozycji"));
  // It deletes without asking: focus passed on by a disabled "Zapisz" must not land on it.
  usun->setFocusPolicy(Qt::ClickFocus);
  auto* indicator = new EditIndicator;
  indicator->setObjectName(QStringLiteral("indicator"));
  edits->addWidget(dodaj, 0, 0);
  edits->addWidget(popraw, 0, 1);
  edits->addWidget(zapisz, 0, 2);
  edits->addWidget(zabieg, 1, 0);
  edits->addWidget(usun, 1, 1, Qt::AlignLeft);
  edits->addWidget(indicator, 1, 2, Qt::AlignLeft);
  g->addLayout(edits, row++, 0, 1, 3);
  auto* copies = new QHBoxLayout;
  copies->addWidget(new QLabel(QStringLiteral("Skopiuj zabieg:")));
  auto* naDzialke = ScreenButton(QStringLiteral("na działkę"), QStringLiteral("na działkę"), QStringLiteral("Dodanie zabiegu do wybranej działki"));
  auto* naPole = ScreenButton(QStringLiteral("na pole"), QStringLiteral("na pole"), QStringLiteral("Dodanie zabiegu na działki wybranego pola"));
  auto* naUprawe = ScreenButton(QStringLiteral("na uprawę"), QStringLiteral("na uprawę"),
                                QStringLiteral("Dodanie zabiegu na działki wybranej uprawy"));
  for (QPushButton* b : {naDzialke, naPole, naUprawe}) copies->addWidget(b);
  copies->addStretch();
  g->addLayout(copies, row++, 0, 1, 3);
  g->setRowStretch(row, 1);

  // Outside edit mode the two lists take nothing; in it, closing one stores the choice.
  // A typed name is the row's as soon as the entry is left, before another field writes the row.
  connect(fertiliser_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (records_.isEditing() && fertiliser_->currentText() != records_.text(QStringLiteral("rodzaj_nawozu")))
      kit_.run([this] { records_.setText(QStringLiteral("rodzaj_nawozu"), fertiliser_->currentText()); });
  });
  crop_->installEventFilter(this);
  for (PopupComboBox* c : {crop_, fertiliser_}) {
    LockWhenBrowsing(c, &records_);
    connect(c, &PopupComboBox::popupToggled, this, [this](bool opened) {
      if (!opened && editing_) postAndEditAgain();
    }, Qt::QueuedConnection);
  }

  connect(more, &QPushButton::clicked, this, &RecordsScreen::togglePicker);
  connect(oblicz, &QPushButton::clicked, this, &RecordsScreen::calculate);
  connect(kopiuj, &QPushButton::clicked, this, &RecordsScreen::copyRecord);
  connect(kasuj, &QPushButton::clicked, this, &RecordsScreen::clearTreatment);
  connect(dodaj, &QPushButton::clicked, this, &RecordsScreen::addRecord);
  connect(popraw, &QPushButton::clicked, this, &RecordsScreen::editRecord);
  connect(zapisz, &QPushButton::clicked, this, &RecordsScreen::save);
  connect(zabieg, &QPushButton::clicked, this, &RecordsScreen::addTreatment);
  connect(usun, &QPushButton::clicked, this, &RecordsScreen::deleteRecord);
  connect(naDzialke, &QPushButton::clicked, this, &RecordsScreen::copyToRecord);
  connect(naPole, &QPushButton::clicked, this, &RecordsScreen::copyToField);
  connect(naUprawe, &QPushButton::clicked, this, &RecordsScreen::copyToCrop);
  return box;
}

QWidget* RecordsScreen::buildPicker() {
  pickerBox_ = new QGroupBox(QStringLiteral("Działki z danych wejściowych"));
  auto* h = new QHBoxLayout(pickerBox_);
  pickerGrid_ = new QTableView;
  pickerGrid_->setAccessibleName(QStringLiteral("Lista działek"));
  pickerModel_ = new DatasetModel(&picker_,
                                  {{QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 120},
                                   {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 80},
                                   {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 120},
                                   {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz. uprawy"), 80}},
                                  this);
  BindGrid(pickerGrid_, pickerModel_);
  FitHeaders(pickerGrid_, pickerModel_);
  pickerGrid_->setMaximumHeight(150);
  h->addWidget(pickerGrid_, 1);
  auto* buttons = new QVBoxLayout;
  auto* pick = ScreenButton(QStringLiteral("Wybierz działkę"), QStringLiteral("Wybierz działkę"),
                            QStringLiteral("Wybranie działki do ewidencji"));
  auto* all = ScreenButton(QStringLiteral("Wszystkie działki"), QStringLiteral("Wszystkie działki"),
                           QStringLiteral("Wybranie wszystkich działek do ewidencji"));
  auto* close = ScreenButton(QStringLiteral("X"), QStringLiteral("Zamknij listę działek"), QStringLiteral("Kasowanie pozycji."));
  buttons->addWidget(pick);
  buttons->addWidget(all);
  buttons->addWidget(close);
  buttons->addStretch();
  h->addLayout(buttons);
  pickerBox_->hide();
  connect(pick, &QPushButton::clicked, this, &RecordsScreen::pickPlot);
  connect(all, &QPushButton::clicked, this, &RecordsScreen::pickAllPlots);
  connect(close, &QPushButton::clicked, this, &RecordsScreen::closePicker);
  return pickerBox_;
}

QWidget* RecordsScreen::buildSums() {
  auto* box = new QWidget;
  auto* g = new QGridLayout(box);
  g->setContentsMargins(0, 0, 0, 0);
  auto* suma = ScreenButton(QStringLiteral("Suma"), QStringLiteral("Suma"), QStringLiteral("Suma składników dla danego pola"));
  g->addWidget(suma, 1, 0);
  const char* const names[] = {"N", "P2O5", "K2O", "MgO", "CaO", "S"};
  for (int i = 0; i < 6; ++i) {
    sums_[i] = ResultField(QStringLiteral("Suma ") + QLatin1String(names[i]));
    g->addWidget(new QLabel(QLatin1String(names[i])), 0, i + 1, Qt::AlignCenter);
    g->addWidget(sums_[i], 1, i + 1);
  }
  g->addWidget(new QLabel(QStringLiteral("kg/ha")), 1, 7);
  // The register against the plan of the record's field.
  applied_ = ResultField(QStringLiteral("N zastosowany"));
  appliedMineral_ = ResultField(QStringLiteral("N mineralny zastosowany"));
  planned_ = ResultField(QStringLiteral("Dawka N planowana"));
  maximum_ = ResultField(QStringLiteral("Dawka N maksymalna"));
  applied_->setToolTip(QStringLiteral("Azot zastosowany na polu w roku (nawozy mineralne i naturalne), kg N/ha"));
  const std::pair<const char*, QLineEdit*> plan[] = {{"Azot w roku", applied_},
                                                     {"w tym mineralny", appliedMineral_},
                                                     {"dawka planowana", planned_},
                                                     {"dawka maks.", maximum_}};
  auto* check = new QHBoxLayout;
  for (const auto& [caption, e] : plan) {
    check->addWidget(new QLabel(QString::fromUtf8(caption)));
    check->addWidget(e);
  }
  check->addWidget(new QLabel(QStringLiteral("kg/ha")));
  check->addStretch();
  g->addLayout(check, 2, 0, 1, 9);
  g->setColumnStretch(8, 1);
  connect(suma, &QPushButton::clicked, this, &RecordsScreen::sum);
  return box;
}

QPushButton* RecordsScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

QLineEdit* RecordsScreen::field(const QString& accessibleName) const {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

QComboBox* RecordsScreen::cropList() const { return crop_; }
QComboBox* RecordsScreen::fertiliserList() const { return fertiliser_; }

RecordFilter RecordsScreen::filter() const {
  RecordFilter f;
  f.rok = year_->currentText();
  f.nrPola = fieldFilter_->text();
  f.crop = cropFilter_->currentText();
  f.rolnik = kit_.state.s_rolnik;
  f.allFarms = allFarms_->isChecked();
  f.onlyN = onlyN_->isChecked();
  f.sort = sort_->currentText();
  return f;
}

void RecordsScreen::listRecords() {
  if (records_.isEditing()) records_.tryPost();
  kit_.run([this] { recordsSession_.list(filter()); });
  setEditMode(false);
}

void RecordsScreen::setEditMode(bool on, bool fromTreatment) {
  editing_ = on;
  if (auto* indicator = findChild<EditIndicator*>(QStringLiteral("indicator"))) indicator->setEditing(on);
  const bool rows = records_.isOpen() && !records_.isEmpty();
  button(QStringLiteral("Zapisz"))->setEnabled(on);
  button(QStringLiteral("Popraw"))->setEnabled(!on);
  button(QStringLiteral("Dodaj zabieg"))->setEnabled(!on);
  if (!on) button(QStringLiteral("Dodaj działkę"))->setEnabled(true);
  if (fromTreatment) return;  // "Dodaj zabieg" leaves the copy buttons and the picker as they were
  for (const char* name : {"Lista działek", "na działkę", "na pole", "na uprawę"})
    button(QString::fromUtf8(name))->setEnabled(on && rows);
}

void RecordsScreen::postAndEditAgain() {
  records_.tryPost();
  if (records_.currentRow() < 0) return;
  try {
    records_.edit();
  } catch (const DbError&) {
  }
}

bool RecordsScreen::compute(const std::function<void()>& work) {
  try {
    return kit_.run(work);
  } catch (const RefusedNumber& refused) {
    kit_.dialogs->message(refused.reason);
    return false;
  }
}

void RecordsScreen::addRecord() {
  kit_.run([this] {
    if (!records_.isOpen()) recordsSession_.list(filter());
    // The current farm row names the farm; before a farm is chosen, the shared state does.
    const QString rolnik = session_.farms().isOpen() && session_.farms().currentRow() >= 0 ? session_.farms().text(QStringLiteral("rolnik"))
                                                                                  : kit_.state.s_rolnik;
    AddRecord(records_, kit_.state.s_rok, rolnik);
    setEditMode(true);
  });
}

void RecordsScreen::addTreatment() {
  if (!records_.isOpen() || records_.isEmpty()) return;
  kit_.run([this] {
    AddTreatment(records_, kit_.state.s_rok);
    setEditMode(true, true);
  });
}

void RecordsScreen::editRecord() {
  if (!records_.isOpen() || records_.isEmpty() || records_.currentRow() < 0) return;
  if (kit_.run([this] { records_.edit(); })) setEditMode(true);
}

void RecordsScreen::calculate() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  records_.tryPost();
  compute([this] {
    RecordLookups lookups;
    CalculateRecord(records_, lookups);
  });
}

void RecordsScreen::save() {
  records_.tryPost();
  calculate();
  records_.tryPost();
  setEditMode(false);
  sum();
  if (kit_.state.s_edycja) editRecord();
}

void RecordsScreen::sum() {
  for (QLineEdit* e : sums_) e->clear();
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  PlotSums s;
  if (!kit_.run([&] {
        s = SumPlot(year_->currentText(), records_.text(QStringLiteral("nr_dzialki")), records_.text(QStringLiteral("nr_pola")),
                    cropFilter_->currentText(), kit_.state.s_rolnik);
      }))
    return;
  const QString values[] = {s.n, s.p2o5, s.k2o, s.mgo, s.cao, s.s};
  for (int i = 0; i < 6; ++i) sums_[i]->setText(values[i]);
  showPlanCheck();
}

void RecordsScreen::showPlanCheck() {
  for (QLineEdit* e : {applied_, appliedMineral_, planned_, maximum_}) e->clear();
  SetRed(applied_, false);
  SetRed(appliedMineral_, false);
  if (!records_.isOpen() || records_.currentRow() < 0 || records_.text(QStringLiteral("nr_dzialki")).isEmpty()) return;
  PlanCheck check;
  if (!kit_.run([&] {
        check = CheckPlotAgainstPlan(records_.text(QStringLiteral("rolnik")), records_.text(QStringLiteral("rok_zbioru")),
                                     records_.text(QStringLiteral("nr_dzialki")), records_.text(QStringLiteral("nr_pola")));
      }))
    return;
  applied_->setText(RealToText(check.applied()));
  appliedMineral_->setText(RealToText(check.appliedMineral));
  planned_->setText(Number(check.planned));
  maximum_->setText(Number(check.maximum));
  SetRed(applied_, check.exceeded());
  SetRed(appliedMineral_, check.exceeded());
}

void RecordsScreen::copyRecord() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  records_.tryPost();
  RecordCopy copy;
  if (compute([&] { copy = CopyOfRecord(records_); })) copy_ = copy;
}

void RecordsScreen::copyToRecord() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  kit_.run([this] {
    if (!records_.isEditing()) records_.edit();
    WriteCopy(records_, copy_);
  });
  records_.tryPost();
  save();
}

void RecordsScreen::copyToField() {
  if (fieldFilter_->text().isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Nie wybrano pola."));
    return;
  }
  records_.tryPost();
  fieldFilter_->setText(records_.currentRow() >= 0 ? records_.text(QStringLiteral("nr_pola")) : QString());
  listRecords();
  if (!compute([this] { CopyToEmptyRecords(records_, copy_); })) return;
  save();
  kit_.dialogs->message(QStringLiteral("Zabieg dodany na wszytskie działki danego pola"));
}

void RecordsScreen::copyToCrop() {
  if (cropFilter_->currentText().isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Nie wybrano uprawy."));
    return;
  }
  listRecords();
  if (!compute([this] { CopyToEmptyRecords(records_, copy_); })) return;
  save();
  kit_.dialogs->message(QStringLiteral("Zabieg dodany na wszystkie działki wybranej uprawy."));
}

void RecordsScreen::deleteRecord() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  kit_.run([this] {
    records_.cancel();
    records_.remove();
  });
  closePicker();
  save();
}

void RecordsScreen::clearTreatment() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  kit_.run([this] {
    if (!records_.isEditing()) records_.edit();
    ClearTreatment(records_);
  });
  if (editing_) postAndEditAgain();
}

void RecordsScreen::togglePicker() {
  if (pickerBox_->isVisible()) {
    closePicker();
    return;
  }
  if (!kit_.run([this] { OpenPlotPicker(picker_, kit_.state.s_rok, kit_.state.s_rolnik, sort_->currentText()); })) return;
  pickerBox_->show();
}

void RecordsScreen::closePicker() { pickerBox_->hide(); }

void RecordsScreen::pickPlot() {
  if (!picker_.isOpen() || picker_.isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Brak działek na liście."));
    return;
  }
  if (!records_.isOpen() || records_.isEmpty() || records_.currentRow() < 0 ||
      !records_.text(QStringLiteral("nr_dzialki")).isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Dodaj najpierw działkę."));
    return;
  }
  kit_.run([this] {
    if (!records_.isEditing()) records_.edit();
    WritePickedPlot(records_, picker_);
  });
  if (editing_) postAndEditAgain();
  else records_.tryPost();
  closePicker();
}

void RecordsScreen::pickAllPlots() {
  if (!picker_.isOpen() || picker_.isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Brak działek na liście."));
    return;
  }
  picker_.first();
  QString text = picker_.text(QStringLiteral("nr_dzialki")) + QLatin1Char(' ') + picker_.text(QStringLiteral("gatunek_rosliny"));
  if (!kit_.dialogs->input(QStringLiteral("Czy zaimportować wszystkie działki?"), QStringLiteral("Import całej listy od: "), text))
    return;
  records_.tryPost();
  kit_.run([this] {
    if (!records_.isOpen()) recordsSession_.list(filter());
    const QString rolnik = session_.farms().isOpen() && session_.farms().currentRow() >= 0 ? session_.farms().text(QStringLiteral("rolnik"))
                                                                                  : kit_.state.s_rolnik;
    AddAllPlots(records_, picker_, kit_.state.s_rok, rolnik);
  });
  closePicker();
  save();
}

Report& RecordsScreen::report() {
  if (!report_) report_ = std::make_unique<Report>();
  return *report_;
}

void RecordsScreen::print() {
  if (!records_.isOpen()) return;
  records_.tryPost();
  kit_.run([this] {
    PrepareRecordsReport(report(), records_, onlyN_->isChecked(), StateVariables(kit_.state));
    ShowReport(report(), this, kit_.dialogs);
  });
}

bool RecordsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && editing_ && records_.currentRow() >= 0) {
    // An empty fertilised area takes the plot's; an empty ploughing-in date the application's.
    if (watched == appliedArea_ && appliedArea_->text().isEmpty())
      kit_.run([this] { records_.setValue(QStringLiteral("powierz_zastos"), records_.value(QStringLiteral("powierz_uprawy"))); });
    else if (watched == ploughDate_ && ploughDate_->text().isEmpty())
      kit_.run([this] { records_.setValue(QStringLiteral("data_przor"), records_.value(QStringLiteral("data"))); });
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (text.size() != 1 || !text[0].isPrint()) return QWidget::eventFilter(watched, event);
  if (watched == year_ || watched == sort_) return true;
  // The fertiliser list completes a typed name from its entries and takes a name of its own.
  if (watched != crop_) return QWidget::eventFilter(watched, event);
  // A crop comes only from the list: a letter jumps to the first entry from it on.
  if (!editing_) return true;
  postAndEditAgain();
  QStringList entries;
  for (int i = 0; i < crop_->count(); ++i) entries << crop_->itemText(i);
  const int index = KeyboardChoice(entries, text[0], 0);
  if (index >= 0) {
    crop_->setCurrentIndex(index);
    emit crop_->textActivated(crop_->currentText());
    crop_->showPopup();
  }
  return true;
}

void RecordsScreen::closeEvent(QCloseEvent* event) {
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void RecordsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (auto* heading = findChild<QLabel*>(QStringLiteral("heading"))) heading->setText(kit_.state.heading());
  closePicker();
  {
    // The year list takes the working year; the list is read for it.
    const QSignalBlocker block(year_);
    if (year_->findText(kit_.state.s_rok) < 0) year_->addItem(kit_.state.s_rok);
    year_->setCurrentText(kit_.state.s_rok);
  }
  listRecords();
  if (kit_.state.s_edycja) editRecord();
}

}  // namespace ravelta
