// The database file's own steps: opening an existing database (migration and completeness
// checks included), the login's data work, re-creating a database (checked backup, new file
// built beside the old one, rename) and an empty write transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "store/database.h"
#include "store/database_setup.h"

using namespace ravelta;

namespace {

void BM_OpenExistingDatabase(benchmark::State& state) {
  for (auto _ : state) {
    CloseDatabase();
    OpenExistingDatabase();
  }
}
BENCHMARK(BM_OpenExistingDatabase)->Unit(benchmark::kMillisecond);

// OpenExistingDatabase on the open connection, RefreshReferenceData, the records ALTER.
void BM_PrepareDatabaseForLogin(benchmark::State& state) {
  for (auto _ : state) PrepareDatabaseForLogin();
}
BENCHMARK(BM_PrepareDatabaseForLogin)->Unit(benchmark::kMillisecond);

void BM_CreateDatabaseOverAnExistingOne(benchmark::State& state) {
  for (auto _ : state) {
    const QString backup = CreateDatabase();
    state.PauseTiming();
    QFile::remove(backup);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateDatabaseOverAnExistingOne)->Unit(benchmark::kMillisecond);

void BM_EmptyWriteTransaction(benchmark::State& state) {
  for (auto _ : state) {
    Transaction tx;
    tx.commit();
  }
}
BENCHMARK(BM_EmptyWriteTransaction)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
  CreateDatabase();
  PrepareDatabaseForLogin();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseDatabase();
  return 0;
}
