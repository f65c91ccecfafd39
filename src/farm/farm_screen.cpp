/*
 * Ties the farm and field datasets of FieldSession to the input-data screen. The constructor binds
 * controls and grids, wires the filters and buttons, and registers both datasets with the
 * unsaved-changes watcher that closeEvent consults. Filter changes and the year list go through
 * applyFilter and listFields, which also copy the shown year into kit_.state.s_rok. Most row
 * actions run inside kit_.run and then list the rows again. newFarm_ is set only by addFarm and is
 * cleared whenever farm editing ends.
 */
#include "farm/farm_screen.h"

#include <QCloseEvent>
#include <QDate>
#include <QShortcut>

#include "farm/farm_recalculation.h"
#include "farm/farms.h"
#include "farm/field_leaving.h"
#include "farm/form_bindings.h"
#include "farm/typed_choice.h"
#include "livestock/herd_session.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"
#include "reports/report.h"
#include "store/dataset_model.h"
#include "store/numbers.h"
#include "store/pick_lists.h"
#include "ui/report_preview.h"
#include "ui_farm_screen.h"

namespace ravelta {

FarmScreen::FarmScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, Report& planReport, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FarmScreen>()), kit_(kit), session_(session), herd_(herd), planReport_(planReport) {
  // setupUi names the widget only when it has no name yet, so kForm, set first, stays.
  setObjectName(QLatin1String(kForm));
  ui_->setupUi(this);
  // This is made before bindForm, which hands it the field grid to guard.
  leaving_ = new FieldLeaving(kit_, session_, this);
  bindForm();
  connectFilters();
  connectButtons();
  connect(&kit_.state, &AppState::changed, this, [this] {
    // The signal is blocked so that mirroring the state does not fire toggled and write s_edycja
    // back.
    const QSignalBlocker block(ui_->editMode);
    ui_->editMode->setChecked(kit_.state.s_edycja);
    ui_->heading->setText(kit_.state.heading());
  });
  // The field list follows the selected farm (not while a farm row is being edited).
  connect(&session_.farms(), &Dataset::currentRowChanged, this, [this] {
    // listFields runs only while the farm list is not in edit mode, but the farm controls follow
    // the edit state either way.
    if (!session_.farms().isEditing()) kit_.run([this] { listFields(); });
    setFarmEditMode(session_.farms().isEditing());
  });
  connect(&session_.farms(), &Dataset::stateChanged, this, [this] { setFarmEditMode(session_.farms().isEditing()); });
  connect(&session_.farms(), &Dataset::reset, this, [this] { setFarmEditMode(session_.farms().isEditing()); });
  connect(&session_, &FieldSession::editModeChanged, this, &FarmScreen::setFieldEditMode);
  // After the login the screen shows the working year and the farm list stays folded.
  connect(&kit_.state, &AppState::loggedIn, this, [this] {
    // The signal is blocked so that the year set at login does not list the fields and the herd
    // again through currentTextChanged.
    const QSignalBlocker block(ui_->year);
    ui_->year->setCurrentText(kit_.state.s_rok);
    ui_->farmGrid->hide();
    ui_->farmListUp->hide();
  });
  // The callback saves the farm and answers true only if the farm is no longer being edited
  // afterwards.
  kit_.unsaved.watch(this, &session_.farms(), [this] {
    saveFarm();
    return !session_.farms().isEditing();
  });
  // The field's answer is whatever runAndTell makes of SaveCurrentField.
  kit_.unsaved.watch(this, &session_.fields(),
                     [this] { return kit_.errors.runAndTell([this] { return SaveCurrentField(session_); }); });
  {
    const QSignalBlocker block(ui_->year);
    ui_->year->setCurrentText(kit_.state.s_rok);
  }
  // The farm list may have been read by the login before this screen was made.
  if (session_.farms().isOpen()) kit_.run([this] { listFields(); });
  // The farm controls are set for the current state right away, since no signal has arrived yet.
  setFarmEditMode(session_.farms().isEditing());
}

FarmScreen::~FarmScreen() = default;

