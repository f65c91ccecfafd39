#include "plan/nutrient_plan_screen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "ui/bindings.h"

namespace ravelta {

NutrientPlanScreen::NutrientPlanScreen(const PlanScreenParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
  setObjectName(QLatin1String(kForm));

  QHBoxLayout* top = ScreenTop(this, QStringLiteral("Plan nawożenia"), FieldListHeading(parts_), QStringLiteral("N P K Mg CaO S"));

  const QString mark = QStringLiteral("dane_wprow");
  inputGrid_ = FieldListGrid(parts_,
                             {{QStringLiteral("rok"), QStringLiteral("Rok"), 40},
                              {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 130},
                              {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 80},
                              {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz. "), 60},
                              {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 150},
                              {QStringLiteral("prog_plon"), QStringLiteral("Prog. plon"), 66},
                              {mark, QStringLiteral("*"), 20}},
                             this);
  inputGrid_->setObjectName(QStringLiteral("inputGrid"));
  resultGrid_ = FieldListGrid(parts_,
                              {{QStringLiteral("oblicz_dawka_cao"), QStringLiteral("CaO [t/ha]"), 65},
                               {QStringLiteral("oblicz_dawka_p2o5"), QStringLiteral("P2O5"), 55},
                               {QStringLiteral("oblicz_dawka_k20"), QStringLiteral("K20"), 55},
                               {QStringLiteral("oblicz_dawka_mgo"), QStringLiteral("MgO"), 55},
                               {QStringLiteral("oblicz_dawka_so4"), QStringLiteral("S"), 55},
                               {QStringLiteral("pobr_natb_n"), QStringLiteral("N naw.nat. "), 120},
                               {QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("N naw.min."), 60},
                               {QStringLiteral("nawoz_oblicz_pow"), QStringLiteral("Azot min ./pow"), 65},
                               {mark, QStringLiteral("*"), 20}},
                              this);
  resultGrid_->setObjectName(QStringLiteral("resultGrid"));

  auto* inputBox = new QVBoxLayout;
  inputBox->addWidget(new QLabel(QStringLiteral("Dane wejściowe:")));
  inputBox->addWidget(inputGrid_, 1);
  auto* resultBox = new QVBoxLayout;
  auto* resultCaptions = new QHBoxLayout;
  resultCaptions->addWidget(new QLabel(QStringLiteral("Wyniki - obliczone dawki w kg/ha")));
  resultCaptions->addStretch();
  resultCaptions->addWidget(new QLabel(QStringLiteral("* Korekta Rolnika")));
  resultBox->addLayout(resultCaptions);
  resultBox->addWidget(resultGrid_, 1);
  auto* grids = new QHBoxLayout;
  grids->addLayout(inputBox);
  grids->addLayout(resultBox);

  // The current field's lime (typed in edit mode) and nitrogen (shown).
  auto* doses = new QGroupBox(QStringLiteral("Dawki działki"));
  auto* dg = new QGridLayout(doses);
  auto entry = [this](const QString& caption, const QString& column) {
    QLineEdit* e = BoundNumberEntry(caption, &parts_.session.fields(), column, parts_.kit.dialogs);
    e->setMaximumWidth(70);
    return e;
  };
  dg->addWidget(new QLabel(QStringLiteral("CaO:")), 0, 0);
  dg->addWidget(entry(QStringLiteral("CaO"), QStringLiteral("oblicz_dawka_cao")), 0, 1);
  dg->addWidget(new QLabel(QStringLiteral("t/ha")), 0, 2);
  dg->addWidget(new QLabel(QStringLiteral("dawki:  I")), 0, 5, Qt::AlignRight);
  dg->addWidget(entry(QStringLiteral("CaO dawka I"), QStringLiteral("oblicz_dawka1_cao")), 0, 6);
  dg->addWidget(new QLabel(QStringLiteral("II")), 0, 7, Qt::AlignRight);
  dg->addWidget(entry(QStringLiteral("CaO dawka II"), QStringLiteral("oblicz_dawka2_cao")), 0, 8);
  nitrogen_ = new QLabel(QStringLiteral("Azot:"));
  nitrogen_->setObjectName(QStringLiteral("nitrogenCaption"));
  dg->addWidget(nitrogen_, 1, 0);
  dg->addWidget(ShownEntry(QStringLiteral("Azot"), parts_, QStringLiteral("nawoz_oblicz_dawka"), 70), 1, 1);
  dg->addWidget(new QLabel(QStringLiteral("kg/ha")), 1, 2);
  dg->addWidget(ShownEntry(QStringLiteral("Azot na pole"), parts_, QStringLiteral("nawoz_oblicz_pow"), 90), 1, 3);
  dg->addWidget(new QLabel(QStringLiteral("kg/pow.")), 1, 4);
  dg->addWidget(new QLabel(QStringLiteral("dawki:  I")), 1, 5, Qt::AlignRight);
  dg->addWidget(ShownEntry(QStringLiteral("Azot dawka I"), parts_, QStringLiteral("nawoz_oblicz_dawka1"), 70), 1, 6);
  dg->addWidget(new QLabel(QStringLiteral("II")), 1, 7, Qt::AlignRight);
  dg->addWidget(ShownEntry(QStringLiteral("Azot dawka II"), parts_, QStringLiteral("nawoz_oblicz_dawka2"), 70), 1, 8);
  dg->addWidget(new QLabel(QStringLiteral("III")), 1, 9, Qt::AlignRight);
  dg->addWidget(ShownEntry(QStringLiteral("Azot dawka III"), parts_, QStringLiteral("nawoz_oblicz_dawka3"), 70), 1, 10);
  dg->setColumnStretch(11, 1);

  warning_ = new QLabel(QStringLiteral("Proszę zmniejszyć dawki nawozów naturalnych lub organicznych"));
  warning_->setObjectName(QStringLiteral("warning"));
  warning_->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
  warning_->setVisible(parts_.indicators.mineralWarning());
  connect(&parts_.indicators, &PlanIndicators::mineralWarningChanged, warning_, &QWidget::setVisible);
  FollowNaturalN(parts_, {nitrogen_}, this);

  auto* calc = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* merido = ScreenButton(QStringLiteral("Eksport MERIDO"), QStringLiteral("Eksport MERIDO"));
  auto* printB = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  connect(calc, &QPushButton::clicked, this, &NutrientPlanScreen::calculate);
  // No export of its own: it computes as "Oblicz" does.
  connect(merido, &QPushButton::clicked, this, &NutrientPlanScreen::calculate);
  connect(printB, &QPushButton::clicked, this, &NutrientPlanScreen::print);
  QHBoxLayout* buttons = ButtonRow({calc, merido, printB});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(grids, 1);
  layout->addWidget(doses);
  layout->addWidget(warning_);
  layout->addLayout(buttons);
}

void NutrientPlanScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opening the screen computes the current field again, even when nothing changed.
  if (!event->spontaneous()) calculate();
}

void NutrientPlanScreen::calculate() { SaveField(parts_); }

void NutrientPlanScreen::print() {
  // The printed plan lists every field of the list: it is refused while the current field
  // shows its natural nitrogen in red, and while any listed field is over the limit.
  QString refusal = PlanPrintRefusal(parts_.session.fields());
  if (refusal.isEmpty() && parts_.indicators.naturalNExceeded()) refusal = PlanPrintRefusalText();
  if (!refusal.isEmpty()) {
    parts_.kit.dialogs->message(refusal);
    return;
  }
  PreviewPlanReport(parts_, PlanReportKind::Plan, this);
}

QPushButton* NutrientPlanScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

}  // namespace ravelta
