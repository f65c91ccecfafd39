/*
 * Drives the field data screen through clicks and keys against a temporary database, then checks
 * both the widgets and the rows stored in vesk_plan_nawoz_azot and vesk_gospodarstwa. Each test
 * inserts field rows with AddField. Open then prepares the farm screen for 2025 and builds the
 * field screen from the shared AppContext, whose fields dataset the tests read. Most actions act
 * only after Popraw has put the row into edit mode. Zapisz/Oblicz posts the row and runs the plan
 * calculation, whose result the tests read from ctx.session. Dialogs go through
 * ScriptedDialogService, so tests script answers beforehand and read back the messages, questions
 * and inputs shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "app/app_context.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "common/test_db.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "livestock/herd.h"
#include "livestock/livestock_screen.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// Fixture shared by the screen tests. One farm row for 2025 exists before any field is added, so
// the purchase buttons have farm contents to take.
class FieldDataScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The year is set on the shared state before any screen is created. The pick lists are loaded
    // into the context once per test.
    ctx.state.s_rok = QStringLiteral("2025");
    ctx.setPickLists(std::make_shared<PickLists>(RefreshPickLists()));
    // The farm's bought-in contents. obornik_zakup_* supply group I's 'Obornik z zakupu' and
    // inny_zakup2_* supply group II's 'Inny nawóz z zakupu'. Columns left out stay null, which the
    // round-trip test relies on for nawoz_nat2_potas.
    Exec(QStringLiteral("insert into vesk_gospodarstwa (rok, rolnik, obornik_zakup_azot, obornik_zakup_fosfor, obornik_zakup_potas, "
                        "obornik_zakup_magnez, inny_zakup2_azot, inny_zakup2_fosfor) values (2025, 'Kowalski', 5.5, 3.1, 7, 1.2, 0.8, 0.25)"));
  }

  // A field that the plan calculation accepts, with the given extra columns.
  void AddField(const QString& columns = QString(), const QVariantList& values = {}) {
    // These base columns give a row the plan calculation accepts. procent 'True' puts the natural
    // fertiliser contents in %, and egner 'True' with mehlich 'False' is the method the
    // method-choice test switches away from.
    QString sql = QStringLiteral("insert into vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, gatunek_rosliny, prog_plon, "
                                 "powierz_uprawy, kat_agro_gleby, odczyn, egner, mehlich, procent");
    QString marks = QStringLiteral("2025, 'Kowalski', ?, 'Pszenica ozima', 7, 2, '2 - lekka', 6.1, 'True', 'False', 'True'");
    // The first bound value is nr_dzialki, numbered by the fixture's counter: the first field gets
    // 'dz-1', the second 'dz-2', which the heading test shows.
    QVariantList all{QStringLiteral("dz-%1").arg(++fields_)};
    if (!columns.isEmpty()) {
      sql += QStringLiteral(", ") + columns;
      // Adds one placeholder per extra value. columns must name exactly as many columns as values
      // holds, or the insert fails.
      for (int i = 0; i < values.size(); ++i) marks += QStringLiteral(", ?");
      all += values;
    }
    Exec(sql + QStringLiteral(") values (") + marks + QStringLiteral(")"), all);
  }

  // Selects 2025 on the farm screen and lists its farms before the field screen is created. It
  // then shows the screen so clicks and keys reach visible widgets.
  void Open() {
    farm = ctx.screen<FarmScreen>();
    farm->yearList()->setCurrentText(QStringLiteral("2025"));
    farm->listFarms();
    screen = ctx.screen<FieldDataScreen>();
    screen->show();
  }

  void Click(const QString& name) {
    QPushButton* b = screen->button(name);
    // Looks the button up by its caption. ASSERT_NE inside a void helper returns from the helper
    // only, so a missing button fails the test instead of crashing on the click.
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // One column of the (first) field row as stored.
  static QVariant Stored(const QString& column, int id = 1) {
    // The column name is pasted into the SQL text while the id is bound. The default id 1 is the
    // first field AddField inserted.
    return Scalar(QStringLiteral("select ") + column + QStringLiteral(" from vesk_plan_nawoz_azot where Id=?"), {id});
  }
  static QVariant Farm(const QString& column) {
    // No filter is applied, so this relies on the farm row inserted by SetUp being the one
    // returned.
    return Scalar(QStringLiteral("select ") + column + QStringLiteral(" from vesk_gospodarstwa"));
  }

  // Counts labels with exactly this text inside the two natural fertiliser group widgets only, so
  // unit labels elsewhere on the screen do not count. Both group widgets must exist, since their
  // lookup results are used without a check.
  int UnitLabels(const QString& text) const {
    int n = 0;
    for (QLabel* l : screen->findChild<QWidget*>(QStringLiteral("naturalFertiliserI"))->findChildren<QLabel*>())
      n += l->text() == text;
    for (QLabel* l : screen->findChild<QWidget*>(QStringLiteral("naturalFertiliserII"))->findChildren<QLabel*>())
      n += l->text() == text;
    return n;
  }

  // Declared before ctx, so the temporary database exists when AppContext is built. Members are
  // destroyed in reverse order, so the database also outlives it.
  TempDatabase db;
  // Records what the screens show and returns the answers and replies a test sets before a click.
  ScriptedDialogService dialogs;
  AppContext ctx{&dialogs};
  FarmScreen* farm = nullptr;
  FieldDataScreen* screen = nullptr;
  int fields_ = 0;
};

// kNotEditing is the refusal when an action needs edit mode. kRecalculated is the notice shown
// before contents in % are converted.
const QString kNotEditing = QStringLiteral("Nie jesteś w trybie edycji danych, wybierz Popraw.");
const QString kRecalculated = QStringLiteral("Zmiana jednostki, zostaną przeliczone dane składników nawozów.");

}  // namespace

TEST_F(FieldDataScreenTest, UnitSwitchedTwiceGivesTheValuesBack) {
  // A field in % with 0.3, 0.14 and 1.5. One switch multiplies each by 10 (3.0, 1.4, 15.0), and a
  // second switch divides back.
  AddField(QStringLiteral("nawoz_nat1_azot, nawoz_nat1_fosfor, nawoz_nat2_magnez"), {0.3, 0.14, 1.5});
  Open();
  Click(QStringLiteral("Popraw"));
  ASSERT_TRUE(screen->editing());
  // While procent is 'True', eight unit labels in the two groups read %.
  EXPECT_EQ(UnitLabels(QStringLiteral("%")), 8);

  // The click converts and stores at once without Zapisz/Oblicz, and the screen stays in edit mode
  // afterwards.
  QTest::mouseClick(screen->unitCheck(), Qt::LeftButton);
  EXPECT_EQ(dialogs.messages, QStringList{kRecalculated});
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), 3.0);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_fosfor")).toDouble(), 1.4);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat2_magnez")).toDouble(), 15.0);
  // The unchecked box stands for kg/t, and the labels follow it.
  EXPECT_FALSE(screen->unitCheck()->isChecked());
  EXPECT_EQ(UnitLabels(QStringLiteral("kg/t")), 8);
  EXPECT_TRUE(screen->editing());

  QTest::mouseClick(screen->unitCheck(), Qt::LeftButton);
  EXPECT_EQ(dialogs.messages, (QStringList{kRecalculated, kRecalculated}));
  Click(QStringLiteral("Zapisz/Oblicz"));
  // EXPECT_EQ on doubles demands the exact typed values back, so the conversion there and back
  // must leave no rounding residue.
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), 0.3);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_fosfor")).toDouble(), 0.14);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat2_magnez")).toDouble(), 1.5);
  // Contents that were null before the switches stay null rather than turning into 0.
  for (const char* empty : {"nawoz_nat1_potas", "nawoz_nat1_magnez", "nawoz_nat2_azot", "nawoz_nat2_fosfor", "nawoz_nat2_potas"})
    EXPECT_TRUE(Stored(QLatin1String(empty)).isNull()) << empty;
  EXPECT_EQ(Stored(QStringLiteral("procent")).toString(), QStringLiteral("True"));
  EXPECT_EQ(UnitLabels(QStringLiteral("%")), 8);
}

// With procent 'False' the contents count as kg/t. 40 becomes 4.0, the box ends checked (%), and
// the message asks to take the data again instead of announcing a conversion.
TEST_F(FieldDataScreenTest, UnitSwitchWithoutGroupINitrogenAsksToTakeTheDataAgain) {
  AddField(QStringLiteral("nawoz_nat2_azot"), {40});
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set procent='False'"));
  Open();
  Click(QStringLiteral("Popraw"));
  QTest::mouseClick(screen->unitCheck(), Qt::LeftButton);
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Zmiana jednostki, pobierz ponownie dane.")});
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat2_azot")).toDouble(), 4.0);
  EXPECT_TRUE(screen->unitCheck()->isChecked());
}

TEST_F(FieldDataScreenTest, UnitSwitchIsRefusedOutsideEditMode) {
  AddField(QStringLiteral("nawoz_nat1_azot"), {0.3});
  Open();
  // Outside edit mode the unit box is disabled, so a click neither toggles it nor shows anything.
  ASSERT_FALSE(screen->editing());
  // The box is off outside edit mode: a click changes nothing.
  EXPECT_FALSE(screen->unitCheck()->isEnabled());
  QTest::mouseClick(screen->unitCheck(), Qt::LeftButton);
  EXPECT_TRUE(screen->unitCheck()->isChecked());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  // Reached another way, the action refuses with its message.
  screen->switchUnit();
  EXPECT_EQ(dialogs.messages, QStringList{kNotEditing});
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), 0.3);
  EXPECT_EQ(Stored(QStringLiteral("procent")).toString(), QStringLiteral("True"));
  EXPECT_FALSE(ctx.fields.isEditing());
}

TEST_F(FieldDataScreenTest, PurchasedCompositionRoundTripThroughTheFarmRow) {
  AddField(QStringLiteral("nawoz_nat1_system, nawoz_nat1_termin, nawoz_nat2_system, nawoz_nat2_termin, nawoz_nat2_azot"),
           {QStringLiteral("Obornik z zakupu"), QStringLiteral("wiosna"), QStringLiteral("Inny nawóz z zakupu"),
            QStringLiteral("wiosna"), 9});
  Open();
  // Before Popraw the purchase button is disabled.
  EXPECT_FALSE(screen->button(QStringLiteral("z zakupu I"))->isEnabled());
  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("z zakupu I"));
  Click(QStringLiteral("z zakupu II"));
  // Taken and stored at once; the row stays in edit.
  EXPECT_TRUE(ctx.fields.isEditing());
  // 5.5, 3.1, 7 and 1.2 come from the farm row inserted in SetUp. In group II the stored 9 is
  // replaced by 0.8 and 0.25.
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), 5.5);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_fosfor")).toDouble(), 3.1);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_potas")).toDouble(), 7.0);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_magnez")).toDouble(), 1.2);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat2_azot")).toDouble(), 0.8);
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat2_fosfor")).toDouble(), 0.25);
  // Null here because inny_zakup2_potas is null in the farm row. A missing farm value does not
  // become 0.
  EXPECT_TRUE(Stored(QStringLiteral("nawoz_nat2_potas")).isNull());

  // The farmer types the laboratory's nitrogen and keeps it as the farm's purchase.
  auto* nitrogen = screen->findChild<QLineEdit*>(QStringLiteral("nawoz_nat1_azot"));
  ASSERT_NE(nitrogen, nullptr);
  // The edit shows the stored 5.5 with a decimal comma, and typed values use the comma too.
  EXPECT_EQ(nitrogen->text(), QStringLiteral("5,5"));
  nitrogen->setFocus();
  nitrogen->selectAll();
  // Typing replaces the selected text, and Return commits it to the row before the save.
  QTest::keyClicks(nitrogen, QStringLiteral("6,25"));
  QTest::keyClick(nitrogen, Qt::Key_Return);
  Click(QStringLiteral("Zapisz/Oblicz"));
  ASSERT_TRUE(screen->button(QStringLiteral("Zapis składu"))->isEnabled());
  Click(QStringLiteral("Zapis składu"));
  EXPECT_EQ(Farm(QStringLiteral("obornik_zakup_azot")).toDouble(), 6.25);
  EXPECT_EQ(Farm(QStringLiteral("obornik_zakup_potas")).toDouble(), 7.0);
  EXPECT_TRUE(Farm(QStringLiteral("gnoj_zakup_azot")).isNull());
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), 6.25);
  // Storing the farm's composition leaves the farms dataset out of edit mode.
  EXPECT_FALSE(ctx.farms.isEditing());
}

TEST_F(FieldDataScreenTest, PurchaseButtonsLeaveOtherKindsAlone) {
  // A home-produced kind has no purchase columns. The purchase button keeps 4.2, and Zapis składu
  // writes 4.2 into none of the three kinds' nitrogen columns.
  AddField(QStringLiteral("nawoz_nat1_system, nawoz_nat1_termin, nawoz_nat1_azot"),
           {QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("jesień"), 4.2});
  Open();
  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("z zakupu I"));
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), 4.2);
  Click(QStringLiteral("Zapisz/Oblicz"));
  Click(QStringLiteral("Zapis składu"));
  for (const char* c : {"obornik_zakup_azot", "gnoj_zakup_azot", "inny_zakup_azot"})
    EXPECT_NE(Farm(QLatin1String(c)).toDouble(), 4.2) << c;
}

TEST_F(FieldDataScreenTest, OrganicPresetOnlyInEditMode) {
  // Outside edit mode the organic list ignores arrow keys. The index stays 0, nawoz_org stays
  // empty, and the stored 2.2 still shows as 2,2.
  AddField(QStringLiteral("nawoz_org_azot"), {2.2});
  Open();
  QComboBox* organic = screen->organicList();
  organic->setFocus();
  // Four Down presses would move from the empty entry at index 0 to index 4.
  for (int i = 0; i < 4; ++i) QTest::keyClick(organic, Qt::Key_Down);
  EXPECT_EQ(organic->currentIndex(), 0);
  EXPECT_FALSE(ctx.fields.isEditing());
  EXPECT_EQ(ctx.fields.text(QStringLiteral("nawoz_org")), QString());
  EXPECT_EQ(ctx.fields.text(QStringLiteral("nawoz_org_azot")), QStringLiteral("2,2"));

  Click(QStringLiteral("Popraw"));
  organic->setFocus();
  for (int i = 0; i < 4; ++i) QTest::keyClick(organic, Qt::Key_Down);
  // In edit mode the same presses reach index 4. On save, its preset replaces the stored 2.2 with
  // 1.7, 1.3, 2.0 and 0.4.
  EXPECT_EQ(organic->currentText(), QStringLiteral("Produkt pofermentacyjny (frakcja stała) / jesień"));
  Click(QStringLiteral("Zapisz/Oblicz"));
  QSqlQuery q = Exec(QStringLiteral("select nawoz_org, nawoz_org_azot, nawoz_org_fosfor, nawoz_org_potas, nawoz_org_magnez "
                                    "from vesk_plan_nawoz_azot"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("Produkt pofermentacyjny (frakcja stała) / jesień"));
  EXPECT_EQ(q.value(1).toDouble(), 1.7);
  EXPECT_EQ(q.value(2).toDouble(), 1.3);
  EXPECT_EQ(q.value(3).toDouble(), 2.0);
  EXPECT_EQ(q.value(4).toDouble(), 0.4);
}

TEST_F(FieldDataScreenTest, ClearButtonsEmptyTheirGroupInEditModeOnly) {
  // Fills the soil group, both natural groups and the organic group, plus corg and glin, which no
  // clear button empties.
  AddField(QStringLiteral("fosfor, fosfor_zasob, siarka, corg, glin, nawoz_nat1_system, nawoz_nat1_termin, nawoz_nat1_dawka, "
                          "nawoz_nat1_azot, nawoz_nat1_potaz_ha, nawoz_nat2_system, nawoz_nat2_termin, nawoz_nat2_fosfor, nawoz_org, "
                          "nawoz_org_dawka, nawoz_org_magnez_ha"),
           {12.5, QStringLiteral("średnia"), 1.1, 1.4, 500, QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("wiosna"), 30,
            0.5, 80, QStringLiteral("Gnojowica/pomiot/odchody"), QStringLiteral("wiosna"), 0.2,
            QStringLiteral("Osad ściekowy i ścieki / wiosna"), 3, 7});
  Open();
  const QStringList buttons{QStringLiteral("Wyczyść dane glebowe"), QStringLiteral("Wyczyść nawóz I"), QStringLiteral("Wyczyść nawóz II"),
                            QStringLiteral("Wyczyść nawóz organiczny")};
  // The label is set by hand so the test can show that the clear buttons leave it alone outside
  // edit mode and reset it to '-' inside.
  screen->showAllowedDose(QStringLiteral("12,5"));
  for (const QString& b : buttons) Click(b);
  // Outside edit mode the four clear buttons change nothing and show no message.
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_FALSE(ctx.fields.isEditing());
  EXPECT_EQ(ctx.fields.text(QStringLiteral("fosfor")), QStringLiteral("12,5"));
  EXPECT_EQ(ctx.fields.text(QStringLiteral("nawoz_org")), QStringLiteral("Osad ściekowy i ścieki / wiosna"));
  EXPECT_EQ(screen->allowedDoseLabel()->text(), QStringLiteral("12,5"));

  Click(QStringLiteral("Popraw"));
  for (const QString& b : buttons) Click(b);
  EXPECT_EQ(screen->allowedDoseLabel()->text(), QStringLiteral("-"));
  // Cleared in the row, not yet stored.
  for (const char* c : {"fosfor", "fosfor_zasob", "siarka", "nawoz_nat1_system", "nawoz_nat1_termin", "nawoz_nat1_dawka",
                        "nawoz_nat1_azot", "nawoz_nat1_potaz_ha", "nawoz_nat2_system", "nawoz_nat2_fosfor", "nawoz_org",
                        "nawoz_org_dawka", "nawoz_org_magnez_ha"})
    EXPECT_EQ(ctx.fields.text(QLatin1String(c)), QString()) << c;
  // Until Zapisz/Oblicz, the stored row still holds the old kind.
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat1_system")).toString(), QStringLiteral("Obornik z głębokiej ściółki"));
  Click(QStringLiteral("Zapisz/Oblicz"));
  // Stored by the save (the per-hectare columns are the plan's to fill again).
  for (const char* c : {"fosfor", "fosfor_zasob", "siarka", "nawoz_nat1_system", "nawoz_nat1_termin", "nawoz_nat1_dawka",
                        "nawoz_nat1_azot", "nawoz_nat2_system", "nawoz_nat2_fosfor", "nawoz_org", "nawoz_org_dawka"})
    EXPECT_EQ(Stored(QLatin1String(c)).toString(), QString()) << c;
  // The category, pH, Corg and Al stay.
  EXPECT_EQ(Stored(QStringLiteral("kat_agro_gleby")).toString(), QStringLiteral("2 - lekka"));
  EXPECT_EQ(Stored(QStringLiteral("odczyn")).toDouble(), 6.1);
  EXPECT_EQ(Stored(QStringLiteral("corg")).toDouble(), 1.4);
  EXPECT_EQ(Stored(QStringLiteral("glin")).toDouble(), 500.0);
}

TEST_F(FieldDataScreenTest, MethodChoiceSetsBothFlagsAndTheUnitLabels) {
  // Adds a field with only the base columns, using egner 'True' and mehlich 'False'.
  AddField();
  Open();
  auto hasLabel = [this](const QString& text) {
    for (QLabel* l : screen->findChildren<QLabel*>())
      if (l->text() == text) return true;
    return false;
  };
  QRadioButton* mehlich = nullptr;
  // The radio is found by its accessible name.
  for (QRadioButton* r : screen->findChildren<QRadioButton*>())
    if (r->accessibleName() == QStringLiteral("Mehlich")) mehlich = r;
  ASSERT_NE(mehlich, nullptr);
  EXPECT_TRUE(hasLabel(QStringLiteral("P2O5 mg/100g gleby")));
  // Mehlich stays disabled until Popraw. Choosing it then swaps the P2O5 mg/100g label for the
  // mg/kg labels of P, K and Mg.
  EXPECT_FALSE(mehlich->isEnabled());
  Click(QStringLiteral("Popraw"));
  QTest::mouseClick(mehlich, Qt::LeftButton);
  EXPECT_TRUE(hasLabel(QStringLiteral("P mg/kg gleby")));
  EXPECT_TRUE(hasLabel(QStringLiteral("K mg/kg gleby")));
  EXPECT_TRUE(hasLabel(QStringLiteral("Mg mg/kg gleby")));
  Click(QStringLiteral("Zapisz/Oblicz"));
  // Concatenating both flags checks them in one comparison: egner 'False' and mehlich 'True' after
  // the save.
  EXPECT_EQ(Stored(QStringLiteral("egner")).toString() + Stored(QStringLiteral("mehlich")).toString(), QStringLiteral("FalseTrue"));
}

TEST_F(FieldDataScreenTest, AllowedDoseFollowsTheSaveAndTheCurrentRow) {
  // Field 1 has a natural fertiliser with a dose, and field 2 has none. Only a saved, computed
  // field shows the plan's dose text, and '-' shows otherwise.
  AddField(QStringLiteral("nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_termin, nawoz_nat1_dawka"),
           {QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("Mieszane"), QStringLiteral("wiosna"), 20});
  AddField();
  Open();
  EXPECT_EQ(screen->allowedDoseLabel()->text(), QStringLiteral("-"));
  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("Zapisz/Oblicz"));
  // On failure, the plan's messages are joined with '|' to show why it did not complete.
  ASSERT_TRUE(ctx.session.lastPlan().completed()) << ctx.session.lastPlan().messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(screen->allowedDoseLabel()->text(), ctx.session.lastPlan().allowedDoseText());
  EXPECT_NE(screen->allowedDoseLabel()->text(), QStringLiteral("-"));
  // Moving the dataset's current row to the second field updates the label without any click on
  // the screen.
  ctx.fields.setCurrentRow(1);
  EXPECT_EQ(screen->allowedDoseLabel()->text(), QStringLiteral("-"));
}

TEST_F(FieldDataScreenTest, AnimalGroupsFollowTheKindInEditMode) {
  AddField(QStringLiteral("nawoz_nat1_system, nawoz_nat1_termin"), {QStringLiteral("Gnojówka z płytkiej ściółki"), QStringLiteral("wiosna")});
  Open();
  QComboBox* animals = screen->animalList(NaturalGroup::I);
  const int all = animals->count();
  Click(QStringLiteral("Odśwież grupy zwierząt I"));
  EXPECT_EQ(animals->count(), all);  // outside edit mode nothing happens
  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("Odśwież grupy zwierząt I"));
  EXPECT_LT(animals->count(), all);
  EXPECT_EQ(animals->itemText(0), QStringLiteral("Mieszane"));
  EXPECT_EQ(animals->itemText(1), QStringLiteral("Bydło / Buhaje"));
  EXPECT_TRUE(ctx.fields.isEditing());

  // Choosing group II's kind in its list narrows group II's animals and stores the kind.
  QComboBox* kind2 = screen->kindList(NaturalGroup::II);
  QComboBox* animals2 = screen->animalList(NaturalGroup::II);
  // Opening the popup, setting the index and emitting textActivated mimics a user's choice.
  // processEvents then lets queued handling finish before the checks.
  kind2->showPopup();
  kind2->setCurrentIndex(kind2->findText(QStringLiteral("Gnojówka z płytkiej ściółki")));
  emit kind2->textActivated(kind2->currentText());
  kind2->hidePopup();
  QCoreApplication::processEvents();
  // Both groups now have the same kind, so both narrowed lists have the same length. The kind is
  // stored without a save.
  EXPECT_EQ(animals2->count(), animals->count());
  EXPECT_EQ(Stored(QStringLiteral("nawoz_nat2_system")).toString(), QStringLiteral("Gnojówka z płytkiej ściółki"));
}

TEST_F(FieldDataScreenTest, FromFarmTakesTheLivestockContentsInTheFieldsUnit) {
  // Ten cows on deep litter give the farm livestock contents. Group I's home kind takes them in
  // the field's %, and group II's bought-in kind gets zeros.
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                      "okres_przebywania) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', 'Głęboka ściółka', 10, 12)"));
  AddField(QStringLiteral("nawoz_nat1_system, nawoz_nat1_termin, nawoz_nat2_system, nawoz_nat2_termin, nawoz_nat2_azot"),
           {QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("wiosna"), QStringLiteral("Obornik z zakupu"),
            QStringLiteral("wiosna"), 5});
  Open();
  Click(QStringLiteral("Popraw"));
  ASSERT_TRUE(screen->button(QStringLiteral("z gospodarst. I"))->isEnabled());

  // The click consumes this answer. A false answer fills nothing and shows no message.
  dialogs.answers = {{false, {}}};  // first asked: cancelled, nothing taken
  Click(QStringLiteral("z gospodarst. I"));
  // The prompt is recorded as its parts joined with ' | ', ending with the farm and year.
  EXPECT_EQ(dialogs.inputs, QStringList{QStringLiteral("Czy wprowadzić dane? | Wprowadzenie produkcji zwierzęcej. | Kowalski/2025")});
  EXPECT_TRUE(ctx.fields.text(QStringLiteral("nawoz_nat1_azot")).isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty());

  dialogs.answers = {{true, {}}};
  Click(QStringLiteral("z gospodarst. I"));
  // What the livestock list of the farm and year computes, read without any window.
  const Nutrients solid = RunHerdList(QStringLiteral("2025"), QStringLiteral("Kowalski")).totals.staleZawartosc;
  ASSERT_GT(solid.n, 0);
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Dane wprowadzono")});
  // The livestock screen was not created to compute them.
  EXPECT_EQ(ctx.existingScreen<LivestockScreen>(), nullptr);
  // The field's unit is %: kg per tonne divided by 10.
  EXPECT_DOUBLE_EQ(ctx.fields.number(QStringLiteral("nawoz_nat1_azot")), solid.n / 10);
  EXPECT_DOUBLE_EQ(ctx.fields.number(QStringLiteral("nawoz_nat1_fosfor")), solid.p2o5 / 10);
  EXPECT_DOUBLE_EQ(ctx.fields.number(QStringLiteral("nawoz_nat1_potas")), solid.k2o / 10);
  EXPECT_DOUBLE_EQ(ctx.fields.number(QStringLiteral("nawoz_nat1_magnez")), solid.mg / 10);

  // A bought-in kind has no farm contents: zeros after OK.
  dialogs.answers = {{true, {}}};
  Click(QStringLiteral("z gospodarst. II"));
  EXPECT_EQ(ctx.fields.text(QStringLiteral("nawoz_nat2_azot")), QStringLiteral("0"));
  EXPECT_EQ(ctx.fields.text(QStringLiteral("nawoz_nat2_magnez")), QStringLiteral("0"));
  Click(QStringLiteral("Zapisz/Oblicz"));
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("nawoz_nat1_azot")).toDouble(), solid.n / 10);
}

TEST_F(FieldDataScreenTest, FromFarmNeedsAKindAndLivestock) {
  AddField(QStringLiteral("nawoz_nat1_system, nawoz_nat1_termin"), {QStringLiteral("Gnojowica/pomiot/odchody"), QStringLiteral("wiosna")});
  Open();
  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("z gospodarst. II"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Uzupełnij rodzaj nawozu II.")});
  EXPECT_EQ(ctx.screens.existingScreen(ScreenId::Livestock), nullptr);
  // No livestock registered for the farm: nothing is asked.
  Click(QStringLiteral("z gospodarst. I"));
  EXPECT_TRUE(dialogs.inputs.isEmpty());
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(ctx.fields.text(QStringLiteral("nawoz_nat1_azot")).isEmpty());
}

TEST_F(FieldDataScreenTest, NoAllowedDoseForAFieldWithoutNaturalFertiliser) {
  // With no natural fertiliser, a completed plan leaves the label empty, unlike the '-' of a field
  // not yet computed.
  AddField();
  Open();
  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("Zapisz/Oblicz"));
  ASSERT_TRUE(ctx.session.lastPlan().completed());
  EXPECT_EQ(screen->allowedDoseLabel()->text(), QString());
}

TEST_F(FieldDataScreenTest, TheHeadingNamesTheFieldAndTheArrowsStepThroughTheList) {
  // The heading joins nr_pola, nr_dzialki and gatunek_rosliny with ' · '. The arrows are disabled
  // at the two ends of the list.
  AddField(QStringLiteral("nr_pola"), {QStringLiteral("2")});
  AddField(QStringLiteral("nr_pola"), {QStringLiteral("3")});
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nr_dzialki='123/4,125/1' where nr_pola='2'"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set gatunek_rosliny='Owies' where nr_pola='3'"));
  Open();
  QPushButton* previous = screen->button(QStringLiteral("Poprzednie pole"));
  QPushButton* next = screen->button(QStringLiteral("Następne pole"));
  ASSERT_TRUE(previous && next);
  EXPECT_EQ(screen->fieldHeading()->text(), QStringLiteral("Pole 2 · dz. 123/4,125/1 · Pszenica ozima"));
  EXPECT_FALSE(previous->isEnabled());
  Click(QStringLiteral("Następne pole"));
  // The second field keeps the 'dz-2' that AddField gave it.
  EXPECT_EQ(screen->fieldHeading()->text(), QStringLiteral("Pole 3 · dz. dz-2 · Owies"));
  EXPECT_FALSE(next->isEnabled());

  // Stepping away from a changed field asks as the field list does; Anuluj stays.
  Click(QStringLiteral("Popraw"));
  QLineEdit* ph = screen->findChild<QLineEdit*>(QStringLiteral("odczyn"));
  ASSERT_NE(ph, nullptr);
  ph->selectAll();
  QTest::keyClicks(ph, QStringLiteral("5,5"));
  QTest::keyClick(ph, Qt::Key_Return);
  // Cancel keeps row 1 (field 3) with the typed 5,5 unsaved. Yes then stores 5.5 in Id 2 and moves
  // to row 0.
  dialogs.replies = {DialogService::Reply::Cancel};
  Click(QStringLiteral("Poprzednie pole"));
  EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Zapisać zmiany w polu 3?")});
  EXPECT_EQ(ctx.fields.currentRow(), 1);
  dialogs.replies = {DialogService::Reply::Yes};
  Click(QStringLiteral("Poprzednie pole"));
  EXPECT_EQ(ctx.fields.currentRow(), 0);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("odczyn"), 2).toDouble(), 5.5);
}

// Typing the phosphorus, potassium, magnesium and sulphur values one after another with Tab:
// the class lists between them are passed by, so no digit is lost.
TEST_F(FieldDataScreenTest, TabGoesFromValueToValuePastTheClassLists) {
  AddField();
  Open();
  Click(QStringLiteral("Popraw"));
  // Tab moves focus only within the active window, so the test activates it and waits.
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
  QWidget* w = screen->findChild<QLineEdit*>(QStringLiteral("fosfor"));
  ASSERT_NE(w, nullptr);
  w->setFocus();
  // Each value goes into whichever line edit has focus after the previous Tab. If a class list
  // took focus, the cast would give null and the assertion would fail.
  for (const char* value : {"12", "15,5", "6", "1,2"}) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << value;
    QTest::keyClicks(edit, QString::fromUtf8(value));
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  Click(QStringLiteral("Zapisz/Oblicz"));
  // The four values land in fosfor, potas, magnez and siarka, in that order.
  EXPECT_EQ(Stored(QStringLiteral("fosfor")).toDouble(), 12);
  EXPECT_EQ(Stored(QStringLiteral("potas")).toDouble(), 15.5);
  EXPECT_EQ(Stored(QStringLiteral("magnez")).toDouble(), 6);
  EXPECT_EQ(Stored(QStringLiteral("siarka")).toDouble(), 1.2);
}