void FarmScreen::bindForm() {
  ui_->heading->setText(kit_.state.heading());
  // An existing farm is renamed with "!" only: its fields carry the name.
  BindEdit(ui_->farmName, &session_.farms(), QStringLiteral("rolnik"), kit_.dialogs, [this] { return newFarm_; });
  BindFormColumns(this, "farmColumn", &session_.farms(), kit_.dialogs);
  BindFormColumns(this, "fieldColumn", &session_.fields(), kit_.dialogs);
  ui_->farmIndicator->setEditing(session_.farms().isEditing());
  connect(&session_.farms(), &Dataset::stateChanged, ui_->farmIndicator,
          [this] { ui_->farmIndicator->setEditing(session_.farms().isEditing()); });
  ui_->fieldIndicator->setEditing(session_.fields().isEditing());
  connect(&session_.fields(), &Dataset::stateChanged, ui_->fieldIndicator,
          [this] { ui_->fieldIndicator->setEditing(session_.fields().isEditing()); });

  farmModel_ = new DatasetModel(&session_.farms(), FarmGridColumns(), this);
  BindGrid(ui_->farmGrid, farmModel_);
  fieldModel_ = new DatasetModel(&session_.fields(), FieldGridColumns(), this);
  BindGrid(ui_->fieldGrid, fieldModel_);
  // Another field is chosen only once the one being edited is saved or dropped.
  leaving_->guard(ui_->fieldGrid);

  // The year list is a fixed range of eleven years, 2020 to 2030.
  for (int y = 2020; y <= 2030; ++y) ui_->year->addItem(QString::number(y));
  ui_->sort->addItems(FieldSortOrders());
  auto* typed = new TypedChoice(session_.fields(), this);
  // "Rok:", "Sort." and the catch crop ignore typed characters altogether.
  for (QComboBox* c : {ui_->year, ui_->sort, ui_->gatunek_miedzyplon}) typed->ignoreTyping(c);
  // The empty entry (and "Ugór" of the previous crops) are passed over.
  typed->chooseByLetter(ui_->gatunek_rosliny, 1);
  typed->chooseByLetter(ui_->gatunek_przedplon, 2);
  QComboBox* crops[] = {ui_->gatunek_rosliny, ui_->gatunek_przedplon, ui_->gatunek_miedzyplon};
  for (QComboBox* c : crops) {
    // While a field is edited, a chosen crop is stored at once and editing goes on.
    connect(c, &QComboBox::textActivated, this, [this] {
      if (!session_.fields().isEditing()) return;
      kit_.run([this] {
        session_.fields().post();
        session_.fields().edit();
      });
    });
    // Outside edit mode the three lists take nothing at all.
    LockWhenBrowsing(c, &session_.fields());
  }
  // The three crop lists of a field are given the field dataset; the crop filter is filled without
  // one.
  FillFromPickList(ui_->gatunek_rosliny, kit_.pickLists, [](const PickLists& l) { return l.fieldCrops; }, &session_.fields());
  FillFromPickList(ui_->gatunek_przedplon, kit_.pickLists, [](const PickLists& l) { return l.previousCrops; }, &session_.fields());
  FillFromPickList(ui_->gatunek_miedzyplon, kit_.pickLists, [](const PickLists& l) { return l.catchCrops; }, &session_.fields());
  FillFromPickList(ui_->cropFilter, kit_.pickLists, [](const PickLists& l) { return l.fieldListCropFilter; });
  ui_->editMode->setChecked(kit_.state.s_edycja);
  // The box writes s_edycja, and the state's changed signal brings the value back with the box's
  // signals blocked.
  connect(ui_->editMode, &QCheckBox::toggled, this, [this](bool on) { kit_.state.setEdycja(on); });
  // Ctrl+S saves the record being edited: the farm, else the field.
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, &FarmScreen::saveRecordBeingEdited);
}

