#include "calculators/horti_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "store/numbers.h"
#include "reports/report.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

const QColor kDisabledLabel(192, 192, 192);

QLineEdit* ResultField(const QString& name) {
  QLineEdit* e = NumberEntry(name);
  e->setReadOnly(true);
  e->setMaximumWidth(110);
  return e;
}

QComboBox* TypedList(const QString& name, const QStringList& entries) {
  auto* c = new PopupComboBox;
  c->setAccessibleName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItem(QString());
  c->addItems(entries);
  return c;
}

void Empty(QWidget* input) {
  if (auto* e = qobject_cast<QLineEdit*>(input)) e->clear();
  if (auto* c = qobject_cast<QComboBox*>(input)) {
    c->setCurrentIndex(0);
    c->setEditText(QString());
  }
}

}  // namespace

HortiScreen::HortiScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  buildUi();
  // Nothing to choose a crop from, nor a soil test to type, until a group is chosen.
  for (QWidget* input : {static_cast<QWidget*>(crop_), static_cast<QWidget*>(requirements_),
                         static_cast<QWidget*>(soil_), static_cast<QWidget*>(som_), static_cast<QWidget*>(contents_[kHortiN])})
    setInputEnabled(input, false);
  showToday();
}

HortiScreen::~HortiScreen() = default;

void HortiScreen::buildUi() {
  auto* root = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Zalecenia ogrodnicze"));
  title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
  top->addWidget(title);
  top->addStretch();
  auto* clearAllButton = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść wszystko"),
                                      QStringLiteral("Czyści wszystkie dane, także numery działki i pola."));
  clearAllButton->setStyleSheet(QStringLiteral("color: white; background-color: #c62828; font-weight: bold;"));
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(clearAllButton);
  top->addWidget(back);
  root->addLayout(top);

  auto* place = new QHBoxLayout;
  place->addWidget(new QLabel(QStringLiteral("Nr działki / pola")));
  plot_ = new QLineEdit;
  plot_->setAccessibleName(QStringLiteral("Nr działki"));
  plot_->setMaximumWidth(120);
  field_ = new QLineEdit;
  field_->setAccessibleName(QStringLiteral("Nr pola"));
  field_->setMaximumWidth(80);
  place->addWidget(plot_);
  place->addWidget(new QLabel(QStringLiteral("/")));
  place->addWidget(field_);
  place->addStretch();
  place->addWidget(new QLabel(QStringLiteral("Data:")));
  date_ = new QLineEdit;
  date_->setAccessibleName(QStringLiteral("Data:"));
  date_->setReadOnly(true);
  date_->setMaximumWidth(100);
  place->addWidget(date_);
  root->addLayout(place);

  // The five groups and the "X" that clears what they fill.
  auto* groupBox = new QGroupBox(QStringLiteral("Kategoria roślin"));
  auto* gl = new QGridLayout(groupBox);
  groups_ = new QButtonGroup(this);
  const QList<HortiGroup>& all = HortiGroups();
  for (int i = 0; i < all.size(); ++i) {
    auto* choice = new QRadioButton(all[i].caption);
    choice->setAccessibleName(all[i].caption);
    groups_->addButton(choice, i);
    gl->addWidget(choice, i / 3, i % 3);
  }
  auto* clear = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść dane"),
                             QStringLiteral("Czyści gatunek, wymagania, glebę, zawartości i dawki."));
  gl->addWidget(clear, 0, 3, Qt::AlignRight);
  gl->setColumnStretch(2, 1);
  root->addWidget(groupBox);

  auto* cropBox = new QGroupBox(QStringLiteral("Roślina i gleba"));
  auto* cl = new QGridLayout(cropBox);
  const auto addRow = [&](QGridLayout* grid, int row, const QString& text, QWidget* input, QLabel* unit = nullptr) {
    auto* label = new QLabel(text);
    grid->addWidget(label, row, 0);
    grid->addWidget(input, row, 1);
    labels_[input] << label;
    if (unit) {
      grid->addWidget(unit, row, 2);
      labels_[input] << unit;
    }
  };
  crop_ = TypedList(QStringLiteral("Gatunek rośliny"), {});
  crop_->setMinimumWidth(460);
  crop_->setMaxVisibleItems(25);
  requirements_ = TypedList(QStringLiteral("Wymagania"), HortiRequirements());
  soil_ = TypedList(QStringLiteral("Kategoria agron. gleby"), HortiSoilCategories());
  addRow(cl, 0, QStringLiteral("Gatunek rośliny"), crop_);
  addRow(cl, 1, QStringLiteral("Wymagania"), requirements_);
  addRow(cl, 2, QStringLiteral("Kategoria agron. gleby"), soil_);
  cl->setColumnStretch(1, 1);
  root->addWidget(cropBox);

  auto* lower = new QHBoxLayout;
  auto* soilBox = new QGroupBox(QStringLiteral("Właściwości gleby"));
  auto* sl = new QGridLayout(soilBox);
  som_ = NumberEntry(QStringLiteral("SOM"));
  addRow(sl, 0, QStringLiteral("SOM"), som_, new QLabel(QStringLiteral("%")));
  const QString contentCaptions[] = {QStringLiteral("Zawartość azotu"), QStringLiteral("Zawartość fosforu"),
                                     QStringLiteral("Zawartość potasu"), QStringLiteral("Zawartość magnezu")};
  const QString contentUnits[] = {QStringLiteral("N (mg/l)"), QStringLiteral("P (mg/kg)"), QStringLiteral("K (mg/kg)"),
                                  QStringLiteral("Mg (mg/kg)")};
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    contents_[n] = NumberEntry(contentCaptions[n]);
    contentUnits_[n] = new QLabel(contentUnits[n]);
    addRow(sl, n + 1, contentCaptions[n], contents_[n], contentUnits_[n]);
  }
  sl->setColumnStretch(3, 1);
  lower->addWidget(soilBox, 1);

  auto* doseBox = new QGroupBox(QStringLiteral("Zalecane dawki"));
  auto* dl = new QGridLayout(doseBox);
  const QString doseCaptions[] = {QStringLiteral("Dawka azotu"), QStringLiteral("Dawka fosforu"),
                                  QStringLiteral("Dawka potasu"), QStringLiteral("Dawka magnezu")};
  const QString doseUnits[] = {QStringLiteral("N (kg/ha)"), QStringLiteral("P2O5 (kg/ha)"), QStringLiteral("K2O (kg/ha)"),
                               QStringLiteral("MgO (kg/ha)")};
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    doses_[n] = ResultField(doseCaptions[n]);
    doseUnits_[n] = new QLabel(doseUnits[n]);
    addRow(dl, n, doseCaptions[n], doses_[n], doseUnits_[n]);
  }
  dl->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  buttons->addStretch();
  buttons->addWidget(oblicz);
  buttons->addWidget(wydruk);
  dl->addLayout(buttons, 4, 0, 1, 4);
  lower->addWidget(doseBox, 1);
  root->addLayout(lower);
  root->addStretch();

  connect(groups_, &QButtonGroup::idClicked, this, [this](int id) { chooseGroup(&HortiGroups()[id]); });
  connect(clear, &QPushButton::clicked, this, &HortiScreen::clearInputs);
  connect(clearAllButton, &QPushButton::clicked, this, &HortiScreen::clearAll);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
  connect(oblicz, &QPushButton::clicked, this, &HortiScreen::calculate);
  connect(wydruk, &QPushButton::clicked, this, &HortiScreen::print);
}

