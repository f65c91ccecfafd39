// "allocate" on a 1,000-field farm with three kinds of its own manure (manure and liquid manure
// from shallow litter, slurry from a litter-free barn) and a quarter of its fields carrying a
// bought-in slurry entry: the computation alone (the herd and every field's plan in memory,
// the solver), the solver alone, and the whole --apply (plans recomputed and saved, committed).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "livestock/allocation.h"
#include "store/database.h"
#include "store/database_setup.h"

namespace {

// The farm name and year used both when inserting rows and when computing and applying the
// allocation, so each benchmark reads back exactly the farm AddFarm wrote.
const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");
const QString kYear = QStringLiteral("2025");

// Writes one farm row, two herd rows and `fields` rows of vesk_plan_nawoz_azot in a single
// transaction. Field i gets nr_dzialki i+1 and nr_pola i/4+1, so four consecutive rows share a
// nr_pola; for example, i=5 gives nr_dzialki 6 on nr_pola 2.
void AddFarm(int fields) {
  const QStringList crops = {QStringLiteral("Pszenica ozima"), QStringLiteral("Rzepak, nasiona"),
                             QStringLiteral("Burak cukrowy"), QStringLiteral("Kukurydza na ziarno"),
                             QStringLiteral("Ruń TUZ"), QStringLiteral("Jęczmień jary")};
  const QStringList soils = {QStringLiteral("1 - bardzo lekka"), QStringLiteral("2 - lekka"), QStringLiteral("3 - średnia"),
                             QStringLiteral("4 - ciężka"), QStringLiteral("11 - TUZ średnia")};
  ravelta::Transaction t;
  ravelta::Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (?,?)"), {kYear, kFarm});
  // Each herd row fixes okres_przebywania at 12 in the SQL text and stores the head count as
  // stan_poczatkowy. The two calls below give 300 and 200 head under two different keeping
  // systems.
  const auto herd = [](const char* rodzaj, const char* system, int head) {
    ravelta::Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                                 "okres_przebywania, stan_poczatkowy) VALUES (?,?,?,?,12,?)"),
                  {kYear, kFarm, QString::fromUtf8(rodzaj), QString::fromUtf8(system), head});
  };
  herd("Bydło / Krowy mleczne 6-8 tys. l/rok", "Płytka ściółka", 300);
  herd("Bydło / Krowy mleczne >8 tys. l/rok", "Bezściółkowo", 200);
  for (int i = 0; i < fields; ++i) {
    // Only i = 3, 7, 11, … carry a second entry, which makes 250 rows out of 1,000. The other rows
    // get empty strings or null QVariants in all five nawoz_nat2 columns.
    const bool bought = i % 4 == 3;
    // Values cycle with different moduli: powierz_uprawy 2.5 + i % 7 (2.5 to 8.5), prog_plon 4 + i
    // % 5, fosfor 5 + i % 30, potas 8 + i % 25 and magnez 3 + i % 12. procent is False only when i
    // is a multiple of 3, and every row's first entry is the same at dose 20.
    ravelta::Exec(
        QStringLiteral(
            "INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, powierz_uprawy, gatunek_rosliny, "
            "prog_plon, przyoranie, obornik_przedplon, produkt_uboczny, kat_agro_gleby, egner, mehlich, procent, "
            "fosfor, potas, magnez, nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin, "
            "nawoz_nat2_system, nawoz_nat2_zwierze, nawoz_nat2_dawka, nawoz_nat2_termin, nawoz_nat2_azot) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {kYear, kFarm, QString::number(i + 1), QString::number(i / 4 + 1), 2.5 + i % 7, crops[i % crops.size()],
         4.0 + i % 5, QStringLiteral("False"), QStringLiteral("False"), QStringLiteral("False"), soils[i % soils.size()],
         QStringLiteral("True"), QStringLiteral("False"), i % 3 ? QStringLiteral("True") : QStringLiteral("False"),
         5.0 + i % 30, 8.0 + i % 25, 3.0 + i % 12, QStringLiteral("Obornik z płytkiej ściółki"), QStringLiteral("Mieszane"),
         20.0, QStringLiteral("jesień"), bought ? QStringLiteral("Gnojowica/nawozy płynne z zakupu") : QString(),
         bought ? QStringLiteral("Mieszane") : QString(), bought ? QVariant(15.0) : QVariant(),
         bought ? QStringLiteral("wiosna") : QString(), bought ? QVariant(0.4) : QVariant()});
  }
  // None of the inserted rows is visible to another connection until this commit.
  t.commit();
}

