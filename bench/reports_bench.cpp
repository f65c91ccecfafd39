// A large farm's plan printout: 1,000 rows of 20 columns, prepared and written to PDF; and a
// list whose every row prints its share of the column's total (a SUM in the data band).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "reports/report.h"
#include "store/numbers.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 20;

QByteArray PlanTemplate() {
  QByteArray header, data;
  for (int c = 0; c < kColumns; ++c) {
    const QByteArray left = QByteArray::number(c * 9.5);
    header += "<text left=\"" + left + "\" width=\"9.5\" height=\"10\">Kolumna<br/>" + QByteArray::number(c + 1) + "</text>\n";
    data += "<text left=\"" + left + "\" width=\"9.5\" height=\"5\">[frxDBDataset1.\"k" + QByteArray::number(c) + "\"]</text>\n";
  }
  return R"(<report name="Plan" font="Calibri" size="7">
  <page size="A4" margins="10"/>
  <title height="12">
    <text width="190" height="6" size="11" bold="true" align="center" frame="all">PLAN NAWOŻENIA</text>
    <text top="7" width="95" height="5">Gospodarstwo: [s_rolnik]</text>
    <text left="95" top="7" width="95" height="5" align="right">Rok zbioru: [s_rok]</text>
  </title>
  <header height="10" align="center" valign="center" frame="all">)" +
         header + R"(</header>
  <data name="MasterData1" dataset="frxDBDataset1" height="5" align="center" valign="center" frame="all">)" + data +
         R"(</data>
  <summary height="5">
    <text width="19" height="5">Suma</text>
    <text left="19" width="9.5" height="5">[SUM(<frxDBDataset1."k2">,MasterData1)]</text>
  </summary>
  <footer height="5"><text width="190" height="5" align="right">Strona: [Page#] / [TotalPages#]</text></footer>
</report>)";
}

std::shared_ptr<ravelta::TableReportDataset> PlanRows() {
  QStringList columns;
  for (int c = 0; c < kColumns; ++c) columns << QStringLiteral("k%1").arg(c);
  auto ds = std::make_shared<ravelta::TableReportDataset>(columns);
  for (int r = 0; r < kRows; ++r) {
    QStringList row;
    for (int c = 0; c < kColumns; ++c)
      row << (c % 4 == 3 ? QStringLiteral("żyto %1").arg(r) : ravelta::RealToText(r * 0.37 + c * 1.5));
    ds->addRow(row);
  }
  return ds;
}

void SetUp(ravelta::Report& report) {
  report.loadXml(PlanTemplate(), QStringLiteral("Plan.fr3"));
  report.addDataset(QStringLiteral("frxDBDataset1"), PlanRows());
  report.setVariableCallback([](const QString& name, QString& value) {
    value = name == QLatin1String("s_rok") ? QStringLiteral("2025") : QStringLiteral("Gospodarstwo Rolne Łąki");
    return true;
  });
}

void BM_Prepare1000Rows(benchmark::State& state) {
  ravelta::Report report;
  SetUp(report);
  for (auto _ : state) {
    report.prepare();
    benchmark::DoNotOptimize(report.pages().size());
  }
  state.counters["pages"] = report.pageCount();
}
BENCHMARK(BM_Prepare1000Rows)->Unit(benchmark::kMillisecond);

void BM_ExportPdf1000Rows(benchmark::State& state) {
  ravelta::Report report;
  SetUp(report);
  report.prepare();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plan.pdf"));
  for (auto _ : state) benchmark::DoNotOptimize(report.exportPdf(path));
  state.counters["pages"] = report.pageCount();
}
BENCHMARK(BM_ExportPdf1000Rows)->Unit(benchmark::kMillisecond);

// Each row's share of the whole: the SUM is evaluated once per row, so the total over all rows
// must not be recomputed for each of them.
void BM_SumInDataBand(benchmark::State& state) {
  const int rows = int(state.range(0));
  ravelta::Report report;
  report.loadXml(R"(<report>
  <data name="MasterData1" dataset="lista" height="5">
    <text width="40" height="5">[lista."djp"]</text>
    <text left="40" width="40" height="5">[SUM(<lista."djp">, MasterData1)]</text>
  </data>
  <summary height="5"><text width="40" height="5">[SUM(<lista."djp">, MasterData1)]</text></summary>
  <footer height="5"><text width="40" height="5">[SUM(<lista."djp">, MasterData1)]</text></footer>
</report>)",
                 QStringLiteral("Udzialy.fr3"));
  auto ds = std::make_shared<ravelta::TableReportDataset>(QStringList{QStringLiteral("djp")});
  for (int r = 0; r < rows; ++r) ds->addRow({ravelta::RealToText(r * 0.25)});
  report.addDataset(QStringLiteral("lista"), ds);
  for (auto _ : state) {
    report.prepare();
    benchmark::DoNotOptimize(report.pages().size());
  }
  state.counters["pages"] = report.pageCount();
}
BENCHMARK(BM_SumInDataBand)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts need it
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
