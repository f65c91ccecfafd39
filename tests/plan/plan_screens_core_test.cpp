#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "common/test_db.h"
#include "plan/balance_correction.h"
#include "plan/field_plan.h"
#include "plan/plan_indicators.h"
#include "store/app_state.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

class PlanScreensCoreTest : public ::testing::Test {
 protected:
  // Fields of one farm and year; `natural` is each one's stored `pobr_natb_n` (nullptr: none).
  void List(std::initializer_list<const char*> natural) {
    for (const char* n : natural)
      Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (rok, rolnik, nr_pola, gatunek_rosliny, prog_plon, powierz_uprawy, "
                          "kat_agro_gleby, fosfor_zasob, potas_zasob, magnez_zasob, przyoranie, procent, pobr_natb_n) "
                          "values (2025, 'Kowalski', '1', 'Pszenica ozima', 6, 10, '3 - średnia', 'średnia', 'średnia', "
                          "'średnia', 'False', 'True', ?)"),
           {n ? QVariant(QString::fromUtf8(n)) : QVariant()});
    fields.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot ORDER BY Id"));
    fields.setAutoEdit(false);
    fields.open();
  }
  QVariant Stored(const char* column) const {
    return Scalar(QStringLiteral("select %1 from vesk_plan_nawoz_azot where Id=?").arg(QLatin1String(column)),
                  {fields.value(QStringLiteral("Id"))});
  }

  test::TempDatabase db;
  Dataset fields;
};

TEST(MineralDoseWarningTest, ShownBelowZeroOnly) {
  EXPECT_EQ(MineralDoseWarning(QStringLiteral("-0,5")), true);
  EXPECT_EQ(MineralDoseWarning(QStringLiteral("0")), false);
  EXPECT_EQ(MineralDoseWarning(QStringLiteral("152")), false);
  EXPECT_EQ(MineralDoseWarning(QString()), std::nullopt);
  EXPECT_EQ(MineralDoseWarning(QStringLiteral("abc")), std::nullopt);
}

// The indicator reads the shown text of the current row: 170 is black, above it red, and a
// text that is not a number leaves it as it was; each change is told once.
TEST_F(PlanScreensCoreTest, NaturalNitrogenIndicatorFollowsTheCurrentRow) {
  List({"170", "171", nullptr, "100"});
  AppState state;
  PlanIndicators indicators(fields, state);
  QSignalSpy spy(&indicators, &PlanIndicators::naturalNChanged);
  EXPECT_FALSE(indicators.naturalNExceeded());
  fields.setCurrentRow(1);
  EXPECT_TRUE(indicators.naturalNExceeded());
  fields.setCurrentRow(2);
  EXPECT_TRUE(indicators.naturalNExceeded());
  fields.setCurrentRow(3);
  EXPECT_FALSE(indicators.naturalNExceeded());
  // A value saved into the shown row counts as much as another row.
  fields.edit();
  fields.setText(QStringLiteral("pobr_natb_n"), QStringLiteral("170,5"));
  fields.post();
  EXPECT_TRUE(indicators.naturalNExceeded());
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(0).at(0).toBool(), true);
  EXPECT_EQ(spy.at(1).at(0).toBool(), false);
  EXPECT_EQ(spy.at(2).at(0).toBool(), true);
}

