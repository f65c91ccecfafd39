// What the farm-and-field and field-data screens let the user change, driven through their
// real widgets: a farm's name, the crops outside edit mode, a new farm's empty field list, the
// last plan on a screen opened later, and numbers a field cannot hold.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "common/screen_test.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "livestock/livestock_screen.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

// Builds on ScreenTest, whose helpers (AddFarm, AddField, Click, Entry, DropDown, Type, Exec,
// Scalar) and members (ctx, dialogs) every test here uses, and adds a way to open the farm screen
// with the 2025 farms listed.
class EditingRulesTest : public ScreenTest {
 protected:
  void SetUp() override {
  }
  // Gets the FarmScreen from ctx and selects 2025 in its year list before listing, so the farms
  // the tests add for 2025 appear; afterwards the tests read ctx.fields as the listed fields of
  // the current farm.
  FarmScreen* OpenFarms() {
    FarmScreen* farm = ctx.screen<FarmScreen>();
    farm->yearList()->setCurrentText(QStringLiteral("2025"));
    farm->listFarms();
    return farm;
  }
  // Reads the single value of the query through Scalar as text, so the checks compare what reached
  // the database rather than what a widget shows.
  static QString StoredText(const QString& sql) { return Scalar(sql).toString(); }
};

// Editing an existing farm leaves its name entry read-only, so typed text is saved nowhere; only a
// farm added with "Dodaj gosp." takes a typed name, and saving it makes the entry read-only again.
TEST_F(EditingRulesTest, AnExistingFarmIsRenamedOnlyThroughTheRenameButton) {
  AddFarm(QStringLiteral("Kowalski"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  FarmScreen* farm = OpenFarms();
  Click(farm, QStringLiteral("Popraw gospodarstwo"));
  QLineEdit* name = Entry(farm, QStringLiteral("Rolnik"));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->isReadOnly());
  // Typing into the read-only entry must change nothing: both the farm row and the field's plan
  // row keep "Kowalski", and the field list keeps its one row.
  Type(name, QStringLiteral("Nowak"));
  Click(farm, QStringLiteral("Zapisz gospodarstwo"));
  EXPECT_EQ(StoredText(QStringLiteral("select group_concat(rolnik) from vesk_gospodarstwa")), QStringLiteral("Kowalski"));
  EXPECT_EQ(StoredText(QStringLiteral("select group_concat(rolnik) from vesk_plan_nawoz_azot")), QStringLiteral("Kowalski"));
  EXPECT_EQ(ctx.fields.rowCount(), 1);

  // A farm just added takes its name by typing.
  Click(farm, QStringLiteral("Dodaj gosp."));
  // The same entry object is reused, so adding a farm must clear its read-only state on that
  // widget.
  EXPECT_FALSE(name->isReadOnly());
  Type(name, QStringLiteral("Nowak"));
  Click(farm, QStringLiteral("Zapisz gospodarstwo"));
  // The rows are concatenated in Id order, so "Kowalski|Nowak" means the old row is unchanged and
  // a second row holds the typed name.
  EXPECT_EQ(StoredText(QStringLiteral("select group_concat(rolnik, '|') from (select rolnik from vesk_gospodarstwa order by Id)")),
            QStringLiteral("Kowalski|Nowak"));
  EXPECT_TRUE(name->isReadOnly());
}

// Outside edit mode none of four gestures on the three crop drop-downs may open a popup, change
// the shown entry, start editing or alter the stored crop texts; in edit mode a typed letter
// chooses again.
TEST_F(EditingRulesTest, CropListsChangeNothingOutsideEditMode) {
  AddFarm(QStringLiteral("Kowalski"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  // In SQLite, || gives NULL when any side is NULL, so giving both columns a value keeps the
  // snapshot below a real string.
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set gatunek_przedplon='Rzepak ozimy', gatunek_miedzyplon=''"));
  FarmScreen* farm = OpenFarms();
  // The screen is shown so that a popup view could become visible and the events reach the combos
  // as they would for a user.
  farm->show();
  const QString before = StoredText(
      QStringLiteral("select gatunek_rosliny || '|' || gatunek_przedplon || '|' || gatunek_miedzyplon from vesk_plan_nawoz_azot"));
  // Pairs a name for failure messages with an action, so each caption gets the same four inputs.
  struct Gesture {
    const char* name;
    std::function<void(QComboBox*)> apply;
  };
  const Gesture gestures[] = {
      {"mouse", [](QComboBox* c) { QTest::mouseClick(c, Qt::LeftButton); }},
      {"wheel",
       [](QComboBox* c) {
         // An angle delta of -120 is one wheel step downward in Qt's units of eighths of a degree;
         // the event is placed at local point (5, 5) inside the combo.
         QWheelEvent wheel(QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(c, &wheel);
       }},
      {"key down", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_Down); }},
      {"letter", [](QComboBox* c) { QTest::keyClick(c, Qt::Key_Z); }},
  };
  for (const char* caption : {"Gatunek rośliny", "Gatunek przedplonu", "Gutunek międzyplonu"}) {
    QComboBox* combo = DropDown(farm, QString::fromUtf8(caption));
    ASSERT_NE(combo, nullptr) << caption;
    for (const Gesture& g : gestures) {
      // Taken before each gesture, so each one is compared with the state the previous gesture
      // left.
      const QString shown = combo->currentText();
      g.apply(combo);
      // Lets any queued popup opening or index change take effect before the checks.
      QCoreApplication::processEvents();
      EXPECT_FALSE(combo->view()->isVisible()) << caption << " / " << g.name;
      // Closes a popup that a failing gesture may have opened, so the next gesture starts from a
      // closed list.
      combo->hidePopup();
      EXPECT_EQ(combo->currentText(), shown) << caption << " / " << g.name;
      EXPECT_FALSE(ctx.fields.isEditing()) << caption << " / " << g.name;
    }
  }
  // Three captions times four gestures must leave the stored texts equal to the snapshot.
  EXPECT_EQ(StoredText(QStringLiteral(
                "select gatunek_rosliny || '|' || gatunek_przedplon || '|' || gatunek_miedzyplon from vesk_plan_nawoz_azot")),
            before);

  // In edit mode the keyboard chooses as before.
  Click(farm, QStringLiteral("Popraw pole"));
  QComboBox* crop = DropDown(farm, QStringLiteral("Gatunek rośliny"));
  // Key_Z arrives as a capital letter, and the chosen entry must start with 'Z'; the popup is
  // closed before reading the text.
  QTest::keyClick(crop, Qt::Key_Z);
  crop->hidePopup();
  EXPECT_TRUE(crop->currentText().startsWith(QLatin1Char('Z'))) << crop->currentText().toStdString();
}

// Adding a farm empties the field list and the current farm name, so "Dodaj pole" is refused with
// a message and the two stored fields stay.
TEST_F(EditingRulesTest, ANewFarmListsNoFieldsOfThePreviousOne) {
  AddFarm(QStringLiteral("Kowalski"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("2"));
  FarmScreen* farm = OpenFarms();
  ASSERT_EQ(ctx.fields.rowCount(), 2);
  Click(farm, QStringLiteral("Dodaj gosp."));
  EXPECT_EQ(ctx.fields.rowCount(), 0);
  EXPECT_TRUE(ctx.state.s_rolnik.isEmpty());
  // Adding a field to the unnamed farm is refused, the other farm's list stays whole.
  dialogs.messages.clear();
  Click(farm, QStringLiteral("Dodaj pole"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Brak nazwy Rolnika/gospodarstwa")});
  EXPECT_EQ(RowCount(QStringLiteral("vesk_plan_nawoz_azot")), 2);
}

// After a save whose plan completes, a FieldDataScreen created only then shows the session's last
// plan: its allowed dose label and both save buttons enabled.
TEST_F(EditingRulesTest, FieldDataOpenedAfterASaveShowsTheLastPlan) {
  AddFarm(QStringLiteral("Kowalski"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  // Fills the nawoz_nat1 columns, a dose of 20 included, before the screen loads the field, so the
  // save below has them to compute with.
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_nat1_system='Obornik z głębokiej ściółki', "
                      "nawoz_nat1_zwierze='Mieszane', nawoz_nat1_termin='wiosna', nawoz_nat1_dawka=20"));
  FarmScreen* farm = OpenFarms();
  Click(farm, QStringLiteral("Popraw pole"));
  Click(farm, QStringLiteral("Zapisz pole"));
  // ASSERT stops here on an incomplete plan and prints its messages joined by '|', rather than
  // failing later on the label.
  ASSERT_TRUE(ctx.session.lastPlan().completed()) << ctx.session.lastPlan().messages.join(QLatin1Char('|')).toStdString();

  FieldDataScreen* data = ctx.showScreen<FieldDataScreen>();
  EXPECT_EQ(data->allowedDoseLabel()->text(), ctx.session.lastPlan().allowedDoseText());
  // Rules out the label and the plan text both being the "-" placeholder.
  EXPECT_NE(data->allowedDoseLabel()->text(), QStringLiteral("-"));
  EXPECT_TRUE(data->button(QStringLiteral("Zapis składu"))->isEnabled());
  EXPECT_TRUE(data->button(QStringLiteral("Zapis składu2"))->isEnabled());
}

// Each case enters edit mode, types into the entry with that caption on its screen, saves, and
// checks the dataset text and the refusal message, which quotes the typed text in „…” with the
// caption.
TEST_F(EditingRulesTest, NumbersAFieldCannotHoldAreRefusedByTheirCaption) {
  AddFarm(QStringLiteral("Kowalski"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  FarmScreen* farm = OpenFarms();
  FieldDataScreen* data = ctx.showScreen<FieldDataScreen>();
  struct Case {
    QWidget* screen;
    const char* caption;
    const char* column;
    const char* typed;
    const char* stored;  // nullptr: refused, the row keeps its value
  };
  // Traced: "-2" is negative and refused; "4,5" is kept; "3.25" with a dot is stored and shown as
  // "3,25"; "1e400" is beyond double range and refused; "-50" and "abc" are refused on the data
  // screen; "25" is kept.
  const Case cases[] = {
      {farm, "Powierzchnia", "powierz_uprawy", "-2", nullptr},
      {farm, "Powierzchnia", "powierz_uprawy", "4,5", "4,5"},
      {farm, "Powierzchnia", "powierz_uprawy", "3.25", "3,25"},
      {farm, "Prognozowany plon", "prog_plon", "1e400", nullptr},
      {data, "Dawka nawozu I", "nawoz_nat1_dawka", "-50", nullptr},
      {data, "Dawka nawozu I", "nawoz_nat1_dawka", "abc", nullptr},
      {data, "Dawka nawozu I", "nawoz_nat1_dawka", "25", "25"},
  };
  // Saving ends edit mode, so each case enters it again; `before` is read afterwards, so a refused
  // value is compared with whatever the previous cases left.
  for (const Case& c : cases) {
    Click(farm, QStringLiteral("Popraw pole"));
    const QString before = ctx.fields.text(QLatin1String(c.column));
    dialogs.messages.clear();
    Type(Entry(c.screen, QString::fromUtf8(c.caption)), QString::fromUtf8(c.typed));
    Click(farm, QStringLiteral("Zapisz pole"));
    const QString stored = Scalar(QStringLiteral("select %1 from vesk_plan_nawoz_azot").arg(QLatin1String(c.column))).toString();
    // An accepted value must produce no refusal naming it, though other messages may appear.
    if (c.stored) {
      EXPECT_EQ(ctx.fields.text(QLatin1String(c.column)), QString::fromUtf8(c.stored)) << c.typed;
      EXPECT_FALSE(dialogs.messages.contains(QStringLiteral("\u201E%1\u201D nie jest poprawną wartością (pole %2).")
                                                 .arg(QString::fromUtf8(c.typed), QString::fromUtf8(c.caption))));
    } else {
      EXPECT_EQ(ctx.fields.text(QLatin1String(c.column)), before) << c.typed;
      ASSERT_FALSE(dialogs.messages.isEmpty()) << c.typed;
      EXPECT_EQ(dialogs.messages.first(), QStringLiteral("\u201E%1\u201D nie jest poprawną wartością (pole %2).")
                                              .arg(QString::fromUtf8(c.typed), QString::fromUtf8(c.caption)));
    }
  }
}

// The livestock entry captioned "z urodzenia" refuses "1,5" and "-3" as soon as they are typed,
// before any save, then takes 4, which reaches the urodzenia column.
TEST_F(EditingRulesTest, HeadCountsAreWholeNumbers) {
  AddFarm(QStringLiteral("Kowalski"));
  // One livestock row for Kowalski in 2025 gives the screen a row to edit.
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                      "okres_przebywania) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', 'Głęboka ściółka', 10, 12)"));
  OpenFarms();
  // Set directly so the livestock screen reads Kowalski's rows.
  ctx.state.s_rolnik = QStringLiteral("Kowalski");
  LivestockScreen* livestock = ctx.showScreen<LivestockScreen>();
  Click(livestock, QStringLiteral("Popraw"));
  for (const char* typed : {"1,5", "-3"}) {
    dialogs.messages.clear();
    Type(Entry(livestock, QStringLiteral("z urodzenia")), QString::fromUtf8(typed));
    ASSERT_FALSE(dialogs.messages.isEmpty()) << typed;
    EXPECT_EQ(dialogs.messages.first(),
              QStringLiteral("\u201E%1\u201D nie jest poprawną wartością (pole z urodzenia).").arg(QString::fromUtf8(typed)));
  }
  Type(Entry(livestock, QStringLiteral("z urodzenia")), QStringLiteral("4"));
  Click(livestock, QStringLiteral("Zapisz"));
  EXPECT_EQ(Scalar(QStringLiteral("select urodzenia from vesk_prod_zwierzeca")).toInt(), 4);
}

}  // namespace

namespace {

// A purchase count of '2,5' written straight into the table is reported when the livestock screen
// reads its list: opening the screen alone must produce a message naming the zakup column.
TEST_F(EditingRulesTest, AHandEditedHeadCountIsNamedWhenTheListIsRead) {
  AddFarm(QStringLiteral("Kowalski"));
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                      "okres_przebywania, zakup) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', "
                      "'Głęboka ściółka', 10, 12, '2,5')"));
  OpenFarms();
  ctx.state.s_rolnik = QStringLiteral("Kowalski");
  ctx.showScreen<LivestockScreen>();
  ASSERT_FALSE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("nie została przeliczona")));
  EXPECT_TRUE(dialogs.messages.first().contains(QStringLiteral("zakup")));
}

}  // namespace
