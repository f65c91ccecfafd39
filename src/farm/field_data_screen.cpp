#include "farm/field_data_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "farm/soil_classes.h"
#include "livestock/herd.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"
#include "store/dataset.h"
#include "store/vocabulary.h"

namespace ravelta {
namespace {

const QString kCompositionHint = QStringLiteral("Sład nawozu wprowadź jeżeli posiadasz aktualne wyniki");

const QStringList& ContentClasses() {
  static const QStringList list{QStringLiteral("bardzo niska"), QStringLiteral("niska"), QStringLiteral("średnia"),
                                QStringLiteral("wysoka"), QStringLiteral("bardzo wysoka")};
  return list;
}

// The screen's drop-downs keep a modest width; their open lists show the long names whole.
PopupComboBox* PickList() {
  auto* c = new PopupComboBox;
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

QPushButton* ClearButton(const QString& accessibleName) {
  QPushButton* b = ScreenButton(QStringLiteral("X"), accessibleName);
  b->setFixedWidth(28);
  return b;
}

QLabel* Unit(const QString& text) { return new QLabel(text); }

QString GroupSuffix(NaturalGroup group) { return group == NaturalGroup::I ? QStringLiteral("I") : QStringLiteral("II"); }

}  // namespace

FieldDataScreen::FieldDataScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent)
    : QWidget(parent), kit_(kit), session_(session) {
  setObjectName(QLatin1String(kForm));
  // Opened from "Dane wejściowe", the screen hides its list-refresh buttons.
  connect(&kit_.navigator, &Navigator::opened, this, [this](ScreenId id, OpenRequest request) {
    if (id == kId && request == OpenRequest::FromFarmScreen) hideFarmScreenExtras();
  });
  buildUi();
  const auto kinds = [](const PickLists& l) { return l.naturalFertiliserKinds; };
  const auto groups = [](const PickLists& l) { return l.animalGroups; };
  FillFromPickList(kind1_, kit_.pickLists, kinds, &session_.fields());
  FillFromPickList(kind2_, kit_.pickLists, kinds, &session_.fields());
  FillFromPickList(animal1_, kit_.pickLists, groups, &session_.fields());
  FillFromPickList(animal2_, kit_.pickLists, groups, &session_.fields());
  Dataset* f = &session_.fields();
  connect(f, &Dataset::rowValuesChanged, this, &FieldDataScreen::showRow);
  connect(&session_, &FieldSession::currentFieldChanged, this, [this] {
    showLastPlan();
    showRow();
  });
  connect(&session_, &FieldSession::editModeChanged, this, &FieldDataScreen::setEditMode);
  connect(&session_, &FieldSession::planComputed, this, &FieldDataScreen::showLastPlan);
  kit_.unsaved.watch(this, f,
                     [this] { return kit_.errors.runAndTell([this] { return SaveCurrentField(session_); }); });
  showLastPlan();
  showRow();
  setEditMode(editing());
}

bool FieldDataScreen::editing() const { return session_.editing(); }

void FieldDataScreen::showLastPlan() {
  // "Zapis składu" stores what a save has checked; the dose is the last computation's.
  const FieldPlanResult& plan = session_.lastPlan();
  savePurchase1_->setEnabled(plan.ran);
  savePurchase2_->setEnabled(plan.ran);
  showAllowedDose(plan.completed() ? plan.allowedDoseText() : QStringLiteral("-"));
}

// ---------------------------------------------------------------------------------------------
// Layout

void FieldDataScreen::buildUi() {
  auto* title = new QLabel(QStringLiteral("Dane o działkach"));
  title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));

  auto* groups = new QGridLayout;
  groups->addWidget(buildSoilGroup(), 0, 0);
  groups->addWidget(buildOrganicGroup(), 1, 0);
  groups->addWidget(buildNaturalGroup(NaturalGroup::I), 0, 1);
  groups->addWidget(buildNaturalGroup(NaturalGroup::II), 1, 1);
  groups->setRowStretch(2, 1);

  auto* body = new QHBoxLayout;
  body->addLayout(groups, 1);
  body->addWidget(buildButtons());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(body, 1);

  for (QComboBox* combo : findChildren<QComboBox*>()) LockWhenBrowsing(combo, &session_.fields());
  QList<QComboBox*> refreshing = soilLists_ + group1Lists_;
  refreshing << kind2_;
  for (QComboBox* combo : std::as_const(refreshing))
    connect(static_cast<PopupComboBox*>(combo), &PopupComboBox::popupToggled, this,
            [this, combo](bool opened) { listPopup(combo, opened); });
}

