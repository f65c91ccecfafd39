/*
 * Drives the fertiliser register screen. The record list, owned by RecordsSession, and a private
 * plot-picker dataset are bound to grids, edit fields and lists, and each button calls the
 * register functions of records.h. Every listing builds a RecordFilter from the form. editing_
 * holds the screen's edit mode: it enables saving, copying and the picker, and it makes a closed
 * list or a typed letter post the row and reopen it for editing. Saving keeps a fixed order: post,
 * "Oblicz", post again, leave edit mode, then refresh the plot sums and the plan check, and edit
 * again when s_edycja is set. Database failures pass through kit_.run, and compute() shows refused
 * numbers as messages.
 */
#include "plan/records_screen.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "plan/field_session.h"
#include "plan/records_session.h"
#include "plan/records_view.h"
#include "reports/report.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "store/pick_lists.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"
#include "ui_records_screen.h"  // the form, with every widget class it holds

namespace ravelta {

RecordsScreen::RecordsScreen(const ScreenKit& kit, RecordsSession& records, FieldSession& session, QWidget* parent)
    : QWidget(parent),
      kit_(kit),
      recordsSession_(records),
      session_(session),
      records_(records.records()),
      ui_(std::make_unique<Ui::RecordsScreen>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  picker_.setAutoEdit(false);
  bindForm();
  connectFilters();
  closePicker();
  setEditMode(false);
  // A new current row refreshes the plan check. Outside edit mode the buttons are set again, so
  // the copy and picker buttons follow whether the list has rows.
  connect(&records_, &Dataset::currentRowChanged, this, [this] {
    showPlanCheck();
    if (!editing_) setEditMode(false);
  });
  // After the list is read again, edit mode is dropped only once the dataset itself has stopped
  // editing, so the indicator cannot show editing without an edited row.
  connect(&records_, &Dataset::reset, this, [this] {
    showPlanCheck();
    if (!records_.isEditing() && editing_) setEditMode(false);
  });
  // Opened from the menu, the register saves its current record and reads its list again;
  // with "tryb edycji" it ends editing the current record, as every opening does.
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id) {
    if (id != kId) return;
    save();
    listRecords();
    if (kit_.state.s_edycja) editRecord();
  });
  // Hook for unsaved changes: if the post fails, it returns false so leaving is stopped. Otherwise
  // it runs the full save, which also recomputes the doses.
  kit_.unsaved.watch(this, &records_, [this] {
    if (!kit_.run([this] { records_.post(); })) return false;
    save();
    return true;
  });
}

RecordsScreen::~RecordsScreen() = default;

