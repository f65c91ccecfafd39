// The records screen as the farmer uses it: adding plots and treatments, "Zapisz" computing
// the doses and the plot sums, the copy buttons and their messages, the list filters.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/screen_test.h"
#include "plan/records_screen.h"
#include "store/database.h"
#include "ui/bindings.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

// Fixture for every test below: farm Kowalski with two fields (field 2 growing Rzepak ozimy), the
// current farm name set and the farm list opened in Id order, all before the records screen is
// built on the shared records dataset and session and shown.
class RecordsScreenTest : public ScreenTest {
 protected:
  RecordsScreenTest() {
    AddFarm("Kowalski");
    AddField("Kowalski", "1");
    AddField("Kowalski", "2", "Rzepak ozimy");
    ctx.state.s_rolnik = "Kowalski";
    ctx.farms.setSql("SELECT * FROM vesk_gospodarstwa ORDER BY Id");
    ctx.farms.open();
    screen = std::make_unique<RecordsScreen>(ctx.kit(), ctx.records, ctx.session);
    screen->show();
  }
  // The enabled check comes first because a click on a disabled button is silently dropped. A
  // failed ASSERT here returns only from this helper, so the calling test goes on after it.
  void ClickEnabled(const QString& name) {
    QPushButton* b = screen->button(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    ASSERT_TRUE(b->isEnabled()) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Takes the fertiliser from the list and types its dose per hectare into "Dawka nawozu". The
  // screen works out the N dose from these two.
  void Fertilise(const QString& fertiliser, const QString& amount) {
    Choose(screen->fertiliserList(), fertiliser);
    Type(screen->field("Dawka nawozu"), amount);
  }
  // "Dodaj działkę", then the plot from the picker.
  void AddPlot(int pickerRow) {
    // Opens a new record, opens the plot picker, moves to the given picker row and takes that plot
    // into the record.
    ClickEnabled("Dodaj działkę");
    ClickEnabled("Lista działek");
    screen->picker().setCurrentRow(pickerRow);
    ClickEnabled("Wybierz działkę");
  }
  // Returns the text as the screen shows it, so numbers come in its format, with a decimal comma
  // as in "2,5".
  QString Shown(const QString& field) const { return screen->field(field)->text(); }
  // Reads the screen's own dataset in its current row order, so the result follows whatever sort
  // and filters the screen has applied.
  QStringList Column(const QString& column) const {
    QStringList values;
    const Dataset& ds = screen->records();
    for (int r = 0; r < ds.rowCount(); ++r) values << ds.textAt(r, ds.columnIndex(column));
    return values;
  }

  // Owned by the fixture; a test may reset it so that only a screen opened through the context is
  // left.
  std::unique_ptr<RecordsScreen> screen;
};

TEST_F(RecordsScreenTest, APlotFromThePickerFertilisedAndSavedShowsItsDosesAndSums) {
  // Picker row 0 is plot dz-1 of field 1, with 2,5 ha to fertilise.
  AddPlot(0);
  EXPECT_TRUE(screen->editing());
  EXPECT_EQ(Shown("Nr działki"), "dz-1");
  EXPECT_EQ(Shown("Powierzchnia nawożona"), "2,5");
  EXPECT_EQ(screen->cropList()->currentText(), "Pszenica ozima");
  Fertilise("Saletra amonowa 34", "150");
  ClickEnabled("Zapisz");
  EXPECT_FALSE(screen->editing());
  // 150 kg/ha of Saletra amonowa 34 at 34 % N: 150 × 0,34 = 51 kg N/ha.
  EXPECT_EQ(Shown("Dawka N"), "51");
  // The per-hectare dose times the area: 51 × 2,5 ha = 127,5.
  EXPECT_EQ(Shown("Dawka N na pole"), "127,5");
  EXPECT_EQ(Shown("Suma N"), "51");
  EXPECT_EQ(Shown("N zastosowany"), "51");
  EXPECT_FALSE(screen->button("Zapisz")->isEnabled());
  EXPECT_TRUE(screen->button("Popraw")->isEnabled());
  // The copy-to-field button only works while a record is being edited.
  EXPECT_FALSE(screen->button("na pole")->isEnabled());

  // A second application on the same plot stays in the year's list and adds to its sum.
  ClickEnabled("Dodaj zabieg");
  Fertilise("Saletra amonowa 34", "100");
  ClickEnabled("Zapisz");
  ClickEnabled("Lista pól");
  EXPECT_EQ(Column("nr_dzialki"), QStringList({"dz-1", "dz-1"}));
  // The plot's sum takes both applications: 51 + 100 × 0,34 = 85.
  EXPECT_EQ(Shown("Suma N"), "85");
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(" | ").toStdString();
}

TEST_F(RecordsScreenTest, ATypedFertiliserNameIsKeptWhenTheAmountIsTypedAfterIt) {
  AddPlot(0);
  // A name not in the list, typed into the combo's editor; the N dose is then typed directly
  // instead of derived.
  Type(screen->fertiliserList()->lineEdit(), "Wlasny nawoz NPK");
  Type(screen->field("Dawka N"), "40");
  ClickEnabled("Zapisz");
  EXPECT_EQ(Scalar("SELECT rodzaj_nawozu FROM vesk_ewidencja").toString(), "Wlasny nawoz NPK");
  // With a directly typed N dose: 40 kg/ha × 2,5 ha = 100.
  EXPECT_EQ(Shown("Dawka N na pole"), "100");
}

TEST_F(RecordsScreenTest, PickingAPlotNeedsAnEmptyRecord) {
  ClickEnabled("Dodaj działkę");
  ClickEnabled("Lista działek");
  // The first pick fills the new, empty record. After saving and reopening it for editing, the
  // record already holds a plot, so the second pick is refused.
  ClickEnabled("Wybierz działkę");
  ClickEnabled("Zapisz");
  ClickEnabled("Popraw");
  ClickEnabled("Lista działek");
  ClickEnabled("Wybierz działkę");
  EXPECT_EQ(dialogs.messages, QStringList{"Dodaj najpierw działkę."});
  // With no fields left, the picker reopened by the two clicks below has nothing to offer.
  Exec("DELETE FROM vesk_plan_nawoz_azot");
  ClickEnabled("Lista działek");  // closes
  ClickEnabled("Lista działek");  // opens on no fields
  ClickEnabled("Wybierz działkę");
  EXPECT_EQ(dialogs.messages.last(), "Brak działek na liście.");
}

TEST_F(RecordsScreenTest, AllPlotsAfterAConfirmationEachGetARecord) {
  // Sorting by Id keeps the records in insertion order for the comparisons.
  screen->sortList()->setCurrentText("Id");
  ClickEnabled("Dodaj działkę");
  ClickEnabled("Lista działek");
  // Accepts the confirmation dialog with empty text. The prompt is recorded as its three parts
  // joined by " | ".
  dialogs.answers << ScriptedDialogService::Answer{true, QString()};
  ClickEnabled("Wszystkie działki");
  EXPECT_EQ(dialogs.inputs, QStringList{"Czy zaimportować wszystkie działki? | Import całej listy od:  | dz-1 Pszenica ozima"});
  ClickEnabled("Lista pól");
  EXPECT_EQ(Column("nr_dzialki"), QStringList({"dz-1", "dz-2"}));
  EXPECT_EQ(Column("rodzaj_uprawy"), QStringList({"Pszenica ozima", "Rzepak ozimy"}));
  EXPECT_FALSE(screen->pickerBox()->isVisible());
}

TEST_F(RecordsScreenTest, CopyingAnApplicationToTheFieldsPlots) {
  // Ids 1 to 3 are plots of field 1 and Id 4 belongs to field 2. Id 2 is then given its own
  // fertiliser.
  for (const char* pole : {"1", "1", "1", "2"})
    Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, nr_pola, powierz_uprawy) "
         "VALUES (2025, 'Kowalski', '2025-04-01', ?, ?, 2)",
         {QStringLiteral("dz-") + pole, QString::fromLatin1(pole)});
  Exec("UPDATE vesk_ewidencja SET rodzaj_nawozu='Nawóz od sąsiada', dawka_nawozu_ha=10 WHERE Id=2");
  screen->sortList()->setCurrentText("Id");
  screen->records().setCurrentRow(0);
  ClickEnabled("Popraw");
  Fertilise("Saletra amonowa 34", "150");
  ClickEnabled("Kopiuj");
  // The field filter is still empty at this point, so there is no field to copy to.
  ClickEnabled("na pole");
  EXPECT_EQ(dialogs.messages, QStringList{"Nie wybrano pola."});
  // "Pole" fills the field filter from the current record: field 1.
  ClickEnabled("Pole");
  EXPECT_EQ(screen->fieldFilter()->text(), "1");
  ClickEnabled("Popraw");
  dialogs.replies << ScriptedDialogService::Reply::Yes;
  ClickEnabled("na pole");
  // One target only. Id 1 is the source, Id 2 already has a fertiliser and Id 4 lies on field 2,
  // which leaves Id 3.
  EXPECT_EQ(dialogs.questions, QStringList{"Skopiować do 1 zabiegu?"});
  EXPECT_EQ(dialogs.messages.last(), "Zabieg dodany na wszytskie działki danego pola");
  EXPECT_EQ(Scalar("SELECT group_concat(f, '|') FROM (SELECT ifnull(rodzaj_nawozu,'-') f FROM vesk_ewidencja ORDER BY Id)")
                .toString(),
            "Saletra amonowa 34|Nawóz od sąsiada|Saletra amonowa 34|-");
  // 150 × 0,34 = 51 kg N/ha over 2 ha gives 102.
  EXPECT_EQ(Scalar("SELECT dawka_nawozu_pow FROM vesk_ewidencja WHERE Id=3").toDouble(), 102);
  // The record that already had a fertiliser keeps its own dose.
  EXPECT_EQ(Scalar("SELECT dawka_nawozu_ha FROM vesk_ewidencja WHERE Id=2").toDouble(), 10);
  ClickEnabled("Popraw");
  ClickEnabled("na uprawę");
  EXPECT_EQ(dialogs.messages.last(), "Nie wybrano uprawy.");
}

