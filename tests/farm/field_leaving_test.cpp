// "Dane wejściowe" as the hub: a farm that can be corrected right after the start, a field that
// is not left with a plan older than its data, and the whole farm computed again at once.
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "common/screen_test.h"
#include "farm/farm_screen.h"
#include "plan/recalc_command.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

class FieldLeavingTest : public ScreenTest {
 protected:
  // Kowalski with fields 1 and 2, both computed, the farm screen on view.
  FarmScreen* OpenComputedFarm() {
    AddFarm(QStringLiteral("Kowalski"));
    AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
    AddField(QStringLiteral("Kowalski"), QStringLiteral("2"), QStringLiteral("Owies"));
    RecalculateFarm(QStringLiteral("Kowalski"), QStringLiteral("2025"));
    FarmScreen* farm = ctx.screen<FarmScreen>();
    farm->yearList()->setCurrentText(QStringLiteral("2025"));
    farm->listFarms();
    farm->show();
    return farm;
  }
  static void ClickRow(QTableView* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
  }
  static QStringList Outdated() { return OutdatedOrIncompleteFields(QStringLiteral("Kowalski"), QStringLiteral("2025")); }
  static double StoredYield(const QString& nrPola) {
    return Scalar(QStringLiteral("select prog_plon from vesk_plan_nawoz_azot where nr_pola=?"), {nrPola}).toDouble();
  }
};

TEST_F(FieldLeavingTest, TheFarmCanBeCorrectedRightAfterTheStart) {
  AddFarm(QStringLiteral("Kowalski"));
  ctx.session.listFarms();  // the login reads the farms before the screen is made
  FarmScreen* farm = ctx.screen<FarmScreen>();
  ASSERT_TRUE(farm->button(QStringLiteral("Popraw gospodarstwo"))->isEnabled());
  Click(farm, QStringLiteral("Popraw gospodarstwo"));
  Type(Entry(farm, QStringLiteral("Powierzchnia gospodarstwa")), QStringLiteral("60,5"));
  Click(farm, QStringLiteral("Zapisz gospodarstwo"));
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("select powierz_gosp from vesk_gospodarstwa")).toDouble(), 60.5);
  EXPECT_EQ(Entry(farm, QStringLiteral("Powierzchnia gospodarstwa"))->text(), QStringLiteral("60,5"));
  EXPECT_TRUE(farm->button(QStringLiteral("Popraw gospodarstwo"))->isEnabled());
}

// Clicking another field while the yield of field 1 is changed from 7 to 9 t/ha.
TEST_F(FieldLeavingTest, LeavingAnEditedFieldSavesAndComputesItOrAsks) {
  struct Case {
    const char* name;
    DialogService::Reply reply;
    int currentRow;  // after the click
    double storedYield;
    bool planFollows;  // no field is listed as stale
  };
  const Case cases[] = {{"Tak", DialogService::Reply::Yes, 1, 9, true},
                        {"Nie", DialogService::Reply::No, 1, 7, true},
                        {"Anuluj", DialogService::Reply::Cancel, 0, 7, true}};
  FarmScreen* farm = OpenComputedFarm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.fields.setCurrentRow(0);
    Click(farm, QStringLiteral("Popraw pole"));
    Type(Entry(farm, QStringLiteral("Prognozowany plon")), QStringLiteral("9"));
    dialogs.questions.clear();
    dialogs.replies = {c.reply};
    ClickRow(farm->fieldGrid(), 1);
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Zapisać zmiany w polu 1?")});
    EXPECT_EQ(ctx.fields.currentRow(), c.currentRow);
    EXPECT_DOUBLE_EQ(StoredYield(QStringLiteral("1")), c.storedYield);
    EXPECT_EQ(Outdated().isEmpty(), c.planFollows) << Outdated().join(QLatin1Char(',')).toStdString();
    if (c.reply == DialogService::Reply::Cancel) {
      EXPECT_TRUE(ctx.fields.isEditing());  // what was typed is still there
      EXPECT_EQ(ctx.fields.text(QStringLiteral("prog_plon")), QStringLiteral("9"));
      ctx.fields.cancel();
    }
    Exec(QStringLiteral("update vesk_plan_nawoz_azot set prog_plon=7 where nr_pola='1'"));
    RecalculateFarm(QStringLiteral("Kowalski"), QStringLiteral("2025"));
    ctx.fields.refresh();
  }
  // A field opened for editing and left unchanged is left without a question.
  ctx.fields.setCurrentRow(0);
  Click(farm, QStringLiteral("Popraw pole"));
  dialogs.questions.clear();
  ClickRow(farm->fieldGrid(), 1);
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_EQ(ctx.fields.currentRow(), 1);
}

TEST_F(FieldLeavingTest, RecalculatingTheFarmComputesEveryFieldOrNothingWhenStopped) {
  FarmScreen* farm = OpenComputedFarm();
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set prog_plon=9"));
  ASSERT_EQ(Outdated(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

  // "Przerwij" at the first field: the run is rolled back whole.
  QTimer::singleShot(0, farm, [farm] {
    if (auto* progress = farm->findChild<QProgressDialog*>()) progress->cancel();
  });
  Click(farm, QStringLiteral("Przelicz wszystkie pola"));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Przeliczanie przerwano, nic nie zapisano."));
  EXPECT_EQ(Outdated().size(), 2);

  Click(farm, QStringLiteral("Przelicz wszystkie pola"));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Przeliczono pól: 2."));
  EXPECT_TRUE(Outdated().isEmpty());

  // A field that cannot be computed is named.
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set prog_plon='abc' where nr_pola='2'"));
  Click(farm, QStringLiteral("Przelicz wszystkie pola"));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Przeliczono pól: 1. Nie przeliczono pól: 2."));
}

}  // namespace