void RecordsScreen::bindForm() {
  Ui::RecordsScreen& f = *ui_;
  connect(&kit_.state, &AppState::changed, f.heading, [this] {
    if (isVisible()) ui_->heading->setText(kit_.state.heading());
  });
  // The models are children of the screen and are destroyed with it.
  auto* model = new DatasetModel(&records_, RecordGridColumns(), this);
  BindGrid(f.grid, model);
  FitGridHeaders(f.grid, model);
  auto* pickerModel = new DatasetModel(&picker_, PlotPickerColumns(), this);
  BindGrid(f.pickerGrid, pickerModel);
  FitGridHeaders(f.pickerGrid, pickerModel);

  f.sortList->addItems(RecordSortOrders());
  // The empty first entry lists every year, since an empty rok applies no year filter. "Historia"
  // selects it, and showEvent adds the working year when it lies outside 2020–2030.
  f.yearList->addItem(QString());
  for (int y = 2020; y <= 2030; ++y) f.yearList->addItem(QString::number(y));
  FillFromPickList(f.cropFilter, kit_.pickLists, [](const PickLists& l) { return l.recordsCropFilter; });

  // Each edit is bound to the column named like its object, so these widget names must stay equal
  // to the record columns.
  for (QLineEdit* e : {f.nr_dzialki, f.nr_pola, f.powierz_uprawy, f.powierz_zastos, f.nawoz_ilosc, f.dawka_nawozu_ha,
                       f.dawka_nawozu_pow, f.dawka_fosfor, f.dawka_potas, f.dawka_magnez, f.dawka_wapn, f.dawka_siarka,
                       f.data, f.data_przor})
    BindEdit(e, &records_, e->objectName(), kit_.dialogs);
  // Both date fields are sized to fit "0000-00-00" plus a 16 px margin.
  const int dateWidth = f.data->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16;
  f.data->setFixedWidth(dateWidth);
  f.data_przor->setFixedWidth(dateWidth);
  FillFromPickList(f.crop, kit_.pickLists, [](const PickLists& l) { return l.recordsCrops; }, &records_);
  BindCombo(f.crop, &records_, QStringLiteral("rodzaj_uprawy"), kit_.dialogs);
  FillFromPickList(f.fertiliser, kit_.pickLists, [](const PickLists& l) { return l.recordsFertilisers; }, &records_);
  BindCombo(f.fertiliser, &records_, QStringLiteral("rodzaj_nawozu"), kit_.dialogs);
  // Ctrl+S saves the record being edited. Enter leaves a typed field with its value (and in
  // the field filter reads the list), so the record is not saved half typed.
  f.saveButton->setShortcut(QKeySequence::Save);
  // A typed name is the row's as soon as the entry is left, before another field writes the row.
  connect(f.fertiliser->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    const QString typed = ui_->fertiliser->currentText();
    // The name is written only while editing and only when it differs from the row's value, so
    // leaving an unchanged entry does not touch the row.
    if (records_.isEditing() && typed != records_.text(QStringLiteral("rodzaj_nawozu")))
      kit_.run([this, typed] { records_.setText(QStringLiteral("rodzaj_nawozu"), typed); });
  });
  // Outside edit mode the two lists take nothing; in it, closing one stores the choice.
  for (PopupComboBox* c : {f.crop, f.fertiliser}) {
    LockWhenBrowsing(c, &records_);
    // The queued connection lets this run after the popup signal's emitter has returned. A closed
    // popup in edit mode posts the choice and keeps the row in editing.
    connect(c, &PopupComboBox::popupToggled, this, [this](bool opened) {
      if (!opened && editing_) postAndEditAgain();
    }, Qt::QueuedConnection);
  }
  // These widgets are watched by eventFilter: area and date clicks, and typed letters in the
  // lists.
  for (QObject* o : std::initializer_list<QObject*>{f.crop, f.sortList, f.yearList, f.powierz_zastos, f.data_przor})
    o->installEventFilter(this);
}

void RecordsScreen::connectFilters() {
  Ui::RecordsScreen& f = *ui_;
  // The form connects the list's own buttons and the filters to "Lista pól"; these change a
  // filter first.
  connect(f.exportButton, &QPushButton::clicked, this, [this] { kit_.navigator.show(ScreenId::Exchange); });
  connect(f.firstButton, &QPushButton::clicked, this, [this] { kit_.run([this] { records_.first(); }); });
  connect(f.lastButton, &QPushButton::clicked, this, [this] { kit_.run([this] { records_.last(); }); });
  connect(f.fieldButton, &QPushButton::clicked, this, [this] {
    // The field filter takes the current record's field number, or is cleared when there is no
    // current row, and the list is read again.
    ui_->fieldFilter->setText(records_.currentRow() >= 0 ? records_.text(QStringLiteral("nr_pola")) : QString());
    listRecords();
  });
  connect(f.clearFieldButton, &QPushButton::clicked, this, [this] {
    ui_->fieldFilter->clear();
    listRecords();
  });
  connect(f.clearCropButton, &QPushButton::clicked, this, [this] {
    const QSignalBlocker block(ui_->cropFilter);
    ui_->cropFilter->setCurrentIndex(0);
    listRecords();
  });
  connect(f.clearFiltersButton, &QPushButton::clicked, this, [this] {
    const QSignalBlocker block(ui_->cropFilter);
    ui_->cropFilter->setCurrentIndex(0);
    ui_->fieldFilter->clear();
    listRecords();
  });
  connect(f.historyButton, &QPushButton::clicked, this, [this] {
    // The blocker stops the year list's own change from listing a second time. Index 0 is the
    // empty year, which means every year.
    const QSignalBlocker block(ui_->yearList);
    ui_->yearList->setCurrentIndex(0);
    listRecords();
  });
}

QPushButton* RecordsScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