QGroupBox* FieldDataScreen::buildSoilGroup() {
  Dataset* f = &session_.fields();
  DialogService* d = kit_.dialogs;
  auto* box = new QGroupBox(QStringLiteral("Dane agrochemiczne"));
  auto* g = new QGridLayout(box);

  auto* category = PickList();
  category->setAccessibleName(QStringLiteral("Kategoria agron. gleby"));
  category->addItems(SoilCategories());
  BindCombo(category, f, QStringLiteral("kat_agro_gleby"), d);
  soilLists_ << category;
  QPushButton* clear = ClearButton(QStringLiteral("Wyczyść dane glebowe"));
  connect(clear, &QPushButton::clicked, this, &FieldDataScreen::clearSoil);
  g->addWidget(new QLabel(QStringLiteral("Kategoria agron. gleby")), 0, 0);
  g->addWidget(category, 0, 1, 1, 3);
  g->addWidget(clear, 0, 4);

  struct Simple {
    const char* caption;
    const char* column;
    const char* unit;
  };
  const Simple simple[] = {{"Odczyn gleby", "odczyn", "pHKCl"},
                           {"Zawartość Corg", "corg", "%"},
                           {"Zawartość azotu w glebie", "azot_gleba", "kg N/ha"}};
  int row = 1;
  for (const Simple& s : simple) {
    const QString caption = QString::fromUtf8(s.caption);
    g->addWidget(new QLabel(caption), row, 0);
    g->addWidget(BoundNumberEntry(caption, f, QLatin1String(s.column), d), row, 2);
    g->addWidget(Unit(QString::fromUtf8(s.unit)), row, 3);
    ++row;
  }

  egner_ = new QRadioButton(QStringLiteral("Egner"));
  mehlich_ = new QRadioButton(QStringLiteral("Mehlich"));
  for (QRadioButton* r : {egner_, mehlich_}) {
    // Shown as stored: a row may hold neither method.
    r->setAutoExclusive(false);
    r->setAccessibleName(r->text());
  }
  connect(egner_, &QRadioButton::clicked, this, [this] { chooseMethod(true); });
  connect(mehlich_, &QRadioButton::clicked, this, [this] { chooseMethod(false); });
  auto* methods = new QHBoxLayout;
  methods->addWidget(egner_);
  methods->addWidget(mehlich_);
  methods->addStretch();
  g->addLayout(methods, row++, 1, 1, 3);

  struct Content {
    const char* caption;
    const char* classColumn;
    const char* column;
    QLabel** unit;
    const char* fixedUnit;
  };
  const Content contents[] = {{"Zawartość fosforu", "fosfor_zasob", "fosfor", &unitP_, nullptr},
                              {"Zawartość potasu", "potas_zasob", "potas", &unitK_, nullptr},
                              {"Zawartość magnezu", "magnez_zasob", "magnez", &unitMg_, nullptr},
                              {"Zawartość siarki", "siarka_zasob", "siarka", nullptr, "S-SO4 mg/100g gleby"}};
  for (const Content& c : contents) {
    const QString caption = QString::fromUtf8(c.caption);
    auto* cls = PickList();
    cls->setAccessibleName(caption + QStringLiteral(" - zasobność"));
    cls->addItems(ContentClasses());
    BindCombo(cls, f, QLatin1String(c.classColumn), d);
    soilLists_ << cls;
    QLabel* unit = Unit(c.fixedUnit ? QString::fromUtf8(c.fixedUnit) : QString());
    if (c.unit) *c.unit = unit;
    g->addWidget(new QLabel(caption), row, 0);
    g->addWidget(cls, row, 1);
    g->addWidget(BoundNumberEntry(caption, f, QLatin1String(c.column), d), row, 2);
    g->addWidget(unit, row, 3, 1, 2);
    ++row;
  }

  auto* psat = new QHBoxLayout;
  psat->addWidget(new QLabel(QStringLiteral("Al")));
  psat->addWidget(BoundNumberEntry(QStringLiteral("Al"), f, QStringLiteral("glin"), d));
  psat->addWidget(Unit(QStringLiteral("mg/kg")));
  psat->addSpacing(12);
  psat->addWidget(new QLabel(QStringLiteral("Fe")));
  psat->addWidget(BoundNumberEntry(QStringLiteral("Fe"), f, QStringLiteral("zelazo"), d));
  psat->addWidget(Unit(QStringLiteral("mg/kg")));
  psat->addStretch();
  g->addWidget(new QLabel(QStringLiteral("Psat:")), row, 0);
  g->addLayout(psat, row++, 1, 1, 4);

  // The classification runs through the field save; the button is not shown once the
  // program has started.
  QPushButton* classify = ScreenButton(QStringLiteral("Zasobność"), QStringLiteral("Zasobność"));
  connect(classify, &QPushButton::clicked, this, &FieldDataScreen::classifySoil);
  classify->setVisible(false);
  g->addWidget(classify, row++, 0);

  for (QComboBox* c : std::as_const(soilLists_)) c->setMinimumContentsLength(12);
  g->setColumnStretch(1, 1);
  return box;
}

