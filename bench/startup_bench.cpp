// Program start to the login panel being shown: the main screen built, shown and
// initialised (shared state, MigrateSchema on an existing database).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "store/database_setup.h"
#include "app/app_context.h"
#include "app/main_screen.h"
#include "store/database.h"

namespace {

void BM_StartToLoginPanel(benchmark::State& state) {
  QTemporaryDir dir;
  ravelta::SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
  ravelta::CreateDatabase();
  ravelta::CloseDatabase();
  for (auto _ : state) {
    ravelta::ScriptedDialogService dialogs;
    ravelta::AppContext ctx(&dialogs);
    ravelta::MainScreen main(ctx);
    main.show();
    main.initialize();
    QApplication::processEvents();
    benchmark::DoNotOptimize(main.isVisible());
    ravelta::CloseDatabase();  // the next start opens the file again
  }
}
BENCHMARK(BM_StartToLoginPanel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
