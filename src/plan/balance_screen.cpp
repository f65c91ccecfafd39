#include "plan/balance_screen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "plan/balance_correction.h"
#include "plan/plan_reports.h"
#include "plan/plan_screen.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

const QStringList kNutrients{QStringLiteral("N"), QStringLiteral("P2O5"), QStringLiteral("K2O"), QStringLiteral("MgO")};

}  // namespace

BalanceScreen::BalanceScreen(const PlanScreenParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
  setObjectName(QLatin1String(kForm));

  heading_ = FieldListHeading(parts_);
  QHBoxLayout* top = ScreenTop(this, QStringLiteral("Bilans N P K Mg Psat"), heading_);

  QTableView* grid = FieldListGrid(parts_,
                                   {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                                    {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 90},
                                    {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 90},
                                    {QStringLiteral("powierz_uprawy"), QStringLiteral("Pow."), 60},
                                    {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 155}},
                                   this);

  // One line of the balance: its caption, then N, P2O5, K2O and MgO (a column left out is "").
  auto addLine = [this](QGridLayout* g, int row, const QString& caption, const QStringList& columns) {
    QList<QWidget*> line;
    g->addWidget(new QLabel(caption), row, 0);
    for (int i = 0; i < columns.size(); ++i) {
      if (columns[i].isEmpty()) continue;
      auto* label = new QLabel(kNutrients[i]);
      QLineEdit* e = ShownEntry(caption + QLatin1Char(' ') + kNutrients[i], parts_, columns[i], 80);
      g->addWidget(label, row, 1 + 2 * i, Qt::AlignRight);
      g->addWidget(e, row, 2 + 2 * i);
      line << label << e;
    }
    return line;
  };
  auto* income = new QGroupBox(QStringLiteral("PRZYCHÓD"));
  auto* ig = new QGridLayout(income);
  // The farmer's doses: typed only while correcting.
  const QString mineral = QStringLiteral("Ilość składników w nawozach mineralnych kg/ha");
  ig->addWidget(new QLabel(mineral), 0, 0);
  for (int i = 0; i < CorrectedDoseColumns().size(); ++i) {
    QLineEdit* e = BoundNumberEntry(mineral + QLatin1Char(' ') + kNutrients[i], &parts_.session.fields(), CorrectedDoseColumns()[i], parts_.kit.dialogs);
    e->setMaximumWidth(80);
    e->setEnabled(false);
    ig->addWidget(new QLabel(kNutrients[i]), 0, 1 + 2 * i, Qt::AlignRight);
    ig->addWidget(e, 0, 2 + 2 * i);
    doses_ << e;
  }
  const QList<QWidget*> natural = addLine(ig, 1, QStringLiteral("W nawozach naturalnych kg/ha"),
                                          {QStringLiteral("pobr_natb_n"), QStringLiteral("pobr_natb_p2o5"),
                                           QStringLiteral("pobr_natb_k2o"), QStringLiteral("pobr_natb_mgo")});
  naturalN_ = {natural[0], natural[1]};
  addLine(ig, 2, QStringLiteral("W nawozach organicznych kg/ha"),
          {QStringLiteral("nawoz_org_azot_ha"), QStringLiteral("prod_orgb_fosfor"), QStringLiteral("prod_orgb_potas"),
           QStringLiteral("prod_orgb_magnez")});
  addLine(ig, 3, QStringLiteral("Azot związany symbiotycznie kg/ha"), {QStringLiteral("wiazanie_symbiot")});
  auto* crop = ShownEntry(QStringLiteral("Gatunek rośliny"), parts_, QStringLiteral("gatunek_rosliny"), 260);
  crop->setAlignment(Qt::AlignLeft);
  crop->setMinimumWidth(200);
  ig->addWidget(new QLabel(QStringLiteral("Gatunek rośliny")), 3, 3, 1, 2, Qt::AlignRight);
  ig->addWidget(crop, 3, 5, 1, 4);
  ig->setColumnStretch(0, 1);

  auto* outgo = new QGroupBox(QStringLiteral("ROZCHÓD"));
  auto* og = new QGridLayout(outgo);
  addLine(og, 0, QStringLiteral("Pobranie z plonem kg/ha"),
          {QStringLiteral("pobrb_n"), QStringLiteral("pobrb_p2o5"), QStringLiteral("pobrb_k2o"), QStringLiteral("pobrb_mgo")});
  og->setColumnStretch(0, 1);
  auto* balance = new QGroupBox(QStringLiteral("SALDO"));
  auto* bg = new QGridLayout(balance);
  addLine(bg, 0, QStringLiteral("Różnica bilansowa kg/ha"),
          {QStringLiteral("bilans_azot"), QStringLiteral("bilans_fosfor"), QStringLiteral("bilans_potas"),
           QStringLiteral("bilans_magnez")});
  bg->setColumnStretch(0, 1);

  auto* soil = new QGroupBox(QStringLiteral("Prognozowana zmiana zawartości w glebie"));
  auto* sg = new QGridLayout(soil);
  const std::pair<const char*, const char*> changes[] = {
      {"Fosfor", "przyrost_fosfor"}, {"Potas", "przyrost_potas"}, {"Magnez", "przyrost_magnez"}};
  int row = 0;
  for (const auto& [caption, column] : changes) {
    sg->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    sg->addWidget(ShownEntry(QString::fromUtf8(caption), parts_, QLatin1String(column)), row, 1);
    sg->addWidget(new QLabel(QStringLiteral("mg / 100g")), row++, 2);
  }
  sg->setColumnStretch(3, 1);
  auto* psat = new QHBoxLayout;
  psat->addWidget(new QLabel(QStringLiteral("Psaturation")));
  psat->addWidget(ShownEntry(QStringLiteral("Psaturation"), parts_, QStringLiteral("psaturation")));
  psat->addWidget(new QLabel(QStringLiteral("%      Zalecana wartość do 20%.")));
  psat->addStretch();

  // The correction.
  changed_ = new QCheckBox(QStringLiteral("zmienione"));
  changed_->setAccessibleName(QStringLiteral("Dane zmienione"));
  BindCheck(changed_, &parts_.session.fields(), QStringLiteral("dane_wprow"));
  // Shows the mark; only "Zmień" and "Pobierz obl." set it.
  changed_->setAttribute(Qt::WA_TransparentForMouseEvents);
  changed_->setFocusPolicy(Qt::NoFocus);
  indicator_ = new EditIndicator;
  auto* change = ScreenButton(QStringLiteral("Zmień"), QStringLiteral("Zmień"), QStringLiteral("Tu możesz skorygować dawki nawozów"));
  auto* restore = ScreenButton(QStringLiteral("Pobierz obl."), QStringLiteral("Pobierz obl."), QStringLiteral("Wróć do wartości przed korektą"));
  auto* save = ScreenButton(QStringLiteral("Zapisz"), QStringLiteral("Zapisz"));
  connect(change, &QPushButton::clicked, this, &BalanceScreen::startCorrection);
  connect(restore, &QPushButton::clicked, this, &BalanceScreen::restoreComputed);
  connect(save, &QPushButton::clicked, this, &BalanceScreen::saveCorrection);
  auto* correction = new QHBoxLayout;
  correction->addWidget(new QLabel(QStringLiteral("Dane")));
  correction->addWidget(changed_);
  correction->addWidget(indicator_);
  for (QWidget* w : std::initializer_list<QWidget*>{change, save, restore}) correction->addWidget(w);
  correction->addStretch();

  auto* calc = ScreenButton(QStringLiteral("Bilans"), QStringLiteral("Bilans"));
  auto* merido = ScreenButton(QStringLiteral("Eksport MERIDO"), QStringLiteral("Eksport MERIDO"));
  auto* printB = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  connect(calc, &QPushButton::clicked, this, &BalanceScreen::calculate);
  // No export of its own: it computes as "Bilans" does.
  connect(merido, &QPushButton::clicked, this, &BalanceScreen::calculate);
  connect(printB, &QPushButton::clicked, this, &BalanceScreen::print);
  QHBoxLayout* buttons = ButtonRow({calc, merido, printB});

  auto* right = new QVBoxLayout;
  right->addWidget(income);
  right->addWidget(outgo);
  right->addWidget(balance);
  right->addLayout(psat);
  right->addWidget(soil);
  right->addLayout(correction);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addWidget(grid, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  FollowNaturalN(parts_, naturalN_, this);
  // Typed doses left unsaved are asked about when the window closes.
  parts_.kit.unsaved.watch(this, &parts_.session.fields(), [this] {
    saveCorrection();
    return !parts_.session.fields().isEditing();
  });
  // Correcting ends with the row's editing, whoever ends it.
  connect(&parts_.session, &FieldSession::editModeChanged, this, [this](bool editing) {
    if (!editing) setCorrecting(false);
  });
}

bool BalanceScreen::correcting() const { return indicator_->editing(); }

void BalanceScreen::setCorrecting(bool on) {
  indicator_->setEditing(on);
  for (QLineEdit* e : std::as_const(doses_)) e->setEnabled(on);
}

void BalanceScreen::calculate() {
  SaveField(parts_);
  heading_->setText(parts_.kit.state.s_rolnik);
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
  if (!parts_.kit.run([this] { DropFarmerCorrection(parts_.session.fields()); })) return;
  setCorrecting(false);
  SaveField(parts_);
}

void BalanceScreen::print() { PreviewPlanReport(parts_, PlanReportKind::Balance, this); }

void BalanceScreen::closeEvent(QCloseEvent* event) {
  if (!parts_.kit.unsaved.resolve(this)) event->ignore();
}

QPushButton* BalanceScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

}  // namespace ravelta
