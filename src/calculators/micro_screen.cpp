#include "calculators/micro_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "store/numbers.h"
#include "reports/report.h"
#include "store/database.h"
#include "store/dataset_model.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

const QString kUnit = QStringLiteral("mg kg<sup>-1</sup>");

QLabel* Unit(const QString& text = kUnit) { return new QLabel(text); }

}  // namespace

MicroScreen::MicroScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  results_.setAutoEdit(false);
  results_.setSql(QStringLiteral("select * from vesk_naw_mikro_zalec2\nORDER BY Id"));
  buildUi();
  FillFromPickList(crop_, kit_.pickLists, [](const PickLists& l) { return l.micronutrientCrops; });
  crop_->setCurrentIndex(-1);
  setFeaturesEnabled({});
}

MicroScreen::~MicroScreen() = default;

void MicroScreen::buildUi() {
  auto* root = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("<b>Nawożenie mikroelementami</b><br>na glebach mineralnych"));
  title->setStyleSheet(QStringLiteral("font-size: 11pt;"));
  top->addWidget(title);
  top->addStretch();
  auto* oblicz = ScreenButton(QStringLiteral("Oblicz"), QStringLiteral("Oblicz"));
  auto* wydruk = ScreenButton(QStringLiteral("Wydruk"), QStringLiteral("Wydruk"));
  auto* clear = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść"), QStringLiteral("Czyści dane i zalecenia"));
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  for (QPushButton* b : {oblicz, wydruk, clear, back}) top->addWidget(b);
  root->addLayout(top);

  // Plot, field, date of the last calculation; the crop.
  auto* head = new QGridLayout;
  head->addWidget(new QLabel(QStringLiteral("Nr działki / pola")), 0, 0);
  nrDzialki_ = new QLineEdit;
  nrDzialki_->setAccessibleName(QStringLiteral("Nr działki"));
  nrPola_ = new QLineEdit;
  nrPola_->setAccessibleName(QStringLiteral("Nr pola"));
  date_ = new QLineEdit;
  date_->setAccessibleName(QStringLiteral("Data"));
  date_->setReadOnly(true);
  date_->setMaximumWidth(100);
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(nrDzialki_);
  numbers->addWidget(nrPola_);
  numbers->addWidget(date_);
  head->addLayout(numbers, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("Rodzaj uprawy")), 1, 0);
  crop_ = new PopupComboBox;
  crop_->setAccessibleName(QStringLiteral("Rodzaj uprawy"));
  crop_->setMaxVisibleItems(20);
  head->addWidget(crop_, 1, 1);
  head->setColumnStretch(1, 1);
  root->addLayout(head);

  auto* middle = new QHBoxLayout;
  root->addLayout(middle);

  // Contents and molybdenum.
  auto* contentBox = new QGroupBox(QStringLiteral("Zawartość mikroelementów w glebie "));
  auto* cg = new QGridLayout(contentBox);
  for (int i = 0; i < 5; ++i) {
    contents_[i] = NumberEntry(kMicroElements[i]);
    contents_[i]->setMaximumWidth(90);
    cg->addWidget(new QLabel(kMicroElements[i]), i, 0);
    cg->addWidget(contents_[i], i, 1);
    cg->addWidget(Unit(), i, 2);
  }
  molybdenum_ = new QCheckBox(QStringLiteral("wybierz"));
  molybdenum_->setAccessibleName(QStringLiteral("Mo wybierz"));
  cg->addWidget(new QLabel(QStringLiteral("Mo")), 5, 0);
  cg->addWidget(molybdenum_, 5, 1, 1, 2);
  middle->addWidget(contentBox);

  // Method, "Akceptuj" and the soil features it enables.
  auto* right = new QVBoxLayout;
  auto* methodRow = new QHBoxLayout;
  methodRow->addWidget(new QLabel(QStringLiteral("Metoda oznaczania:")));
  mehlich_ = new QRadioButton(kMehlich3);
  hcl_ = new QRadioButton(kHcl1M);
  methods_ = new QButtonGroup(this);
  methods_->addButton(mehlich_);
  methods_->addButton(hcl_);
  methodRow->addWidget(mehlich_);
  methodRow->addWidget(hcl_);
  methodRow->addStretch();
  auto* akceptuj = ScreenButton(QStringLiteral("Akceptuj"), QStringLiteral("Akceptuj"),
                                QStringLiteral("Uaktywnia pola cech gleby potrzebnych do obliczeń"));
  methodRow->addWidget(akceptuj);
  right->addLayout(methodRow);

  auto* featureBox = new QGroupBox(QStringLiteral("Wprowadź dane w aktywnych oknach "));
  auto* fg = new QGridLayout(featureBox);
  category_ = new QComboBox;
  category_->setAccessibleName(QStringLiteral("Kategoria agronomiczna gleby"));
  category_->addItems(MicroSoilCategories());
  category_->setCurrentIndex(-1);
  fg->addWidget(new QLabel(QStringLiteral("Kategoria agronomiczna gleby")), 0, 0);
  fg->addWidget(category_, 0, 1, 1, 2);
  ph_ = NumberEntry(QStringLiteral("Odczyn gleby (pH KCl)"));
  fg->addWidget(new QLabel(QStringLiteral("Odczyn gleby (pH KCl)")), 1, 0);
  fg->addWidget(ph_, 1, 1);
  phosphorus_ = NumberEntry(QStringLiteral("Zawartość P - Mehlich 3"));
  fg->addWidget(new QLabel(QStringLiteral("Zawartość P - Mehlich 3")), 2, 0);
  fg->addWidget(phosphorus_, 2, 1);
  fg->addWidget(Unit(), 2, 2);
  corg_ = NumberEntry(QStringLiteral("Zawartość Corg."));
  fg->addWidget(new QLabel(QStringLiteral("Zawartość Corg.")), 3, 0);
  fg->addWidget(corg_, 3, 1);
  fg->addWidget(Unit(QStringLiteral("%")), 3, 2);
  fg->setColumnStretch(1, 1);
  right->addWidget(featureBox);
  right->addStretch();
  middle->addLayout(right, 1);

  // The result list.
  auto* resultBox = new QGroupBox(QStringLiteral("Zalecenia nawożenia mikroelementami: dawkowanie / opis"));
  auto* rv = new QVBoxLayout(resultBox);
  grid_ = new QTableView;
  grid_->setAccessibleName(QStringLiteral("Zalecenia"));
  model_ = new DatasetModel(&results_,
                            {{QStringLiteral("gatunek_rosliny"), QStringLiteral("Gat. rośliny"), 110},
                             {QStringLiteral("mikroelement"), QStringLiteral("Mikroel."), 60},
                             {QStringLiteral("nawozenie"), QStringLiteral("Nawożenie"), 80},
                             {QStringLiteral("sposob_nawozenia"), QStringLiteral("Spos. nawoż."), 110},
                             {QStringLiteral("zalecenia"), QStringLiteral("Zalecenia"), 420}},
                            this);
  BindGrid(grid_, model_);
  // Recommendations are long: they wrap and each row takes the height it needs.
  grid_->setWordWrap(true);
  connect(model_, &QAbstractItemModel::modelReset, grid_, [this] { grid_->resizeRowsToContents(); });
  // Wide enough for a recommendation to take a few lines, not a column of words.
  grid_->setMinimumSize(860, 260);
  rv->addWidget(grid_);
  root->addWidget(resultBox, 1);

  connect(oblicz, &QPushButton::clicked, this, &MicroScreen::calculate);
  connect(wydruk, &QPushButton::clicked, this, &MicroScreen::print);
  connect(clear, &QPushButton::clicked, this, &MicroScreen::clearAll);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
  connect(akceptuj, &QPushButton::clicked, this, &MicroScreen::accept);
  // Choosing a method shows at once which features it needs.
  connect(methods_, &QButtonGroup::buttonClicked, this, [this] { accept(); });
}

