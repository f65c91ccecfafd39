#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "common/screen_test.h"
#include "plan/balance_screen.h"
#include "plan/max_dose_screen.h"
#include "plan/nitrogen_plan_screen.h"
#include "plan/nutrient_plan_screen.h"
#include "plan/plan_reports.h"
#include "store/database.h"
#include "store/numbers.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

using test::Click;
using test::Entry;
using test::Type;

bool Red(const QWidget* w) {
  const QColor red(0xFF, 0, 0);
  return w->palette().color(QPalette::WindowText) == red && w->palette().color(QPalette::Text) == red;
}
bool Black(const QWidget* w) {
  const QColor black(0, 0, 0);
  return w->palette().color(QPalette::WindowText) == black && w->palette().color(QPalette::Text) == black;
}

QVariant Stored(const char* column, const QString& nrPola = QStringLiteral("1")) {
  return Scalar(QStringLiteral("select %1 from vesk_plan_nawoz_azot where nr_pola=?").arg(QLatin1String(column)), {nrPola});
}

// The text a grid shows in a column (by its data column) of a row.
QString Shown(const QTableView* grid, int row, const QString& column) {
  auto* model = static_cast<const DatasetModel*>(grid->model());
  for (int c = 0; c < model->gridColumns().size(); ++c)
    if (model->gridColumns()[c].column == column) return model->data(model->index(row, c), Qt::DisplayRole).toString();
  ADD_FAILURE() << "no column " << column.toStdString();
  return QString();
}

class PlanScreensTest : public test::ScreenTest {
 protected:
  PlanScreensTest() {
    AddFarm(QStringLiteral("Kowalski"));
  }
  // The farm list and the field list of the farm, as after the login.
  void List() { ctx.run([this] { ctx.session.listFarms(); }); }
  // Runs `click` and tells whether a report preview opened (it is closed at once).
  static bool PreviewOpens(const std::function<void()>& click) {
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = modal->objectName() == QLatin1String("ReportPreview");
        modal->close();
      }
    });
    click();
    return opened;
  }
};

// Every screen that shows the natural-N indicator changes with the current field, at once.
TEST_F(PlanScreensTest, NaturalNitrogenAbove170TurnsAllFourScreensRedAtOnce) {
  for (const char* n : {"1", "2", "3"}) AddField(QStringLiteral("Kowalski"), QLatin1String(n));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set pobr_natb_n = case nr_pola when '1' then 170 when '2' then 171 end"));
  List();
  QList<QWidget*> widgets = ctx.screen<NitrogenPlanScreen>()->naturalNWidgets();
  widgets += ctx.screen<MaxDoseScreen>()->naturalNWidgets();
  widgets += ctx.screen<BalanceScreen>()->naturalNWidgets();
  widgets += ctx.screen<NutrientPlanScreen>()->nitrogenCaption();
  ASSERT_EQ(widgets.size(), 3 + 2 + 2 + 1);

  for (const QWidget* w : widgets) EXPECT_TRUE(Black(w)) << "170 " << w->metaObject()->className();
  ctx.fields.setCurrentRow(1);
  for (const QWidget* w : widgets) EXPECT_TRUE(Red(w)) << "171 " << w->metaObject()->className();
  ctx.fields.setCurrentRow(2);  // not computed: nothing to read, the colour stays
  for (const QWidget* w : widgets) EXPECT_TRUE(Red(w)) << "empty " << w->metaObject()->className();
}

TEST_F(PlanScreensTest, NegativeMineralDoseShowsTheWarningOnBothScreens) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("2"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_oblicz_dawka = case nr_pola when '1' then -5 else 0 end"));
  List();
  QLabel* nitrogen = ctx.screen<NitrogenPlanScreen>()->warningLabel();
  QLabel* plan = ctx.screen<NutrientPlanScreen>()->warningLabel();
  EXPECT_FALSE(nitrogen->isHidden());
  EXPECT_FALSE(plan->isHidden());
  ctx.fields.setCurrentRow(1);
  EXPECT_TRUE(nitrogen->isHidden());
  EXPECT_TRUE(plan->isHidden());
}

