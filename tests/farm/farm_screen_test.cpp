/*
 * Drives a FarmScreen against a temporary database. Each test seeds farm and field rows with SQL,
 * lists them or clicks buttons by caption, and answers questions in advance through
 * ScriptedDialogService. It then checks the stored rows, the ctx datasets and the recorded
 * messages and inputs. The fixture loads the pick lists and sets year 2025 before building the
 * screen from the context's kit, session, herd and plan report.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/app_context.h"
#include "store/pick_lists.h"
#include "common/test_db.h"
#include "farm/farm_screen.h"
#include "reports/report.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

class FarmScreenTest : public ::testing::Test {
 protected:
  // The year goes into the state and the pick lists are installed before the screen is built; the
  // screen's own year list is then set to the same year the helpers use by default.
  void SetUp() override {
    ctx.state.s_rok = QStringLiteral("2025");
    ctx.setPickLists(std::make_shared<PickLists>(RefreshPickLists()));
    screen = std::make_unique<FarmScreen>(ctx.kit(), ctx.session, ctx.herd, ctx.planReport);
    screen->yearList()->setCurrentText(QStringLiteral("2025"));
  }
  // Every farm gets nr_armir '123'; the copied field, the delete question and the printout are
  // checked for it later.
  void AddFarm(const QString& name, int year = 2025) {
    Exec(QStringLiteral("insert into vesk_gospodarstwa (rok, rolnik, nr_armir) values (?, ?, '123')"), {year, name});
  }
  // Each field gets nr_dzialki "dz-" plus its number, 2.5 ha, odczyn 6.1, prog_plon 7 and dose
  // 120. The tests expect 2.5 shown as "2,5", and two fields to sum to 5.0.
  void AddField(const QString& farm, int year, const QString& nrPola, const QString& crop) {
    Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, prog_plon, "
                        "powierz_uprawy, odczyn, egner, nawoz_oblicz_dawka) values (?, ?, ?, ?, ?, 7, 2.5, 6.1, 'True', 120)"),
         {year, farm, QStringLiteral("dz-") + nrPola, nrPola, crop});
  }
  // A failed ASSERT in a void helper returns only from Click, so a missing button is reported
  // while the test itself carries on.
  void Click(const QString& name) {
    QPushButton* b = screen->button(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // Declared first, so the temporary database exists before the context and the screen use it, and
  // it is destroyed after them.
  TempDatabase db;
  ScriptedDialogService dialogs;
  // Takes the address of dialogs, which is declared above and so constructed first; the scripted
  // answers and recorded messages are shared through it.
  AppContext ctx{&dialogs};
  std::unique_ptr<FarmScreen> screen;
};

}  // namespace

// 120 ha is at least 100 and 70 DJP at least 60, so both messages appear in that order, and saving
// stores plan_azot True and plan_azot_maks False and ends farm edit mode.
TEST_F(FarmScreenTest, SavingAFarmDecidesItsObligations) {
  AddFarm(QStringLiteral("Kowalski"));
  screen->listFarms();
  Click(QStringLiteral("Popraw gospodarstwo"));
  ctx.farms.setText(QStringLiteral("powierz_gosp"), QStringLiteral("120"));
  ctx.farms.setText(QStringLiteral("djp"), QStringLiteral("70"));
  Click(QStringLiteral("Zapisz gospodarstwo"));
  EXPECT_EQ(dialogs.messages, (QStringList{QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=100 ha"),
                                           QStringLiteral("Obowiązkowy plan nawożenia azotem. Obsada zwierząt >=60")}));
  // The flags are stored as the texts 'True' and 'False', so one concatenation checks both
  // columns.
  EXPECT_EQ(Scalar(QStringLiteral("select plan_azot || plan_azot_maks from vesk_gospodarstwa")).toString(), QStringLiteral("TrueFalse"));
  EXPECT_FALSE(screen->farmEditing());
}

// A name with double quotes, an apostrophe and a caret is saved and carried unchanged into a new
// field's rolnik and the heading. Clicking "Dodaj gosp." first asks for a correct name.
TEST_F(FarmScreenTest, AddingAFarmAndAFieldWithAnApostropheInTheName) {
  screen->listFarms();
  Click(QStringLiteral("Dodaj gosp."));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Wpisz poprawnie nazwę gospodarstwa."));
  ctx.farms.setText(QStringLiteral("rolnik"), QStringLiteral("Gospodarstwo \"Pod Lipą\" O'Neill ^"));
  Click(QStringLiteral("Zapisz gospodarstwo"));
  Click(QStringLiteral("Dodaj pole"));
  ASSERT_TRUE(screen->fieldEditing());
  ctx.fields.setText(QStringLiteral("nr_dzialki"), QStringLiteral("12/3"));
  // post() writes the new field row from the dataset without the save button.
  ctx.fields.post();
  EXPECT_EQ(Scalar(QStringLiteral("select rolnik from vesk_plan_nawoz_azot")).toString(),
            QStringLiteral("Gospodarstwo \"Pod Lipą\" O'Neill ^"));
  // A new field starts with egner True, mehlich False, procent True and przyoranie False.
  EXPECT_EQ(Scalar(QStringLiteral("select egner || mehlich || procent || przyoranie from vesk_plan_nawoz_azot")).toString(),
            QStringLiteral("TrueFalseTrueFalse"));
  EXPECT_EQ(ctx.state.heading(), QStringLiteral("Rok zbioru: 2025 / Gospodarstwo \"Pod Lipą\" O'Neill ^"));
}

// With the field filter narrowing 2025 to field "2", "Nowy rok" copies only that field to 2026.
// Because 2026 already holds field 9, a notice comes first.
TEST_F(FarmScreenTest, NewYearCopiesOnlyTheListedFields) {
  AddFarm(QStringLiteral("Nowak"));
  AddField(QStringLiteral("Nowak"), 2025, QStringLiteral("1"), QStringLiteral("Pszenica ozima"));
  AddField(QStringLiteral("Nowak"), 2025, QStringLiteral("2"), QStringLiteral("Rzepak ozimy"));
  AddField(QStringLiteral("Nowak"), 2026, QStringLiteral("9"), QStringLiteral("Owies"));
  screen->listFarms();
  screen->fieldFilter()->setText(QStringLiteral("2"));
  screen->listFields();
  ASSERT_EQ(ctx.fields.rowCount(), 1);
  // Answers are taken in order: true confirms the copy, and false answers the following stock
  // question, which is asked either way.
  dialogs.answers = {{true, QString()}, {false, QString()}};
  Click(QStringLiteral("Nowy rok"));
  EXPECT_EQ(dialogs.messages, (QStringList{QStringLiteral("Działki w roku 2026 są już zarejestrowane."),
                                           QStringLiteral("Działki skopiowano do roku: 2026")}));
  // An input is recorded as question, caption and default joined by " | "; "ilość=1" counts the
  // filtered list, not the farm's two 2025 fields.
  EXPECT_EQ(dialogs.inputs[0], QStringLiteral("Czy skopiować działki, ilość=1 ? | Kopiowanie działek do roku:  | 2026"));
  EXPECT_EQ(dialogs.inputs.size(), 2);  // the stock question follows whatever the answer
  // Three seeded fields plus one copy gives 4.
  EXPECT_EQ(RowCount(QStringLiteral("vesk_plan_nawoz_azot")), 4);
  Dataset copied;
  copied.setSql(QStringLiteral("select * from vesk_plan_nawoz_azot where rok=2026 and nr_pola='2'"));
  copied.open();
  ASSERT_EQ(copied.rowCount(), 1);
  // The copy moves the 2025 crop into gatunek_przedplon and clears the crop, yield and dose. It is
  // dated 2026-01-01 and keeps area and odczyn; nr_armir '123' comes from the farm row, since
  // AddField sets none.
  EXPECT_EQ(copied.text(QStringLiteral("gatunek_przedplon")), QStringLiteral("Rzepak ozimy"));
  EXPECT_EQ(copied.text(QStringLiteral("gatunek_rosliny")), QString());
  EXPECT_EQ(copied.text(QStringLiteral("prog_plon")), QString());
  EXPECT_EQ(copied.text(QStringLiteral("nawoz_oblicz_dawka")), QString());
  EXPECT_EQ(copied.text(QStringLiteral("data")), QStringLiteral("2026-01-01"));
  EXPECT_EQ(copied.text(QStringLiteral("powierz_uprawy")), QStringLiteral("2,5"));
  EXPECT_EQ(copied.text(QStringLiteral("odczyn")), QStringLiteral("6,1"));
  EXPECT_EQ(copied.text(QStringLiteral("nr_armir")), QStringLiteral("123"));
}

// A rename with an apostrophe changes one row in each of six tables; afterwards the farm list
// holds only the renamed farm, s_rolnik follows it and its field is still listed.
TEST_F(FarmScreenTest, RenameReachesAllSixTablesAndTheGridShowsOnlyThatFarm) {
  AddFarm(QStringLiteral("Stary"));
  AddFarm(QStringLiteral("Inny"));
  AddField(QStringLiteral("Stary"), 2025, QStringLiteral("1"), QStringLiteral("Owies"));
  const char* tables[] = {"vesk_ewidencja", "vesk_nawozy_obrot", "vesk_prod_zwierzeca", "vesk_prod_zwierzeca_irz"};
  for (const char* t : tables) Exec(QStringLiteral("insert into %1 (rolnik) values ('Stary')").arg(QLatin1String(t)));
  screen->listFarms();
  ASSERT_TRUE(ctx.farms.locate(QStringLiteral("rolnik"), QStringLiteral("Stary")));
  // The first answer confirms the rename and the second supplies the new name as input text.
  dialogs.answers = {{true, QString()}, {true, QStringLiteral("Nowy O'Brien")}};
  Click(QStringLiteral("Zmiana nazwy Gospodarstwa"));
  for (const char* t : {"vesk_gospodarstwa", "vesk_plan_nawoz_azot", "vesk_ewidencja", "vesk_nawozy_obrot",
                        "vesk_prod_zwierzeca", "vesk_prod_zwierzeca_irz"}) {
    // The doubled quote is SQL escaping for the apostrophe in the new name.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from %1 where rolnik='Nowy O''Brien'").arg(QLatin1String(t))).toInt(), 1) << t;
  }
  EXPECT_EQ(ctx.farms.rowCount(), 1);
  EXPECT_EQ(ctx.state.s_rolnik, QStringLiteral("Nowy O'Brien"));
  EXPECT_EQ(ctx.fields.rowCount(), 1);
}

// The farm's name is its key in every table: deleting its last row takes all its data (a new
// farm of the name would otherwise inherit them); while another row of the name is left, only
// the row goes. The warning says which.
TEST_F(FarmScreenTest, DeletingAFarmSaysWhatGoesAndTakesItsDataWithTheLastRow) {
  AddFarm(QStringLiteral("Kasowany"));
  AddFarm(QStringLiteral("Kasowany"), 2024);
  AddFarm(QStringLiteral("Inny"));
  AddField(QStringLiteral("Kasowany"), 2025, QStringLiteral("1"), QStringLiteral("Owies"));
  AddField(QStringLiteral("Kasowany"), 2024, QStringLiteral("1"), QStringLiteral("Owies"));
  AddField(QStringLiteral("Inny"), 2025, QStringLiteral("1"), QStringLiteral("Owies"));
  for (const char* t : {"vesk_ewidencja", "vesk_prod_zwierzeca", "vesk_nawozy_dobor"}) {
    Exec(QStringLiteral("insert into %1 (rolnik) values ('Kasowany')").arg(QLatin1String(t)));
    Exec(QStringLiteral("insert into %1 (rolnik) values ('Inny')").arg(QLatin1String(t)));
  }
  screen->listFarms();
  // Locates the farm row by Id, answers the first question yes and the second as given, then
  // clicks delete.
  auto remove = [&](const QVariant& id, bool confirmed) {
    ASSERT_TRUE(ctx.farms.locate(QStringLiteral("Id"), id));
    dialogs.answers = {{true, QString()}, {confirmed, QString()}};
    Click(QStringLiteral("Kasowanie gospodarstwa"));
  };
  const QVariant row2025 = Scalar(QStringLiteral("select Id from vesk_gospodarstwa where rolnik='Kasowany' and rok=2025"));
  // Cancelling the second question leaves all three farm rows.
  remove(row2025, false);  // the second question cancelled
  EXPECT_EQ(RowCount(QStringLiteral("vesk_gospodarstwa")), 3);

  // The 2024 row of the name remains, so only the 2025 row goes and both of the name's fields
  // stay.
  remove(row2025, true);
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Skasowano wiersz gospodarstwa."));
  EXPECT_TRUE(dialogs.messages.contains(QStringLiteral("Uwaga! Kasowanie wiersza gospodarstwa z roku 2025. Działki i pozostałe "
                                                       "dane gospodarstwa zostają przy innym jego wierszu.")));
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from vesk_plan_nawoz_azot where rolnik='Kasowany'")).toInt(), 2);

  // Only the 2024 row is left, so this delete takes the name's data everywhere; the question ends
  // with name, nr_armir and year.
  remove(Scalar(QStringLiteral("select Id from vesk_gospodarstwa where rolnik='Kasowany'")), true);
  EXPECT_EQ(dialogs.inputs.last(), QStringLiteral("Czy jesteś pewien utraty danych? | Kasowanie gospodarstwa. | Kasowany 123 2024"));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Skasowano dane Gospodarstwa wraz z działkami."));
  EXPECT_TRUE(dialogs.messages.contains(
      QStringLiteral("Uwaga! Kasowanie gospodarstwa i wszystkich jego danych: działek ze wszystkich lat, ewidencji nawożenia, "
                     "produkcji zwierzęcej, obrotu nawozami naturalnymi i doboru nawozów.")));
  // Each table keeps no row of the deleted name and exactly one of the other farm.
  for (const char* t : {"vesk_gospodarstwa", "vesk_plan_nawoz_azot", "vesk_ewidencja", "vesk_prod_zwierzeca", "vesk_nawozy_dobor"}) {
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from %1 where rolnik='Kasowany'").arg(QLatin1String(t))).toInt(), 0) << t;
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from %1 where rolnik='Inny'").arg(QLatin1String(t))).toInt(), 1) << t;
  }
}

// Fields inserted as 3, 1, 2 are listed in that order when sorted by Id; the crop filter "Owies"
// leaves two rows in both the dataset and the grid model.
TEST_F(FarmScreenTest, SortByIdListsInInsertionOrderAndCropFilterNarrows) {
  AddFarm(QStringLiteral("A"));
  AddField(QStringLiteral("A"), 2025, QStringLiteral("3"), QStringLiteral("Owies"));
  AddField(QStringLiteral("A"), 2025, QStringLiteral("1"), QStringLiteral("Żyto ozime"));
  AddField(QStringLiteral("A"), 2025, QStringLiteral("2"), QStringLiteral("Owies"));
  screen->listFarms();
  // No listFields call follows, so the checks rely on the combo change itself to refresh
  // ctx.fields.
  screen->sortList()->setCurrentText(QStringLiteral("Id"));
  QStringList order;
  for (int r = 0; r < ctx.fields.rowCount(); ++r) order << ctx.fields.textAt(r, ctx.fields.columnIndex(QStringLiteral("nr_pola")));
  EXPECT_EQ(order, (QStringList{"3", "1", "2"}));
  screen->cropFilter()->setCurrentText(QStringLiteral("Owies"));
  EXPECT_EQ(ctx.fields.rowCount(), 2);
  EXPECT_EQ(screen->fieldGrid()->model()->rowCount(), 2);
}

// One confirmation sums the two 2.5 ha fields into powierz_gosp as 5.0. With the whole-list box
// checked, deleting removes every listed field, and the box is cleared afterwards.
TEST_F(FarmScreenTest, SumAndDeleteTheWholeList) {
  AddFarm(QStringLiteral("A"));
  AddField(QStringLiteral("A"), 2025, QStringLiteral("1"), QStringLiteral("Owies"));
  AddField(QStringLiteral("A"), 2025, QStringLiteral("2"), QStringLiteral("Owies"));
  screen->listFarms();
  dialogs.answers = {{true, QString()}};
  Click(QStringLiteral("Wylicz powierzchnię gospodarstwa na podstawie działek"));
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("select powierz_gosp from vesk_gospodarstwa")).toDouble(), 5.0);
  screen->wholeListCheck()->setChecked(true);
  dialogs.answers = {{true, QString()}};
  Click(QStringLiteral("Kasowanie działki"));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_plan_nawoz_azot")), 0);
  EXPECT_FALSE(screen->wholeListCheck()->isChecked());
}

TEST_F(FarmScreenTest, ThePrintoutShowsTheFarmAndItsListedFields) {
  AddFarm(QStringLiteral("Jan Kowalski"));
  AddField(QStringLiteral("Jan Kowalski"), 2025, QStringLiteral("7"), QStringLiteral("Owies"));
  screen->listFarms();
  Report& report = ctx.planReport;
  // The report is loaded from its file and prepared against the listed farm; problems are printed
  // one per line on failure.
  ASSERT_TRUE(report.load(QStringLiteral("Dane_wejsciowe.fr3")));
  report.prepare();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report.pageCount(), 1);
  const QStringList texts = report.pages()[0].texts();
  // Expected texts: farm name, nr_armir, nr_dzialki, crop, area and odczyn with decimal commas,
  // the year heading and page numbering.
  for (const char* expected : {"Jan Kowalski", "123", "dz-7", "Owies", "2,5", "6,1", "Rok zbioru: 2025", "Strona: 1 / 1"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(FarmScreenTest, TypedLettersChooseACropAndOtherListsIgnoreThem) {
  AddFarm(QStringLiteral("A"));
  AddField(QStringLiteral("A"), 2025, QStringLiteral("1"), QStringLiteral("Owies"));
  screen->listFarms();
  screen->show();
  QComboBox* cropList = nullptr;
  QComboBox* catchCrop = nullptr;
  // Combos are found by accessible name, since this fixture has no lookup helper for them.
  for (QComboBox* c : screen->findChildren<QComboBox*>()) {
    if (c->accessibleName() == QStringLiteral("Gatunek rośliny")) cropList = c;
    if (c->accessibleName() == QStringLiteral("Gutunek międzyplonu")) catchCrop = c;
  }
  ASSERT_TRUE(cropList && catchCrop);
  // Outside edit mode a typed letter leaves the field's crop as "Owies".
  QTest::keyClick(cropList, Qt::Key_P, Qt::NoModifier);  // not editing: nothing happens
  EXPECT_EQ(ctx.fields.text(QStringLiteral("gatunek_rosliny")), QStringLiteral("Owies"));
  Click(QStringLiteral("Popraw pole"));
  QTest::keyClick(cropList, 'p');
  cropList->hidePopup();
  EXPECT_TRUE(cropList->currentText().startsWith(QLatin1Char('P'))) << cropList->currentText().toStdString();
  // The chosen crop is already in the database without a save click.
  EXPECT_EQ(Scalar(QStringLiteral("select gatunek_rosliny from vesk_plan_nawoz_azot")).toString(), cropList->currentText());
  const QString before = catchCrop->currentText();
  // Even in edit mode, 'g' leaves the catch-crop selection as it was.
  QTest::keyClick(catchCrop, 'g');
  EXPECT_EQ(catchCrop->currentText(), before);
}