QRadioButton* HortiScreen::groupChoice(const QString& caption) const {
  for (QAbstractButton* b : groups_->buttons())
    if (b->text() == caption) return qobject_cast<QRadioButton*>(b);
  return nullptr;
}

QLabel* HortiScreen::caption(const QWidget* input) const {
  const QList<QLabel*> labels = labels_.value(input);
  return labels.isEmpty() ? nullptr : labels.first();
}

void HortiScreen::setInputEnabled(QWidget* input, bool on) {
  if (!on) Empty(input);
  input->setEnabled(on);
  for (QLabel* label : labels_.value(input)) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : kDisabledLabel);
    label->setPalette(p);
  }
}

void HortiScreen::showToday() { date_->setText(TodayText()); }

void HortiScreen::showEvent(QShowEvent* event) {
  showToday();
  QWidget::showEvent(event);
}

void HortiScreen::chooseGroup(const HortiGroup* group) {
  group_ = group;
  if (QAbstractButton* b = groupChoice(group->caption); b && !b->isChecked()) b->setChecked(true);
  clearInputs();
  setInputEnabled(crop_, true);
  setInputEnabled(soil_, group->soilCategory);
  setInputEnabled(som_, group->som);
  setInputEnabled(contents_[kHortiN], group->nitrogenContent);
  setInputEnabled(requirements_, group->requirements);
  for (int n = kHortiN; n <= kHortiMg; ++n) {
    if (!group->contentUnits[n].isEmpty()) contentUnits_[n]->setText(group->contentUnits[n]);
    doseUnits_[n]->setText(group->doseUnits[n]);
  }
  kit_.run([&] {
    crop_->clear();
    crop_->addItems(HortiCrops(*group));
    crop_->setCurrentIndex(0);
  });
}