void FarmScreen::connectFilters() {
  // relist wraps listFields in kit_.run, so a failure stops only that listing.
  auto relist = [this] { kit_.run([this] { listFields(); }); };
  // A new year or order also refreshes the livestock list, which follows the year.
  for (QComboBox* c : {ui_->year, ui_->sort}) {
    connect(c, &QComboBox::currentTextChanged, this, [this, relist] {
      relist();
      herd_.requestRelist();
    });
  }
  connect(ui_->cropFilter, &QComboBox::currentTextChanged, this, relist);
  connect(ui_->listFields, &QPushButton::clicked, this, relist);
  connect(ui_->fieldFilter, &QLineEdit::returnPressed, this, relist);
  // Clearing the text emits no returnPressed, so the list is read again here.
  connect(ui_->clearFieldFilter, &QPushButton::clicked, this, [this, relist] {
    ui_->fieldFilter->clear();
    relist();
  });
  connect(ui_->clearCropFilter, &QPushButton::clicked, this, [this, relist] {
    // The signal is blocked because resetting to the first entry would emit currentTextChanged and
    // list the fields a second time.
    const QSignalBlocker block(ui_->cropFilter);
    ui_->cropFilter->setCurrentIndex(0);
    relist();
  });
}

void FarmScreen::connectButtons() {
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  // Each press lists the fields for the current farm, then shows or hides the farm grid and its
  // "up" button together.
  connect(ui_->farmList, &QPushButton::clicked, this, [this] {
    kit_.run([this] { listFields(); });
    const bool show = ui_->farmGrid->isHidden();
    ui_->farmGrid->setVisible(show);
    ui_->farmListUp->setVisible(show);
  });
  // Closing the farm list, by the button or by double-clicking a row, lists the fields of the farm
  // that is now current.
  auto hideFarms = [this] {
    ui_->farmGrid->hide();
    ui_->farmListUp->hide();
    kit_.run([this] { listFields(); });
  };
  connect(ui_->farmListUp, &QPushButton::clicked, this, hideFarms);
  connect(ui_->farmGrid, &QTableView::doubleClicked, this, hideFarms);
  connect(ui_->addFarm, &QPushButton::clicked, this, &FarmScreen::addFarm);
  connect(ui_->farmEdit, &QPushButton::clicked, this, &FarmScreen::editFarm);
  connect(ui_->farmSave, &QPushButton::clicked, this, &FarmScreen::saveFarm);
  connect(ui_->deleteFarm, &QPushButton::clicked, this, &FarmScreen::deleteFarm);
  connect(ui_->renameFarm, &QPushButton::clicked, this, &FarmScreen::renameFarm);
  connect(ui_->sumArea, &QPushButton::clicked, this, &FarmScreen::sumFarmArea);
  connect(ui_->addField, &QPushButton::clicked, this, &FarmScreen::addField);
  connect(ui_->fieldEdit, &QPushButton::clicked, this, &FarmScreen::editField);
  connect(ui_->fieldSave, &QPushButton::clicked, this, &FarmScreen::saveField);
  connect(ui_->deleteField, &QPushButton::clicked, this, &FarmScreen::deleteField);
  connect(ui_->newYear, &QPushButton::clicked, this, &FarmScreen::newYear);
  connect(ui_->print, &QPushButton::clicked, this, &FarmScreen::print);
  connect(ui_->fieldData, &QPushButton::clicked, this, &FarmScreen::showFieldData);
  connect(ui_->fieldDataArrow, &QPushButton::clicked, this, &FarmScreen::showFieldData);
  connect(ui_->livestock, &QPushButton::clicked, this, &FarmScreen::openLivestock);
  connect(ui_->recalculateAll, &QPushButton::clicked, this, &FarmScreen::recalculateAll);
  connect(ui_->farmSummary, &QPushButton::clicked, this, [this] { kit_.navigator.show(ScreenId::FarmSummary); });
  const std::pair<QPushButton*, ScreenId> planButtons[] = {
      {ui_->planN, ScreenId::NitrogenPlan}, {ui_->planMax, ScreenId::MaxDose}, {ui_->planAll, ScreenId::NutrientPlan}};
  for (const auto& [b, id] : planButtons) {
    // For the N and maximum-dose screens, the field is saved first and the screen opens whatever
    // the save's outcome. For N P K, only a field being edited is posted, and a failure keeps that
    // screen closed. The capture id = id copies the structured binding, which a C++17 lambda
    // cannot capture directly.
    connect(b, &QPushButton::clicked, this, [this, id = id] {
      // The N P K screen computes the field as it opens (and says what it finds once).
      if (id != ScreenId::NutrientPlan) saveField();
      else if (!kit_.run([this] { if (session_.editing()) session_.fields().post(); })) return;
      kit_.navigator.show(id);
    });
  }
  connect(ui_->importExport, &QPushButton::clicked, this, [this] { kit_.navigator.show(ScreenId::Exchange); });
  // The import screen reads the parcel file; the box says whether its crops are previous crops.
  ui_->previousCrop->setChecked(kit_.state.przedplon);
  connect(ui_->previousCrop, &QCheckBox::toggled, this, [this](bool on) { kit_.state.setPrzedplon(on); });
  // The box's value at the click travels in the request, and the exchange screen sets przedplon
  // from it before importing.
  connect(ui_->importArimr, &QPushButton::clicked, this, [this] {
    kit_.navigator.show(ScreenId::Exchange,
                        ui_->previousCrop->isChecked() ? OpenRequest::ImportArimrPreviousCrop : OpenRequest::ImportArimr);
  });
}