// Gives each benchmark its own database file in a temporary directory. The constructor points the
// store at it, creates the schema, prepares it as a login does and adds the farm. The destructor
// body closes the database before dir_ is destroyed, because member destructors run after the
// body.
class Farm {
 public:
  explicit Farm(int fields) {
    // dir_ is constructed before this body runs, so its directory already exists here.
    ravelta::SetDatabasePath(dir_.path() + QStringLiteral("/Baza_vesk2.db"));
    ravelta::CreateDatabase();
    ravelta::PrepareDatabaseForLogin();
    AddFarm(fields);
  }
  ~Farm() { ravelta::CloseDatabase(); }

 private:
  QTemporaryDir dir_;
};

// Runs after the timing loop, so the counters show the last iteration's allocation. A non-empty
// refused text marks the run as skipped, with that text as the error.
void Report(benchmark::State& state, const ravelta::Allocation& a) {
  if (!a.refused.isEmpty()) state.SkipWithError(a.refused.toStdString().c_str());
  state.counters["solves"] = a.solves;
  state.counters["fields_taking_part"] = a.fieldsTakingPart();
  state.counters["kinds"] = a.kinds.size();
  state.counters["replaced_kg"] = a.replacedN;
}

// The database is built once before the loop. Each iteration computes again without calling
// ApplyAllocation, so every iteration starts from the same stored data.
void BM_AllocateCompute(benchmark::State& state) {
  Farm farm(int(state.range(0)));
  ravelta::Allocation a;
  for (auto _ : state) {
    a = ravelta::ComputeAllocation(kFarm, kYear);
    benchmark::DoNotOptimize(a.solves);  // an int: kept on the double, the counter below read garbage here
  }
  Report(state, a);
}
// Arg(1000) arrives as state.range(0), the field count. MinTime(2.0) keeps the benchmark iterating
// for at least two seconds.
BENCHMARK(BM_AllocateCompute)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Computes once outside the loop, then rebuilds the solver input from that result: one entry per
// kind (its N content, spring flag and stock) and one per field whose takesPart() is true. Only
// SolveAllocation on that fixed problem is timed.
void BM_AllocateSolverOnly(benchmark::State& state) {
  Farm farm(int(state.range(0)));
  const ravelta::Allocation a = ravelta::ComputeAllocation(kFarm, kYear);
  ravelta::AllocationProblem problem;
  for (const auto& k : a.kinds) problem.kinds.push_back({k.contents.n, k.spring, k.stock});
  for (const auto& f : a.fields)
    if (f.takesPart()) problem.fields.push_back({f.area, f.utilisation, f.need, f.limit, f.freeEntries});
  ravelta::AllocationSolution s;
  for (auto _ : state) {
    s = ravelta::SolveAllocation(problem);
    benchmark::DoNotOptimize(s.solves);
  }
  // Only the last solution's error is checked.
  if (!s.error.isEmpty()) state.SkipWithError(s.error.toStdString().c_str());
  state.counters["solves"] = s.solves;
  // Fields taking part times kinds; for example, 750 fields and 3 kinds give 2,250.
  state.counters["columns"] = problem.fields.size() * problem.kinds.size();
}
BENCHMARK(BM_AllocateSolverOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every run writes the same allocation again: the fields' own entries are free, so the next
// run computes what the previous one saved.
void BM_AllocateApply(benchmark::State& state) {
  Farm farm(int(state.range(0)));
  ravelta::Allocation a;
  int written = 0;
  for (auto _ : state) {
    // Compute, apply and commit all fall inside the timed iteration, each in its own transaction.
    // written keeps the count from the last iteration only.
    ravelta::Transaction t;
    a = ravelta::ComputeAllocation(kFarm, kYear);
    written = ravelta::ApplyAllocation(a, kFarm, kYear);
    t.commit();
  }
  Report(state, a);
  state.counters["written"] = written;
}
BENCHMARK(BM_AllocateApply)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// The Qt application object exists for the whole run, before any benchmark touches the store.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