// Returns the first line edit with this accessible name, or nullptr when none has it.
QLineEdit* RecordsScreen::field(const QString& accessibleName) const {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

QComboBox* RecordsScreen::yearList() const { return ui_->yearList; }
QComboBox* RecordsScreen::sortList() const { return ui_->sortList; }
QComboBox* RecordsScreen::cropFilter() const { return ui_->cropFilter; }
QLineEdit* RecordsScreen::fieldFilter() const { return ui_->fieldFilter; }
QCheckBox* RecordsScreen::allFarmsCheck() const { return ui_->allFarms; }
QRadioButton* RecordsScreen::onlyNOption() const { return ui_->onlyN; }
QRadioButton* RecordsScreen::fullOption() const { return ui_->full; }
QComboBox* RecordsScreen::cropList() const { return ui_->crop; }
QComboBox* RecordsScreen::fertiliserList() const { return ui_->fertiliser; }
QGroupBox* RecordsScreen::pickerBox() const { return ui_->pickerBox; }
QTableView* RecordsScreen::grid() const { return ui_->grid; }
QTableView* RecordsScreen::pickerGrid() const { return ui_->pickerGrid; }

// The farm comes from the shared state's s_rolnik, not from the current farm row, and an empty
// crop filter entry means every crop.
RecordFilter RecordsScreen::filter() const {
  RecordFilter f;
  f.rok = ui_->yearList->currentText();
  f.nrPola = ui_->fieldFilter->text();
  f.crop = ui_->cropFilter->currentText();
  f.rolnik = kit_.state.s_rolnik;
  f.allFarms = ui_->allFarms->isChecked();
  f.onlyN = ui_->onlyN->isChecked();
  f.sort = ui_->sortList->currentText();
  return f;
}

QString RecordsScreen::currentFarm() const {
  // The current farm row names the farm; before a farm is chosen, the shared state does.
  const Dataset& farms = session_.farms();
  return farms.isOpen() && farms.currentRow() >= 0 ? farms.text(QStringLiteral("rolnik")) : kit_.state.s_rolnik;
}

void RecordsScreen::listRecords() {
  // The row being edited is posted first, so that reading the list again does not drop typed
  // values. Listing always leaves edit mode.
  if (records_.isEditing()) records_.tryPost();
  kit_.run([this] { recordsSession_.list(filter()); });
  setEditMode(false);
}

// Save is enabled only in edit mode, and Edit and "Dodaj zabieg" only outside it. Add is
// re-enabled on leaving but is not disabled on entering. The copy and picker buttons need both
// edit mode and at least one row.
void RecordsScreen::setEditMode(bool on, bool fromTreatment) {
  editing_ = on;
  ui_->indicator->setEditing(on);
  const bool rows = records_.isOpen() && !records_.isEmpty();
  ui_->saveButton->setEnabled(on);
  ui_->editButton->setEnabled(!on);
  ui_->treatmentButton->setEnabled(!on);
  if (!on) ui_->addButton->setEnabled(true);
  if (fromTreatment) return;  // "Dodaj zabieg" leaves the copy buttons and the picker as they were
  for (QPushButton* b : {ui_->pickerButton, ui_->copyToRecordButton, ui_->copyToFieldButton, ui_->copyToCropButton})
    b->setEnabled(on && rows);
}

// A DbError from edit() is swallowed here, so the screen can stay in edit mode while the row is
// not in editing.
void RecordsScreen::postAndEditAgain() {
  records_.tryPost();
  if (records_.currentRow() < 0) return;
  try {
    records_.edit();
  } catch (const DbError&) {
  }
}

// Failures other than refusals are reported by kit_.run. A refused number is shown in a dialog.
// Either way the result is false.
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
    // A list that is not open is read first, so AddRecord has a dataset to append to. The farm
    // comes from the current farm row before the shared state.
    if (!records_.isOpen()) recordsSession_.list(filter());
    AddRecord(records_, kit_.state.s_rok, currentFarm());
    setEditMode(true);
  });
}

void RecordsScreen::addTreatment() {
  // At least one row is required, since the new application takes the current record's plot.
  // fromTreatment leaves the copy buttons as they were.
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
  // The record is posted before "Oblicz" so the computation reads stored values. Fresh lookups
  // mean the livestock contents are read again on each press.
  records_.tryPost();
  compute([this] {
    RecordLookups lookups;
    CalculateRecord(records_, lookups);
  });
}

void RecordsScreen::save() {
  // The post before calculate keeps the typed values, and the post after it stores the doses that
  // CalculateRecord writes.
  records_.tryPost();
  calculate();
  records_.tryPost();
  setEditMode(false);
  sum();
  if (kit_.state.s_edycja) editRecord();
}