QComboBox* FarmScreen::yearList() const { return ui_->year; }
QComboBox* FarmScreen::sortList() const { return ui_->sort; }
QLineEdit* FarmScreen::fieldFilter() const { return ui_->fieldFilter; }
QComboBox* FarmScreen::cropFilter() const { return ui_->cropFilter; }
QCheckBox* FarmScreen::wholeListCheck() const { return ui_->wholeList; }
QCheckBox* FarmScreen::editModeCheck() const { return ui_->editMode; }
QTableView* FarmScreen::farmGrid() const { return ui_->farmGrid; }
QTableView* FarmScreen::fieldGrid() const { return ui_->fieldGrid; }
// The button is found by its accessible name through FindButton.
QPushButton* FarmScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

bool FarmScreen::farmEditing() const { return session_.farms().isEditing(); }
bool FarmScreen::fieldEditing() const { return session_.fields().isEditing(); }

void FarmScreen::setFarmEditMode(bool on) {
  // Leaving farm edit mode always ends the new-farm state.
  if (!on) newFarm_ = false;
  // Any farm on the list can be corrected, also right after the start.
  ui_->farmEdit->setEnabled(!on && session_.farms().currentRow() >= 0);
  ui_->farmSave->setEnabled(on);
  ui_->farmNumber->setEnabled(on);
  // The name is only ever disabled here; addFarm and editFarm are the ones that enable it.
  if (!on) ui_->farmName->setEnabled(false);
  emit session_.farms().rowValuesChanged(session_.farms().currentRow());  // the name's read-only state follows
}

void FarmScreen::setFieldEditMode(bool on) {
  // Editing is offered only outside edit mode and when at least one field is listed.
  ui_->fieldEdit->setEnabled(!on && !session_.fields().isEmpty());
  ui_->fieldSave->setEnabled(on);
}

void FarmScreen::saveRecordBeingEdited() {
  // A farm being edited is saved in preference to the field.
  if (farmEditing()) {
    saveFarm();
  } else if (fieldEditing()) {
    saveField();
  }
}

void FarmScreen::applyFilter() {
  // The filter is made of the field text, the crop filter and the sort order as they are shown.
  session_.setFilter({ui_->fieldFilter->text(), ui_->cropFilter->currentText(), ui_->sort->currentText()});
}

void FarmScreen::listFarms() {
  applyFilter();
  // Both listings first take the year shown in the list into s_rok.
  kit_.state.s_rok = ui_->year->currentText();
  session_.listFarms();
}

void FarmScreen::listFields() {
  applyFilter();
  kit_.state.s_rok = ui_->year->currentText();
  session_.listFields();
  // The field buttons follow whether the newly listed fields are in edit mode.
  setFieldEditMode(session_.fields().isEditing());
}

