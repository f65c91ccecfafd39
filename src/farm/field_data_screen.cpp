/*
 * Edits the current row of the field session's field list: the form's widgets are bound to its
 * columns, and the Dataset and session signals keep the radio buttons, the unit box, the unit
 * labels, the heading, the arrows and the allowed dose in step with that row. Each button calls a
 * function of field_data or the session through kit_.run or kit_.errors, so exceptions are
 * reported rather than thrown. Most actions do nothing outside edit mode. Several of them post the
 * row before acting and then put it back into edit, so the stored values are the ones they read.
 */
#include "farm/field_data_screen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QShortcut>
#include <QShowEvent>

#include "farm/field_leaving.h"
#include "farm/form_bindings.h"
#include "farm/soil_classes.h"
#include "livestock/herd.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"
#include "store/dataset.h"
#include "store/pick_lists.h"
#include "ui_field_data_screen.h"

namespace ravelta {
namespace {

// The five content classes, in the order the four soil-nutrient lists show them. The static list
// is built once and shared by every call.
const QStringList& ContentClasses() {
  static const QStringList list{QStringLiteral("bardzo niska"), QStringLiteral("niska"), QStringLiteral("średnia"),
                                QStringLiteral("wysoka"), QStringLiteral("bardzo wysoka")};
  return list;
}

// The "I" or "II" put into the message that asks for a group's fertiliser kind.
QString GroupSuffix(NaturalGroup group) { return group == NaturalGroup::I ? QStringLiteral("I") : QStringLiteral("II"); }

}  // namespace

FieldDataScreen::FieldDataScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FieldDataScreen>()), kit_(kit), session_(session) {
  setObjectName(QLatin1String(kForm));
  ui_->setupUi(this);
  // The object that moves between fields for "◀" and "▶" is parented to the screen, so Qt deletes
  // it with the screen.
  leaving_ = new FieldLeaving(kit_, session_, this);
  // Opened from "Dane wejściowe", the screen hides its list-refresh buttons.
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id, OpenRequest request) {
    if (id == kId && request == OpenRequest::FromFarmScreen) hideFarmScreenExtras();
  });
  // The widgets are bound before the list's signals are connected, and before the first redraw at
  // the end of the constructor.
  bindForm();
  connectButtons();
  Dataset* f = &session_.fields();
  // A changed value redraws the whole row. A new current row or a reset only redraws the heading
  // and the arrows.
  connect(f, &Dataset::rowValuesChanged, this, &FieldDataScreen::showRow);
  connect(f, &Dataset::currentRowChanged, this, &FieldDataScreen::showField);
  connect(f, &Dataset::reset, this, &FieldDataScreen::showField);
  connect(&session_, &FieldSession::currentFieldChanged, this, [this] {
    showLastPlan();
    showRow();
  });
  connect(&session_, &FieldSession::editModeChanged, this, &FieldDataScreen::setEditMode);
  connect(&session_, &FieldSession::planComputed, this, &FieldDataScreen::showLastPlan);
  // The unsaved-changes guard watches the field list. It is given the same save that
  // "Zapisz/Oblicz" runs, and closeEvent asks it to resolve before the window may close.
  kit_.unsaved.watch(this, f, [this] { return kit_.errors.runAndTell([this] { return SaveCurrentField(session_); }); });
  // Brings the screen in line with the row, the last plan and the edit mode before the first
  // signal arrives.
  showLastPlan();
  showRow();
  setEditMode(editing());
}

FieldDataScreen::~FieldDataScreen() = default;

bool FieldDataScreen::editing() const { return session_.editing(); }

