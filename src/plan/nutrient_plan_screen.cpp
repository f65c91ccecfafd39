#include "plan/nutrient_plan_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "ui/bindings.h"
#include "ui_nutrient_plan_screen.h"

namespace ravelta {

NutrientPlanScreen::NutrientPlanScreen(const PlanScreenParts& parts, QWidget* parent)
    : QWidget(parent), parts_(parts), ui_(std::make_unique<Ui::NutrientPlanScreen>()) {
  setObjectName(QLatin1String(kForm));
  ui_->setupUi(this);
  BindFieldListHeading(ui_->heading, parts_);

  const QString mark = QStringLiteral("dane_wprow");
  BindFieldListGrid(ui_->inputGrid, parts_,
                    {{QStringLiteral("rok"), QStringLiteral("Rok"), 40},
                     {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 130},
                     {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 80},
                     {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz. "), 60},
                     {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 150},
                     {QStringLiteral("prog_plon"), QStringLiteral("Prog. plon"), 66},
                     {mark, QStringLiteral("*"), 20}});
  BindFieldListGrid(ui_->resultGrid, parts_,
                    {{QStringLiteral("oblicz_dawka_cao"), QStringLiteral("CaO [t/ha]"), 65},
                     {QStringLiteral("oblicz_dawka_p2o5"), QStringLiteral("P2O5"), 55},
                     {QStringLiteral("oblicz_dawka_k20"), QStringLiteral("K20"), 55},
                     {QStringLiteral("oblicz_dawka_mgo"), QStringLiteral("MgO"), 55},
                     {QStringLiteral("oblicz_dawka_so4"), QStringLiteral("S"), 55},
                     {QStringLiteral("pobr_natb_n"), QStringLiteral("N naw.nat. "), 120},
                     {QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("N naw.min."), 60},
                     {QStringLiteral("nawoz_oblicz_pow"), QStringLiteral("Azot min ./pow"), 65},
                     {mark, QStringLiteral("*"), 20}});
  // Lime is what the computation gives from the field's pH: shown, never typed here.
  BindShownEntries(this, parts_);

  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->calc, &QPushButton::clicked, this, &NutrientPlanScreen::calculate);
  // No export of its own: it computes as "Oblicz" does.
  connect(ui_->merido, &QPushButton::clicked, this, &NutrientPlanScreen::calculate);
  connect(ui_->print, &QPushButton::clicked, this, &NutrientPlanScreen::print);
  EnterRunsDefault(this);
  SettleLayout(this);

  ui_->warning->setVisible(parts_.indicators.mineralWarning());
  connect(&parts_.indicators, &PlanIndicators::mineralWarningChanged, ui_->warning, &QWidget::setVisible);
  FollowNaturalN(parts_, {ui_->nitrogenCaption}, this);
  FollowAboveMaximum(parts_, {ui_->nawoz_oblicz_dawka}, this);

  // No pH test, no lime dose: said beside CaO for the current field.
  Dataset* fields = &parts_.session.fields();
  auto followPh = [this, fields] {
    const bool row = fields->isOpen() && fields->currentRow() >= 0;
    ui_->limeNote->setVisible(row && fields->text(QStringLiteral("odczyn")).trimmed().isEmpty());
  };
  followPh();
  connect(fields, &Dataset::currentRowChanged, this, followPh);
  connect(fields, &Dataset::rowValuesChanged, this, followPh);
  connect(fields, &Dataset::reset, this, followPh);

  // Opened again while it is shown (no show event): the opening computes all the same, once.
  // The opening that showed it has computed already (a message box of that computation runs
  // its own event loop, so no timer can tell the two openings apart).
  connect(&parts_.kit.navigator, &Navigator::opened, this, [this](ScreenId id) {
    if (id != kId) return;
    if (computedOnShow_) computedOnShow_ = false;
    else calculate();
  });
}

NutrientPlanScreen::~NutrientPlanScreen() = default;

void NutrientPlanScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opening the screen computes the current field again, even when nothing changed.
  if (event->spontaneous()) return;
  computedOnShow_ = true;
  calculate();
}

void NutrientPlanScreen::calculate() { SaveField(parts_); }

void NutrientPlanScreen::print() {
  // Only the fields being printed decide: none of them over 170 kg N/ha from natural fertilisers.
  const QStringList refusal = PlanPrintGate(parts_.session.fields());
  if (!refusal.isEmpty()) {
    parts_.kit.dialogs->message(refusal.join(QStringLiteral("\n\r")));
    return;
  }
  PreviewPlanReport(parts_, PlanReportKind::Plan, this);
}

QPushButton* NutrientPlanScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }
QTableView* NutrientPlanScreen::inputGrid() const { return ui_->inputGrid; }
QTableView* NutrientPlanScreen::resultGrid() const { return ui_->resultGrid; }
QLabel* NutrientPlanScreen::nitrogenCaption() const { return ui_->nitrogenCaption; }
QLineEdit* NutrientPlanScreen::nitrogenDose() const { return ui_->nawoz_oblicz_dawka; }
QLabel* NutrientPlanScreen::warningLabel() const { return ui_->warning; }
QLabel* NutrientPlanScreen::limeNote() const { return ui_->limeNote; }

}  // namespace ravelta
