#include "plan/max_dose_screen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "ui/bindings.h"

namespace ravelta {

MaxDoseScreen::MaxDoseScreen(const PlanScreenParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
  setObjectName(QLatin1String(kForm));

  QHBoxLayout* top = ScreenTop(this, QStringLiteral("Maksymalna dawka azotu"), ScreenHeading(parts_.kit.state));

  QTableView* grid = FieldListGrid(parts_,
                                   {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                                    {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 110},
                                    {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 55},
                                    {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz. "), 60},
                                    {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rosliny"), 150}},
                                   this);

  auto* field = new QGroupBox(QStringLiteral("Działka"));
  auto* fg = new QGridLayout(field);
  AddFieldNumbers(fg, 0, parts_);
  auto* crop = ShownEntry(QStringLiteral("Roślina uprawna"), parts_, QStringLiteral("gatunek_rosliny"), 300);
  crop->setAlignment(Qt::AlignLeft);
  crop->setMinimumWidth(220);
  fg->addWidget(new QLabel(QStringLiteral("Roślina uprawna")), 1, 0);
  fg->addWidget(crop, 1, 1, 1, 3);
  fg->addWidget(new QLabel(QStringLiteral("Powierzchnia")), 2, 0);
  fg->addWidget(ShownEntry(QStringLiteral("Powierzchnia"), parts_, QStringLiteral("powierz_uprawy")), 2, 1);
  fg->addWidget(new QLabel(QStringLiteral("ha")), 2, 2);
  fg->setColumnStretch(3, 1);

  const NaturalFertiliserGroup natural = BuildNaturalFertiliserGroup(parts_);
  naturalN_ = {natural.sumCaption, natural.sum};

  auto* maximum = new QGroupBox(QStringLiteral("Maksymalna dawka N w nawoz. mineralnych"));
  auto* mg = new QGridLayout(maximum);
  mg->addWidget(ShownEntry(QStringLiteral("Maksymalna dawka N"), parts_, QStringLiteral("nawoz_oblicz_dawka_m")), 0, 0);
  mg->addWidget(new QLabel(QStringLiteral("kg/ha")), 0, 1);
  mg->addWidget(ShownEntry(QStringLiteral("Maksymalna dawka N na pole"), parts_, QStringLiteral("nawoz_oblicz_pow_m"), 110), 0, 2);
  mg->addWidget(new QLabel(QStringLiteral("kg/pow.")), 0, 3);
  mg->setColumnStretch(4, 1);

  auto* calc = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  // Has no action of its own here.
  auto* merido = ScreenButton(QStringLiteral("Eksport MERIDO"), QStringLiteral("Eksport MERIDO"));
  auto* printB = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  connect(calc, &QPushButton::clicked, this, &MaxDoseScreen::calculate);
  connect(printB, &QPushButton::clicked, this, &MaxDoseScreen::print);
  QHBoxLayout* buttons = ButtonRow({calc, merido, printB});

  auto* right = new QVBoxLayout;
  right->addWidget(field);
  right->addWidget(natural.box);
  right->addWidget(maximum);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addWidget(grid, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  FollowNaturalN(parts_, naturalN_, this);
}

void MaxDoseScreen::calculate() { SaveField(parts_); }

void MaxDoseScreen::print() {
  PreviewPlanReport(parts_, PlanReportKind::MaximumDose, this);
}

QPushButton* MaxDoseScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

}  // namespace ravelta
