// The current field's recalculation as the N P K Mg CaO S plan screen ("Oblicz") runs it with
// 1,000 fields listed in its two grids, beside the same computation with no screen open.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "plan/nutrient_plan_screen.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "app/app_context.h"
#include "ui/dialog_service.h"

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");

// Writes one farm row and `count` fields that differ only in nr_dzialki, nr_pola and
// powierz_uprawy. Each field has one natural-fertiliser entry, and all rows are committed in one
// transaction.
void AddFarmWithFields(int count) {
  ravelta::Transaction t;
  ravelta::Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, ?)"), {kFarm});
  for (int i = 0; i < count; ++i)
    ravelta::Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, powierz_uprawy, "
                                 "gatunek_rosliny, prog_plon, przyoranie, kat_agro_gleby, odczyn, egner, mehlich, procent, "
                                 "fosfor, potas, magnez, nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, "
                                 "nawoz_nat1_termin) VALUES (2025, ?, ?, ?, ?, 'Pszenica ozima', 6, 'False', '3 - średnia', "
                                 "5.5, 'True', 'False', 'False', 12, 14, 6, 'Obornik z głębokiej ściółki', "
                                 "'Bydło / Krowy mleczne >8 tys. l/rok', 20, 'wiosna')"),
                  {kFarm, QString::number(i + 1), QString::number(i / 4 + 1), 2.5 + i % 7});
  t.commit();
}

// Members are built in declaration order: dir, then dialogs, then ctx, so ctx gets a dialog
// service that already exists. The destructor body closes the database before those members are
// destroyed.
struct Setup {
  Setup() {
    ravelta::SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
    ravelta::CreateDatabase();
    ravelta::PrepareDatabaseForLogin();
    AddFarmWithFields(1000);
    ctx.state.s_rok = QStringLiteral("2025");
    ctx.session.listFarms();
    // Row 500 is the field both benchmarks save and compute in every iteration.
    ctx.fields.setCurrentRow(500);
  }
  ~Setup() { ravelta::CloseDatabase(); }
  QTemporaryDir dir;
  ravelta::ScriptedDialogService dialogs;
  ravelta::AppContext ctx{&dialogs};
};

void BM_Form5Recalculation(benchmark::State& state) {
  Setup s;
  // The screen opens once, before the loop, so each iteration times only calculate and the repaint
  // it triggers.
  auto* screen = s.ctx.showScreen<ravelta::NutrientPlanScreen>();
  for (auto _ : state) {
    screen->calculate();
    QApplication::processEvents();  // the grids repaint the changed row
  }
  // Only the plan left by the last iteration is checked.
  if (!s.ctx.session.lastPlan().completed()) state.SkipWithError("the field was not computed");
}
BENCHMARK(BM_Form5Recalculation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same save and computation of the current field with no screen open.
void BM_SessionRecalculation(benchmark::State& state) {
  Setup s;
  // The result of saveCurrentField goes to DoNotOptimize so the call cannot be dropped as unused.
  for (auto _ : state) benchmark::DoNotOptimize(s.ctx.saveCurrentField());
  if (!s.ctx.session.lastPlan().completed()) state.SkipWithError("the field was not computed");
}
BENCHMARK(BM_SessionRecalculation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// The offscreen platform is chosen only when QT_QPA_PLATFORM is unset, and it must be set before
// QApplication is constructed. This lets widgets be shown and painted without a display; an
// explicit setting is kept.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