QGroupBox* FieldDataScreen::buildNaturalGroup(NaturalGroup group) {
  Dataset* f = &session_.fields();
  DialogService* d = kit_.dialogs;
  const bool first = group == NaturalGroup::I;
  const QString n = first ? QStringLiteral("nawoz_nat1_") : QStringLiteral("nawoz_nat2_");
  const QString suffix = GroupSuffix(group);
  auto* box = new QGroupBox(first ? QStringLiteral("Nawozy naturalne i inne - przedsiewne")
                                  : QStringLiteral("Nawozy naturalne i inne - pogłówne"));
  box->setObjectName(first ? QStringLiteral("naturalFertiliserI") : QStringLiteral("naturalFertiliserII"));
  auto* g = new QGridLayout;

  auto* kind = PickList();
  kind->setAccessibleName(QStringLiteral("Rodzaj nawozu ") + suffix);
  kind->setToolTip(kCompositionHint);
  kind->setMinimumContentsLength(22);
  BindCombo(kind, f, n + QStringLiteral("system"), d);
  auto* animal = PickList();
  animal->setAccessibleName(QStringLiteral("Grupa zwierząt ") + suffix);
  animal->setMinimumContentsLength(22);
  BindCombo(animal, f, n + QStringLiteral("zwierze"), d);
  auto* term = PickList();
  term->setAccessibleName(QStringLiteral("Termin ") + suffix);
  term->addItems({QStringLiteral("jesień"), QStringLiteral("wiosna")});
  BindCombo(term, f, n + QStringLiteral("termin"), d);
  (first ? kind1_ : kind2_) = kind;
  (first ? animal1_ : animal2_) = animal;
  // Group I's animal groups follow its own lists and group II's term and animal lists;
  // group II's follow its kind list.
  if (first) group1Lists_ << kind;
  group1Lists_ << animal << term;

  QLabel* kindCaption = new QLabel(QStringLiteral("Rodzaj nawozu ") + suffix);
  kindCaption->setToolTip(kCompositionHint);
  QPushButton* clear = ClearButton(QStringLiteral("Wyczyść nawóz ") + suffix);
  connect(clear, &QPushButton::clicked, this, [this, group] { clearNatural(group); });
  QPushButton* refresh = ScreenButton(QStringLiteral("..."), QStringLiteral("Odśwież grupy zwierząt ") + suffix);
  refresh->setFixedWidth(28);
  connect(refresh, &QPushButton::clicked, this, [this, group] { refreshAnimalGroups(group); });
  (first ? refresh1_ : refresh2_) = refresh;

  g->addWidget(kindCaption, 0, 0);
  g->addWidget(kind, 0, 1, 1, 5);
  g->addWidget(clear, 0, 6);
  g->addWidget(animal, 1, 1, 1, 5);
  g->addWidget(refresh, 1, 6);

  g->addWidget(new QLabel(QStringLiteral("Dawka nawozu")), 2, 0);
  g->addWidget(BoundNumberEntry(QStringLiteral("Dawka nawozu ") + suffix, f, n + QStringLiteral("dawka"), d), 2, 1);
  g->addWidget(Unit(QStringLiteral("t (m3)/ha")), 2, 2);
  g->addWidget(new QLabel(QStringLiteral("Termin")), 2, 3);
  g->addWidget(term, 2, 4, 1, 2);

  g->addWidget(new QLabel(QStringLiteral("Skład nawozu:")), 3, 0);
  const char* captions[4] = {"Azot N", "Fosfor P2O5", "Potas K2O", "Magnez Mg"};
  const auto cols = CompositionColumns(group);
  for (int i = 0; i < 4; ++i) {
    const int row = 4 + i / 2, col = (i % 2) * 3;
    auto* caption = new QLabel(QString::fromUtf8(captions[i]));
    caption->setToolTip(kCompositionHint);
    QLineEdit* edit = BoundNumberEntry(QString::fromUtf8(captions[i]) + QLatin1Char(' ') + suffix, f, cols[i], d);
    edit->setToolTip(kCompositionHint);
    QLabel* unit = Unit(QStringLiteral("%"));
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("kg/t")));
    compositionUnits_ << unit;
    g->addWidget(caption, row, col);
    g->addWidget(edit, row, col + 1);
    g->addWidget(unit, row, col + 2);
  }

  // "Pobierz dane" and the purchase buttons on a row under the composition.
  auto* side = new QHBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Pobierz dane")));
  QPushButton* fromFarm = ScreenButton(QStringLiteral("z gospodarst."), QStringLiteral("z gospodarst. ") + suffix,
                                 QStringLiteral("Pobierz dane z prod. zwierzęcej, z gospodarstwa"));
  QPushButton* purchase =
      ScreenButton(QStringLiteral("z zakupu"), QStringLiteral("z zakupu ") + suffix, QStringLiteral("Pobierz dane z zakupu"));
  QPushButton* save = ScreenButton(QStringLiteral("Zapis składu"), first ? QStringLiteral("Zapis składu") : QStringLiteral("Zapis składu2"),
                             QStringLiteral("Zapis składu danych nawozu z zakupu"));
  connect(fromFarm, &QPushButton::clicked, this, [this, group] { takeFromFarm(group); });
  connect(purchase, &QPushButton::clicked, this, [this, group] { takePurchase(group); });
  connect(save, &QPushButton::clicked, this, [this, group] { savePurchase(group); });
  // Enabled by the first field save, as "Zapisz" of "Dane wejściowe" does.
  save->setEnabled(false);
  (first ? fromFarm1_ : fromFarm2_) = fromFarm;
  (first ? purchase1_ : purchase2_) = purchase;
  (first ? savePurchase1_ : savePurchase2_) = save;
  side->addWidget(fromFarm);
  side->addWidget(purchase);
  side->addWidget(save);
  side->addStretch();
  g->addLayout(side, 6, 0, 1, 7);

  if (first) {
    unit_ = new QCheckBox(QStringLiteral("% / kg/t"));
    unit_->setAccessibleName(QStringLiteral("% / kg/t"));
    unit_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    unit_->setToolTip(QStringLiteral("Jednostka składu nawozów naturalnych"));
    connect(unit_, &QCheckBox::clicked, this, [this] {
      // The box shows `procent`; the action decides whether it flips.
      showRow();
      switchUnit();
    });
    g->addWidget(unit_, 3, 1, 1, 2);

    auto* dose = new QHBoxLayout;
    auto* allowed = new QLabel(QStringLiteral("Dopuszczalna"));
    auto* doseCaption = new QLabel(QStringLiteral("dawka nawozu"));
    allowedDose_ = new QLabel(QStringLiteral("-"));
    allowedDose_->setObjectName(QStringLiteral("allowedDose"));
    allowedDose_->setAccessibleName(QStringLiteral("Dopuszczalna dawka nawozu"));
    allowedDose_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    allowedDose_->setMinimumWidth(allowedDose_->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) + 8);
    allowedDose_->setFrameShape(QFrame::StyledPanel);
    auto* doseRow = new QHBoxLayout;
    doseRow->addWidget(allowedDose_);
    doseRow->addWidget(Unit(QStringLiteral("t(m3)/ha")));
    dose->addWidget(allowed);
    dose->addWidget(doseCaption);
    dose->addLayout(doseRow);
    dose->addStretch();
    g->addLayout(dose, 7, 0, 1, 7);
  }
  g->setRowStretch(8, 1);
  box->setLayout(g);
  return box;
}