void FieldDataScreen::bindForm() {
  Dataset* f = &session_.fields();
  // The fixed lists are filled before the columns are bound.
  ui_->kat_agro_gleby->addItems(SoilCategories());
  for (QComboBox* c : {ui_->fosfor_zasob, ui_->potas_zasob, ui_->magnez_zasob, ui_->siarka_zasob}) c->addItems(ContentClasses());
  ui_->nawoz_org->addItems(OrganicFertiliserNames());
  // Binds the form's widgets to columns of the field list.
  BindFormColumns(this, "column", f, kit_.dialogs);
  const auto kinds = [](const PickLists& l) { return l.naturalFertiliserKinds; };
  const auto groups = [](const PickLists& l) { return l.animalGroups; };
  FillFromPickList(ui_->nawoz_nat1_system, kit_.pickLists, kinds, f);
  FillFromPickList(ui_->nawoz_nat2_system, kit_.pickLists, kinds, f);
  FillFromPickList(ui_->nawoz_nat1_zwierze, kit_.pickLists, groups, f);
  FillFromPickList(ui_->nawoz_nat2_zwierze, kit_.pickLists, groups, f);
  // Every combo box of the screen, including the ones just filled, is locked while the list is not
  // editing.
  for (QComboBox* combo : findChildren<QComboBox*>()) LockWhenBrowsing(combo, f);
  // The indicator is set once here and again on each state change of the list.
  ui_->indicator->setEditing(f->isEditing());
  connect(f, &Dataset::stateChanged, ui_->indicator, [this, f] { ui_->indicator->setEditing(f->isEditing()); });

  for (QLabel* unit : {ui_->compositionUnit10, ui_->compositionUnit11, ui_->compositionUnit12, ui_->compositionUnit13,
                       ui_->compositionUnit20, ui_->compositionUnit21, ui_->compositionUnit22, ui_->compositionUnit23}) {
    // Each label is given the width of "kg/t", the wider of its two texts, so switching to "%"
    // does not shift the layout.
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("kg/t")));
    compositionUnits_ << unit;
  }
  // Leaves room for a four-digit dose with two decimals, plus an 8 px margin.
  ui_->allowedDose->setMinimumWidth(ui_->allowedDose->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) + 8);

  // Opening or closing a list refreshes the animal groups: group II's kind refreshes group II's,
  // the soil lists, group I's lists and group II's term and animal lists group I's.
  const QList<QComboBox*> refreshing{ui_->kat_agro_gleby,     ui_->fosfor_zasob,       ui_->potas_zasob,
                                     ui_->magnez_zasob,       ui_->siarka_zasob,       ui_->nawoz_nat1_system,
                                     ui_->nawoz_nat1_zwierze, ui_->nawoz_nat1_termin,  ui_->nawoz_nat2_zwierze,
                                     ui_->nawoz_nat2_termin,  ui_->nawoz_nat2_system};
  // The form must create these lists as PopupComboBox, because the static_cast is not checked.
  for (QComboBox* combo : refreshing)
    connect(static_cast<PopupComboBox*>(combo), &PopupComboBox::popupToggled, this, [this, combo] { listPopup(combo); });
  // The organic preset is applied both when the list's popup opens or closes and when an entry is
  // activated.
  connect(ui_->nawoz_org, &PopupComboBox::popupToggled, this, [this] { chooseOrganic(); });
  connect(ui_->nawoz_org, &QComboBox::textActivated, this, [this] { chooseOrganic(); });
  connect(ui_->egner, &QRadioButton::clicked, this, [this] { chooseMethod(true); });
  connect(ui_->mehlich, &QRadioButton::clicked, this, [this] { chooseMethod(false); });
  // The click has already toggled the box. showRow puts it back to `procent`, and switchUnit flips
  // `procent` only when the switch goes ahead.
  connect(ui_->unit, &QCheckBox::clicked, this, [this] {
    // The box shows `procent`; the action decides whether it flips.
    showRow();
    switchUnit();
  });
  // Ctrl+S saves the field, as "Zapisz/Oblicz" does.
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, &FieldDataScreen::saveField);
}