// "Eksport MERIDO" has no export: on the nitrogen plan and the balance it computes exactly as
// "Oblicz" and "Bilans" do, on the maximum dose it does nothing, and no file is written.
TEST_F(PlanScreensTest, EksportMeridoComputesAsItsScreenAndWritesNoFile) {
  struct Case {
    ScreenId screen;
    const char* compute;  // the screen's own calculation button; nullptr: MERIDO does nothing
  };
  const Case cases[] = {{ScreenId::NitrogenPlan, "Oblicz"}, {ScreenId::Balance, "Bilans"}, {ScreenId::MaxDose, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.screen));
    Exec(QStringLiteral("delete from vesk_plan_nawoz_azot"));
    AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
    AddField(QStringLiteral("Kowalski"), QStringLiteral("2"));
    List();
    QWidget* screen = ctx.screens.screen(c.screen);
    const QStringList before = QDir(db.dir()).entryList(QDir::Files) + QDir::current().entryList(QDir::Files);
    if (c.compute) Click(screen, QLatin1String(c.compute));
    ctx.fields.setCurrentRow(1);
    Click(screen, QStringLiteral("Eksport MERIDO"));
    EXPECT_EQ(QDir(db.dir()).entryList(QDir::Files) + QDir::current().entryList(QDir::Files), before);
    for (const QString& column : ctx.fields.columns()) {
      if (column == QLatin1String("Id") || column == QLatin1String("nr_pola") || column == QLatin1String("nr_dzialki")) continue;
      const QByteArray name = column.toLatin1();
      EXPECT_EQ(Stored(name.constData(), QStringLiteral("2")), Stored(name.constData(), QStringLiteral("1"))) << name.constData();
    }
    EXPECT_EQ(Stored("nawoz_oblicz_dawka", QStringLiteral("2")).isNull(), c.compute == nullptr);
  }
}

// The trace and the crop group are those of the last run, whichever screen started it.
TEST_F(PlanScreensTest, TraceOfARunFromTheNutrientPlanShowsOnTheNitrogenPlan) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  auto* nitrogen = ctx.screen<NitrogenPlanScreen>();
  EXPECT_FALSE(nitrogen->traceShown());
  Click(ctx.screen<NutrientPlanScreen>(), QStringLiteral("Oblicz"));
  nitrogen->traceCheck()->click();
  EXPECT_TRUE(nitrogen->traceCheck()->isChecked());
  EXPECT_TRUE(nitrogen->traceShown());
  EXPECT_TRUE(nitrogen->trace()->toPlainText().startsWith(QStringLiteral("KROK I: Pobrania rośliny: Pszenica ozima\n")));
  EXPECT_EQ(nitrogen->cropGroup()->text(), Scalar(QStringLiteral("select grupa_roslin from vesk_pobr_jedn_ravelta2 "
                                                                  "where gatunek_rosliny='Pszenica ozima'")).toString());
  EXPECT_EQ(nitrogen->farmTotal()->text(), Dataset::ValueToText(Stored("nawoz_oblicz_pow")));
  // A screen opened after the run shows it too.
  delete nitrogen;
  nitrogen = ctx.screen<NitrogenPlanScreen>();
  nitrogen->showTrace(true);
  EXPECT_TRUE(nitrogen->trace()->toPlainText().startsWith(QStringLiteral("KROK I:")));
}

// The farm total is the current farm's fields of the year, whatever the field list's filter
// shows; none computed: empty.
TEST_F(PlanScreensTest, FarmTotalIsTheCurrentFarmsFieldsOfTheYear) {
  AddFarm(QStringLiteral("Nowak"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("2"));
  AddField(QStringLiteral("Nowak"), QStringLiteral("7"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("8"), QStringLiteral("Pszenica ozima"), 2024);
  List();
  auto* screen = ctx.screen<NitrogenPlanScreen>();
  const QString button = QStringLiteral("Razem w gospodarstwie Dawka N nawozu mineralnego");
  Click(screen, button);
  EXPECT_EQ(screen->farmTotal()->text(), QString());
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_oblicz_pow = case nr_pola when '1' then 10 when '2' then 4 "
                      "when '7' then 5.5 else 99 end"));
  // "Pole: 1" narrows the list; the total still takes field 2.
  ctx.session.setFilter({QStringLiteral("1"), QString(), ctx.session.filter().sort});
  ctx.run([this] { ctx.session.listFields(); });
  ASSERT_EQ(ctx.fields.rowCount(), 1);
  Click(screen, button);
  EXPECT_EQ(screen->farmTotal()->text(), QStringLiteral("14"));
  // The other farm: its own field only.
  ctx.session.setFilter({QString(), QString(), ctx.session.filter().sort});
  ctx.farms.setCurrentRow(1);
  ctx.run([this] { ctx.session.listFields(); });
  Click(screen, button);
  EXPECT_EQ(screen->farmTotal()->text(), QStringLiteral("5,5"));
}