void FarmScreen::addFarm() {
  kit_.run([this] {
    // The farm list is opened first if needed, so append has a list to add to.
    if (!session_.farms().isOpen()) listFarms();
    session_.farms().append();
    // The new farm gets the calendar year and today's date, not the year chosen in the list. It is
    // posted at once, before it has a name.
    session_.farms().setText(QStringLiteral("rok"), QString::number(QDate::currentDate().year()));
    session_.farms().setText(QStringLiteral("data"), TodayText());
    session_.farms().post();
    // The field list follows the new farm at once: it has no fields yet.
    listFields();
    // This is set after post and listFields because setFarmEditMode(false) clears newFarm_
    // whenever farm editing ends, so setting it earlier could be undone.
    newFarm_ = true;
    session_.farms().edit();
    ui_->farmName->setEnabled(true);
    ui_->farmName->setFocus();
    kit_.dialogs->message(QStringLiteral("Wpisz poprawnie nazwę gospodarstwa."));
  });
}

void FarmScreen::editFarm() {
  kit_.run([this] {
    // Without a current row, nothing is put into edit mode.
    if (session_.farms().currentRow() < 0) return;
    session_.farms().edit();
    ui_->farmName->setEnabled(true);  // read-only: an existing farm is renamed with "!"
    ui_->farmNumber->setEnabled(true);
  });
}

void FarmScreen::saveFarm() {
  kit_.run([this] {
    // Each message SaveFarmObligations returns is shown in turn, and the fields are listed again
    // only when a farm row is current.
    for (const QString& m : SaveFarmObligations(session_.farms())) kit_.dialogs->message(m);
    if (session_.farms().currentRow() >= 0) listFields();
  });
}

