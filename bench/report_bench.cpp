// "ravelta report plan" of a 1,000-field farm, in the process: opening the database as every
// subcommand does, the farm row and field list, the 170 kg N/ha gate, laying out the template
// and writing the PDF. The other plan printouts for comparison, and the farm summary.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "plan/report_command.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/database_setup.h"

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");

void AddComputedFields(int count) {
  const QStringList crops = {QStringLiteral("Pszenica ozima"), QStringLiteral("Rzepak, nasiona"), QStringLiteral("Burak cukrowy"),
                             QStringLiteral("Kukurydza na ziarno")};
  ravelta::Transaction t;
  ravelta::Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik, nr_armir) VALUES (2025, ?, '123456789')"), {kFarm});
  for (int i = 0; i < count; ++i) {
    ravelta::Exec(
        QStringLiteral(
            "INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy, prog_plon, "
            "pobr_natb_n, nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin, nawoz_oblicz_dawka, "
            "nawoz_oblicz_dawka1, nawoz_oblicz_dawka2, nawoz_oblicz_dawka3, nawoz_oblicz_pow, oblicz_dawka1_cao, "
            "oblicz_dawka2_cao, oblicz_dawka_p2o5, oblicz_dawka_k20, oblicz_dawka_mgo, oblicz_dawka_so4, odczyn, fosfor_zasob, "
            "potas_zasob, magnez_zasob, nawoz_nat2_dawka, dane_wprow, nawoz_oblicz_dawka_m, oblicz_dawka_cao, bilans_fosfor, "
            "bilans_potas, bilans_magnez) "
            "VALUES (2025, ?, ?, ?, ?, ?, 6.5, ?, 'Obornik z głębokiej ściółki', 'Bydło', 20, 'wiosna', 95.5, 50, 45.5, 0, ?, "
            "1.5, 0.5, 60, 80, 20, 15, 6.2, 'średnia', 'wysoka', 'niska', 12, ?, ?, 2, ?, ?, ?)"),
        {kFarm, QString::number(i / 4 + 1), QStringLiteral("0%1/2").arg(i + 1), crops[i % crops.size()], 2.5 + i % 7,
         80.0 + i % 90, (2.5 + i % 7) * 95.5, i % 5 ? QStringLiteral("False") : QStringLiteral("True"), 90.0 + i % 11 * 2,
         i % 17 * 7 - 50.0, i % 19 * 9 - 60.0, i % 7 * 4 - 10.0});
  }
  t.commit();
}

void BM_ReportCommand(benchmark::State& state, const char* kind) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("Baza_vesk2.db"));
  ravelta::SetDatabasePath(db);
  ravelta::CreateDatabase();
  ravelta::PrepareDatabaseForLogin();
  AddComputedFields(int(state.range(0)));
  ravelta::CloseDatabase();
  const QStringList args{QString::fromLatin1(kind), QStringLiteral("--db"), db, QStringLiteral("--farm"), kFarm,
                         QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("plan.pdf"))};
  // "Zapisano ..." of every run would bury the results.
  fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  FILE* devNull = fopen("/dev/null", "w");
  dup2(fileno(devNull), STDOUT_FILENO);
  int failed = 0;
  for (auto _ : state) {
    failed += ravelta::RunReportCommand(args) != 0;
    ravelta::Out().flush();
    ravelta::CloseDatabase();  // every run opens the file as a new process would
  }
  fflush(stdout);
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  fclose(devNull);
  if (failed) state.SkipWithError("the report was not written");
}
BENCHMARK_CAPTURE(BM_ReportCommand, plan, "plan")->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ReportCommand, plan_n, "plan-n")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportCommand, balance, "balance")->Arg(1000)->Unit(benchmark::kMillisecond);
// 25 pages of three charts (40 fields a page) and the farm's totals.
BENCHMARK_CAPTURE(BM_ReportCommand, farm_summary, "farm-summary")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("RAVELTA_TEMPLATES"))
    qputenv("RAVELTA_TEMPLATES", QByteArray(RAVELTA_SOURCE_DIR) + "/src/reports/templates");
  QGuiApplication app(argc, argv);  // fonts need it
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