// The plan is not printed while natural fertilisers bring more than 170 kg N/ha; lowered and
// computed again, it is.
TEST_F(PlanScreensTest, PrintGateRefusesUntilTheDoseIsLowered) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  // 40 t/ha of 0,5 % N: 200 kg N/ha.
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_nat1_system='Obornik z zakupu', nawoz_nat1_dawka=40, "
                      "nawoz_nat1_azot=0.5, nawoz_nat1_termin='wiosna'"));
  List();
  auto* screen = ctx.screen<NutrientPlanScreen>();
  screen->show();  // computes the field
  EXPECT_EQ(Stored("pobr_natb_n").toDouble(), 200);
  EXPECT_TRUE(Red(screen->nitrogenCaption()));
  dialogs.messages.clear();
  EXPECT_FALSE(PreviewOpens([&] { Click(screen, QStringLiteral("Wydruk")); }));
  EXPECT_EQ(dialogs.messages, QStringList{PlanPrintRefusalText() + QStringLiteral("\n\rPola powyżej 170 kg N/ha w nawozach "
                                                                                  "naturalnych: 1.")});
  EXPECT_EQ(PlanPrintRefusalText(), QStringLiteral("Przekroczenie dawki 170 kg N/ha w nawozach naturalnych.\n\r"
                                                   "Zmniejsz dawkę nawozu naturalnego!\n\rWydruk nie jest możliwy."));

  ctx.session.editField();
  ctx.fields.setText(QStringLiteral("nawoz_nat1_dawka"), QStringLiteral("30"));
  Click(screen, QStringLiteral("Oblicz"));
  EXPECT_TRUE(Black(screen->nitrogenCaption()));
  dialogs.messages.clear();
  EXPECT_TRUE(PreviewOpens([&] { Click(screen, QStringLiteral("Wydruk")); }));
  EXPECT_EQ(dialogs.messages, QStringList());
}

TEST_F(PlanScreensTest, OpeningTheNutrientPlanComputesTheCurrentField) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  ASSERT_TRUE(Stored("nawoz_oblicz_dawka").isNull());
  ctx.showScreen<NutrientPlanScreen>();
  EXPECT_FALSE(Stored("nawoz_oblicz_dawka").isNull());
}

// "Zmień" opens the four doses; a typed P2O5 dose survives "Zapisz" and moves the balance, a
// K2O dose of 260 is held at 240, both grids of the plan mark the field, and "Pobierz obl."
// brings the computed doses back.
TEST_F(PlanScreensTest, FarmerCorrectionFlow) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  auto* screen = ctx.screen<BalanceScreen>();
  auto* plan = ctx.screen<NutrientPlanScreen>();
  Click(screen, QStringLiteral("Bilans"));
  EXPECT_EQ(screen->heading()->text(), QStringLiteral("Kowalski"));
  const double computed = Stored("oblicz_dawka_p2o5").toDouble();
  const double balance = Stored("bilans_fosfor").toDouble();
  const QVariant increase = Stored("przyrost_fosfor");
  for (const QLineEdit* e : screen->doseEntries()) EXPECT_FALSE(e->isEnabled());

  Click(screen, QStringLiteral("Zmień"));
  EXPECT_TRUE(screen->correcting());
  EXPECT_EQ(screen->correctionIndicator()->color(), QColor(0xFF008000));
  EXPECT_TRUE(screen->changedCheck()->isChecked());
  for (const QLineEdit* e : screen->doseEntries()) EXPECT_TRUE(e->isEnabled());
  Type(screen->doseEntries()[1], RealToText(computed + 25));
  Type(screen->doseEntries()[2], QStringLiteral("260"));
  Click(screen, QStringLiteral("Zapisz"));
  EXPECT_FALSE(screen->correcting());
  EXPECT_EQ(screen->correctionIndicator()->color(), QColor(0xFFD3D3D3));
  EXPECT_EQ(Stored("oblicz_dawka_p2o5").toDouble(), computed + 25);
  EXPECT_EQ(Stored("bilans_fosfor").toDouble(), balance + 25);
  EXPECT_NE(Stored("przyrost_fosfor"), increase);
  EXPECT_EQ(Stored("oblicz_dawka_k20").toDouble(), 240);
  EXPECT_EQ(Shown(plan->inputGrid(), 0, QStringLiteral("dane_wprow")), QStringLiteral("*"));
  EXPECT_EQ(Shown(plan->resultGrid(), 0, QStringLiteral("dane_wprow")), QStringLiteral("*"));

  Click(screen, QStringLiteral("Pobierz obl."));
  EXPECT_EQ(Stored("dane_wprow").toString(), QStringLiteral("False"));
  EXPECT_EQ(Stored("oblicz_dawka_p2o5").toDouble(), computed);
  EXPECT_EQ(Stored("bilans_fosfor").toDouble(), balance);
  EXPECT_FALSE(screen->changedCheck()->isChecked());
  EXPECT_EQ(Shown(plan->resultGrid(), 0, QStringLiteral("dane_wprow")), QString());
}