void FieldDataScreen::connectButtons() {
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->edit, &QPushButton::clicked, this, &FieldDataScreen::editField);
  connect(ui_->save, &QPushButton::clicked, this, &FieldDataScreen::saveField);
  connect(ui_->planN, &QPushButton::clicked, this, [this] { openPlan(ScreenId::NitrogenPlan); });
  connect(ui_->planMax, &QPushButton::clicked, this, [this] { openPlan(ScreenId::MaxDose); });
  connect(ui_->planNpk, &QPushButton::clicked, this, [this] { openPlan(ScreenId::NutrientPlan); });
  connect(ui_->previousField, &QPushButton::clicked, this, [this] { stepField(-1); });
  connect(ui_->nextField, &QPushButton::clicked, this, [this] { stepField(1); });
  // The classification runs through the field save; the button is not shown once the
  // program has started.
  connect(ui_->classify, &QPushButton::clicked, this, &FieldDataScreen::classifySoil);
  connect(ui_->clearSoil, &QPushButton::clicked, this, &FieldDataScreen::clearSoil);
  connect(ui_->clearOrganic, &QPushButton::clicked, this, &FieldDataScreen::clearOrganic);
  // Each group has five buttons in a fixed order: clear, refresh, from farm, from purchase, save
  // composition.
  const std::pair<NaturalGroup, std::array<QPushButton*, 5>> groups[] = {
      {NaturalGroup::I, {{ui_->clearNatural1, ui_->refresh1, ui_->fromFarm1, ui_->purchase1, ui_->savePurchase1}}},
      {NaturalGroup::II, {{ui_->clearNatural2, ui_->refresh2, ui_->fromFarm2, ui_->purchase2, ui_->savePurchase2}}}};
  for (const auto& [group, b] : groups) {
    // The group is copied into `g` because C++17 lambdas cannot capture a structured binding.
    connect(b[0], &QPushButton::clicked, this, [this, g = group] { clearNatural(g); });
    connect(b[1], &QPushButton::clicked, this, [this, g = group] { refreshAnimalGroups(g); });
    connect(b[2], &QPushButton::clicked, this, [this, g = group] { takeFromFarm(g); });
    connect(b[3], &QPushButton::clicked, this, [this, g = group] { takePurchase(g); });
    connect(b[4], &QPushButton::clicked, this, [this, g = group] { savePurchase(g); });
  }
}

// Finds a button by its accessible name, for tests.
QPushButton* FieldDataScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }
QCheckBox* FieldDataScreen::unitCheck() const { return ui_->unit; }
QComboBox* FieldDataScreen::organicList() const { return ui_->nawoz_org; }
QComboBox* FieldDataScreen::kindList(NaturalGroup group) const {
  return group == NaturalGroup::I ? ui_->nawoz_nat1_system : ui_->nawoz_nat2_system;
}
QComboBox* FieldDataScreen::animalList(NaturalGroup group) const {
  return group == NaturalGroup::I ? ui_->nawoz_nat1_zwierze : ui_->nawoz_nat2_zwierze;
}
QLabel* FieldDataScreen::allowedDoseLabel() const { return ui_->allowedDose; }
QLabel* FieldDataScreen::fieldHeading() const { return ui_->fieldHeading; }
EditIndicator* FieldDataScreen::indicator() const { return ui_->indicator; }

// ---------------------------------------------------------------------------------------------
// What follows the row and the edit mode

void FieldDataScreen::showLastPlan() {
  // "Zapis składu" stores what a save has checked; the dose is the last computation's.
  const FieldPlanResult& plan = session_.lastPlan();
  // "Zapis składu" is enabled only once a plan calculation has run for the field.
  ui_->savePurchase1->setEnabled(plan.ran);
  ui_->savePurchase2->setEnabled(plan.ran);
  showAllowedDose(AllowedDoseShown(session_.fields(), plan.completed(), plan.allowedDose));
}

void FieldDataScreen::showRow() {
  const Dataset& f = session_.fields();
  const bool egner = f.flag(QStringLiteral("egner"));
  {
    // The blockers stop mirroring the row into these buttons from emitting signals back.
    const QSignalBlocker b1(ui_->egner), b2(ui_->mehlich), b3(ui_->unit);
    ui_->egner->setChecked(egner);
    ui_->mehlich->setChecked(f.flag(QStringLiteral("mehlich")));
    ui_->unit->setChecked(f.flag(QStringLiteral("procent")));
  }
  // Egner results are oxides in mg per 100 g. Otherwise the labels read element per kg.
  ui_->unitP->setText(egner ? QStringLiteral("P2O5 mg/100g gleby") : QStringLiteral("P mg/kg gleby"));
  ui_->unitK->setText(egner ? QStringLiteral("K2O mg/100g gleby") : QStringLiteral("K mg/kg gleby"));
  ui_->unitMg->setText(egner ? QStringLiteral("Mg mg/100g gleby") : QStringLiteral("Mg mg/kg gleby"));
  // All eight composition labels follow `procent`.
  const QString unit = f.flag(QStringLiteral("procent")) ? QStringLiteral("%") : QStringLiteral("kg/t");
  for (QLabel* l : std::as_const(compositionUnits_)) l->setText(unit);
  showField();
}

