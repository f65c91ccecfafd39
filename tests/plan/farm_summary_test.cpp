// The farm summary: what the stored plan says of each field and of the farm, fields not yet
// computed listed apart and counted for their area only; its printout and subcommand.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "common/command_output.h"
#include "common/test_db.h"
#include "plan/farm_summary.h"
#include "plan/report_command.h"
#include "reports/report_dataset.h"
#include "store/database.h"

namespace ravelta {
namespace {

struct StoredField {
  const char* nr;
  double area;
  QVariant dose, maximum, naturalN;  // kg N/ha; a null dose: not computed
  QVariant p2o5 = 40, cao = 1.5, balanceP = 12.5;
};

void Add(const QString& farm, const StoredField& f) {
  const QVariant perField = f.dose.isNull() ? QVariant() : QVariant(f.dose.toDouble() * f.area);
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy, "
                      "nawoz_oblicz_dawka, nawoz_oblicz_pow, nawoz_oblicz_dawka_m, pobr_natb_n, oblicz_dawka_p2o5, "
                      "oblicz_dawka_k20, oblicz_dawka_mgo, oblicz_dawka_so4, oblicz_dawka_cao, bilans_fosfor, bilans_potas, "
                      "bilans_magnez) VALUES (2025, ?, ?, 'D-1', 'Pszenica ozima', ?, ?, ?, ?, ?, ?, 60, 20, 10, ?, ?, -30, 4)"),
       {farm, QString::fromLatin1(f.nr), f.area, f.dose, perField, f.maximum, f.naturalN, f.p2o5, f.cao, f.balanceP});
}

TEST(FarmSummary, TableOfSmallFarms) {
  test::TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'A'), (2025, 'B'), (2025, 'Pusty')"));
  const QVariant none;
  const struct {
    const char* farm;
    QVector<StoredField> fields;
    QStringList overMaximum, over170, notComputed;
    double area, nitrogen, p2o5, cao, naturalN;
  } cases[] = {
      // 152 planned against 144 allowed; 171 kg N/ha of natural N; field 3 not computed; a
      // legume plans less than its own maximum; exactly 170 is not above it.
      {"A",
       {{"1", 2, 152, 144, 0}, {"2", 1, 100, 150, 171}, {"3", 4, none, none, none}, {"4", 1, 0, 30, 170}},
       {"1"}, {"2"}, {"3"}, 8, 404, 160, 6, 341},
      // A dose below zero (natural fertilisers give more than enough) asks for no fertiliser.
      {"B", {{"7", 2, -20, 0, 120, 0, 0}}, {}, {}, {}, 2, 0, 0, 0, 240},
      {"Pusty", {}, {}, {}, {}, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases)
    for (const StoredField& f : c.fields) Add(QString::fromLatin1(c.farm), f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.farm);
    const FarmSummary s = ReadFarmSummary(QString::fromLatin1(c.farm), QStringLiteral("2025"));
    EXPECT_EQ(s.fields.size(), c.fields.size());
    EXPECT_EQ(s.isEmpty(), c.fields.isEmpty());
    EXPECT_EQ(s.overMaximum, c.overMaximum);
    EXPECT_EQ(s.over170, c.over170);
    EXPECT_EQ(s.notComputed, c.notComputed);
    EXPECT_DOUBLE_EQ(s.totals.area, c.area);
    EXPECT_DOUBLE_EQ(s.totals.azotMineralny, c.nitrogen);
    EXPECT_DOUBLE_EQ(s.totals.p2o5, c.p2o5);
    EXPECT_DOUBLE_EQ(s.totals.cao, c.cao);
    EXPECT_DOUBLE_EQ(s.totals.azotNaturalny, c.naturalN);
  }

  // The rows the charts read: a field not computed has no values, not zeros.
  const FarmSummary a = ReadFarmSummary(QStringLiteral("A"), QStringLiteral("2025"));
  const auto rows = FarmSummaryRows(a);
  ASSERT_EQ(rows->rowCount(), 4);
  EXPECT_EQ(rows->value(0, "dawka_n"), "152");
  EXPECT_EQ(rows->value(0, "ponad_maks"), "!");
  EXPECT_EQ(rows->value(2, "dawka_n"), "");
  EXPECT_EQ(rows->value(2, "bilans_p2o5"), "");
  EXPECT_EQ(rows->value(2, "obliczone"), "False");
  QString value;
  ASSERT_TRUE(FarmSummaryVariable(a, "p_pola_nieobliczone", value));
  EXPECT_EQ(value, "3");
  ASSERT_TRUE(FarmSummaryVariable(ReadFarmSummary("B", "2025"), "p_pola_170", value));
  EXPECT_EQ(value, "brak");
  // The chart of the planned dose draws field 1 red, over its maximum.
  const ChartData dose = BuildChartData(FarmSummaryCharts()[0], *rows);
  EXPECT_TRUE(dose.bars[0][0].over);
  EXPECT_FALSE(dose.bars[0][1].over);
  EXPECT_FALSE(dose.bars[0][2].value.has_value());
}

TEST(FarmSummary, PrintoutAndSubcommand) {
  test::TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'A'), (2025, 'Pusty')"));
  Add("A", {"11", 2, 152, 144, 171});
  Add("A", {"12", 3, QVariant(), QVariant(), QVariant()});
  CloseDatabase();
  QTemporaryDir out;
  const auto run = [&](const QString& farm, const QString& pdf) {
    return test::RunCaptured(RunReportCommand, {"farm-summary", "--db", db.path(), "--farm", farm, "--year", "2025", "--pdf", pdf});
  };

  const QString empty = out.filePath("pusty.pdf");
  const test::CommandOutcome refused = run("Pusty", empty);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Brak pól w roku 2025.\n");
  EXPECT_FALSE(QFileInfo::exists(empty));

  const QString pdf = out.filePath("a.pdf");
  const test::CommandOutcome r = run("A", pdf);
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("Zapisano %1 (stron: 1)\n").arg(pdf));
  const QString text = test::PdfText(pdf);
  for (const char* part : {"PODSUMOWANIE GOSPODARSTWA", "Rok zbioru: 2025", "Gospodarstwo: A (pól: 2)", "304",
                           "Pola powyżej 170 kg N/ha w nawozach naturalnych: 11",
                           "Pola z dawką azotu powyżej dawki maksymalnej: 11", "Pola nieprzeliczone", ": 12",
                           "Dawka azotu w nawozach mineralnych i dawka maksymalna", "Azot w nawozach naturalnych",
                           "Bilans P2O5, K2O i MgO", "170 kg N/ha", "Nr pola", "kg N/ha"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

}  // namespace
}  // namespace ravelta