// The correction's states. Cancelled ("Zmień", "←", "Nie") the field stays computed and its
// doses follow a later yield change; saved (Ctrl+S) it is marked and its N dose kept; dropped
// ("Przywróć obliczone") the mark goes and the doses are computed again.
TEST_F(PlanScreensTest, CorrectionStates) {
  struct Case {
    const char* name;
    std::function<void(BalanceScreen*)> act;
    bool marked;
    bool followsYield;
  };
  auto typeN = [](BalanceScreen* s) {
    Click(s, QStringLiteral("Zmień"));
    Type(s->doseEntries()[0], QStringLiteral("50"));
  };
  // The shortcut clicks the button as a click shows it, a moment later.
  auto save = [](BalanceScreen* s) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([s] { return !s->correcting(); }, 2000));
  };
  const Case cases[] = {
      {"start", [](BalanceScreen*) {}, false, true},
      {"cancel", [&](BalanceScreen* s) { typeN(s); Click(s, QStringLiteral("Zamknij")); }, false, true},
      {"save", [&](BalanceScreen* s) { typeN(s); save(s); }, true, false},
      {"drop",
       [&](BalanceScreen* s) {
         typeN(s);
         save(s);
         ASSERT_EQ(Stored("dane_wprow").toString(), QStringLiteral("True"));
         Click(s, QStringLiteral("Przywróć obliczone"));
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QStringLiteral("delete from vesk_plan_nawoz_azot"));
    AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
    List();
    auto* screen = ctx.showScreen<BalanceScreen>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    Click(screen, QStringLiteral("Bilans"));
    const double computed = Stored("nawoz_oblicz_dawka").toDouble();
    ASSERT_GT(computed, 50);
    dialogs.questions.clear();
    c.act(screen);
    EXPECT_FALSE(screen->correcting());
    EXPECT_FALSE(ctx.fields.isEditing());
    EXPECT_EQ(Stored("dane_wprow").toString() == QLatin1String("True"), c.marked);
    EXPECT_EQ(screen->changedCheck()->isChecked(), c.marked);
    EXPECT_EQ(Stored("nawoz_oblicz_dawka").toDouble(), c.marked ? 50 : computed);
    if (std::string(c.name) == "cancel") {
      EXPECT_EQ(dialogs.questions,
                QStringList{QStringLiteral("Zapisać zmiany? Pole 1 (Pszenica ozima) na ekranie Bilans N P K Mg Psat")});
    }

    ctx.session.editField();
    ctx.fields.setText(QStringLiteral("prog_plon"), QStringLiteral("9"));
    screen->calculate();
    const double after = Stored("nawoz_oblicz_dawka").toDouble();
    if (c.followsYield)
      EXPECT_GT(after, computed);
    else
      EXPECT_EQ(after, 50);
    delete screen;
  }
}

