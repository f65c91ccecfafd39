/*
 * Builds the maximum-nitrogen-dose window over the shared field session: a field grid of five
 * columns, the bound entry fields, and buttons to close, compute, or preview the maximum-dose
 * report. The natural-nitrogen caption and value are handed to FollowNaturalN once the form is set
 * up.
 */
#include "plan/max_dose_screen.h"

#include <QPushButton>

#include "plan/field_session.h"
#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "ui/bindings.h"
#include "ui_max_dose_screen.h"

namespace ravelta {

MaxDoseScreen::MaxDoseScreen(const PlanScreenParts& parts, QWidget* parent)
    : QWidget(parent), parts_(parts), ui_(std::make_unique<Ui::MaxDoseScreen>()) {
  setObjectName(QLatin1String(kForm));
  ui_->setupUi(this);
  BindStateHeading(ui_->heading, parts_.kit.state);
  BindFieldListGrid(ui_->fieldGrid, parts_,
                    {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                     {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 110},
                     {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 55},
                     {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz. "), 60},
                     {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rosliny"), 150}});
  BindShownEntries(this, parts_);

  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->calc, &QPushButton::clicked, this, &MaxDoseScreen::calculate);
  // "Eksport MERIDO" has no action of its own here.
  connect(ui_->print, &QPushButton::clicked, this, &MaxDoseScreen::print);
  EnterRunsDefault(this);
  SettleLayout(this);

  // Called after setupUi so the widgets exist; naturalNWidgets gives the same caption and value to
  // this call and to outside callers.
  FollowNaturalN(parts_, naturalNWidgets(), this);
}

MaxDoseScreen::~MaxDoseScreen() = default;

QList<QWidget*> MaxDoseScreen::naturalNWidgets() const { return {ui_->sumCaption, ui_->pobr_natb_n}; }

// "Oblicz" runs the same save that the other plan screens use, not a calculation of its own for
// the maximum dose.
void MaxDoseScreen::calculate() { SaveField(parts_); }

void MaxDoseScreen::print() { PreviewPlanReport(parts_, PlanReportKind::MaximumDose, this); }

QPushButton* MaxDoseScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

}  // namespace ravelta
