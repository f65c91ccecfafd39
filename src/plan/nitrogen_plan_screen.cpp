/*
 * Builds the nitrogen plan window over the shared field session: a field grid that also shows the
 * forecast yield, bound entries, a page stack that switches between the plan and the calculation
 * trace, and buttons to compute, sum the farm and print. It listens to planComputed and fills the
 * trace, crop group and farm total from each result. It also starts from the session's lastPlan,
 * so a window opened after a run shows that run. The warning label tracks the indicators' mineral
 * warning, and the mineral dose field is handed to the above-maximum check.
 */
#include "plan/nitrogen_plan_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "plan/field_plan.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "ui/bindings.h"
#include "ui_nitrogen_plan_screen.h"

namespace ravelta {

NitrogenPlanScreen::NitrogenPlanScreen(const PlanScreenParts& parts, QWidget* parent)
    : QWidget(parent), parts_(parts), ui_(std::make_unique<Ui::NitrogenPlanScreen>()) {
  setObjectName(QLatin1String(kForm));
  ui_->setupUi(this);
  BindStateHeading(ui_->heading, parts_.kit.state);
  BindFieldListGrid(ui_->fieldGrid, parts_,
                    {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                     {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 110},
                     {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 55},
                     {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz."), 60},
                     {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 150},
                     {QStringLiteral("prog_plon"), QStringLiteral("Prog. plon"), 65}});
  BindShownEntries(this, parts_);

  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->sumFarm, &QPushButton::clicked, this, &NitrogenPlanScreen::sumFarm);
  connect(ui_->calc, &QPushButton::clicked, this, &NitrogenPlanScreen::calculate);
  // No export of its own: it computes as "Oblicz" does.
  connect(ui_->merido, &QPushButton::clicked, this, &NitrogenPlanScreen::calculate);
  connect(ui_->print, &QPushButton::clicked, this, &NitrogenPlanScreen::print);
  connect(ui_->traceCheck, &QCheckBox::toggled, this, &NitrogenPlanScreen::showTrace);
  EnterRunsDefault(this);
  SettleLayout(this);

  FollowNaturalN(parts_, naturalNWidgets(), this);
  FollowAboveMaximum(parts_, {ui_->nawoz_oblicz_dawka}, this);
  PlanIndicators& indicators = parts_.indicators;
  // Set from the current value first, because the signal reports only later changes.
  ui_->warning->setVisible(indicators.mineralWarning());
  connect(&indicators, &PlanIndicators::mineralWarningChanged, ui_->warning, &QWidget::setVisible);
  connect(&parts_.session, &FieldSession::planComputed, this, &NitrogenPlanScreen::showPlan);
  // Built after a run: the trace and the crop group of that run.
  showPlan(parts_.session.lastPlan());
  // After a login the trace starts hidden.
  connect(&parts_.kit.state, &AppState::loggedIn, this, [this] { ui_->traceCheck->setChecked(false); });
}

NitrogenPlanScreen::~NitrogenPlanScreen() = default;

void NitrogenPlanScreen::showPlan(const FieldPlanResult& result) {
  // A run stopped by a check leaves the trace as it was; any run that went on wrote a new one.
  if (!result.trace.isEmpty()) ui_->trace->setPlainText(result.trace.join(QLatin1Char('\n')));
  // Display values stay as they were after a stopped or failed run, and after a run that found no
  // row (ran false), so the screen keeps what it showed.
  if (!result.completed()) return;
  ui_->cropGroup->setText(result.cropGroup);
  ui_->farmTotal->setText(result.farmTotal);
  // This only hides the label; showing it again is left to mineralWarningChanged.
  if (result.hideWarningLabel) ui_->warning->hide();
}

void NitrogenPlanScreen::calculate() { SaveField(parts_); }

void NitrogenPlanScreen::sumFarm() {
  // The current farm's fields of the year, whatever the field list shows.
  parts_.kit.run([this] { ui_->farmTotal->setText(FarmMineralNTotal(parts_.kit.state.s_rolnik, parts_.kit.state.s_rok)); });
}

void NitrogenPlanScreen::print() {
  // Refreshes the shown farm total before the preview, even when no plan has been computed since
  // the list changed.
  sumFarm();
  PreviewPlanReport(parts_, PlanReportKind::NitrogenPlan, this);
}

// Serves both as the checkbox's slot and as a direct call. A direct call updates the box, and the
// toggled echo finds it already set, so the call does not loop.
void NitrogenPlanScreen::showTrace(bool on) {
  if (ui_->traceCheck->isChecked() != on) ui_->traceCheck->setChecked(on);  // toggled() comes back here
  ui_->pages->setCurrentWidget(on ? static_cast<QWidget*>(ui_->trace) : ui_->plan);
}

// The trace counts as shown exactly when its page is current, whatever the checkbox says.
bool NitrogenPlanScreen::traceShown() const { return ui_->pages->currentWidget() == ui_->trace; }

QPushButton* NitrogenPlanScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }
QCheckBox* NitrogenPlanScreen::traceCheck() const { return ui_->traceCheck; }
QPlainTextEdit* NitrogenPlanScreen::trace() const { return ui_->trace; }
QLineEdit* NitrogenPlanScreen::farmTotal() const { return ui_->farmTotal; }
QLineEdit* NitrogenPlanScreen::cropGroup() const { return ui_->cropGroup; }
QLineEdit* NitrogenPlanScreen::mineralDose() const { return ui_->nawoz_oblicz_dawka; }
QLabel* NitrogenPlanScreen::warningLabel() const { return ui_->warning; }
QList<QWidget*> NitrogenPlanScreen::naturalNWidgets() const {
  return {ui_->sumCaption, ui_->sumCaption2, ui_->pobr_natb_n};
}

}  // namespace ravelta