QGroupBox* FieldDataScreen::buildOrganicGroup() {
  Dataset* f = &session_.fields();
  DialogService* d = kit_.dialogs;
  auto* box = new QGroupBox(QStringLiteral("Nawoz organiczne i inne, dawka / zawartość"));
  auto* g = new QGridLayout(box);

  auto* organic = PickList();
  organic->setEditable(true);
  organic->setInsertPolicy(QComboBox::NoInsert);
  organic->setAccessibleName(QStringLiteral("Nazwa nawozu"));
  organic->addItems(OrganicFertiliserNames());
  organic->setMinimumContentsLength(30);
  BindCombo(organic, f, QStringLiteral("nawoz_org"), d);
  organic_ = organic;
  connect(organic, &PopupComboBox::popupToggled, this, [this] { chooseOrganic(); });
  connect(organic, &QComboBox::textActivated, this, [this] { chooseOrganic(); });
  QPushButton* clear = ClearButton(QStringLiteral("Wyczyść nawóz organiczny"));
  connect(clear, &QPushButton::clicked, this, &FieldDataScreen::clearOrganic);

  g->addWidget(new QLabel(QStringLiteral("Nazwa nawozu")), 0, 0);
  g->addWidget(organic, 0, 1, 1, 5);
  g->addWidget(clear, 0, 6);
  g->addWidget(new QLabel(QStringLiteral("Dawka nawozu")), 1, 0);
  g->addWidget(BoundNumberEntry(QStringLiteral("Dawka nawozu organicznego"), f, QStringLiteral("nawoz_org_dawka"), d), 1, 1);
  g->addWidget(Unit(QStringLiteral("t/ha")), 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Skład nawozu:")), 2, 0);
  const char* captions[4] = {"Azot N", "Fosfor P2O5", "Potas K2O", "Magnez Mg"};
  const char* columns[4] = {"nawoz_org_azot", "nawoz_org_fosfor", "nawoz_org_potas", "nawoz_org_magnez"};
  for (int i = 0; i < 4; ++i) {
    const int row = 3 + i / 2, col = (i % 2) * 3;
    g->addWidget(new QLabel(QString::fromUtf8(captions[i])), row, col);
    g->addWidget(BoundNumberEntry(QString::fromUtf8(captions[i]) + QStringLiteral(" organiczny"), f, QLatin1String(columns[i]), d), row,
                 col + 1);
    g->addWidget(Unit(QStringLiteral("%")), row, col + 2);
  }
  g->setRowStretch(5, 1);
  return box;
}

QWidget* FieldDataScreen::buildButtons() {
  auto* panel = new QWidget;
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 0);

  QPushButton* close = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  indicator_ = new EditIndicator(&session_.fields());
  auto* top = new QHBoxLayout;
  top->addWidget(close);
  top->addWidget(indicator_);
  v->addLayout(top);

  QPushButton* edit = ScreenButton(QStringLiteral("Popraw"), QStringLiteral("Popraw"));
  QPushButton* save = ScreenButton(QStringLiteral("Zapisz/Oblicz"), QStringLiteral("Zapisz/Oblicz"));
  planN_ = ScreenButton(QStringLiteral("Plan azot."), QStringLiteral("Plan azot."), QStringLiteral("Plan nawożenia N"));
  planMax_ = ScreenButton(QStringLiteral("Plan maks.a."), QStringLiteral("Plan maks.a."), QStringLiteral("Maksymalna dawka N"));
  planNpk_ = ScreenButton(QStringLiteral("Plan nawoż."), QStringLiteral("Plan nawoż."), QStringLiteral("Nawożenie NPKMgSCaO"));
  connect(edit, &QPushButton::clicked, this, &FieldDataScreen::editField);
  connect(save, &QPushButton::clicked, this, &FieldDataScreen::saveField);
  connect(planN_, &QPushButton::clicked, this, [this] { openPlan(ScreenId::NitrogenPlan); });
  connect(planMax_, &QPushButton::clicked, this, [this] { openPlan(ScreenId::MaxDose); });
  connect(planNpk_, &QPushButton::clicked, this, [this] { openPlan(ScreenId::NutrientPlan); });
  for (QPushButton* b : {edit, save, planN_, planMax_, planNpk_}) v->addWidget(b);
  v->addStretch();
  return panel;
}