void FieldDataScreen::showField() {
  const Dataset& f = session_.fields();
  ui_->fieldHeading->setText(FieldHeading(f));
  // With 3 rows and row 2 current, "◀" is on and "▶" is off. With no current row (-1), both are
  // off.
  ui_->previousField->setEnabled(f.currentRow() > 0);
  ui_->nextField->setEnabled(f.currentRow() >= 0 && f.currentRow() + 1 < f.rowCount());
}

void FieldDataScreen::setEditMode(bool on) {
  // These controls work only in edit mode. The organic list stays enabled, but its text becomes
  // read-only.
  QWidget* const controls[] = {ui_->egner, ui_->mehlich, ui_->unit, ui_->purchase1, ui_->purchase2, ui_->fromFarm1, ui_->fromFarm2};
  for (QWidget* w : controls) w->setEnabled(on);
  ui_->nawoz_org->lineEdit()->setReadOnly(!on);
}

void FieldDataScreen::showAllowedDose(const QString& text) { ui_->allowedDose->setText(text); }

void FieldDataScreen::hideFarmScreenExtras() {
  ui_->refresh1->hide();
  ui_->refresh2->hide();
}

void FieldDataScreen::showEvent(QShowEvent* event) {
  // Each showing resynchronises the screen, since the row, the plan or the mode may have changed
  // while it was hidden.
  QWidget::showEvent(event);
  showLastPlan();
  showRow();
  setEditMode(editing());
}