// The farmer's P2O5 dose stays through the computation and the balance follows it; dropping
// the correction brings the computed dose back.
TEST_F(PlanScreensCoreTest, CorrectedDoseSurvivesTheComputationUntilDropped) {
  List({nullptr});
  ASSERT_TRUE(CalculateFieldPlan(fields).completed());
  const double computed = Stored("oblicz_dawka_p2o5").toDouble();
  const double balance = Stored("bilans_fosfor").toDouble();
  EXPECT_EQ(computed, 60);  // 6 t × 10, class "średnia"

  ASSERT_TRUE(StartFarmerCorrection(fields));
  EXPECT_NE(Stored("dane_wprow").toString(), QStringLiteral("True"));  // shown, not stored yet
  EXPECT_TRUE(fields.flag(QStringLiteral("dane_wprow")));
  ASSERT_TRUE(fields.isEditing());
  fields.setText(QStringLiteral("oblicz_dawka_p2o5"), QStringLiteral("100"));
  fields.setText(QStringLiteral("oblicz_dawka_k20"), QStringLiteral("260"));
  StoreFarmerCorrection(fields);
  ASSERT_TRUE(CalculateFieldPlan(fields).completed());
  EXPECT_EQ(Stored("oblicz_dawka_p2o5").toDouble(), 100);
  EXPECT_EQ(Stored("bilans_fosfor").toDouble(), balance + 40);
  EXPECT_EQ(Stored("przyrost_fosfor").toDouble(), R2(0.0083 * (balance + 40)));  // slope of "średnia"
  EXPECT_EQ(Stored("oblicz_dawka_k20").toDouble(), 240);

  ASSERT_TRUE(DropFarmerCorrection(fields));
  EXPECT_EQ(Stored("dane_wprow").toString(), QStringLiteral("False"));
  ASSERT_TRUE(CalculateFieldPlan(fields).completed());
  EXPECT_EQ(Stored("oblicz_dawka_p2o5").toDouble(), computed);
  EXPECT_EQ(Stored("bilans_fosfor").toDouble(), balance);
}

// The mark follows what the farmer saved: started and cancelled, the field stays computed and
// follows a later change of its yield; saved, its doses stay; dropped, it is computed again.
TEST_F(PlanScreensCoreTest, CorrectionMarkThroughStartCancelSaveAndDrop) {
  List({nullptr});
  ASSERT_TRUE(CalculateFieldPlan(fields).completed());
  auto yield = [&](const char* y) {
    fields.edit();
    fields.setText(QStringLiteral("prog_plon"), QString::fromLatin1(y));
    fields.post();
    return CalculateFieldPlan(fields);
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* mark;  // stored
    double nAfterYield9;
  } const steps[] = {
      {"start, then cancel",
       [&] {
         ASSERT_TRUE(StartFarmerCorrection(fields));
         fields.setText(QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("100"));
         CancelFarmerCorrection(fields);
       },
       "", 267},
      {"start, then save",
       [&] {
         ASSERT_TRUE(StartFarmerCorrection(fields));
         fields.setText(QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("100"));
         StoreFarmerCorrection(fields);
       },
       "True", 100},
      {"drop", [&] { EXPECT_TRUE(RestoreComputedPlan(fields, {}).completed()); }, "False", 267},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    yield("6");
    step.act();
    EXPECT_EQ(Stored("dane_wprow").toString(), QString::fromLatin1(step.mark));
    ASSERT_TRUE(yield("9").completed());
    EXPECT_EQ(Stored("nawoz_oblicz_dawka").toDouble(), step.nAfterYield9);
  }
}

// Typed where the doses are corrected: below 0 is refused naming the field, as any refused
// number; empty is no dose.
TEST(CorrectedDoseTest, BelowZeroIsRefusedWhereItIsTyped) {
  EXPECT_EQ(CorrectedDoseProblem(QStringLiteral("-50"), QStringLiteral("N")),
            QStringLiteral("„-50” nie jest poprawną wartością (pole N)."));
  EXPECT_FALSE(CorrectedDoseProblem(QStringLiteral("abc"), QStringLiteral("P2O5")).isEmpty());
  for (const char* ok : {"0", "120", "12,5", ""}) EXPECT_EQ(CorrectedDoseProblem(QString::fromLatin1(ok), QStringLiteral("N")), QString());
}

TEST_F(PlanScreensCoreTest, CorrectionOfAnEmptyListDoesNothing) {
  List({});
  EXPECT_FALSE(StartFarmerCorrection(fields));
  EXPECT_FALSE(DropFarmerCorrection(fields));
  EXPECT_FALSE(fields.isEditing());
}

}  // namespace
}  // namespace ravelta