QRadioButton* MicroScreen::methodButton(const QString& method) const {
  return method == kMehlich3 ? mehlich_ : method == kHcl1M ? hcl_ : nullptr;
}

QLineEdit* MicroScreen::featureEntry(const QString& accessibleName) const {
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

MicroInputs MicroScreen::inputs() const {
  MicroInputs in;
  in.crop = crop_->currentIndex() < 0 ? QString() : crop_->currentText();
  in.method = mehlich_->isChecked() ? kMehlich3 : hcl_->isChecked() ? kHcl1M : QString();
  for (int i = 0; i < 5; ++i) in.contents[i] = contents_[i]->text();
  in.molybdenum = molybdenum_->isChecked();
  in.category = category_->currentText();
  in.ph = ph_->text();
  in.phosphorus = phosphorus_->text();
  in.corg = corg_->text();
  return in;
}

void MicroScreen::setFeaturesEnabled(const MicroFeatures& f) {
  category_->setEnabled(f.category);
  ph_->setEnabled(f.ph);
  phosphorus_->setEnabled(f.phosphorus);
  corg_->setEnabled(f.corg);
}

void MicroScreen::accept() {
  setFeaturesEnabled({});
  MicroFeatures f;
  if (!kit_.run([&] { f = NeededFeatures(inputs()); })) return;
  if (!f.message.isEmpty()) {
    kit_.dialogs->message(f.message);
    return;
  }
  setFeaturesEnabled(f);
}

void MicroScreen::calculate() {
  const MicroInputs in = inputs();
  if (in.crop.isEmpty() || in.method.isEmpty()) {
    kit_.dialogs->message(in.crop.isEmpty() ? kNoCropMessage : kNoMethodMessage);
    return;
  }
  accept();
  date_->setText(TodayText());
  MicroResult result;
  kit_.run([&] { result = CalculateMicronutrients(in); });
  kit_.run([this] { results_.open(); });
  grid_->resizeRowsToContents();
  if (!result.message.isEmpty()) kit_.dialogs->message(result.message);
}

void MicroScreen::clearAll() {
  crop_->setCurrentIndex(-1);
  for (QLineEdit* e : contents_) e->clear();
  molybdenum_->setChecked(false);
  // An exclusive group keeps one button checked; both are cleared outside it.
  methods_->setExclusive(false);
  mehlich_->setChecked(false);
  hcl_->setChecked(false);
  methods_->setExclusive(true);
  category_->setCurrentIndex(-1);
  for (QLineEdit* e : {ph_, phosphorus_, corg_, nrDzialki_, nrPola_, date_}) e->clear();
  setFeaturesEnabled({});
  kit_.run([this] { ClearMicronutrients(); });
  results_.close();
}

Report& MicroScreen::report() {
  if (!report_) {
    report_ = std::make_unique<Report>();
    report_->addDataset(QStringLiteral("frxDBDataset1"), &results_);
    report_->setVariableCallback(StateVariables(kit_.state, [this](const QString& name, QString& value) {
      const std::pair<const char*, const QLineEdit*> fields[] = {
          {"x_nr_dzialki", nrDzialki_}, {"x_nr_pola", nrPola_},   {"x_odczyn", ph_},
          {"x_zawartosc_P", phosphorus_}, {"x_zawartosc_corg", corg_}};
      for (const auto& [variable, entry] : fields)
        if (name == QLatin1String(variable)) {
          value = entry->text();
          return true;
        }
      if (name == QLatin1String("x_gatunek_rosliny")) value = inputs().crop;
      else if (name == QLatin1String("x_kat_gleby")) value = category_->currentText();
      else return false;
      return true;
    }));
  }
  return *report_;
}

void MicroScreen::print() {
  calculate();
  if (!results_.isOpen()) return;  // nothing was calculated: no crop or no method
  kit_.run([this] {
    Report& r = report();
    r.load(QStringLiteral("Nawozenie_mikroelementami.fr3"));
    r.prepare();
    ShowReport(r, this, kit_.dialogs);
  });
}

}  // namespace ravelta
