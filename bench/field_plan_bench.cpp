// "recalc" of a 1,000-field farm with natural and organic fertilisers: classification and the
// whole field plan of every field, every lookup and save included, in one run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "store/database_setup.h"
#include "plan/field_plan.h"
#include "plan/recalc_command.h"
#include "store/database.h"

#include "bench_farm.h"

namespace {

void BM_RecalcFarm(benchmark::State& state) {
  QTemporaryDir dir;
  ravelta::SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
  ravelta::CreateDatabase();
  ravelta::PrepareDatabaseForLogin();  // as a login leaves it
  const int fields = int(state.range(0));
  AddFields(fields);
  int stopped = 0;
  for (auto _ : state) {
    const int n = ravelta::RecalculateFarm(kFarm, kYear, [&](const ravelta::FieldRow&, const ravelta::FieldPlanResult& r) {
      if (!r.completed()) ++stopped;
    });
    benchmark::DoNotOptimize(n);
  }
  if (stopped) state.SkipWithError("a field did not complete");
  state.counters["fields_per_s"] = benchmark::Counter(double(fields), benchmark::Counter::kIsIterationInvariantRate);
  ravelta::CloseDatabase();
}
BENCHMARK(BM_RecalcFarm)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