// A corrected dose below 0 is refused where it is typed, naming the field; the row keeps its
// dose and nothing negative is stored.
TEST_F(PlanScreensTest, NegativeCorrectedDoseIsRefusedWhereTyped) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  auto* screen = ctx.screen<BalanceScreen>();
  Click(screen, QStringLiteral("Bilans"));
  const QString computed = ctx.fields.text(QStringLiteral("nawoz_oblicz_dawka"));
  Click(screen, QStringLiteral("Zmień"));
  dialogs.messages.clear();
  Type(screen->doseEntries()[0], QStringLiteral("-50"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("\u201E-50\u201D nie jest poprawną wartością "
                                                         "(pole Ilość składników w nawozach mineralnych kg/ha N).")});
  EXPECT_EQ(screen->doseEntries()[0]->text(), computed);
  EXPECT_TRUE(screen->correcting());
  Click(screen, QStringLiteral("Zapisz"));
  EXPECT_EQ(Stored("nawoz_oblicz_dawka").toDouble(), TextToReal(computed, false).value());
}

// Keys: Tab goes through the four doses in reading order, every shown value takes no focus,
// Enter in a dose only ends it, and Enter elsewhere computes the balance.
TEST_F(PlanScreensTest, BalanceKeys) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  auto* screen = ctx.showScreen<BalanceScreen>();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
  for (const QLineEdit* e : screen->findChildren<QLineEdit*>())
    if (!screen->doseEntries().contains(e)) {
      EXPECT_EQ(e->focusPolicy(), Qt::NoFocus) << e->objectName().toStdString();
    }
  Click(screen, QStringLiteral("Zmień"));
  for (int i = 1; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->doseEntries()[i]);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(screen->correcting());
  Click(screen, QStringLiteral("Zapisz"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set bilans_azot = null"));
  ctx.fields.refresh();
  screen->findChild<QTableView*>(QStringLiteral("fieldGrid"))->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(Stored("bilans_azot").isNull());
}

// A planned N dose above the field's maximum is red on the nitrogen plan and on the N P K plan
// (its field and its cell in the results), black for a field within it.
TEST_F(PlanScreensTest, DoseAboveMaximumIsRed) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("2"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_oblicz_dawka_m = 144, "
                      "nawoz_oblicz_dawka = case nr_pola when '1' then 152 else 144 end"));
  List();
  auto* nitrogen = ctx.screen<NitrogenPlanScreen>();
  auto* plan = ctx.screen<NutrientPlanScreen>();
  const QAbstractItemModel* results = plan->resultGrid()->model();
  const int column = 6;  // "N naw.min."
  ASSERT_EQ(results->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("N naw.min."));
  EXPECT_EQ(results->data(results->index(0, column), Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0, 0));
  EXPECT_FALSE(results->data(results->index(1, column), Qt::ForegroundRole).isValid());
  EXPECT_TRUE(Red(nitrogen->mineralDose()));
  EXPECT_TRUE(Red(plan->nitrogenDose()));
  ctx.fields.setCurrentRow(1);
  EXPECT_TRUE(Black(nitrogen->mineralDose()));
  EXPECT_TRUE(Black(plan->nitrogenDose()));
}

// Lime follows the pH: nothing to type on the N P K plan, no dose and "brak badania odczynu"
// for a field without a pH test.
TEST_F(PlanScreensTest, LimeIsShownOnlyFromAPh) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("2"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set odczyn = null where nr_pola = '2'"));
  List();
  auto* screen = ctx.showScreen<NutrientPlanScreen>();
  ctx.session.editField();
  for (const char* caption : {"CaO", "CaO dawka I", "CaO dawka II"}) EXPECT_TRUE(Entry(screen, QLatin1String(caption))->isReadOnly());
  ctx.session.cancelField();
  EXPECT_FALSE(Stored("oblicz_dawka_cao").isNull());
  EXPECT_TRUE(screen->limeNote()->isHidden());
  ctx.fields.setCurrentRow(1);
  Click(screen, QStringLiteral("Oblicz"));
  EXPECT_TRUE(Stored("oblicz_dawka_cao", QStringLiteral("2")).isNull());
  EXPECT_EQ(Entry(screen, QStringLiteral("CaO"))->text(), QString());
  EXPECT_FALSE(screen->limeNote()->isHidden());
  EXPECT_EQ(screen->limeNote()->text(), QStringLiteral("brak badania odczynu"));
}