TEST_F(RecordsScreenTest, FiltersNHistoryAndBezFiltra) {
  // Rows a and b are Kowalski's of 2025 (b has no dose), c has no year and d belongs to Nowak. The
  // default list shows only a and b.
  Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, dawka_nawozu_ha) VALUES "
       "(2025, 'Kowalski', '2025-04-01', 'a', 10), (2025, 'Kowalski', '2025-04-02', 'b', NULL), "
       "(NULL, 'Kowalski', '2019-04-02', 'c', 5), (2025, 'Nowak', '2025-04-03', 'd', 7)");
  ClickEnabled("Lista pól");
  EXPECT_EQ(Column("nr_dzialki"), QStringList({"a", "b"}));
  QTest::mouseClick(screen->onlyNOption(), Qt::LeftButton);
  // The N-only option drops b, whose dose is NULL.
  EXPECT_EQ(Column("nr_dzialki"), QStringList({"a"}));
  QTest::mouseClick(screen->fullOption(), Qt::LeftButton);
  ClickEnabled("Historia");
  // The history list adds the yearless c, and it comes first.
  EXPECT_EQ(Column("nr_dzialki"), QStringList({"c", "a", "b"}));
  screen->allFarmsCheck()->click();
  // All farms brings in Nowak's d as well.
  EXPECT_EQ(Column("nr_dzialki"), QStringList({"c", "a", "b", "d"}));
}