// ---------------------------------------------------------------------------------------------
// What follows the row and the edit mode

void FieldDataScreen::showRow() {
  const Dataset& f = session_.fields();
  const bool egner = f.flag(QStringLiteral("egner"));
  {
    const QSignalBlocker b1(egner_), b2(mehlich_), b3(unit_);
    egner_->setChecked(egner);
    mehlich_->setChecked(f.flag(QStringLiteral("mehlich")));
    unit_->setChecked(f.flag(QStringLiteral("procent")));
  }
  unitP_->setText(egner ? QStringLiteral("P2O5 mg/100g gleby") : QStringLiteral("P mg/kg gleby"));
  unitK_->setText(egner ? QStringLiteral("K2O mg/100g gleby") : QStringLiteral("K mg/kg gleby"));
  unitMg_->setText(egner ? QStringLiteral("Mg mg/100g gleby") : QStringLiteral("Mg mg/kg gleby"));
  const QString unit = f.flag(QStringLiteral("procent")) ? QStringLiteral("%") : QStringLiteral("kg/t");
  for (QLabel* l : std::as_const(compositionUnits_)) l->setText(unit);
}

void FieldDataScreen::setEditMode(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{egner_, mehlich_, unit_, purchase1_, purchase2_, fromFarm1_, fromFarm2_})
    w->setEnabled(on);
  organic_->lineEdit()->setReadOnly(!on);
}

