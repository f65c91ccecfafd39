// Opening "Podsumowanie gospodarstwa" on a farm of 1,000 computed fields: reading the summary,
// its totals and the charts of the first page, and the first paint of the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/app_context.h"
#include "plan/farm_summary_screen.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "ui/dialog_service.h"

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");

// Fields as the plan stores them: doses, maximum doses, natural N and balances; every tenth
// field over its maximum, every twentieth over 170 kg N/ha.
void AddComputedFields(int count) {
  ravelta::Transaction t;
  ravelta::Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, ?)"), {kFarm});
  for (int i = 0; i < count; ++i)
    ravelta::Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, "
                                 "powierz_uprawy, nawoz_oblicz_dawka, nawoz_oblicz_dawka_m, pobr_natb_n, bilans_fosfor, "
                                 "bilans_potas, bilans_magnez, oblicz_dawka_p2o5, oblicz_dawka_k20, oblicz_dawka_mgo) "
                                 "VALUES (2025, ?, ?, ?, 'Pszenica ozima', ?, ?, 160, ?, ?, ?, ?, 40, 60, 20)"),
                  {kFarm, QString::number(i + 1), QString::number(i + 1), 2.5 + i % 7, i % 10 == 0 ? 175 : 120 + i % 30,
                   i % 20 == 0 ? 185 : 60 + i % 50, -30 + i % 60, -50 + i % 90, -10 + i % 25});
  t.commit();
}

struct Setup {
  Setup() {
    ravelta::SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
    ravelta::CreateDatabase();
    ravelta::PrepareDatabaseForLogin();
    AddComputedFields(1000);
    ctx.state.s_rok = QStringLiteral("2025");
    ctx.session.listFarms();
  }
  ~Setup() { ravelta::CloseDatabase(); }
  QTemporaryDir dir;
  ravelta::ScriptedDialogService dialogs;
  ravelta::AppContext ctx{&dialogs};
};

void BM_OpenFarmSummary1000Fields(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    ravelta::FarmSummaryScreen screen(s.ctx.kit(), s.ctx.session);
    screen.resize(1300, 700);
    screen.show();
    QApplication::processEvents();  // laid out and painted
    if (screen.summary().fields.size() != 1000) state.SkipWithError("the summary does not hold 1,000 fields");
  }
}
BENCHMARK(BM_OpenFarmSummary1000Fields)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A saved field as the open screen follows it: the summary read again and its page redrawn.
void BM_FarmSummaryFollowsASave1000Fields(benchmark::State& state) {
  Setup s;
  ravelta::FarmSummaryScreen screen(s.ctx.kit(), s.ctx.session);
  screen.resize(1300, 700);
  screen.show();
  QApplication::processEvents();
  for (auto _ : state) {
    screen.reload();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_FarmSummaryFollowsASave1000Fields)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