TEST_F(RecordsScreenTest, KasujAndXOnAnEmptyListDoNothing) {
  // Both delete controls on an empty list: no row removed and no message shown.
  ClickEnabled("kasuj");
  ClickEnabled("Kasowanie pozycji");
  EXPECT_EQ(RowCount("vesk_ewidencja"), 0);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RecordsScreenTest, ARefusedNumberIsNamedAndNothingIsComputed) {
  // A word in a numeric column. The message names the record by its position, date, plot and field
  // (empty here) and the column it could not read.
  Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, rodzaj_nawozu, nawoz_ilosc) "
       "VALUES (2025, 'Kowalski', '2025-04-01', 'a', 'Saletra amonowa 34', 'sto')");
  ClickEnabled("Lista pól");
  ClickEnabled("Oblicz");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith("Zabieg 1 (2025-04-01, działka a, pole ) nie został przeliczony: kolumna nawoz_ilosc"))
      << dialogs.messages[0].toStdString();
  EXPECT_TRUE(Scalar("SELECT dawka_nawozu_ha FROM vesk_ewidencja").isNull());
}

TEST_F(RecordsScreenTest, InEditModeEmptyFieldsFillOnAClickAndALetterChoosesTheCrop) {
  Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, powierz_uprawy, rodzaj_uprawy) "
       "VALUES (2025, 'Kowalski', '2025-04-01', 'a', 3, 'Pszenica ozima')");
  ClickEnabled("Lista pól");
  QComboBox* crop = screen->cropList();
  // Outside edit mode a letter does not move the crop list.
  QTest::keyClick(crop, Qt::Key_R);
  EXPECT_EQ(crop->currentText(), "Pszenica ozima") << "outside edit mode the list takes nothing";
  QTest::mouseClick(screen->field("Powierzchnia nawożona"), Qt::LeftButton);
  EXPECT_EQ(Shown("Powierzchnia nawożona"), "");

  ClickEnabled("Popraw");
  QTest::mouseClick(screen->field("Powierzchnia nawożona"), Qt::LeftButton);
  QTest::mouseClick(screen->field("Data przyorania"), Qt::LeftButton);
  // In edit mode a click on an empty field fills it: the treated area from the plot area (3) and
  // the ploughing date from the record's date.
  EXPECT_EQ(Shown("Powierzchnia nawożona"), "3");
  EXPECT_EQ(Shown("Data przyorania"), "2025-04-01");
  QTest::keyClick(crop, Qt::Key_R);
  EXPECT_TRUE(crop->currentText().startsWith("R")) << crop->currentText().toStdString();
  crop->hidePopup();
  ClickEnabled("Zapisz");
  EXPECT_EQ(Scalar("SELECT rodzaj_uprawy FROM vesk_ewidencja").toString(), crop->currentText());
  // The filled area reaches the database on saving.
  EXPECT_EQ(Scalar("SELECT powierz_zastos FROM vesk_ewidencja").toDouble(), 3);
}

