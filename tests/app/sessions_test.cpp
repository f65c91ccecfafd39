// The sessions the context owns and the screens share: the plan indicators of one farm, the
// herd of the farm and year with its printout's variables, the listed register and the liming.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/screen_test.h"
#include "livestock/herd_report.h"
#include "store/database.h"
#include "store/numbers.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

class SessionsTest : public ScreenTest {};

// The red natural-N indicator and the mineral-dose warning of one farm do not stay on for the
// next farm, even when its current field has not been computed (its texts are not numbers).
TEST_F(SessionsTest, PlanIndicatorsStartAfreshForAnotherFarm) {
  AddFarm(QStringLiteral("Adamski"));
  AddFarm(QStringLiteral("Kowalski"));
  AddField(QStringLiteral("Adamski"), QStringLiteral("1"));
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  Exec(QStringLiteral("update vesk_plan_nawoz_azot set pobr_natb_n = 200, nawoz_oblicz_dawka = -5 where rolnik = 'Adamski'"));
  ctx.session.listFarms();
  ASSERT_EQ(ctx.state.s_rolnik, QStringLiteral("Adamski"));
  EXPECT_TRUE(ctx.planIndicators.naturalNExceeded());
  EXPECT_TRUE(ctx.planIndicators.mineralWarning());

  QSignalSpy red(&ctx.planIndicators, &PlanIndicators::naturalNChanged);
  ctx.farms.setCurrentRow(1);
  ctx.session.listFields();
  ASSERT_EQ(ctx.state.s_rolnik, QStringLiteral("Kowalski"));
  EXPECT_FALSE(ctx.planIndicators.naturalNExceeded());
  EXPECT_FALSE(ctx.planIndicators.mineralWarning());
  ASSERT_EQ(red.count(), 1);
  EXPECT_FALSE(red.first().first().toBool());

  // Back on the first farm its field is red again.
  ctx.farms.setCurrentRow(0);
  ctx.session.listFields();
  EXPECT_TRUE(ctx.planIndicators.naturalNExceeded());
  EXPECT_TRUE(ctx.planIndicators.mineralWarning());
}

// The herd session reads the list of the farm and year; the printout's variables come from
// the shared state and the list's total DJP, as the screen and "ravelta report" print them.
TEST_F(SessionsTest, HerdSessionListsTheFarmAndYearAndItsPrintoutTakesItsTotal) {
  AddFarm(QStringLiteral("Kowalski"));
  ctx.state.s_rolnik = QStringLiteral("Kowalski");
  EXPECT_FALSE(ctx.herd.hasPositions());
  EXPECT_EQ(HerdReportVariables(ctx.state, ctx.herd.totals()).value(QStringLiteral("s_djp")), QString());

  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy, "
                      "okres_przebywania) VALUES (2025, 'Kowalski', 'Bydło / Krowy mleczne 6-8 tys. l/rok', 'Głęboka ściółka', 10, 12)"));
  ctx.herd.listPositions(QStringLiteral("2025"), QStringLiteral("Kowalski"));
  EXPECT_TRUE(ctx.herd.hasPositions());
  ASSERT_EQ(ctx.herd.totals().positions, 1);
  EXPECT_GT(ctx.herd.totals().sumaDjp, 0);
  const QHash<QString, QString> vars = HerdReportVariables(ctx.state, ctx.herd.totals());
  EXPECT_EQ(vars.value(QStringLiteral("s_djp")), RealToText(ctx.herd.totals().sumaDjp));
  EXPECT_EQ(vars.value(QStringLiteral("s_rok")), QStringLiteral("2025"));
  EXPECT_EQ(vars.value(QStringLiteral("s_rolnik")), QStringLiteral("Kowalski"));
  EXPECT_EQ(vars.value(QStringLiteral("s_wersja")), QStringLiteral("wer. 1.330"));

  // Another year: the list is read again by whoever shows it.
  QSignalSpy relist(&ctx.herd, &HerdSession::relistRequested);
  ctx.herd.requestRelist();
  EXPECT_EQ(relist.count(), 1);
  ctx.herd.listPositions(QStringLiteral("2026"), QStringLiteral("Kowalski"));
  EXPECT_FALSE(ctx.herd.hasPositions());
}

TEST_F(SessionsTest, RecordsSessionKeepsTheFilterItListedWith) {
  Exec(QStringLiteral("insert into vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, nr_pola) values "
                      "(2025, 'Kowalski', '2025-04-01', 'dz-1', '1'), (2025, 'Kowalski', '2025-04-01', 'dz-2', '2'), "
                      "(2025, 'Nowak', '2025-04-01', 'dz-3', '1')"));
  RecordFilter filter;
  filter.rok = QStringLiteral("2025");
  filter.rolnik = QStringLiteral("Kowalski");
  filter.onlyN = false;
  ctx.records.list(filter);
  EXPECT_EQ(ctx.records.records().rowCount(), 2);
  filter.nrPola = QStringLiteral("2");
  ctx.records.list(filter);
  EXPECT_EQ(ctx.records.records().rowCount(), 1);
  EXPECT_EQ(ctx.records.filter().nrPola, QStringLiteral("2"));
}

// The liming printout takes what the liming screen shows and the costs the cost screen shows;
// "Wydruk" of the cost screen is a request the liming screen answers.
TEST_F(SessionsTest, LimingSessionFillsThePrintoutAndCarriesThePrintRequest) {
  LimeInputs in;
  in.x_powierzchnia = QStringLiteral("2");
  LimeResult shown;
  shown.x_dawka_cao = QStringLiteral("1,5");
  ctx.liming.setShown(in, shown);
  EXPECT_EQ(ctx.liming.reportVariables().value(QStringLiteral("x_koszt3")), kLimeCostNotComputed);
  ctx.liming.setCosts({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  const QHash<QString, QString> vars = ctx.liming.reportVariables();
  EXPECT_EQ(vars.value(QStringLiteral("x_dawka_cao")), QStringLiteral("1,5"));
  EXPECT_EQ(vars.value(QStringLiteral("x_powierzchnia")), QStringLiteral("2"));
  EXPECT_EQ(vars.value(QStringLiteral("x_koszt3")), QStringLiteral("3"));
  EXPECT_EQ(vars.value(QStringLiteral("x_koszt4")), kLimeCostNotComputed);
  QSignalSpy print(&ctx.liming, &LimingSession::printWithCostsRequested);
  ctx.liming.requestPrintWithCosts();
  EXPECT_EQ(print.count(), 1);
}

}  // namespace