void FarmScreen::deleteFarm() {
  Dataset& farm = session_.farms();
  if (farm.isEmpty() || farm.currentRow() < 0) return;
  const QVariant id = farm.value(QStringLiteral("Id"));
  FarmDeletionTexts texts;
  // If describing the deletion fails, nothing is asked.
  if (!kit_.run([&] { texts = DescribeFarmDeletion(id); })) return;
  kit_.dialogs->message(texts.warning);
  const QString text = farm.text(QStringLiteral("rolnik")) + QLatin1Char(' ') + farm.text(QStringLiteral("nr_armir")) +
                       QLatin1Char(' ') + farm.text(QStringLiteral("rok"));
  QString answer = text;
  // There are two prompts, each prefilled with "rolnik nr_armir rok". Only the choice to go on
  // counts: the answer is reset before the second prompt and is never compared.
  if (!kit_.dialogs->input(QStringLiteral("Czy skasować gospodarstwo?"), QStringLiteral("Kasowanie gospodarstwa."), answer)) return;
  answer = text;
  if (!kit_.dialogs->input(QStringLiteral("Czy jesteś pewien utraty danych?"), QStringLiteral("Kasowanie gospodarstwa."), answer))
    return;
  kit_.run([&] {
    // Both datasets drop their edits first; then the farm and its data are deleted and the farm
    // list is read again.
    session_.fields().cancel();
    farm.cancel();
    DeleteFarmWithItsData(id);
    listFarms();
    kit_.dialogs->message(texts.done);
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
  // An empty new name, or a cancel, stops the rename.
  if (!kit_.dialogs->input(QStringLiteral("Nowa nazwy Gospodarstwa"), QStringLiteral("Podaj nową nazwę Gospodarstwa: "), newName) ||
      newName.isEmpty())
    return;
  kit_.run([&] {
    session_.farms().cancel();
    // After the rename, s_rolnik takes the new name and the farm list is reopened for that name
    // alone, ordered by name and year.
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
  // The typed answer is not used. The area of the fields now listed, with the filters applied, is
  // written to powierz_gosp and posted.
  kit_.run([this] {
    session_.farms().setNumber(QStringLiteral("powierz_gosp"), ListedFieldArea(session_.fields()));
    session_.farms().post();
  });
}

void FarmScreen::addField() {
  // A farm problem, or an edited field that may not be left, stops the adding.
  if (const QString problem = session_.farmProblem(); !problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  if (!leaving_->mayLeave()) return;
  kit_.run([this] {
    if (!session_.fields().isOpen()) listFields();
    // The new field goes to the year shown in the list.
    AppendField(session_.fields(), session_.farms(), ui_->year->currentText());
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
  // With "whole list" checked, every listed field is deleted and the box is unchecked; otherwise
  // only the current row is removed.
  if (ui_->wholeList->isChecked()) {
    if (!kit_.dialogs->input(QStringLiteral("Czy skasować wszystkie działki?"), QStringLiteral("Kasowanie całej listy od:"), text))
      return;
    kit_.run([this, &f] {
      f.cancel();
      DeleteListedFields(f);
      ui_->wholeList->setChecked(false);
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
    // n is taken from the state's year before s_rok is reset from the list, so with s_rok "2024"
    // the fields go to 2025.
    const int n = kit_.state.s_rok.toInt() + 1;
    kit_.state.s_rolnik = session_.farms().text(QStringLiteral("rolnik"));
    kit_.state.s_rok = ui_->year->currentText();
    const QString nrArmir = session_.farms().text(QStringLiteral("nr_armir"));
    // Fields already in year n only draw a warning; copying is still offered.
    if (FieldCountInYear(n, kit_.state.s_rolnik) > 0)
      kit_.dialogs->message(QStringLiteral("Działki w roku %1 są już zarejestrowane.").arg(n));
    QString answer = QString::number(n);
    if (kit_.dialogs->input(QStringLiteral("Czy skopiować działki, ilość=%1 ?").arg(f.rowCount()),
                            QStringLiteral("Kopiowanie działek do roku: "), answer)) {
      // A pending field edit is posted, where possible, before copying.
      f.tryPost();
      CopyFieldsToYear(f, n, kit_.state.s_rolnik, nrArmir);
      kit_.dialogs->message(QStringLiteral("Działki skopiowano do roku: %1").arg(n));
    }
    answer = QString::number(n);
    // The stock carry-over is asked about separately, whatever the first answer was.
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
    // The report layout is loaded anew on each print, prepared, and then shown.
    report.load(QStringLiteral("Dane_wejsciowe.fr3"));
    report.prepare();
    ShowReport(report, this, kit_.dialogs);
  });
}

void FarmScreen::showFieldData() { kit_.navigator.show(ScreenId::FieldData, OpenRequest::FromFarmScreen); }

void FarmScreen::openLivestock() {
  // A farm being edited is saved before leaving, and a farm problem then stops the opening.
  if (farmEditing()) saveFarm();
  if (const QString problem = session_.farmProblem(); !problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  kit_.state.s_rolnik = session_.farms().text(QStringLiteral("rolnik"));
  kit_.state.s_rok = ui_->year->currentText();
  // The fields are assigned directly, so changed is emitted here for the screens that follow the
  // state.
  emit kit_.state.changed();
  kit_.navigator.show(ScreenId::Livestock, OpenRequest::FromFarmScreen);
}

void FarmScreen::recalculateAll() {
  applyFilter();
  // This follows the same order as listFields, filter and year first, so the recalculation uses
  // the list's year.
  kit_.state.s_rok = ui_->year->currentText();
  RecalculateFarmWithProgress(kit_, session_, *leaving_, this);
}

void FarmScreen::closeEvent(QCloseEvent* event) {
  // A false answer from the unsaved-changes check keeps the window open.
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void FarmScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // With edit mode on, the current field is put into edit as the screen shows.
  if (kit_.state.s_edycja) editField();
  // Told once the screen is on view, not over the menu.
  if (session_.farms().isOpen() && session_.farms().isEmpty())
    QMetaObject::invokeMethod(this, [this] { kit_.dialogs->message(QStringLiteral("Załóż gospodarstwo")); }, Qt::QueuedConnection);
}

}  // namespace ravelta
