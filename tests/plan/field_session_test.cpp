// The current field is reachable by any later screen through the field session alone: a small
// view that knows nothing of the farm-and-field screen follows the current row, the edit mode
// and the last plan. No widgets here.
#include <gtest/gtest.h>

#include "common/test_db.h"
#include "farm/farms.h"
#include "plan/field_session.h"
#include "store/database.h"
#include "store/app_state.h"
#include "store/numbers.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// What a plan screen keeps of the session: the crop group and the dose it last showed.
class PlanView : public QObject {
 public:
  explicit PlanView(FieldSession& session) : session_(session) {
    connect(&session, &FieldSession::planComputed, this, [this] { show(); });
    connect(&session, &FieldSession::currentFieldChanged, this, [this] { show(); });
    connect(&session, &FieldSession::editModeChanged, this, [this](bool on) { editing = on; });
    show();
  }
  void show() {
    const FieldPlanResult& plan = session_.lastPlan();
    cropGroup = plan.completed() ? plan.cropGroup : QStringLiteral("-");
    dose = session_.fields().text(QStringLiteral("nawoz_oblicz_dawka"));
  }
  QString cropGroup, dose;
  bool editing = false;

 private:
  FieldSession& session_;
};

class FieldSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Exec(QStringLiteral("insert into vesk_gospodarstwa (rok, rolnik) values (2025, 'Kowalski')"));
    for (const char* nr : {"1", "2"})
      Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, prog_plon, "
                          "powierz_uprawy, kat_agro_gleby, odczyn, egner, mehlich, procent) values (2025, 'Kowalski', ?, ?, "
                          "'Pszenica ozima', 7, 2, '2 - lekka', 6.1, 'True', 'False', 'True')"),
           {QStringLiteral("dz-") + QLatin1String(nr), QLatin1String(nr)});
    state.s_rok = QStringLiteral("2025");
    session.listFarms();
  }
  TempDatabase db;
  AppState state;
  FieldSession session{state};
};

TEST_F(FieldSessionTest, ALaterViewFollowsTheCurrentFieldAndItsLastPlan) {
  PlanView view(session);
  EXPECT_EQ(state.s_rolnik, QStringLiteral("Kowalski"));
  ASSERT_EQ(session.fields().rowCount(), 2);
  EXPECT_EQ(view.cropGroup, QStringLiteral("-"));

  session.editField();
  EXPECT_TRUE(view.editing);
  const FieldPlanResult result = session.saveField();
  ASSERT_TRUE(result.completed()) << result.messages.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(view.editing);
  EXPECT_FALSE(view.cropGroup.isEmpty());
  EXPECT_NE(view.cropGroup, QStringLiteral("-"));
  EXPECT_FALSE(view.dose.isEmpty());

  // Another field has no plan of this session yet; reading the list again keeps the field's.
  session.fields().setCurrentRow(1);
  EXPECT_EQ(view.cropGroup, QStringLiteral("-"));
  session.fields().setCurrentRow(0);
  EXPECT_EQ(view.cropGroup, QStringLiteral("-"));
  session.saveField();
  const QString group = view.cropGroup;
  session.fields().refresh();
  EXPECT_EQ(session.lastPlan().cropGroup, group);
}

TEST_F(FieldSessionTest, EditModeOfTheSharedStateReturnsToEditingAfterASave) {
  state.s_edycja = true;
  session.editField();
  session.saveField();
  EXPECT_TRUE(session.editing());
  // An empty list has nothing to edit or save.
  Exec(QStringLiteral("delete from vesk_plan_nawoz_azot"));
  session.cancelField();
  session.listFields();
  session.editField();
  EXPECT_FALSE(session.editing());
  EXPECT_FALSE(session.saveField().ran);
}

// "Nowy rok" keeps each field's composition unit: a field in % stays in %, one in kg/t in kg/t.
TEST_F(FieldSessionTest, NewYearKeepsTheCompositionUnitOfEachField) {
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set procent='False' where nr_pola='2'"));
  session.listFields();
  ASSERT_EQ(CopyFieldsToYear(session.fields(), 2026, QStringLiteral("Kowalski"), QString()), 2);
  EXPECT_EQ(Scalar(QStringLiteral("select group_concat(nr_pola || ':' || procent, ' ') from "
                                  "(select nr_pola, procent from vesk_plan_nawoz_azot where rok=2026 order by nr_pola)")),
            QStringLiteral("1:True 2:False"));
}

// The farm total of a save is the current farm's fields of the year, whatever the list's filter.
TEST_F(FieldSessionTest, SaveGivesTheFarmTotalWhateverTheFilter) {
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nawoz_oblicz_pow) values (2025, 'Nowak', '1', 760)"));
  session.setFilter({QStringLiteral("1"), QString(), session.filter().sort});
  session.listFields();
  ASSERT_EQ(session.fields().rowCount(), 1);
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set nawoz_oblicz_pow=100 where rolnik='Kowalski' and nr_pola='2'"));
  const FieldPlanResult r = session.saveField();
  ASSERT_TRUE(r.completed());
  const double own = session.fields().number(QStringLiteral("nawoz_oblicz_pow"));
  EXPECT_EQ(r.farmTotal, RealToText(own + 100));
}

TEST_F(FieldSessionTest, FarmProblemsAreNamed) {
  EXPECT_TRUE(session.farmProblem().isEmpty());
  Exec(QStringLiteral("update vesk_gospodarstwa set rolnik=''"));
  session.listFarms();
  EXPECT_EQ(session.farmProblem(), QStringLiteral("Brak nazwy Rolnika/gospodarstwa"));
  Exec(QStringLiteral("delete from vesk_gospodarstwa"));
  session.listFarms();
  EXPECT_EQ(session.farmProblem(), QStringLiteral("Zarejestruj gospodarstwo."));
}

}  // namespace