// With "bez filtra" and "Historia" the list shows other farms and years: a copy still goes only
// to the farm's records of the working year, after a question that counts them; "Nie" writes
// nothing.
TEST_F(RecordsScreenTest, CopyingToACropAsksWithTheCountAndKeepsToTheFarmsYear) {
  AddFarm("Nowak");
  // Two Kowalski rows of 2025, one of 2024 and one Nowak row of 2025. The all-farms and history
  // switches below show all four.
  for (const auto& [rok, rolnik] : {std::pair{2025, "Kowalski"}, {2025, "Kowalski"}, {2024, "Kowalski"}, {2025, "Nowak"}})
    Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, nr_pola, rodzaj_uprawy, powierz_uprawy) "
         "VALUES (?, ?, '2025-04-01', 'dz-1', '1', 'Pszenica ozima', 2)",
         {rok, QString::fromUtf8(rolnik)});
  screen->sortList()->setCurrentText("Id");
  screen->allFarmsCheck()->click();
  ClickEnabled("Historia");
  Choose(screen->cropFilter(), "Pszenica ozima");
  ASSERT_EQ(screen->records().rowCount(), 4);
  screen->records().setCurrentRow(0);
  ClickEnabled("Popraw");
  Fertilise("Saletra amonowa 34", "100");
  ClickEnabled("Kopiuj");
  ClickEnabled("na uprawę");
  // The count leaves out the source row, the 2024 row and Nowak's row. With no reply scripted the
  // answer is "Nie".
  EXPECT_EQ(dialogs.questions, QStringList{"Skopiować do 1 zabiegu?"});
  EXPECT_EQ(Scalar("SELECT count(*) FROM vesk_ewidencja WHERE rodzaj_nawozu IS NOT NULL").toInt(), 1) << "Nie: nothing";
  ClickEnabled("Popraw");
  dialogs.replies << ScriptedDialogService::Reply::Yes;
  ClickEnabled("na uprawę");
  EXPECT_EQ(dialogs.messages.last(), "Zabieg dodany na wszystkie działki wybranej uprawy.");
  // The copy reaches only the other Kowalski 2025 row: 100 × 0,34 × 2 ha = 68.
  EXPECT_EQ(Scalar("SELECT group_concat(ifnull(rodzaj_nawozu, '-') || ':' || ifnull(dawka_nawozu_pow, '-'), '|') FROM "
                   "vesk_ewidencja").toString(),
            "Saletra amonowa 34:-|Saletra amonowa 34:68.0|-:-|-:0.0");
  // Nothing left to take it: said, not asked.
  ClickEnabled("Popraw");
  ClickEnabled("na uprawę");
  // Still two questions: with no eligible row left, the screen only shows a message and asks
  // nothing.
  EXPECT_EQ(dialogs.questions.size(), 2);
  EXPECT_EQ(dialogs.messages.last(), "Na liście nie ma zabiegu gospodarstwa z roku 2025 bez nawozu: nic nie skopiowano.");
}

