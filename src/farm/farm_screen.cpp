#include "farm/farm_screen.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "store/numbers.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "ui/report_preview.h"
#include "farm/farms.h"
#include "livestock/herd_session.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"
#include "reports/report.h"
#include "store/database.h"
#include "store/dataset_model.h"

namespace ravelta {
namespace {


}  // namespace

FarmScreen::FarmScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, Report& planReport, QWidget* parent)
    : QWidget(parent), kit_(kit), session_(session), herd_(herd), planReport_(planReport) {
  setObjectName(QLatin1String(kForm));
  buildUi();
  connect(&kit_.state, &AppState::changed, this, [this] {
    const QSignalBlocker block(editMode_);
    editMode_->setChecked(kit_.state.s_edycja);
  });
  // The field list follows the selected farm (not while a farm row is being edited).
  connect(&session_.farms(), &Dataset::currentRowChanged, this, [this] {
    if (!session_.farms().isEditing()) kit_.run([this] { listFields(); });
  });
  connect(&session_.farms(), &Dataset::stateChanged, this, [this] { setFarmEditMode(session_.farms().isEditing()); });
  connect(&session_.farms(), &Dataset::reset, this, [this] { setFarmEditMode(session_.farms().isEditing()); });
  connect(&session_, &FieldSession::editModeChanged, this, &FarmScreen::setFieldEditMode);
  // After the login the screen shows the working year and the farm list stays folded.
  connect(&kit_.state, &AppState::loggedIn, this, [this] {
    const QSignalBlocker block(year_);
    year_->setCurrentText(kit_.state.s_rok);
    farmGrid_->hide();
    farmListUp_->hide();
  });
  kit_.unsaved.watch(this, &session_.farms(), [this] {
    saveFarm();
    return !session_.farms().isEditing();
  });
  kit_.unsaved.watch(this, &session_.fields(),
                     [this] { return kit_.errors.runAndTell([this] { return SaveCurrentField(session_); }); });
  {
    const QSignalBlocker block(year_);
    year_->setCurrentText(kit_.state.s_rok);
  }
  if (session_.farms().isOpen()) kit_.run([this] { listFields(); });
}

