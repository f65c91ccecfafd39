// Charts: one description gives the bars, colours and axes; a template places a chart like a
// text, it is drawn into the PDF as vector graphics with its labels as text, and a long list
// goes on over pages of the same axes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/command_output.h"
#include "common/test_db.h"
#include "reports/report.h"

namespace ravelta {
namespace {

ChartDescription DoseChart() {
  ChartDescription c;
  c.name = "dawka";
  c.title = "Dawka azotu";
  c.categoryColumn = "nr";
  c.categoryTitle = "Nr pola";
  c.valueTitle = "kg N/ha";
  ChartSeries planned;
  planned.column = "dawka";
  planned.label = "Planowana";
  planned.colour = 0xff0000ff;
  planned.limitColumn = "maks";
  planned.limit = 170;  // where a row has no maximum
  c.series = {planned};
  c.referenceLine = 170;
  c.referenceLabel = "170 kg N/ha";
  return c;
}

std::shared_ptr<TableReportDataset> Rows(const QVector<QStringList>& rows) {
  auto ds = std::make_shared<TableReportDataset>(QStringList{"nr", "dawka", "maks"});
  for (const QStringList& r : rows) ds->addRow(r);
  return ds;
}

TEST(Chart, BarsColoursAndAxisFollowTheDescription) {
  const auto rows = Rows({{"1", "120", "130"},    // under its maximum
                          {"2", "152", "144"},    // over it: red
                          {"3", "", "144"},       // not computed: no bar
                          {"4", "180", ""},       // no maximum: the fixed limit decides
                          {"5", "-40", "100"}});  // below zero: the axis takes it in
  const ChartData all = BuildChartData(DoseChart(), *rows);
  EXPECT_EQ(all.categories, (QStringList{"1", "2", "3", "4", "5"}));
  ASSERT_EQ(all.bars.size(), 1);
  const QVector<ChartBar>& bars = all.bars[0];
  EXPECT_FALSE(bars[0].over);
  EXPECT_EQ(bars[0].colour, 0xff0000ffu);
  EXPECT_TRUE(bars[1].over);
  EXPECT_EQ(bars[1].colour, DoseChart().series[0].overColour);
  EXPECT_FALSE(bars[2].value.has_value());
  EXPECT_TRUE(bars[3].over);
  EXPECT_LE(all.axis.min, -40);
  EXPECT_GE(all.axis.max, 180);
  EXPECT_DOUBLE_EQ(std::fmod(all.axis.max, all.axis.step), 0);

  // A page of two rows keeps the axis of all five and its place for four.
  const ChartData page = BuildChartData(DoseChart(), *rows, 2, 4, 4);
  EXPECT_EQ(page.categories, (QStringList{"3", "4", "5"}));
  EXPECT_EQ(page.slotCount, 4);
  EXPECT_DOUBLE_EQ(page.axis.min, all.axis.min);
  EXPECT_DOUBLE_EQ(page.axis.max, all.axis.max);

  const struct {
    double lo, hi, min, max, step;
  } axes[] = {{0, 0, 0, 1, 0.2}, {0, 170, 0, 200, 50}, {-63, 102, -100, 150, 50}, {0, 1000, 0, 1000, 200}};
  for (const auto& a : axes) {
    const ChartAxis axis = NiceChartAxis(a.lo, a.hi);
    EXPECT_DOUBLE_EQ(axis.min, a.min) << a.lo << ".." << a.hi;
    EXPECT_DOUBLE_EQ(axis.max, a.max) << a.lo << ".." << a.hi;
    EXPECT_DOUBLE_EQ(axis.step, a.step) << a.lo << ".." << a.hi;
  }
}

const char kChartTemplate[] = R"(<report name="Wykres" size="7"><page size="A4" margins="10"/>
  <title height="10"><text width="190" height="10">Gospodarstwo testowe</text></title>
  <data dataset="pola" rows="40" height="200">
    <chart name="dawka" left="0" top="0" width="190" height="195"/>
  </data>
  <footer height="5"><text width="190" height="5" align="right">Strona: [Page#] / [TotalPages#]</text></footer>
</report>)";

TEST(Chart, PrintsIntoThePdfWithItsLabels) {
  Report report;
  ASSERT_TRUE(report.loadXml(kChartTemplate, "Wykres.fr3"));
  report.addDataset("pola", Rows({{"11", "120", "130"}, {"12", "152", "144"}, {"13", "90", "100"}}));
  report.addChart(DoseChart());
  report.prepare();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join("\n").toStdString();
  ASSERT_EQ(report.pageCount(), 1);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("wykres.pdf");
  ASSERT_TRUE(report.exportPdf(pdf));
  const QString text = test::PdfText(pdf);
  for (const char* expected : {"Dawka azotu", "Planowana", "170 kg N/ha", "kg N/ha", "Nr pola", "11", "12", "13", "150", "200"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // Vector bars: a red one over its maximum, a blue one within it.
  const QImage page = report.pageImage(0, 50);
  bool red = false, blue = false;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb c = page.pixel(x, y);
      red |= qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60;
      blue |= qBlue(c) > 180 && qRed(c) < 60 && qGreen(c) < 60;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

// 40 fields a page: 1,000 fields are 25 pages, the title on the first; an unknown chart is
// said once and draws nothing.
TEST(Chart, ALongListGoesOnOverPages) {
  Report report;
  ASSERT_TRUE(report.loadXml(kChartTemplate, "Wykres.fr3"));
  QVector<QStringList> rows;
  for (int i = 1; i <= 1000; ++i) rows << QStringList{QString::number(i), QString::number(i % 200), "170"};
  report.addDataset("pola", Rows(rows));
  report.addChart(DoseChart());
  report.prepare();
  ASSERT_EQ(report.pageCount(), 25);
  for (int p = 0; p < 25; ++p) {
    int charts = 0;
    for (const ReportItem& item : report.pages()[p].items)
      if (item.chart) {
        ++charts;
        EXPECT_EQ(item.chart->categories.first(), QString::number(p * 40 + 1));
        EXPECT_EQ(item.chart->categories.size(), 40);
        EXPECT_DOUBLE_EQ(item.chart->axis.max, 200);
      }
    EXPECT_EQ(charts, 1) << p;
  }

  Report unknown;
  ASSERT_TRUE(unknown.loadXml(kChartTemplate, "Wykres.fr3"));
  unknown.addDataset("pola", Rows(rows));
  unknown.prepare();
  ASSERT_EQ(unknown.problems().size(), 1);
  EXPECT_TRUE(unknown.problems()[0].contains("nieznany wykres „dawka”"));
}

}  // namespace
}  // namespace ravelta
