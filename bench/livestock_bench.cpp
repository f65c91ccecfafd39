// "Lista" of the livestock screen on a large herd list: every position computed and saved,
// the trade row and the balance against 1,000 planned fields, in one run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "store/database_setup.h"
#include "livestock/herd.h"
#include "store/database.h"
#include "store/dataset.h"

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");
const QString kYear = QStringLiteral("2025");

// Kinds are read from vesk_djp as CreateDatabase left it, ordered by Id, and cycle with i; the
// loop needs at least one such row. Systems cycle through the three keeping systems.
void AddHerd(int positions) {
  QStringList kinds;
  QSqlQuery q = ravelta::Exec(QStringLiteral("SELECT rodzaj_zwierzat FROM vesk_djp ORDER BY Id"));
  while (q.next()) kinds << q.value(0).toString();
  const QStringList systems = {ravelta::kGlebokaSciolka, ravelta::kPlytkaSciolka, ravelta::kBezsciolkowo};
  ravelta::Transaction t;
  // okres_pastwiskowy is 3.0 only when i % 4 == 0 and null otherwise. The counts cycle with small
  // moduli; for example, position 10 has stan_poczatkowy 20, urodzenia 3, zakup 0, sprzedaz 1 and
  // padniecia_uboj 1.
  for (int i = 0; i < positions; ++i) {
    ravelta::Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                                 "stan_poczatkowy, urodzenia, zakup, sprzedaz, padniecia_uboj, okres_pastwiskowy) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  {kYear, kFarm, kinds[i % kinds.size()], systems[i % systems.size()], 10 + i % 40, i % 7, i % 5, i % 9,
                   i % 3, i % 4 ? QVariant() : QVariant(3.0)});
  }
  // The 1,000 plan rows do not depend on `positions`, so the balance side has the same size for
  // Arg(20) and Arg(1000).
  for (int i = 0; i < 1000; ++i) {
    ravelta::Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, powierz_uprawy, nawoz_nat1_system, "
                                 "nawoz_nat1_dawka, nawoz_nat2_system, nawoz_nat2_dawka) VALUES (?,?,?,?,?,?,?)"),
                  {kYear, kFarm, 2.5, ravelta::kObornikPlytkaSciolka, 20.0, ravelta::kGnojowicaPomiot, 15.0});
  }
  t.commit();
}

// The same list and trade datasets are handed to every RunHerdList call in the loop.
void BM_HerdList(benchmark::State& state) {
  QTemporaryDir dir;
  ravelta::SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
  ravelta::CreateDatabase();
  ravelta::PrepareDatabaseForLogin();  // as a login leaves it
  const int positions = int(state.range(0));
  AddHerd(positions);
  ravelta::Dataset list, trade;
  for (auto _ : state) {
    const ravelta::HerdRun run = ravelta::RunHerdList(list, trade, kYear, kFarm);
    benchmark::DoNotOptimize(run.totals.sumaDjp);
  }
  // kIsIterationInvariantRate multiplies the value by the iteration count and divides by the
  // elapsed time. For example, 1,000 positions at 50 ms per run shows 20,000 per second.
  state.counters["positions_per_s"] =
      benchmark::Counter(double(positions), benchmark::Counter::kIsIterationInvariantRate);
  ravelta::CloseDatabase();
}
BENCHMARK(BM_HerdList)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