void FieldDataScreen::showAllowedDose(const QString& text) { allowedDose_->setText(text); }

void FieldDataScreen::hideFarmScreenExtras() {
  refresh1_->hide();
  refresh2_->hide();
}

void FieldDataScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  showLastPlan();
  showRow();
  setEditMode(editing());
}

void FieldDataScreen::closeEvent(QCloseEvent* event) {
  if (!kit_.unsaved.resolve(this)) event->ignore();
}

void FieldDataScreen::listPopup(QComboBox* combo, bool) {
  if (!editing()) return;
  if (combo == kind2_) {
    refreshAnimalGroups(NaturalGroup::II);
  } else if (combo != organic_) {
    refreshAnimalGroups(NaturalGroup::I);
  }
}

// ---------------------------------------------------------------------------------------------
// Actions

void FieldDataScreen::editField() {
  kit_.run([this] { session_.editField(); });
}

void FieldDataScreen::saveField() { kit_.errors.runAndTell([this] { return SaveCurrentField(session_); }); }

void FieldDataScreen::openPlan(ScreenId id) {
  kit_.run([this, id] { kit_.navigator.show(id); });
  saveField();
}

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
  const QString name = organic_->currentText();
  kit_.run([this, &name] { ApplyOrganicChoice(session_.fields(), name, organic_->findText(name, Qt::MatchExactly)); });
}

void FieldDataScreen::refreshAnimalGroups(NaturalGroup group) {
  if (!editing()) return;
  Dataset& f = session_.fields();
  f.tryPost();
  kit_.run([this, &f, group] {
    if (f.currentRow() >= 0) f.edit();
    const QStringList groups = AnimalGroupsForKind(f.text(KindColumn(group)));
    const bool first = group == NaturalGroup::I;
    ReplaceEntries(first ? animal1_ : animal2_, groups, f.text(first ? QStringLiteral("nawoz_nat1_zwierze") : QStringLiteral("nawoz_nat2_zwierze")));
  });
}

void FieldDataScreen::takeFromFarm(NaturalGroup group) {
  Dataset& f = session_.fields();
  if (!editing() || f.isEmpty() || f.currentRow() < 0) return;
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
  if (!kit_.run([&] { herd = RunHerdList(kit_.state.s_rok, session_.farms().text(QStringLiteral("rolnik"))); })) return;
  if (!herd.ran || herd.totals.positions == 0) return;
  const Nutrients contents = FarmFertiliserContents(herd.totals, f.text(KindColumn(group)));
  QString answer = session_.farms().text(QStringLiteral("rolnik")) + QLatin1Char('/') + session_.farms().text(QStringLiteral("rok"));
  if (!kit_.dialogs->input(QStringLiteral("Czy wprowadzić dane?"), QStringLiteral("Wprowadzenie produkcji zwierzęcej."), answer)) return;
  if (!kit_.run([&f, group, &contents] { WriteFarmComposition(f, group, contents); })) return;
  kit_.dialogs->message(QStringLiteral("Dane wprowadzono"));
}

void FieldDataScreen::takePurchase(NaturalGroup group) {
  if (!editing()) return;
  kit_.run([this, group] { TakePurchaseComposition(session_.fields(), session_.farms(), group); });
}

void FieldDataScreen::savePurchase(NaturalGroup group) {
  saveField();
  kit_.run([this, group] { SavePurchaseComposition(session_.fields(), session_.farms(), group); });
}

void FieldDataScreen::switchUnit() {
  if (!editing()) {
    kit_.dialogs->message(QStringLiteral("Nie jesteś w trybie edycji danych, wybierz Popraw."));
    return;
  }
  Dataset& f = session_.fields();
  f.tryPost();
  kit_.dialogs->message(UnitSwitchMessage(f));
  kit_.run([&f] { SwitchCompositionUnit(f); });
}

void FieldDataScreen::clearSoil() {
  if (!editing()) return;
  kit_.run([this] {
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

QPushButton* FieldDataScreen::button(const QString& accessibleName) const { return FindButton(this, accessibleName); }

}  // namespace ravelta