void RecordsScreen::sum() {
  QLineEdit* const sums[] = {ui_->sumN, ui_->sumP2O5, ui_->sumK2O, ui_->sumMgO, ui_->sumCaO, ui_->sumS};
  // All sums are cleared first, so no stale value is left when there is no row or the query fails.
  for (QLineEdit* e : sums) e->clear();
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  PlotSums s;
  if (!kit_.run([&] {
        // The year list and crop filter are used rather than the working year, so with "Historia"
        // (empty year) the plot is summed over every year.
        s = SumPlot(ui_->yearList->currentText(), records_.text(QStringLiteral("nr_dzialki")),
                    records_.text(QStringLiteral("nr_pola")), ui_->cropFilter->currentText(), kit_.state.s_rolnik);
      }))
    return;
  const QString values[] = {s.n, s.p2o5, s.k2o, s.mgo, s.cao, s.s};
  for (int i = 0; i < 6; ++i) sums[i]->setText(values[i]);
  showPlanCheck();
}

void RecordsScreen::showPlanCheck() {
  std::optional<PlanCheck> check;
  kit_.run([&] { check = CheckRecordAgainstPlan(records_); });
  ShowPlanCheck({ui_->applied, ui_->appliedMineral, ui_->appliedOther, ui_->planned, ui_->maximum}, check);
}

void RecordsScreen::copyRecord() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  records_.tryPost();
  RecordCopy copy;
  // copy_ is replaced only on success, so a refused number keeps the previous buffer.
  if (compute([&] { copy = CopyOfRecord(records_); })) copy_ = copy;
}

void RecordsScreen::copyToRecord() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  kit_.run([this] {
    // Without an earlier "Kopiuj", copy_ is the default buffer, with an empty fertiliser and zero
    // amounts. The save below then computes the doses.
    if (!records_.isEditing()) records_.edit();
    WriteCopy(records_, copy_);
  });
  records_.tryPost();
  save();
}

void RecordsScreen::copyToField() {
  // A field filter must already be set. It is then replaced by the current record's field, so with
  // filter "3" on a record of field 5, field 5 is listed and takes the copy.
  if (ui_->fieldFilter->text().isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Nie wybrano pola."));
    return;
  }
  records_.tryPost();
  ui_->fieldFilter->setText(records_.currentRow() >= 0 ? records_.text(QStringLiteral("nr_pola")) : QString());
  listRecords();
  copyToListed(QStringLiteral("Zabieg dodany na wszytskie działki danego pola"));
}

void RecordsScreen::copyToCrop() {
  if (ui_->cropFilter->currentText().isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Nie wybrano uprawy."));
    return;
  }
  // The crop filter stays as chosen and the list is read again, so the copy targets match the
  // records on screen.
  listRecords();
  copyToListed(QStringLiteral("Zabieg dodany na wszystkie działki wybranej uprawy."));
}

void RecordsScreen::copyToListed(const QString& done) {
  // Only the farm's records of the working year take the copy, whatever else is listed.
  const QString rok = kit_.state.s_rok, rolnik = kit_.state.s_rolnik;
  // The targets are counted on the list just read, with the working year and farm from the state,
  // not from the filters.
  const int targets = CountCopyTargets(records_, rok, rolnik);
  if (targets == 0) {
    kit_.dialogs->message(NoCopyTargetsMessage(rok));
    return;
  }
  // Any reply other than Yes cancels before anything is written.
  if (kit_.dialogs->question(CopyQuestion(targets)) != DialogService::Reply::Yes) return;
  if (!compute([&] { CopyToEmptyRecords(records_, copy_, rok, rolnik); })) return;
  save();
  kit_.dialogs->message(done);
}

void RecordsScreen::deleteRecord() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  kit_.run([this] {
    // cancel() drops a pending edit so it is not posted. The save that follows refreshes the sums
    // and plan check for the row that becomes current.
    records_.cancel();
    records_.remove();
  });
  closePicker();
  save();
}

void RecordsScreen::clearTreatment() {
  if (!records_.isOpen() || records_.currentRow() < 0) return;
  kit_.run([this] {
    // ClearTreatment posts the record itself. In edit mode the row is then opened for editing
    // again.
    if (!records_.isEditing()) records_.edit();
    ClearTreatment(records_);
  });
  if (editing_) postAndEditAgain();
}

void RecordsScreen::togglePicker() {
  if (ui_->pickerBox->isVisible()) {
    closePicker();
    return;
  }
  const QString sort = ui_->sortList->currentText();
  // The picker lists the working year and farm from the state, in the order chosen in "Sort.". If
  // opening fails, the box stays hidden.
  if (!kit_.run([this, sort] { OpenPlotPicker(picker_, kit_.state.s_rok, kit_.state.s_rolnik, sort); })) return;
  ui_->pickerBox->show();
}

