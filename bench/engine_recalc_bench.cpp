// "recalc" of a 1,000-field farm on each engine: a database file, and a PostgreSQL database
// given by RAVELTA_BENCH_PG_OWNER (the owner, who runs create-db) and RAVELTA_BENCH_PG (an
// adviser, who enters the farm and recalculates it, under row-level security). Without them
// only the file is measured. Two advisers' 300-field farms at once: run two of these processes
// with --benchmark_filter=Recalc/300 and two advisers' addresses.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "plan/field_plan.h"
#include "plan/recalc_command.h"
#include "store/database.h"
#include "store/database_setup.h"

#include "bench_farm.h"

namespace {

// Builds the database afresh and enters the farm as the user of `db`.
void Prepare(const QString& owner, const QString& db, int fields) {
  ravelta::SetDatabasePath(owner);
  ravelta::CreateDatabase(true);
  ravelta::SetDatabasePath(db);
  ravelta::PrepareDatabaseForLogin();
  AddFields(fields);
}

void Measure(benchmark::State& state) {
  int stopped = 0;
  for (auto _ : state) {
    const int n = ravelta::RecalculateFarm(kFarm, kYear, [&](const ravelta::FieldRow&, const ravelta::FieldPlanResult& r) {
      if (!r.completed()) ++stopped;
    });
    benchmark::DoNotOptimize(n);
  }
  if (stopped) state.SkipWithError("a field did not complete");
  state.counters["fields_per_s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
  ravelta::CloseDatabase();
}

void BM_RecalcSqlite(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/Baza_vesk2.db");
  Prepare(file, file, int(state.range(0)));
  Measure(state);
}

void BM_RecalcPostgres(benchmark::State& state) {
  const QString owner = qEnvironmentVariable("RAVELTA_BENCH_PG_OWNER");
  const QString adviser = qEnvironmentVariable("RAVELTA_BENCH_PG");
  if (adviser.isEmpty()) {
    state.SkipWithError("RAVELTA_BENCH_PG not set");
    for (auto _ : state) {
    }
    return;
  }
  // A second adviser's run builds nothing: the owner's address is given to one process only.
  if (!owner.isEmpty()) {
    Prepare(owner, adviser, int(state.range(0)));
  } else {
    ravelta::SetDatabasePath(adviser);
    ravelta::Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot"));
    AddFields(int(state.range(0)));
  }
  Measure(state);
}

BENCHMARK(BM_RecalcSqlite)->Arg(1000)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RecalcPostgres)->Arg(1000)->Arg(300)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
