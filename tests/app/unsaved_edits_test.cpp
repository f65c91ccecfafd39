// Closing the program (or a screen) while a farm, field or herd row is being edited asks
// "Zapisać zmiany?": Tak stores the row, Nie drops the typing, Anuluj keeps the window open.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>

#include "app/main_screen.h"
#include "common/screen_test.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "livestock/livestock_screen.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

class UnsavedEditsTest : public ScreenTest {
 public:
  using ScreenTest::ctx;  // the rows' edits below reach the screens through it

 protected:
  void SetUp() override {
    AddFarm(QStringLiteral("Kowalski"));
    AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
    Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                        "okres_przebywania) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', 'Głęboka ściółka', 10, 12)"));
    farm = ctx.screen<FarmScreen>();
    farm->yearList()->setCurrentText(QStringLiteral("2025"));
    farm->listFarms();
    farm->show();
  }

 public:
  FarmScreen* farm = nullptr;
};

TEST_F(UnsavedEditsTest, ClosingTheProgramAsksForEveryRowBeingEdited) {
  using Reply = DialogService::Reply;
  struct Row {
    const char* name;
    std::function<void(UnsavedEditsTest&)> edit;  // starts editing and types 7 into a number
    const char* stored;                           // the column as stored, read back
    const char* question;                         // naming the row and the screen
  };
  const Row rows[] = {
      {"farm",
       [](UnsavedEditsTest& t) {
         Click(t.farm, QStringLiteral("Popraw gospodarstwo"));
         Type(Entry(t.farm, QStringLiteral("Powierzchnia gospodarstwa")), QStringLiteral("7"));
       },
       "select ifnull(powierz_gosp, '') from vesk_gospodarstwa",
       "Zapisać zmiany? Gospodarstwo Kowalski na ekranie Dane wejściowe"},
      {"field",
       [](UnsavedEditsTest& t) {
         Click(t.farm, QStringLiteral("Popraw pole"));
         Type(Entry(t.farm, QStringLiteral("Prognozowany plon")), QStringLiteral("9"));
       },
       "select prog_plon from vesk_plan_nawoz_azot",
       "Zapisać zmiany? Pole 1 (Pszenica ozima) na ekranie Dane wejściowe"},
      {"herd",
       [](UnsavedEditsTest& t) {
         t.ctx.state.s_rolnik = QStringLiteral("Kowalski");
         LivestockScreen* herd = t.ctx.showScreen<LivestockScreen>();
         Click(herd, QStringLiteral("Popraw"));
         Type(Entry(herd, QStringLiteral("z urodzenia")), QStringLiteral("3"));
       },
       "select ifnull(urodzenia, '') from vesk_prod_zwierzeca",
       "Zapisać zmiany? Pozycja 1 (Bydło / Krowy mleczne 6-8 tys. l/rok) na ekranie Produkcja zwierzęca"},
  };
  for (const Row& row : rows) {
    for (const Reply reply : {Reply::Cancel, Reply::No, Reply::Yes}) {
      MainScreen main(ctx);
      main.show();
      const QString before = Scalar(QString::fromUtf8(row.stored)).toString();
      row.edit(*this);
      dialogs.questions.clear();
      dialogs.messages.clear();
      dialogs.replies = {reply};
      const bool closed = main.close();
      EXPECT_EQ(dialogs.questions, QStringList{QString::fromUtf8(row.question)}) << row.name;
      EXPECT_EQ(closed, reply != Reply::Cancel) << row.name;
      const QString after = Scalar(QString::fromUtf8(row.stored)).toString();
      if (reply == Reply::Yes) EXPECT_NE(after, before) << row.name;
      else EXPECT_EQ(after, before) << row.name;
      // Whatever was answered, nothing is left in editing but what Anuluj kept.
      ctx.farms.cancel();
      ctx.fields.cancel();
      if (auto* herd = ctx.existingScreen<LivestockScreen>()) herd->list().cancel();
    }
  }
}

TEST_F(UnsavedEditsTest, ClosingAScreenAsksForItsOwnRows) {
  Click(farm, QStringLiteral("Popraw pole"));
  Type(Entry(farm, QStringLiteral("Prognozowany plon")), QStringLiteral("9"));
  dialogs.replies = {DialogService::Reply::Yes};
  EXPECT_TRUE(farm->close());
  EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Zapisać zmiany? Pole 1 (Pszenica ozima) na ekranie Dane wejściowe")});
  EXPECT_EQ(Scalar(QStringLiteral("select prog_plon from vesk_plan_nawoz_azot")).toDouble(), 9);
  // Nothing being edited: no question.
  farm->show();
  dialogs.questions.clear();
  EXPECT_TRUE(farm->close());
  EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(UnsavedEditsTest, AFieldTwoScreensShowIsAskedAboutOnceAndEscapeClosesAsTheArrowDoes) {
  // "tryb edycji": after a save the field is back in editing, unchanged.
  ctx.state.setEdycja(true);
  ctx.showScreen<FieldDataScreen>();
  Click(farm, QStringLiteral("Popraw pole"));
  QLineEdit* yield = Entry(farm, QStringLiteral("Prognozowany plon"));
  yield->setFocus();
  Type(yield, QStringLiteral("9"));
  MainScreen main(ctx);
  main.show();
  dialogs.replies = {DialogService::Reply::Yes};
  EXPECT_TRUE(main.close());
  EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Zapisać zmiany? Pole 1 (Pszenica ozima) na ekranie Dane wejściowe")});
  EXPECT_EQ(Scalar(QStringLiteral("select prog_plon from vesk_plan_nawoz_azot")).toDouble(), 9);
  ASSERT_TRUE(ctx.fields.isEditing());

  // Nothing changed since: Escape closes the screen without a question.
  dialogs.questions.clear();
  farm->activateWindow();
  QTest::keyClick(yield, Qt::Key_Escape);
  EXPECT_FALSE(farm->isVisible());
  EXPECT_TRUE(dialogs.questions.isEmpty());

  // Typed but not yet left: still a change. Escape asks; Anuluj keeps the screen open.
  farm->show();
  yield->setFocus();
  yield->selectAll();
  QTest::keyClicks(yield, QStringLiteral("11"));
  dialogs.replies = {DialogService::Reply::Cancel};
  QTest::keyClick(yield, Qt::Key_Escape);
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(farm->isVisible());
}

}  // namespace
