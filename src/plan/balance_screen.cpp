#include "plan/balance_screen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "plan/balance_correction.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "ui/bindings.h"
#include "ui_balance_screen.h"

namespace ravelta {
namespace {

// A corrected dose below 0 is refused where it is typed, before the binding writes it: the
// field shows the row's value again and the message names the field.
void RefuseImpossibleDose(QLineEdit* entry, Dataset* fields, const QString& column, DialogService* dialogs) {
  auto check = [entry, fields, column, dialogs] {
    if (!entry->isModified() || entry->isReadOnly()) return;
    const QString problem = CorrectedDoseProblem(entry->text(), entry->accessibleName());
    if (problem.isEmpty()) return;
    entry->setModified(false);
    entry->setText(fields->text(column));
    dialogs->message(problem);
  };
  QObject::connect(entry, &QLineEdit::editingFinished, entry, check);
  QObject::connect(fields, &Dataset::aboutToPost, entry, check);
}

}  // namespace

BalanceScreen::BalanceScreen(const PlanScreenParts& parts, QWidget* parent)
    : QWidget(parent), parts_(parts), ui_(std::make_unique<Ui::BalanceScreen>()) {
  setObjectName(QLatin1String(kForm));
  ui_->setupUi(this);
  BindFieldListHeading(ui_->heading, parts_);
  BindFieldListGrid(ui_->fieldGrid, parts_,
                    {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                     {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 90},
                     {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 90},
                     {QStringLiteral("powierz_uprawy"), QStringLiteral("Pow."), 60},
                     {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 155}});
  BindShownEntries(this, parts_);

  // The farmer's doses: typed only while correcting.
  Dataset* fields = &parts_.session.fields();
  doses_ = {ui_->nawoz_oblicz_dawka, ui_->oblicz_dawka_p2o5, ui_->oblicz_dawka_k20, ui_->oblicz_dawka_mgo};
  for (int i = 0; i < doses_.size(); ++i) {
    RefuseImpossibleDose(doses_[i], fields, CorrectedDoseColumns()[i], parts_.kit.dialogs);
    BindEdit(doses_[i], fields, CorrectedDoseColumns()[i], parts_.kit.dialogs);
  }
  // Shows the mark; only the correction's buttons set it.
  BindCheck(ui_->changed, fields, QStringLiteral("dane_wprow"));
  ui_->changed->setAttribute(Qt::WA_TransparentForMouseEvents);

  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->change, &QPushButton::clicked, this, &BalanceScreen::startCorrection);
  connect(ui_->save, &QPushButton::clicked, this, &BalanceScreen::saveCorrection);
  ui_->save->setShortcut(QKeySequence::Save);
  connect(ui_->restore, &QPushButton::clicked, this, &BalanceScreen::restoreComputed);
  connect(ui_->restoreComputed, &QPushButton::clicked, this, &BalanceScreen::restoreComputed);
  connect(ui_->calc, &QPushButton::clicked, this, &BalanceScreen::calculate);
  // No export of its own: it computes as "Bilans" does.
  connect(ui_->merido, &QPushButton::clicked, this, &BalanceScreen::calculate);
  connect(ui_->print, &QPushButton::clicked, this, &BalanceScreen::print);
  EnterRunsDefault(this);
  SettleLayout(this);

  FollowNaturalN(parts_, naturalNWidgets(), this);
  // Typed doses left unsaved are asked about when the window closes; "Nie" drops them with
  // the mark (the correction is cancelled).
  parts_.kit.unsaved.watch(this, fields, [this] {
    saveCorrection();
    return !parts_.session.fields().isEditing();
  });
  // Correcting ends with the row's editing, whoever ends it.
  connect(&parts_.session, &FieldSession::editModeChanged, this, [this](bool editing) {
    if (!editing) setCorrecting(false);
  });
}

BalanceScreen::~BalanceScreen() = default;

bool BalanceScreen::correcting() const { return ui_->indicator->editing(); }

void BalanceScreen::setCorrecting(bool on) {
  ui_->indicator->setEditing(on);
  for (QLineEdit* e : std::as_const(doses_)) e->setEnabled(on);
  // Enter computes the balance, but not over doses being typed (Ctrl+S saves them).
  ui_->calc->setDefault(!on);
}

void BalanceScreen::calculate() {
  SaveField(parts_);
  ui_->heading->setText(parts_.kit.state.s_rolnik);
}

void BalanceScreen::startCorrection() {
  bool started = false;
  if (!parts_.kit.run([&] { started = StartFarmerCorrection(parts_.session.fields()); }) || !started) return;
  setCorrecting(true);
  doses_.first()->setFocus();
}

void BalanceScreen::saveCorrection() {
  StoreFarmerCorrection(parts_.session.fields());
  setCorrecting(false);
  SaveField(parts_);
}

void BalanceScreen::restoreComputed() {
  // The correction is dropped (the mark cleared) and the field computed again through the
  // session, so that every screen shows the new plan.
  if (!parts_.kit.run([this] { DropFarmerCorrection(parts_.session.fields()); })) return;
  setCorrecting(false);
  SaveField(parts_);
}

void BalanceScreen::print() { PreviewPlanReport(parts_, PlanReportKind::Balance, this); }

void BalanceScreen::closeEvent(QCloseEvent* event) {
  // "Zapisać zmiany?": "Tak" saves the correction, "Nie" cancels it (the mark with the doses).
  if (!parts_.kit.unsaved.resolve(this)) event->ignore();
}

QPushButton* BalanceScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }
QLabel* BalanceScreen::heading() const { return ui_->heading; }
EditIndicator* BalanceScreen::correctionIndicator() const { return ui_->indicator; }
QCheckBox* BalanceScreen::changedCheck() const { return ui_->changed; }
QList<QWidget*> BalanceScreen::naturalNWidgets() const { return {ui_->naturalNCaption, ui_->pobr_natb_n}; }

}  // namespace ravelta
