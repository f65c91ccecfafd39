// "recalc" of a 1,000-field farm while another program commits to the same file every 100 ms:
// the run waits for the other's write at its start and holds the write lock to its commit, so it
// finishes whole; the figure is its time beside the same run alone.
//
// The other program is this executable again ("--peer DB"): plain SQLite in a process of its
// own, inserting one row per transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <memory>

#include "plan/field_plan.h"
#include "plan/recalc_command.h"
#include "store/database.h"
#include "store/database_setup.h"

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");
const QString kYear = QStringLiteral("2025");

int Peer(const char* path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  sqlite3_busy_timeout(db, 5000);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {  // until killed
    if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO vesk_haslo (haslo) VALUES ('peer'); COMMIT;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "peer: %s\n", sqlite3_errmsg(db));
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    usleep(100 * 1000);
  }
}

void AddFields(int count) {
  const QStringList crops = {QStringLiteral("Pszenica ozima"), QStringLiteral("Rzepak, nasiona"), QStringLiteral("Burak cukrowy"),
                             QStringLiteral("Kukurydza na ziarno")};
  const QStringList soils = {QStringLiteral("2 - lekka"), QStringLiteral("3 - średnia"), QStringLiteral("4 - ciężka")};
  ravelta::Transaction t;
  for (int i = 0; i < count; ++i)
    ravelta::Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, powierz_uprawy, "
                                 "gatunek_rosliny, prog_plon, kat_agro_gleby, odczyn, fosfor, potas, magnez, egner, procent, "
                                 "nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,'True','True',?,?,?,?)"),
                  {kYear, kFarm, QString::number(i + 1), QString::number(i / 4 + 1), 2.5 + i % 7, crops[i % crops.size()],
                   4.0 + i % 5, soils[i % soils.size()], 4.3 + (i % 20) / 10.0, 5.0 + i % 30, 8.0 + i % 25, 3.0 + i % 12,
                   QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("Bydło / Krowy mleczne >8 tys. l/rok"),
                   20.0 + i % 10, QStringLiteral("wiosna")});
  t.commit();
}

// Arg 0: the run alone; 1: beside the committing peer.
void BM_RecalcBesideAnotherWriter(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Baza_vesk2.db");
  ravelta::SetDatabasePath(path);
  ravelta::CreateDatabase();
  ravelta::PrepareDatabaseForLogin();
  AddFields(1000);

  std::unique_ptr<QProcess> peer;
  if (state.range(0)) {
    peer = std::make_unique<QProcess>();
    peer->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), path});
    if (!peer->waitForReadyRead(10000) || !peer->readLine().startsWith("ready")) {
      state.SkipWithError("the peer did not start");
      return;
    }
  }
  const auto peerRows = [] {
    return ravelta::Scalar(QStringLiteral("SELECT count(*) FROM vesk_haslo WHERE haslo='peer'")).toInt();
  };
  const int rowsBefore = peerRows();
  int stopped = 0, failed = 0;
  for (auto _ : state) {
    try {
      const int n = ravelta::RecalculateFarm(kFarm, kYear, [&](const ravelta::FieldRow&, const ravelta::FieldPlanResult& r) {
        if (!r.completed()) ++stopped;
      });
      benchmark::DoNotOptimize(n);
    } catch (const ravelta::DbError&) {
      ++failed;
    }
    // An adviser's runs are not back to back: the peer gets its turn between them.
    state.PauseTiming();
    QThread::msleep(150);
    state.ResumeTiming();
  }
  state.counters["peer_commits"] = peerRows() - rowsBefore;
  state.counters["failed_runs"] = failed;
  if (peer) {
    peer->kill();
    peer->waitForFinished(10000);
    // A commit of the peer that gave up waiting says so on its stderr.
    state.counters["peer_failures"] = peer->readAllStandardError().count("peer: ");
  }
  if (stopped) state.SkipWithError("a field did not complete");
  ravelta::CloseDatabase();
}
BENCHMARK(BM_RecalcBesideAnotherWriter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peer") == 0) return Peer(argv[2]);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
