#include "plan/nitrogen_plan_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "plan/field_plan.h"
#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "ui/bindings.h"

namespace ravelta {

NitrogenPlanScreen::NitrogenPlanScreen(const PlanScreenParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
  setObjectName(QLatin1String(kForm));
  buildUi();
  FollowNaturalN(parts_, naturalN_, this);
  PlanIndicators& indicators = parts_.indicators;
  warning_->setVisible(indicators.mineralWarning());
  connect(&indicators, &PlanIndicators::mineralWarningChanged, warning_, &QWidget::setVisible);
  connect(&parts_.session, &FieldSession::planComputed, this, &NitrogenPlanScreen::showPlan);
  // Built after a run: the trace and the crop group of that run.
  showPlan(parts_.session.lastPlan());
  // After a login the trace starts hidden.
  connect(&parts_.kit.state, &AppState::loggedIn, this, [this] { traceCheck_->setChecked(false); });
}

void NitrogenPlanScreen::buildUi() {
  QHBoxLayout* top = ScreenTop(this, QStringLiteral("Plan nawożenia azotem"), ScreenHeading(parts_.kit.state));

  QTableView* grid = FieldListGrid(parts_,
                                   {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                                    {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 110},
                                    {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 55},
                                    {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz."), 60},
                                    {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 150},
                                    {QStringLiteral("prog_plon"), QStringLiteral("Prog. plon"), 65}},
                                   this);

  // The current field.
  auto* field = new QGroupBox(QStringLiteral("Działka"));
  auto* fg = new QGridLayout(field);
  AddFieldNumbers(fg, 0, parts_);
  auto* crop = ShownEntry(QStringLiteral("Gatunek rośliny"), parts_, QStringLiteral("gatunek_rosliny"), 260);
  crop->setAlignment(Qt::AlignLeft);
  crop->setMinimumWidth(200);
  cropGroup_ = new QLineEdit;
  cropGroup_->setAccessibleName(QStringLiteral("Grupa roślin"));
  cropGroup_->setReadOnly(true);
  cropGroup_->setMinimumWidth(150);
  auto* crops = new QHBoxLayout;
  crops->addWidget(crop);
  crops->addWidget(new QLabel(QStringLiteral("/")));
  crops->addWidget(cropGroup_);
  fg->addWidget(new QLabel(QStringLiteral("Gatunek rośliny / grupa")), 1, 0);
  fg->addLayout(crops, 1, 1, 1, 3);
  fg->addWidget(new QLabel(QStringLiteral("Prognozowany plon")), 2, 0);
  fg->addWidget(ShownEntry(QStringLiteral("Prognozowany plon"), parts_, QStringLiteral("prog_plon")), 2, 1);
  fg->addWidget(new QLabel(QStringLiteral("t/ha")), 2, 2);
  fg->addWidget(new QLabel(QStringLiteral("Powierzchnia")), 3, 0);
  fg->addWidget(ShownEntry(QStringLiteral("Powierzchnia"), parts_, QStringLiteral("powierz_uprawy")), 3, 1);
  fg->addWidget(new QLabel(QStringLiteral("ha")), 3, 2);
  fg->setColumnStretch(3, 1);

  const NaturalFertiliserGroup natural = BuildNaturalFertiliserGroup(parts_);
  naturalN_ = {natural.sumCaption, natural.sumCaption2, natural.sum};

  // The mineral nitrogen dose.
  auto* mineral = new QGroupBox(QStringLiteral("Dawka N w nawoz. mineralnych"));
  auto* mg = new QGridLayout(mineral);
  mg->addWidget(ShownEntry(QStringLiteral("Dawka N w nawoz. mineralnych"), parts_, QStringLiteral("nawoz_oblicz_dawka")), 0, 0);
  mg->addWidget(new QLabel(QStringLiteral("kg/ha")), 0, 1);
  mg->addWidget(ShownEntry(QStringLiteral("Dawka N na pole"), parts_, QStringLiteral("nawoz_oblicz_pow")), 0, 2);
  mg->addWidget(new QLabel(QStringLiteral("kg/pow.")), 0, 3);
  const std::pair<const char*, const char*> doses[] = {
      {"Dawka  I", "nawoz_oblicz_dawka1"}, {"II", "nawoz_oblicz_dawka2"}, {"III", "nawoz_oblicz_dawka3"}};
  auto* split = new QHBoxLayout;
  for (const auto& [caption, column] : doses) {
    split->addWidget(new QLabel(QString::fromUtf8(caption)));
    split->addWidget(ShownEntry(QString::fromUtf8(caption).simplified(), parts_, QLatin1String(column), 60));
  }
  split->addStretch();
  mg->addLayout(split, 1, 0, 1, 5);
  mg->setColumnStretch(4, 1);

  warning_ = new QLabel(QStringLiteral("Proszę zmniejszyć dawki nawozów naturalnych "));
  warning_->setObjectName(QStringLiteral("warning"));
  warning_->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
  warning_->hide();

  auto* total = new QHBoxLayout;
  auto* totalB = ScreenButton(QStringLiteral("Razem w gospodarstwie Dawka N nawozu mineralnego"),
                              QStringLiteral("Razem w gospodarstwie Dawka N nawozu mineralnego"));
  farmTotal_ = NumberEntry(QStringLiteral("Razem w gospodarstwie"));
  farmTotal_->setReadOnly(true);
  farmTotal_->setMaximumWidth(110);
  total->addWidget(totalB);
  total->addWidget(farmTotal_);
  total->addWidget(new QLabel(QStringLiteral("kg/pow.")));
  total->addStretch();
  connect(totalB, &QPushButton::clicked, this, &NitrogenPlanScreen::sumFarm);

  auto* note = new QLabel(QStringLiteral("Uwaga. Na przyoraną słomę można zastosować dodatkowo do 30 kg N/ha pod oziminy."));
  note->setStyleSheet(QStringLiteral("color: #0000FF;"));
  note->setWordWrap(true);

  // The list and the fields, or the trace laid over them.
  auto* plan = new QWidget;
  auto* columns = new QHBoxLayout(plan);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addWidget(grid, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(field);
  right->addWidget(natural.box);
  right->addWidget(mineral);
  right->addWidget(warning_);
  right->addStretch();
  columns->addLayout(right);
  trace_ = new QPlainTextEdit;
  trace_->setObjectName(QStringLiteral("trace"));
  trace_->setReadOnly(true);
  pages_ = new QStackedWidget;
  pages_->addWidget(plan);
  pages_->addWidget(trace_);

  auto* calc = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* merido = ScreenButton(QStringLiteral("Eksport MERIDO"), QStringLiteral("Eksport MERIDO"));
  auto* printB = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  traceCheck_ = new QCheckBox(QStringLiteral("obliczenia"));
  connect(calc, &QPushButton::clicked, this, &NitrogenPlanScreen::calculate);
  // No export of its own: it computes as "Oblicz" does.
  connect(merido, &QPushButton::clicked, this, &NitrogenPlanScreen::calculate);
  connect(printB, &QPushButton::clicked, this, &NitrogenPlanScreen::print);
  connect(traceCheck_, &QCheckBox::toggled, this, &NitrogenPlanScreen::showTrace);
  QHBoxLayout* buttons = ButtonRow({calc, merido, printB, traceCheck_});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);
  layout->addLayout(total);
  layout->addWidget(note);
  layout->addLayout(buttons);
}

void NitrogenPlanScreen::showPlan(const FieldPlanResult& result) {
  // A run stopped by a check leaves the trace as it was; any run that went on wrote a new one.
  if (!result.trace.isEmpty()) trace_->setPlainText(result.trace.join(QLatin1Char('\n')));
  if (!result.completed()) return;
  cropGroup_->setText(result.cropGroup);
  farmTotal_->setText(result.farmTotal);
  if (result.hideWarningLabel) warning_->hide();
}

void NitrogenPlanScreen::calculate() { SaveField(parts_); }

void NitrogenPlanScreen::sumFarm() {
  parts_.kit.run([this] { farmTotal_->setText(SumFarmMineralN(parts_.kit.state.s_rok, parts_.session.filter().nrPola)); });
}

void NitrogenPlanScreen::print() {
  sumFarm();
  PreviewPlanReport(parts_, PlanReportKind::NitrogenPlan, this);
}

void NitrogenPlanScreen::showTrace(bool on) {
  if (traceCheck_->isChecked() != on) traceCheck_->setChecked(on);  // toggled() comes back here
  pages_->setCurrentWidget(on ? static_cast<QWidget*>(trace_) : pages_->widget(0));
}

bool NitrogenPlanScreen::traceShown() const { return pages_->currentWidget() == trace_; }

QPushButton* NitrogenPlanScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

}  // namespace ravelta