void RecordsScreen::closePicker() { ui_->pickerBox->hide(); }

void RecordsScreen::pickPlot() {
  if (const QString problem = PlotPickProblem(records_, picker_); !problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  kit_.run([this] {
    if (!records_.isEditing()) records_.edit();
    WritePickedPlot(records_, picker_);
  });
  // Outside edit mode the picked plot is posted at once, since nothing else would store it.
  if (editing_) postAndEditAgain();
  else records_.tryPost();
  closePicker();
}

void RecordsScreen::pickAllPlots() {
  if (const QString problem = PlotPickProblem(records_, picker_, true); !problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  // The question shows the first picker row's plot and crop, because AddAllPlots starts from that
  // row. Cancelling the dialog writes nothing.
  picker_.first();
  QString text = picker_.text(QStringLiteral("nr_dzialki")) + QLatin1Char(' ') + picker_.text(QStringLiteral("gatunek_rosliny"));
  if (!kit_.dialogs->input(QStringLiteral("Czy zaimportować wszystkie działki?"), QStringLiteral("Import całej listy od: "), text))
    return;
  records_.tryPost();
  kit_.run([this] {
    // The list is read if it is closed, so the new records have a list to join. The save
    // afterwards recomputes the current record and refreshes its sums.
    if (!records_.isOpen()) recordsSession_.list(filter());
    AddAllPlots(records_, picker_, kit_.state.s_rok, currentFarm());
  });
  closePicker();
  save();
}

Report& RecordsScreen::report() {
  // Created on first print and kept for later prints.
  if (!report_) report_ = std::make_unique<Report>();
  return *report_;
}

void RecordsScreen::print() {
  if (!records_.isOpen()) return;
  records_.tryPost();
  kit_.run([this] {
    // The "Filtr N" option picks the N-only template. The state supplies s_rok, s_rolnik and
    // s_wersja.
    PrepareRecordsReport(report(), records_, ui_->onlyN->isChecked(), StateVariables(kit_.state));
    ShowReport(report(), this, kit_.dialogs);
  });
}

bool RecordsScreen::eventFilter(QObject* watched, QEvent* event) {
  // Example: a click in an empty fertilised area while editing copies powierz_uprawy, say 2.5 ha,
  // into powierz_zastos. The click still passes on to the widget.
  if (event->type() == QEvent::MouseButtonPress && editing_ && records_.currentRow() >= 0) {
    // An empty fertilised area takes the plot's; an empty ploughing-in date the application's.
    if (watched == ui_->powierz_zastos && ui_->powierz_zastos->text().isEmpty())
      kit_.run([this] { records_.setValue(QStringLiteral("powierz_zastos"), records_.value(QStringLiteral("powierz_uprawy"))); });
    else if (watched == ui_->data_przor && ui_->data_przor->text().isEmpty())
      kit_.run([this] { records_.setValue(QStringLiteral("data_przor"), records_.value(QStringLiteral("data"))); });
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (text.size() != 1 || !text[0].isPrint()) return QWidget::eventFilter(watched, event);
  // Typed letters are swallowed by the year and sort lists, so they change only through their
  // popups, and every listing comes from a deliberate choice.
  if (watched == ui_->yearList || watched == ui_->sortList) return true;
  // The fertiliser list completes a typed name from its entries and takes a name of its own.
  if (watched != ui_->crop) return QWidget::eventFilter(watched, event);
  // A crop comes only from the list: a letter jumps to the first entry from it on.
  if (!editing_) return true;
  postAndEditAgain();
  ChooseByLetter(ui_->crop, text[0]);
  return true;
}

void RecordsScreen::closeEvent(QCloseEvent* event) {
  // The close is refused when the unsaved-changes check cannot post the record.
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void RecordsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ui_->heading->setText(kit_.state.heading());
  closePicker();
  {
    // The year list takes the working year; the list is read for it.
    const QSignalBlocker block(ui_->yearList);
    if (ui_->yearList->findText(kit_.state.s_rok) < 0) ui_->yearList->addItem(kit_.state.s_rok);
    ui_->yearList->setCurrentText(kit_.state.s_rok);
  }
  listRecords();
  if (kit_.state.s_edycja) editRecord();
}

}  // namespace ravelta
