// The agency's parcel file of a large farm read into the field list: 10,000 lines (2,500
// fields of four parcels, the crops of the agency's own list), all in one transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "exchange/exchange.h"
#include "store/database.h"
#include "store/database_setup.h"

namespace {

const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");

QString WriteParcelFile(const QString& dir, int lines) {
  const char* crops[] = {"pszenica ozima", "kukurydza", "burak cukrowy", "rzepak ozimy", "łąka trwała", "ziemniak"};
  QByteArray text = "oznaczenie,grupa,pow,roslina,a,b,c,d,e,f,dzialka,g\r\n";
  for (int i = 0; i < lines; ++i)
    text += QStringLiteral("%1,A,\"%2\",%3,x,x,x,x,x,x,PL.0204.%4,N\r\n")
                .arg(i / 4 + 1)
                .arg(QString::number(0.25 + i % 7, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
                .arg(QString::fromUtf8(crops[(i / 4) % 6]))
                .arg(i + 1)
                .toUtf8();
  const QString path = dir + QStringLiteral("/dzialki.csv");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  return path;
}

void BM_ParcelImport(benchmark::State& state) {
  QTemporaryDir dir;
  ravelta::SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
  ravelta::CreateDatabase();
  ravelta::PrepareDatabaseForLogin();
  const QString path = WriteParcelFile(dir.path(), int(state.range(0)));
  int year = 2000;
  for (auto _ : state) {
    // A year of its own each time, so that no parcel is already registered.
    const auto result = ravelta::ImportFile(ravelta::ImportKind::Arimr, path, QString::number(year++), kFarm);
    benchmark::DoNotOptimize(result.count);
  }
  state.counters["lines_per_s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
  ravelta::CloseDatabase();
}
BENCHMARK(BM_ParcelImport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