void HortiScreen::clearInputs() {
  for (QWidget* input : {static_cast<QWidget*>(crop_), static_cast<QWidget*>(requirements_),
                         static_cast<QWidget*>(soil_), static_cast<QWidget*>(som_)})
    Empty(input);
  for (QLineEdit* e : contents_) e->clear();
  for (QLineEdit* e : doses_) e->clear();
}

void HortiScreen::clearAll() {
  clearInputs();
  plot_->clear();
  field_->clear();
}

void HortiScreen::calculate() {
  const HortiInputs in{.group = group_,
                       .crop = crop_->currentText(),
                       .requirements = requirements_->currentText(),
                       .soilCategory = soil_->currentText(),
                       .som = som_->text(),
                       .contents = {contents_[0]->text(), contents_[1]->text(), contents_[2]->text(), contents_[3]->text()}};
  HortiOutcome out;
  if (!kit_.run([&] { out = CalculateHorti(in); })) return;
  if (out.stop == HortiOutcome::Stop::Check) {
    kit_.dialogs->message(out.message);  // what was shown stays
    return;
  }
  for (int n = kHortiN; n <= kHortiMg; ++n) doses_[n]->setText(out.doses[n]);
  showToday();
  if (out.stop == HortiOutcome::Stop::Number) {
    kit_.dialogs->message(out.message);
    return;
  }
  for (int n = kHortiN; n <= kHortiMg; ++n) doseUnits_[n]->setText(out.units[n]);
}

bool HortiScreen::variable(const QString& name, QString& value) const {
  const auto orDash = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("-") : s; };
  const bool liquid = group_ && group_->contentUnit == QLatin1String("mg/l");
  if (name == QLatin1String("x_nr_dzialki")) value = plot_->text();
  else if (name == QLatin1String("x_nr_pola")) value = field_->text();
  else if (name == QLatin1String("x_kategoria")) value = group_ ? group_->key : QString();
  else if (name == QLatin1String("x_gatunek_rosliny")) value = crop_->currentText();
  else if (name == QLatin1String("x_wymagania")) value = orDash(requirements_->currentText());
  else if (name == QLatin1String("x_kat_gleby")) value = orDash(soil_->currentText());
  else if (name == QLatin1String("x_som")) value = orDash(som_->text());
  else if (name == QLatin1String("x_azot")) value = orDash(contents_[kHortiN]->text());
  else if (name == QLatin1String("x_fosfor")) value = contents_[kHortiP]->text();
  else if (name == QLatin1String("x_potas")) value = contents_[kHortiK]->text();
  else if (name == QLatin1String("x_magnez")) value = contents_[kHortiMg]->text();
  // The N content is typed only for flowers, in mg/l.
  else if (name == QLatin1String("x_j1")) value = group_ && group_->nitrogenContent ? group_->contentUnit : QString();
  else if (name == QLatin1String("x_j2") || name == QLatin1String("x_j3") || name == QLatin1String("x_j4"))
    value = liquid ? QStringLiteral("mg/l") : QStringLiteral("mg/kg");
  else if (name == QLatin1String("x_dawka_azotu")) value = doses_[kHortiN]->text();
  else if (name == QLatin1String("x_dawka_fosforu")) value = doses_[kHortiP]->text();
  else if (name == QLatin1String("x_dawka_potasu")) value = doses_[kHortiK]->text();
  else if (name == QLatin1String("x_dawka_magnezu")) value = doses_[kHortiMg]->text();
  else if (name == QLatin1String("x_jedn_azotu")) value = doseUnits_[kHortiN]->text();
  else if (name == QLatin1String("x_jedn_fosforu")) value = doseUnits_[kHortiP]->text();
  else if (name == QLatin1String("x_jedn_potasu")) value = doseUnits_[kHortiK]->text();
  else if (name == QLatin1String("x_jedn_magnezu")) value = doseUnits_[kHortiMg]->text();
  else return false;
  return true;
}

Report& HortiScreen::report() {
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->setVariableCallback(
        StateVariables(kit_.state, [this](const QString& name, QString& value) { return variable(name, value); }));
  }
  return *report_;
}

void HortiScreen::print() {
  calculate();  // a check that stops it still leaves the printout to preview
  kit_.run([this] {
    Report& r = report();
    r.load(QStringLiteral("Zalecenia_ogrod.fr3"));
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

}  // namespace ravelta
