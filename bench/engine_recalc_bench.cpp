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

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");
const QString kYear = QStringLiteral("2025");

void AddFields(int count) {
  const QStringList crops = {QStringLiteral("Pszenica ozima"), QStringLiteral("Rzepak, nasiona"), QStringLiteral("Burak cukrowy"),
                             QStringLiteral("Kukurydza na ziarno"), QStringLiteral("Ruń TUZ"), QStringLiteral("Lucerna, z. m.")};
  const QStringList soils = {QStringLiteral("1 - bardzo lekka"), QStringLiteral("2 - lekka"), QStringLiteral("3 - średnia"),
                             QStringLiteral("4 - ciężka"), QStringLiteral("6 - organiczna 10-20 % MO"), QStringLiteral("11 - TUZ średnia")};
  ravelta::Transaction t;
  for (int i = 0; i < count; ++i) {
    const bool mehlich = i % 4 == 0;
    ravelta::Exec(
        QStringLiteral(
            "INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, powierz_uprawy, gatunek_rosliny, prog_plon, "
            "przyoranie, gatunek_przedplon, plon_przedplon, produkt_uboczny, obornik_przedplon, gatunek_miedzyplon, "
            "kat_agro_gleby, odczyn, corg, azot_gleba, egner, mehlich, procent, fosfor, potas, magnez, siarka, glin, zelazo, "
            "nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin, "
            "nawoz_nat2_system, nawoz_nat2_zwierze, nawoz_nat2_dawka, nawoz_nat2_termin, nawoz_nat2_azot, "
            "nawoz_org, nawoz_org_dawka, nawoz_org_azot, nawoz_org_fosfor, nawoz_org_potas, nawoz_org_magnez) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {kYear, kFarm, QString::number(i + 1), QString::number(i / 4 + 1), 2.5 + i % 7, crops[i % crops.size()],
         4.0 + i % 5, i % 2 ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("Burak cukrowy"), 50.0,
         QStringLiteral("True"), QStringLiteral("False"), i % 3 ? QString() : QStringLiteral("Lucerna, z. m."),
         soils[i % soils.size()], 4.3 + (i % 20) / 10.0, 12.0, 40.0 + i % 50, mehlich ? QStringLiteral("False") : QStringLiteral("True"),
         mehlich ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("True"), 5.0 + i % 30, 8.0 + i % 25,
         3.0 + i % 12, 0.3 + (i % 20) / 10.0, 900.0, 1100.0,
         QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("Bydło / Krowy mleczne >8 tys. l/rok"), 20.0 + i % 10,
         i % 2 ? QStringLiteral("jesień") : QStringLiteral("wiosna"),
         QStringLiteral("Gnojowica/nawozy płynne z zakupu"), QStringLiteral("Mieszane"), 15.0, QStringLiteral("wiosna"), 0.4,
         QStringLiteral("Produkt pofermentacyjny (frakcja stała) / wiosna"), 5.0, 1.7, 1.3, 2.0, 0.4});
  }
  t.commit();
}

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