void FieldDataScreen::closeEvent(QCloseEvent* event) {
  // The window stays open when the unsaved-changes guard does not resolve.
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void FieldDataScreen::listPopup(QComboBox* combo) {
  if (!editing()) return;
  // Only group II's kind list refreshes group II. Every other list refreshes group I.
  refreshAnimalGroups(combo == ui_->nawoz_nat2_system ? NaturalGroup::II : NaturalGroup::I);
}

// ---------------------------------------------------------------------------------------------
// Actions

void FieldDataScreen::editField() {
  kit_.run([this] { session_.editField(); });
}

void FieldDataScreen::saveField() { kit_.errors.runAndTell([this] { return SaveCurrentField(session_); }); }

void FieldDataScreen::openPlan(ScreenId id) {
  // The N P K screen computes the field itself, so the row is only posted, and only when in edit.
  // The other plans open their screen first and then save the field.
  if (id == ScreenId::NutrientPlan) {
    // The N P K screen computes the field as it opens (and says what it finds once).
    kit_.run([this, id] {
      if (session_.editing()) session_.fields().post();
      kit_.navigator.show(id);
    });
    return;
  }
  kit_.run([this, id] { kit_.navigator.show(id); });
  saveField();
}

void FieldDataScreen::stepField(int delta) { leaving_->step(delta); }

void FieldDataScreen::classifySoil() {
  kit_.run([this] { ClassifySoilContent(session_.fields()); });
}

void FieldDataScreen::chooseMethod(bool egner) {
  if (!editing()) {
    showRow();
    return;
  }
  kit_.run([this, egner] {
    session_.fields().setFlag(QStringLiteral("egner"), egner);
    session_.fields().setFlag(QStringLiteral("mehlich"), !egner);
  });
  showRow();
}

void FieldDataScreen::chooseOrganic() {
  if (!editing()) return;
  const QString name = ui_->nawoz_org->currentText();
  // findText gives -1 for typed text that is not an entry, and OrganicPreset then presets nothing.
  kit_.run([this, &name] { ApplyOrganicChoice(session_.fields(), name, ui_->nawoz_org->findText(name, Qt::MatchExactly)); });
}

void FieldDataScreen::refreshAnimalGroups(NaturalGroup group) {
  if (!editing()) return;
  Dataset& f = session_.fields();
  // Pending edits are posted first. The row is put back into edit only when there is a current
  // row.
  f.tryPost();
  kit_.run([this, &f, group] {
    if (f.currentRow() >= 0) f.edit();
    const QStringList groups = AnimalGroupsForKind(f.text(KindColumn(group)));
    const bool first = group == NaturalGroup::I;
    // The list gets the groups for the row's current kind, with the row's stored animal group
    // passed as the current text.
    ReplaceEntries(animalList(group), groups,
                   f.text(first ? QStringLiteral("nawoz_nat1_zwierze") : QStringLiteral("nawoz_nat2_zwierze")));
  });
}

void FieldDataScreen::takeFromFarm(NaturalGroup group) {
  Dataset& f = session_.fields();
  if (!editing() || f.isEmpty() || f.currentRow() < 0) return;
  // The contents depend on the kind, so a kind is required.
  if (f.text(KindColumn(group)).isEmpty()) {
    kit_.dialogs->message(QStringLiteral("Uzupełnij rodzaj nawozu %1.").arg(GroupSuffix(group)));
    return;
  }
  const QString problem = session_.farmProblem();
  if (!problem.isEmpty()) {
    kit_.dialogs->message(problem);
    return;
  }
  // The farm's own fertiliser as the livestock list of its farm and year computes it.
  HerdRun herd;
  // Builds the livestock list for the year held in the kit state and the farm row's `rolnik`. It
  // stops if that fails.
  if (!kit_.run([&] { herd = RunHerdList(kit_.state.s_rok, session_.farms().text(QStringLiteral("rolnik"))); })) return;
  // Nothing is written when the list did not run or has no positions.
  if (!herd.ran || herd.totals.positions == 0) return;
  const Nutrients contents = FarmFertiliserContents(herd.totals, f.text(KindColumn(group)));
  // The prompt is prefilled with "rolnik/rok". Cancelling it writes nothing.
  QString answer = session_.farms().text(QStringLiteral("rolnik")) + QLatin1Char('/') + session_.farms().text(QStringLiteral("rok"));
  if (!kit_.dialogs->input(QStringLiteral("Czy wprowadzić dane?"), QStringLiteral("Wprowadzenie produkcji zwierzęcej."), answer)) return;
  if (!kit_.run([&f, group, &contents] { WriteFarmComposition(f, group, contents); })) return;
  kit_.dialogs->message(QStringLiteral("Dane wprowadzono"));
}

void FieldDataScreen::takePurchase(NaturalGroup group) {
  if (!editing()) return;
  // A false result (not a purchase kind, or no row) is silently ignored.
  kit_.run([this, group] { TakePurchaseComposition(session_.fields(), session_.farms(), group); });
}

void FieldDataScreen::savePurchase(NaturalGroup group) {
  // The field is saved first, and the composition is then written whatever that save returned.
  saveField();
  kit_.run([this, group] { SavePurchaseComposition(session_.fields(), session_.farms(), group); });
}

void FieldDataScreen::switchUnit() {
  if (!editing()) {
    kit_.dialogs->message(QStringLiteral("Nie jesteś w trybie edycji danych, wybierz Popraw."));
    return;
  }
  Dataset& f = session_.fields();
  // Posting first means the message and the conversion read stored values. The message only
  // informs, and the switch follows it.
  f.tryPost();
  kit_.dialogs->message(UnitSwitchMessage(f));
  kit_.run([&f] { SwitchCompositionUnit(f); });
}

void FieldDataScreen::clearSoil() {
  if (!editing()) return;
  kit_.run([this] {
    // An empty QVariant stores null in each soil-test column.
    for (const QString& c : SoilTestColumns()) session_.fields().setValue(c, QVariant());
  });
}

void FieldDataScreen::clearNatural(NaturalGroup group) {
  if (!editing()) return;
  kit_.run([this, group] {
    for (const QString& c : NaturalGroupColumns(group)) session_.fields().setValue(c, QVariant());
  });
  if (group == NaturalGroup::I) showAllowedDose(QStringLiteral("-"));
}

void FieldDataScreen::clearOrganic() {
  if (!editing()) return;
  kit_.run([this] {
    for (const QString& c : OrganicColumns()) session_.fields().setValue(c, QVariant());
  });
}

}  // namespace ravelta