// Opening the N P K plan computes once: the 170 kg N/ha message is told once, and opening it
// again while it is shown computes again. The gate looks at the printed farm only.
TEST_F(PlanScreensTest, OpeningComputesOnceAndTheGateKeepsToTheFarm) {
  AddFarm(QStringLiteral("Nowak"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  AddField(QStringLiteral("Nowak"), QStringLiteral("7"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_nat1_system='Obornik z zakupu', nawoz_nat1_dawka=40, "
                      "nawoz_nat1_azot=0.5, nawoz_nat1_termin='wiosna' where rolnik='Kowalski'"));
  List();
  dialogs.messages.clear();
  auto* screen = ctx.showScreen<NutrientPlanScreen>();
  QApplication::processEvents();
  const auto told170 = [this] {
    return dialogs.messages.filter(QStringLiteral("Przekroczenie dawki 170 kg N/ha")).size();
  };
  EXPECT_EQ(told170(), 1);
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_oblicz_dawka = null"));
  ctx.fields.refresh();
  ctx.showScreen<NutrientPlanScreen>();
  EXPECT_FALSE(Stored("nawoz_oblicz_dawka").isNull());
  EXPECT_EQ(told170(), 2);

  // Nowak's plan prints, whatever Kowalski's field brought.
  ctx.farms.setCurrentRow(1);
  ctx.run([this] { ctx.session.listFields(); });
  Click(screen, QStringLiteral("Oblicz"));
  dialogs.messages.clear();
  EXPECT_TRUE(PreviewOpens([&] { Click(screen, QStringLiteral("Wydruk")); }));
  EXPECT_EQ(dialogs.messages, QStringList());
}

// Each screen opens big enough for its form: no field narrower or lower than it may be, none
// overlapping the field list.
TEST_F(PlanScreensTest, FormsOpenWithRoomForEveryField) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  for (ScreenId id : {ScreenId::NitrogenPlan, ScreenId::MaxDose, ScreenId::NutrientPlan, ScreenId::Balance}) {
    SCOPED_TRACE(static_cast<int>(id));
    QWidget* screen = ctx.screens.show(id);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    const QRect grid(screen->findChildren<QTableView*>().first()->mapTo(screen, QPoint()),
                     screen->findChildren<QTableView*>().first()->size());
    for (const QLineEdit* e : screen->findChildren<QLineEdit*>()) {
      if (!e->isVisibleTo(screen)) continue;
      EXPECT_GE(e->width(), e->minimumWidth()) << e->objectName().toStdString();
      EXPECT_GE(e->height(), e->minimumSizeHint().height()) << e->objectName().toStdString();
      EXPECT_FALSE(grid.intersects(QRect(e->mapTo(screen, QPoint()), e->size()))) << e->objectName().toStdString();
    }
    screen->close();
  }
}

// A plan older than its data is named before any plan printout: "Anuluj" prints nothing and
// changes nothing, "Tak" computes the farm's fields again and prints, and then nothing is asked.
TEST_F(PlanScreensTest, AStalePlanIsNamedBeforePrinting) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  List();
  ctx.screen<NutrientPlanScreen>()->show();  // computes the field
  const double before = Stored("nawoz_oblicz_dawka").toDouble();
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set prog_plon = prog_plon + 3"));
  ctx.run([this] { ctx.fields.refresh(); });
  auto* screen = ctx.screen<MaxDoseScreen>();
  screen->show();
  // Closes the preview when it comes up (the progress dialog before it is left alone).
  const auto printed = [&] {
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal->objectName() == QLatin1String("ReportPreview")) {
        opened = true;
        modal->close();
      }
    });
    closer.start(5);
    Click(screen, QStringLiteral("Wydruk"));
    return opened;
  };
  const QString question = QStringLiteral("Plan nieaktualny lub niepełny dla pól: 1. Przeliczyć?");
  dialogs.questions.clear();
  dialogs.replies = {DialogService::Reply::Cancel};
  EXPECT_FALSE(printed());
  EXPECT_EQ(dialogs.questions, QStringList{question});
  EXPECT_EQ(Stored("nawoz_oblicz_dawka").toDouble(), before);

  dialogs.replies = {DialogService::Reply::Yes};
  EXPECT_TRUE(printed());
  EXPECT_NE(Stored("nawoz_oblicz_dawka").toDouble(), before);
  dialogs.questions.clear();
  EXPECT_TRUE(printed());
  EXPECT_EQ(dialogs.questions, QStringList());
}

}  // namespace
}  // namespace ravelta