void FarmScreen::buildUi() {
  // Heading and close.
  auto* top = new QHBoxLayout;
  heading_ = ScreenHeading(kit_.state);
  top->addWidget(new QLabel(QStringLiteral("<b>Dane wejściowe</b>")));
  top->addSpacing(20);
  top->addWidget(heading_, 1);
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  connect(back, &QPushButton::clicked, this, &QWidget::close);
  top->addWidget(back);

  // The farm.
  auto* farmBox = new QGroupBox(QStringLiteral("Gospodarstwo"));
  auto* fg = new QGridLayout(farmBox);
  farmName_ = new QLineEdit;
  farmName_->setAccessibleName(QStringLiteral("Rolnik"));
  farmName_->setEnabled(false);
  // An existing farm is renamed with "!" only: its fields carry the name.
  BindEdit(farmName_, &session_.farms(), QStringLiteral("rolnik"), kit_.dialogs, [this] { return newFarm_; });
  fg->addWidget(new QLabel(QStringLiteral("Rolnik")), 0, 0);
  fg->addWidget(farmName_, 0, 1, 1, 4);
  farmNumber_ = new QLineEdit;
  farmNumber_->setEnabled(false);
  BindEdit(farmNumber_, &session_.farms(), QStringLiteral("nr_armir"), kit_.dialogs);
  fg->addWidget(new QLabel(QStringLiteral("Nr ARIMR ")), 1, 0);
  fg->addWidget(farmNumber_, 1, 1, 1, 2);
  fg->addWidget(new QLabel(QStringLiteral("/ Gospod.")), 1, 3);
  auto* area = NumberEntry(QStringLiteral("Powierzchnia gospodarstwa"));
  BindEdit(area, &session_.farms(), QStringLiteral("powierz_gosp"), kit_.dialogs);
  fg->addWidget(new QLabel(QStringLiteral("Powierzchnia")), 2, 0);
  fg->addWidget(area, 2, 1);
  fg->addWidget(new QLabel(QStringLiteral("ha  użytków rolnych")), 2, 2, 1, 2);
  auto* djp = NumberEntry(QStringLiteral("DJP obsada zwierząt"));
  BindEdit(djp, &session_.farms(), QStringLiteral("djp"), kit_.dialogs);
  fg->addWidget(new QLabel(QStringLiteral("DJP obsada zwierząt")), 3, 0);
  fg->addWidget(djp, 3, 1);
  auto* stock = NumberEntry(QStringLiteral("Zapas nawozów naturalnych stałych"));
  stock->setMaximumWidth(60);
  stock->setToolTip(QStringLiteral("Zapas nawozów naturalnych stałych"));
  BindEdit(stock, &session_.farms(), QStringLiteral("zakup_nawozy_stale"), kit_.dialogs);
  fg->addWidget(stock, 3, 2);
  auto* intensive = new QCheckBox(QStringLiteral("Uprawa intensywna"));
  BindCheck(intensive, &session_.farms(), QStringLiteral("uprawa_intensywna"));
  fg->addWidget(intensive, 4, 0, 1, 2);
  auto* plans = new QHBoxLayout;
  plans->addWidget(new QLabel(QStringLiteral("Plan")));
  const std::pair<const char*, const char*> planChecks[] = {{"nawożenia azotem", "plan_azot"},
                                                            {"maks. dawka azotu", "plan_azot_maks"},
                                                            {"nawożenia NPK", "plan_nawozenia"}};
  for (const auto& [caption, column] : planChecks) {
    auto* c = new QCheckBox(QString::fromUtf8(caption));
    BindCheck(c, &session_.farms(), QLatin1String(column));
    plans->addWidget(c);
  }
  plans->addStretch();
  fg->addLayout(plans, 5, 0, 1, 5);

  auto* farmButtons = new QHBoxLayout;
  auto* more = ScreenButton(QStringLiteral("..."), QStringLiteral("Lista gospodarstw"));
  farmListUp_ = ScreenButton(QStringLiteral("↑"), QStringLiteral("Zwiń wszystkie gospodarstwa"));
  auto* addFarmB = ScreenButton(QStringLiteral("Dodaj gosp."), QStringLiteral("Dodaj gosp."), QStringLiteral("Zakładanie gospodarstwa"));
  farmEdit_ = ScreenButton(QStringLiteral("Popraw"), QStringLiteral("Popraw gospodarstwo"));
  farmSave_ = ScreenButton(QStringLiteral("Zapisz"), QStringLiteral("Zapisz gospodarstwo"));
  auto* delFarm = ScreenButton(QStringLiteral("X"), QStringLiteral("Kasowanie gospodarstwa"));
  auto* rename = ScreenButton(QStringLiteral("!"), QStringLiteral("Zmiana nazwy Gospodarstwa"));
  auto* sum = ScreenButton(QStringLiteral("Σ"), QStringLiteral("Wylicz powierzchnię gospodarstwa na podstawie działek"));
  farmIndicator_ = new EditIndicator(&session_.farms());
  for (QWidget* w : std::initializer_list<QWidget*>{more, farmListUp_, addFarmB, farmEdit_, farmSave_, delFarm, rename, sum, farmIndicator_})
    farmButtons->addWidget(w);
  farmButtons->addStretch();
  fg->addLayout(farmButtons, 6, 0, 1, 5);
  fg->setColumnStretch(4, 1);
  farmSave_->setEnabled(false);
  farmEdit_->setEnabled(false);
  farmListUp_->hide();

  connect(more, &QPushButton::clicked, this, [this] {
    kit_.run([this] { listFields(); });
    const bool show = farmGrid_->isHidden();
    farmGrid_->setVisible(show);
    farmListUp_->setVisible(show);
  });
  auto hideFarms = [this] {
    farmGrid_->hide();
    farmListUp_->hide();
    kit_.run([this] { listFields(); });
  };
  connect(farmListUp_, &QPushButton::clicked, this, hideFarms);
  connect(addFarmB, &QPushButton::clicked, this, &FarmScreen::addFarm);
  connect(farmEdit_, &QPushButton::clicked, this, &FarmScreen::editFarm);
  connect(farmSave_, &QPushButton::clicked, this, &FarmScreen::saveFarm);
  connect(delFarm, &QPushButton::clicked, this, &FarmScreen::deleteFarm);
  connect(rename, &QPushButton::clicked, this, &FarmScreen::renameFarm);
  connect(sum, &QPushButton::clicked, this, &FarmScreen::sumFarmArea);

  farmGrid_ = new QTableView;
  farmGrid_->setObjectName(QStringLiteral("farmGrid"));
  farmModel_ = new DatasetModel(&session_.farms(),
                                {{QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 191},
                                 {QStringLiteral("nr_armir"), QStringLiteral("Nr ARMIR"), 120},
                                 {QStringLiteral("powierz_gosp"), QStringLiteral("Pow,"), 50},
                                 {QStringLiteral("djp"), QString(), 50},
                                 {QStringLiteral("rok"), QStringLiteral("Rok"), 60}},
                                this);
  BindGrid(farmGrid_, farmModel_);
  farmGrid_->hide();
  connect(farmGrid_, &QTableView::doubleClicked, this, hideFarms);

  // Field-list filters.
  auto* listBox = new QGroupBox(QStringLiteral("Lista pól"));
  auto* lg = new QGridLayout(listBox);
  year_ = new QComboBox;
  year_->setAccessibleName(QStringLiteral("Rok:"));
  year_->installEventFilter(this);
  for (int y = 2020; y <= 2030; ++y) year_->addItem(QString::number(y));
  sort_ = new QComboBox;
  sort_->setAccessibleName(QStringLiteral("Sort."));
  sort_->installEventFilter(this);
  sort_->addItems(FieldSortOrders());
  fieldFilter_ = new QLineEdit;
  fieldFilter_->setAccessibleName(QStringLiteral("Pole:"));
  fieldFilter_->setMaximumWidth(90);
  cropFilter_ = new QComboBox;
  cropFilter_->setAccessibleName(QStringLiteral("Gatunek rośliny:"));
  cropFilter_->setMinimumContentsLength(18);
  auto* clearField = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść pole"));
  auto* clearCrop = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść gatunek"));
  auto* list = ScreenButton(QStringLiteral("Lista pól"), QStringLiteral("Lista pól"));
  lg->addWidget(new QLabel(QStringLiteral("Rok:")), 0, 0);
  lg->addWidget(year_, 0, 1);
  lg->addWidget(new QLabel(QStringLiteral("Sort.")), 0, 2);
  lg->addWidget(sort_, 0, 3);
  lg->addWidget(new QLabel(QStringLiteral("Pole:")), 0, 4);
  lg->addWidget(fieldFilter_, 0, 5);
  lg->addWidget(clearField, 0, 6);
  lg->addWidget(new QLabel(QStringLiteral("Gatunek rośliny:")), 1, 0, 1, 2);
  lg->addWidget(cropFilter_, 1, 2, 1, 3);
  lg->addWidget(clearCrop, 1, 5);
  lg->addWidget(list, 1, 6);
  lg->setColumnStretch(7, 1);
  fieldGrid_ = new QTableView;
  fieldGrid_->setObjectName(QStringLiteral("fieldGrid"));
  fieldModel_ = new DatasetModel(&session_.fields(),
                                 {{QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 129},
                                  {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 50},
                                  {QStringLiteral("powierz_uprawy"), QStringLiteral("Pow. "), 50},
                                  {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 120},
                                  {QStringLiteral("prog_plon"), QStringLiteral("Plon"), 50},
                                  {QStringLiteral("gatunek_przedplon"), QStringLiteral("Przedplon"), 80}},
                                 this);
  BindGrid(fieldGrid_, fieldModel_);
  fieldGrid_->setMinimumHeight(160);
  lg->addWidget(fieldGrid_, 2, 0, 1, 8);

  auto relist = [this] { kit_.run([this] { listFields(); }); };
  // A new year or order also refreshes the livestock list, which follows the year.
  auto refreshLivestock = [this] { herd_.requestRelist(); };
  for (QComboBox* c : {year_, sort_}) {
    connect(c, &QComboBox::currentTextChanged, this, [relist, refreshLivestock] {
      relist();
      refreshLivestock();
    });
  }
  connect(cropFilter_, &QComboBox::currentTextChanged, this, relist);
  connect(list, &QPushButton::clicked, this, relist);
  connect(fieldFilter_, &QLineEdit::returnPressed, this, relist);
  connect(clearField, &QPushButton::clicked, this, [this, relist] {
    fieldFilter_->clear();
    relist();
  });
  connect(clearCrop, &QPushButton::clicked, this, [this, relist] {
    const QSignalBlocker block(cropFilter_);
    cropFilter_->setCurrentIndex(0);
    relist();
  });

  // The current field.
  auto* fieldBox = new QGroupBox(QStringLiteral("Działka"));
  auto* dg = new QGridLayout(fieldBox);
  int row = 0;
  auto addNumber = [&](const QString& caption, const QString& column, const QString& unit) {
    return AddNumberRow(dg, row, caption, &session_.fields(), column, unit, kit_.dialogs);
  };
  auto* rok = NumberEntry();
  rok->setAccessibleName(QStringLiteral("Rok zbioru"));
  BindEdit(rok, &session_.fields(), QStringLiteral("rok"), kit_.dialogs);
  dg->addWidget(new QLabel(QStringLiteral("Rok zbioru")), row, 0);
  dg->addWidget(rok, row++, 1);
  auto* parcel = new QLineEdit;
  parcel->setAccessibleName(QStringLiteral("Nr działki"));
  BindEdit(parcel, &session_.fields(), QStringLiteral("nr_dzialki"), kit_.dialogs);
  auto* fieldNo = new QLineEdit;
  fieldNo->setAccessibleName(QStringLiteral("Nr pola"));
  fieldNo->setMaximumWidth(70);
  BindEdit(fieldNo, &session_.fields(), QStringLiteral("nr_pola"), kit_.dialogs);
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(parcel);
  numbers->addWidget(new QLabel(QStringLiteral("/")));
  numbers->addWidget(fieldNo);
  dg->addWidget(new QLabel(QStringLiteral("Nr działki / nr pola")), row, 0);
  dg->addLayout(numbers, row++, 1, 1, 3);
  addNumber(QStringLiteral("Powierzchnia "), QStringLiteral("powierz_uprawy"), QStringLiteral("ha"));
  ++row;
  auto makeCrop = [&](const QString& caption, const QString& column) {
    auto* c = new QComboBox;
    c->setAccessibleName(caption);
    c->setMinimumContentsLength(24);
    BindCombo(c, &session_.fields(), column, kit_.dialogs);
    dg->addWidget(new QLabel(caption), row, 0);
    dg->addWidget(c, row++, 1, 1, 3);
    return c;
  };
  crop_ = makeCrop(QStringLiteral("Gatunek rośliny"), QStringLiteral("gatunek_rosliny"));
  addNumber(QStringLiteral("Prognozowany plon"), QStringLiteral("prog_plon"), QStringLiteral("t/ha"));
  auto* ploughed = new QCheckBox(QStringLiteral("przyorany produkt uboczny"));
  BindCheck(ploughed, &session_.fields(), QStringLiteral("przyoranie"));
  dg->addWidget(ploughed, row++, 3);
  previousCrop_ = makeCrop(QStringLiteral("Gatunek przedplonu"), QStringLiteral("gatunek_przedplon"));
  addNumber(QStringLiteral("Plon przedplonu "), QStringLiteral("plon_przedplon"), QStringLiteral("t/ha"));
  ++row;
  auto* manure = new QCheckBox;
  manure->setAccessibleName(QStringLiteral("Obornik pod przedplon"));
  BindCheck(manure, &session_.fields(), QStringLiteral("obornik_przedplon"));
  dg->addWidget(new QLabel(QStringLiteral("Obornik pod przedplon")), row, 0);
  dg->addWidget(manure, row++, 1);
  addNumber(QStringLiteral("Dawka azotu w oborniku"), QStringLiteral("dawka_n_przedplon"), QStringLiteral("kg N/ha"));
  ++row;
  auto* byProduct = new QCheckBox(QStringLiteral("przyoranie"));
  BindCheck(byProduct, &session_.fields(), QStringLiteral("produkt_uboczny"));
  dg->addWidget(new QLabel(QStringLiteral("Produkt uboczny przedplonu")), row, 0);
  dg->addWidget(byProduct, row++, 1);
  catchCrop_ = makeCrop(QStringLiteral("Gutunek międzyplonu"), QStringLiteral("gatunek_miedzyplon"));
  dg->setColumnStretch(3, 1);
  // While a field is edited, a chosen crop is stored at once and editing goes on.
  for (QComboBox* c : {crop_, previousCrop_, catchCrop_}) {
    connect(c, &QComboBox::textActivated, this, [this] {
      if (!session_.fields().isEditing()) return;
      kit_.run([this] {
        session_.fields().post();
        session_.fields().edit();
      });
    });
  }
  // Typed characters choose an entry instead of being inserted; outside edit mode the three
  // lists take nothing at all.
  for (QComboBox* c : {crop_, previousCrop_, catchCrop_}) {
    c->installEventFilter(this);
    LockWhenBrowsing(c, &session_.fields());
  }
  FillFromPickList(crop_, kit_.pickLists, [](const PickLists& l) { return l.fieldCrops; }, &session_.fields());
  FillFromPickList(previousCrop_, kit_.pickLists, [](const PickLists& l) { return l.previousCrops; }, &session_.fields());
  FillFromPickList(catchCrop_, kit_.pickLists, [](const PickLists& l) { return l.catchCrops; }, &session_.fields());

  auto* fieldButtons = new QHBoxLayout;
  auto* addFieldB = ScreenButton(QStringLiteral("Dodaj pole"), QStringLiteral("Dodaj pole"));
  fieldEdit_ = ScreenButton(QStringLiteral("Popraw"), QStringLiteral("Popraw pole"));
  fieldSave_ = ScreenButton(QStringLiteral("Zapisz"), QStringLiteral("Zapisz pole"));
  auto* delField = ScreenButton(QStringLiteral("X"), QStringLiteral("Kasowanie działki"));
  wholeList_ = new QCheckBox(QStringLiteral("lista"));
  wholeList_->setToolTip(QStringLiteral("Zaznaczenie umożliwia wykasowanie całej listy działek."));
  auto* nextYear = ScreenButton(QStringLiteral("Nowy rok"), QStringLiteral("Nowy rok"), QStringLiteral("Kopiowanie dzaiłek w nowym roku"));
  auto* printB = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  fieldIndicator_ = new EditIndicator(&session_.fields());
  for (QWidget* w : std::initializer_list<QWidget*>{addFieldB, fieldEdit_, fieldSave_, delField, wholeList_, nextYear, printB, fieldIndicator_})
    fieldButtons->addWidget(w);
  fieldButtons->addStretch();
  dg->addLayout(fieldButtons, row++, 0, 1, 4);
  fieldEdit_->setEnabled(false);
  fieldSave_->setEnabled(false);
  connect(addFieldB, &QPushButton::clicked, this, &FarmScreen::addField);
  connect(fieldEdit_, &QPushButton::clicked, this, &FarmScreen::editField);
  connect(fieldSave_, &QPushButton::clicked, this, &FarmScreen::saveField);
  connect(delField, &QPushButton::clicked, this, &FarmScreen::deleteField);
  connect(nextYear, &QPushButton::clicked, this, &FarmScreen::newYear);
  connect(printB, &QPushButton::clicked, this, &FarmScreen::print);

  // Other screens.
  auto* others = new QGridLayout;
  auto* fieldData = ScreenButton(QStringLiteral("Dane agrochemiczne działki"), QStringLiteral("Dane agrochemiczne działki"));
  auto* arrow = ScreenButton(QStringLiteral("→"), QStringLiteral("Dane agrochemiczne działki →"), QStringLiteral("Dane agrochemiczne działki"));
  auto* livestock = ScreenButton(QStringLiteral("Produkcja zwierzęca"), QStringLiteral("Produkcja zwierzęca"), QStringLiteral("Oblicz produkcję zwierzęcą."));
  auto* planN = ScreenButton(QStringLiteral("Plan azot."), QStringLiteral("Plan azot."), QStringLiteral("Plan nawożenia N"));
  auto* planMax = ScreenButton(QStringLiteral("Plan maks.a."), QStringLiteral("Plan maks.a."), QStringLiteral("Maksymalna dawka N"));
  auto* planAll = ScreenButton(QStringLiteral("Plan nawoż."), QStringLiteral("Plan nawoż."), QStringLiteral("Nawożenie NPKMgSCaO"));
  auto* importExport = ScreenButton(QStringLiteral("Import/export"), QStringLiteral("Import/export"));
  auto* importArimr = ScreenButton(QStringLiteral("Import ARiMR"), QStringLiteral("Import ARiMR"), QStringLiteral("Import przedplonu lub rośliny głównej"));
  auto* previous = new QCheckBox(QStringLiteral("przedplon"));
  previous->setToolTip(QStringLiteral("Import przedplonu lub rośliny głównej"));
  editMode_ = new QCheckBox(QStringLiteral("tryb edycji"));
  editMode_->setToolTip(QStringLiteral("Po funkcji Zapisz, ponowne przejście w tryb edycji Popraw."));
  editMode_->setChecked(kit_.state.s_edycja);
  others->addWidget(fieldData, 0, 0);
  others->addWidget(arrow, 0, 1);
  others->addWidget(livestock, 0, 2);
  others->addWidget(planN, 1, 0);
  others->addWidget(planMax, 1, 1, 1, 1);
  others->addWidget(planAll, 1, 2);
  others->addWidget(importExport, 2, 0);
  auto* arimr = new QHBoxLayout;
  arimr->addWidget(importArimr);
  arimr->addWidget(previous);
  others->addLayout(arimr, 2, 1, 1, 2);
  others->addWidget(editMode_, 3, 0);
  connect(fieldData, &QPushButton::clicked, this, &FarmScreen::showFieldData);
  connect(arrow, &QPushButton::clicked, this, &FarmScreen::showFieldData);
  FillFromPickList(cropFilter_, kit_.pickLists, [](const PickLists& l) { return l.fieldListCropFilter; });
  connect(livestock, &QPushButton::clicked, this, &FarmScreen::openLivestock);
  connect(editMode_, &QCheckBox::toggled, this, [this](bool on) { kit_.state.setEdycja(on); });
  const std::pair<QPushButton*, ScreenId> planButtons[] = {
      {planN, ScreenId::NitrogenPlan}, {planMax, ScreenId::MaxDose}, {planAll, ScreenId::NutrientPlan}};
  for (const auto& [b, id] : planButtons) {
    connect(b, &QPushButton::clicked, this, [this, id = id] {
      saveField();
      kit_.navigator.show(id);
    });
  }
  connect(importExport, &QPushButton::clicked, this, [this] { kit_.navigator.show(ScreenId::Exchange); });
  // The import screen reads the parcel file; the box says whether its crops are previous crops.
  connect(importArimr, &QPushButton::clicked, this, [this, previous] {
    kit_.navigator.show(ScreenId::Exchange,
                        previous->isChecked() ? OpenRequest::ImportArimrPreviousCrop : OpenRequest::ImportArimr);
  });

  auto* right = new QVBoxLayout;
  right->addWidget(fieldBox);
  right->addLayout(others);
  right->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(farmBox);
  left->addWidget(farmGrid_);
  left->addWidget(listBox, 1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(columns, 1);
}

QPushButton* FarmScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

bool FarmScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (text.size() != 1 || !text[0].isPrint()) return QWidget::eventFilter(watched, event);
  // "Rok:", "Sort." and the catch crop ignore typed characters altogether.
  if (watched == year_ || watched == sort_ || watched == catchCrop_) return true;
  if (watched == crop_ || watched == previousCrop_) {
    auto* combo = static_cast<QComboBox*>(watched);
    if (!session_.fields().isEditing()) return true;
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    // The empty entry (and "Ugór" of the previous crops) are passed over.
    const int index = KeyboardChoice(entries, text[0], combo == crop_ ? 1 : 2);
    if (index >= 0) {
      combo->setCurrentIndex(index);
      emit combo->textActivated(combo->currentText());  // chosen as with the mouse
      combo->showPopup();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool FarmScreen::farmEditing() const { return session_.farms().isEditing(); }
bool FarmScreen::fieldEditing() const { return session_.fields().isEditing(); }

void FarmScreen::setFarmEditMode(bool on) {
  if (!on) newFarm_ = false;
  farmEdit_->setEnabled(!on && session_.farms().currentRow() >= 0);
  farmSave_->setEnabled(on);
  farmNumber_->setEnabled(on);
  if (!on) farmName_->setEnabled(false);
  emit session_.farms().rowValuesChanged(session_.farms().currentRow());  // the name's read-only state follows
}

void FarmScreen::setFieldEditMode(bool on) {
  fieldEdit_->setEnabled(!on && !session_.fields().isEmpty());
  fieldSave_->setEnabled(on);
}

void FarmScreen::applyFilter() {
  session_.setFilter({fieldFilter_->text(), cropFilter_->currentText(), sort_->currentText()});
}

void FarmScreen::listFarms() {
  applyFilter();
  kit_.state.s_rok = year_->currentText();
  session_.listFarms();
}

void FarmScreen::listFields() {
  applyFilter();
  kit_.state.s_rok = year_->currentText();
  session_.listFields();
  setFieldEditMode(session_.fields().isEditing());
}

void FarmScreen::addFarm() {
  kit_.run([this] {
    if (!session_.farms().isOpen()) listFarms();
    session_.farms().append();
    session_.farms().setText(QStringLiteral("rok"), QString::number(QDate::currentDate().year()));
    session_.farms().setText(QStringLiteral("data"), TodayText());
    session_.farms().post();
    // The field list follows the new farm at once: it has no fields yet.
    listFields();
    newFarm_ = true;
    session_.farms().edit();
    farmName_->setEnabled(true);
    farmName_->setFocus();
    kit_.dialogs->message(QStringLiteral("Wpisz poprawnie nazwę gospodarstwa."));
  });
}

void FarmScreen::editFarm() {
  kit_.run([this] {
    if (session_.farms().currentRow() < 0) return;
    session_.farms().edit();
    farmName_->setEnabled(true);  // read-only: an existing farm is renamed with "!"
    farmNumber_->setEnabled(true);
  });
}

void FarmScreen::saveFarm() {
  kit_.run([this] {
    Dataset& farm = session_.farms();
    farm.tryPost();
    if (farm.currentRow() < 0) return;
    const Obligations o = DecideObligations(farm.number(QStringLiteral("powierz_gosp")), farm.number(QStringLiteral("djp")),
                                            farm.text(QStringLiteral("uprawa_intensywna")) == QLatin1String("True"));
    farm.setFlag(QStringLiteral("plan_azot"), o.planAzot);
    farm.setFlag(QStringLiteral("plan_azot_maks"), o.planAzotMaks);
    farm.post();
    for (const QString& m : o.messages) kit_.dialogs->message(m);
    listFields();
  });
}

void FarmScreen::deleteFarm() {
  Dataset& farm = session_.farms();
  if (farm.isEmpty()) return;
  kit_.dialogs->message(QStringLiteral("Uwaga! Kasowanie wszystkich działek i gospodarstwa."));
  const QString text = farm.text(QStringLiteral("rolnik")) + QLatin1Char(' ') + farm.text(QStringLiteral("nr_armir")) +
                       QLatin1Char(' ') + farm.text(QStringLiteral("rok"));
  QString answer = text;
  if (!kit_.dialogs->input(QStringLiteral("Czy skasować gospodarstwo?"), QStringLiteral("Kasowanie gospodarstwa."), answer)) return;
  answer = text;
  if (!kit_.dialogs->input(QStringLiteral("Czy jesteś pewien utraty danych?"), QStringLiteral("Kasowanie gospodarstwa."), answer))
    return;
  kit_.run([this] {
    session_.farms().cancel();
    DeleteFarm(session_.fields(), session_.farms().value(QStringLiteral("Id")));
    listFarms();
    kit_.dialogs->message(QStringLiteral("Skasowano dane Gospodarstwa wraz z działkami."));
  });
}

void FarmScreen::renameFarm() {
  if (session_.farms().currentRow() < 0) return;
  kit_.dialogs->message(QStringLiteral("Uwaga! Zmiana nazwy gospodarstwa."));
  const QString oldName = session_.farms().text(QStringLiteral("rolnik"));
  QString answer = oldName;
  if (!kit_.dialogs->input(QStringLiteral("Czy zmienić nazwę gospodarstwa?"), QStringLiteral("Obecna nazwa gospodarstwa."), answer))
    return;
  QString newName;
  if (!kit_.dialogs->input(QStringLiteral("Nowa nazwy Gospodarstwa"), QStringLiteral("Podaj nową nazwę Gospodarstwa: "), newName) ||
      newName.isEmpty())
    return;
  kit_.run([&] {
    session_.farms().cancel();
    RenameFarm(oldName, newName);
    kit_.state.s_rolnik = newName;
    session_.farms().setSql(QStringLiteral("SELECT * \nFROM vesk_gospodarstwa\nWHERE Rolnik=?\nORDER BY rolnik, rok"), {newName});
    session_.farms().open();
    listFields();
  });
}

void FarmScreen::sumFarmArea() {
  if (session_.farms().currentRow() < 0) return;
  QString answer = session_.farms().text(QStringLiteral("rolnik"));
  if (!kit_.dialogs->input(QStringLiteral("Czy przeliczyć powierzchnię listy działek ?"),
                           QStringLiteral("Przeliczanie powierzchni gospodarstwa."), answer))
    return;
  kit_.run([this] {
    session_.farms().setNumber(QStringLiteral("powierz_gosp"), ListedFieldArea(session_.fields()));
    session_.farms().post();
  });
}

void FarmScreen::addField() {
  Dataset& farm = session_.farms();
  if (const QString problem = session_.farmProblem(); !problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  kit_.run([this, &farm] {
    Dataset& f = session_.fields();
    if (!f.isOpen()) listFields();
    f.append();
    f.setText(QStringLiteral("rok"), year_->currentText());
    f.setText(QStringLiteral("data"), TodayText());
    f.setText(QStringLiteral("rolnik"), farm.text(QStringLiteral("rolnik")));
    for (const char* flag : {"przyoranie", "przyorana_sloma", "obornik_przedplon", "produkt_uboczny"})
      f.setText(QLatin1String(flag), QStringLiteral("False"));
    for (const char* plan : {"plan_azot", "plan_azot_maks", "plan_nawozenia"})
      f.setText(QLatin1String(plan), farm.text(QLatin1String(plan)));
    f.setText(QStringLiteral("gatunek_przedplon"), QString());
    f.setText(QStringLiteral("gatunek_miedzyplon"), QString());
    f.setText(QStringLiteral("egner"), QStringLiteral("True"));
    f.setText(QStringLiteral("mehlich"), QStringLiteral("False"));
    f.setText(QStringLiteral("procent"), QStringLiteral("True"));
    f.post();
    f.edit();
  });
}

void FarmScreen::editField() {
  kit_.run([this] { session_.editField(); });
}

void FarmScreen::saveField() {
  // The farm total follows the year and the "Pole:" filter as they stand.
  applyFilter();
  kit_.errors.runAndTell([this] { return SaveCurrentField(session_); });
}

void FarmScreen::deleteField() {
  Dataset& f = session_.fields();
  if (f.isEmpty() || f.currentRow() < 0) return;
  QString text = f.text(QStringLiteral("nr_dzialki")) + QLatin1Char(' ') + f.text(QStringLiteral("gatunek_rosliny")) +
                 QLatin1Char(' ') + f.text(QStringLiteral("data"));
  if (wholeList_->isChecked()) {
    if (!kit_.dialogs->input(QStringLiteral("Czy skasować wszystkie działki?"), QStringLiteral("Kasowanie całej listy od:"), text))
      return;
    kit_.run([this, &f] {
      f.cancel();
      DeleteListedFields(f);
      wholeList_->setChecked(false);
      listFields();
    });
  } else {
    if (!kit_.dialogs->input(QStringLiteral("Czy skasować pozycję?"), QStringLiteral("Kasowanie pozycji."), text)) return;
    kit_.run([&f] {
      f.cancel();
      f.remove();
    });
  }
}

void FarmScreen::newYear() {
  Dataset& f = session_.fields();
  if (f.isEmpty()) return;
  kit_.run([this, &f] {
    const int n = kit_.state.s_rok.toInt() + 1;
    kit_.state.s_rolnik = session_.farms().text(QStringLiteral("rolnik"));
    kit_.state.s_rok = year_->currentText();
    const QString nrArmir = session_.farms().text(QStringLiteral("nr_armir"));
    if (FieldCountInYear(n, kit_.state.s_rolnik) > 0)
      kit_.dialogs->message(QStringLiteral("Działki w roku %1 są już zarejestrowane.").arg(n));
    QString answer = QString::number(n);
    if (kit_.dialogs->input(QStringLiteral("Czy skopiować działki, ilość=%1 ?").arg(f.rowCount()),
                            QStringLiteral("Kopiowanie działek do roku: "), answer)) {
      f.tryPost();
      CopyFieldsToYear(f, n, kit_.state.s_rolnik, nrArmir);
      kit_.dialogs->message(QStringLiteral("Działki skopiowano do roku: %1").arg(n));
    }
    answer = QString::number(n);
    if (kit_.dialogs->input(QStringLiteral("Czy przenieść zapas nawozów naturalnych?"), QStringLiteral("Kopiowanie zapasów do roku: "),
                            answer)) {
      CarryOverNaturalFertiliserStock(kit_.state.s_rok, kit_.state.s_rolnik, nrArmir);
      kit_.dialogs->message(QStringLiteral("Zapasy nawozów naturalnych skopiowano do roku: %1").arg(n));
    }
  });
}

void FarmScreen::print() {
  kit_.run([this] {
    Report& report = planReport_;
    report.load(QStringLiteral("Dane_wejsciowe.fr3"));
    report.prepare();
    ShowReport(report, this, kit_.dialogs);
  });
}

void FarmScreen::showFieldData() {
  kit_.navigator.show(ScreenId::FieldData, OpenRequest::FromFarmScreen);
}

void FarmScreen::openLivestock() {
  if (farmEditing()) saveFarm();
  if (const QString problem = session_.farmProblem(); !problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  kit_.state.s_rolnik = session_.farms().text(QStringLiteral("rolnik"));
  kit_.state.s_rok = year_->currentText();
  emit kit_.state.changed();
  kit_.navigator.show(ScreenId::Livestock, OpenRequest::FromFarmScreen);
}

void FarmScreen::closeEvent(QCloseEvent* event) {
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void FarmScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (kit_.state.s_edycja) editField();
  // Told once the screen is on view, not over the menu.
  if (session_.farms().isOpen() && session_.farms().isEmpty())
    QMetaObject::invokeMethod(this, [this] { kit_.dialogs->message(QStringLiteral("Załóż gospodarstwo")); }, Qt::QueuedConnection);
}

}  // namespace ravelta