// A typed organic fertiliser is no mineral N: it is shown as its own sum and turns nothing red.
TEST_F(RecordsScreenTest, ATypedFertiliserShowsAsItsOwnSumBesideTheMineralN) {
  Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, nr_pola, rodzaj_nawozu, dawka_nawozu_ha) VALUES "
       "(2025, 'Kowalski', '2025-04-01', 'dz-1', '1', 'Pomiot kurzy', 150), "
       "(2025, 'Kowalski', '2025-04-02', 'dz-1', '1', 'Saletra amonowa 34', 20)");
  ClickEnabled("Lista pól");
  ClickEnabled("Suma");
  // The total is both rows, 150 + 20. The mineral part is only the saltpetre's 20, and the typed
  // fertiliser's 150 stands apart.
  EXPECT_EQ(Shown("N zastosowany"), "170");
  EXPECT_EQ(Shown("N mineralny zastosowany"), "20");
  EXPECT_EQ(Shown("N innych nawozów"), "150");
  EXPECT_NE(screen->field("N zastosowany")->palette().color(QPalette::Text), QColor(Qt::red));
}

// "tryb edycji": the register opened from the menu ends editing its current record.
TEST_F(RecordsScreenTest, OpenedFromTheMenuInEditModeItEndsEditing) {
  Exec("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki) VALUES (2025, 'Kowalski', '2025-04-01', 'a')");
  // Edit mode is switched on before the screen is opened from the menu. The fixture's own screen
  // is destroyed first, so only the opened one exists.
  ctx.state.setEdycja(true);
  screen.reset();
  auto* opened = ctx.showScreen<RecordsScreen>();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->editing());
  EXPECT_TRUE(opened->records().isEditing());
  EXPECT_TRUE(opened->button("Zapisz")->isEnabled());
}

// Ctrl+S saves the record being edited; Enter only leaves a field with its value. Tab goes
// through what is typed, never into what is computed.
TEST_F(RecordsScreenTest, CtrlSSavesEnterKeepsEditingAndTabSkipsComputedFields) {
  screen->activateWindow();
  // Shortcuts such as Ctrl+S reach a window only while it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  AddPlot(0);
  Fertilise("Saletra amonowa 34", "150");
  EXPECT_TRUE(screen->editing()) << "Enter left the field, the record is still being edited";
  // The save shortcut is sent to the dose entry that still holds focus.
  QTest::keySequence(screen->field("Dawka nawozu"), QKeySequence::Save);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->editing(); }));  // the button's click is animated
  // The saved per-hectare N dose: 150 × 0,34 = 51.
  EXPECT_EQ(Scalar("SELECT dawka_nawozu_ha FROM vesk_ewidencja").toDouble(), 51);

  for (const char* computed : {"Dawka N na pole", "Suma N", "N zastosowany", "N innych nawozów", "Dawka N maksymalna"})
    EXPECT_EQ(screen->field(QString::fromUtf8(computed))->focusPolicy(), Qt::NoFocus) << computed;
  QStringList order;
  // Walks the focus chain from "Nr działki" and collects the first eight widgets that take Tab
  // focus. Widgets whose parent is a combo box are skipped, so each combo counts once.
  for (QWidget* w = screen->field("Nr działki"); order.size() < 8; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(w->parentWidget())) order << w->accessibleName();
  EXPECT_EQ(order, (QStringList{"Nr działki", "Nr pola", "Lista działek", "Gatunek rośliny", "Powierzchnia działki",
                                "Powierzchnia nawożona", "Rodzaj nawozu", "Dawka nawozu"}));
}

}  // namespace
