// One adviser's work run as a script on a database file and on a shared PostgreSQL server (a
// private one the test starts): every line printed, every figure stored, every exported byte and
// every printed page the same. Then two advisers at once on one server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "app/cli.h"
#include "common/command_output.h"
#include "common/test_db.h"
#include "postgres_server.h"
#include "store/database.h"
#include "store/database_url.h"
#include "store/dataset.h"
#include "store/schema.h"

using namespace ravelta;
using ravelta::test::PostgresServer;

namespace {

const QString kFarm = QStringLiteral("Kowalski");
const QString kYear = QStringLiteral("2025");

// Runs the command line inside this process through RunCaptured, with "ravelta" put first as the
// program name. Status, stdout and stderr come back together.
test::CommandOutcome Ravelta(const QStringList& args) {
  return test::RunCaptured([](const QStringList& a) { return RunCommandLine(a); }, QStringList{QStringLiteral("ravelta")} + args);
}

QString Corpus(const char* name) { return QStringLiteral(RAVELTA_SOURCE_DIR "/tests/exchange/corpus/") + QLatin1String(name); }

// A file that is missing or cannot be read yields a marker text, so both runs still add a line
// that can be compared.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(brak pliku)");
}

// A table's rows as a list shows them (the adviser's column hidden by the store), with every
// real to 17 digits: the last digit of a figure differs, the texts differ.
QStringList TableRows(const QString& table) {
  Dataset d;
  d.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table));
  d.open();
  // The first row is the column names joined by '|', so a column present on only one backend shows
  // up as a difference.
  QStringList rows{d.columns().join(QLatin1Char('|'))};
  for (int r = 0; r < d.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < d.columns().size(); ++c) {
      const QVariant v = d.valueAt(r, c);
      // Non-null doubles get 17 significant digits, so a difference in the last bit between
      // backends is visible. Every other value, null doubles included, goes through
      // Dataset::ValueToText.
      cells << (v.typeId() == QMetaType::Double && !v.isNull() ? QString::number(v.toDouble(), 'g', 17) : Dataset::ValueToText(v));
    }
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

// Farm data a farmer types in: fields of several crops, soils and fertilisers, and records.
void EnterFarm() {
  // The farm itself is 31.7 ha. The fields below are what the commands work on.
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik, powierz_gosp) VALUES (2025, ?, 31.7)"), {kFarm});
  struct Field {
    const char *dzialka, *pole, *crop, *soil;
    double yield, area, ph, p, k, mg;
    const char *natural, *animal;
    double dose;
  };
  // The field labels "a8" and "B6" are where the two backends' sort orders part (see Office). "Ą7"
  // adds a Polish letter, and "11/2" a slash.
  const Field fields[] = {
      {"10", "5", "Pszenica ozima", "3 - średnia", 6.5, 10.3, 5.4, 12.1, 14.7, 5.3, "Obornik z głębokiej ściółki", "Bydło / Buhaje", 25},
      {"11/2", "B6", "Rzepak ozimy", "2 - lekka", 3.7, 4.35, 6.1, 8.9, 20.2, 3.1, "", "", 0},
      {"12", "Ą7", "Burak cukrowy", "4 - ciężka", 55, 2.05, 7.2, 25, 11, 9, "Gnojowica", "Trzoda chlewna", 30},
      {"3", "a8", "Jęczmień jary", "1 - bardzo lekka", 4.1, 1.333, 4.6, 5.5, 6.5, 2.2, "", "", 0},
  };
  // A field's dose of 0 is stored as NULL, and its empty texts are stored as empty strings.
  for (const Field& f : fields)
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, kat_agro_gleby, "
                        "prog_plon, powierz_uprawy, odczyn, fosfor, potas, magnez, przyoranie, obornik_przedplon, produkt_uboczny, "
                        "procent, egner, mehlich, nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin) "
                        "VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'False', 'False', 'True', 'True', 'True', 'False', ?, ?, ?, "
                        "'wiosna')"),
         {kFarm, QString::fromUtf8(f.dzialka), QString::fromUtf8(f.pole), QString::fromUtf8(f.crop), QString::fromUtf8(f.soil),
          f.yield, f.area, f.ph, f.p, f.k, f.mg, QString::fromUtf8(f.natural), QString::fromUtf8(f.animal),
          f.dose > 0 ? QVariant(f.dose) : QVariant()});
  // A herd whose manure the allocation spreads over the fields.
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, okres_przebywania, "
                      "stan_poczatkowy) VALUES (2025, ?, 'Bydło / Buhaje', 'Płytka ściółka', 12, 14)"),
       {kFarm});
  // Each record is a date, field number, field, fertiliser and amount. The per-hectare figure is
  // the amount over the fixed area of 10: 87.5 gives 8.75.
  const char* const records[][5] = {{"2025-03-20", "10", "5", "Saletra amonowa 34", "150"},
                                    {"2025-04-02", "11/2", "B6", "Polifoska 6", "300"},
                                    {"2025-04-15", "12", "Ą7", "Obornik z gospodarstwa", "20"},
                                    {"2025-05-01", "10", "5", "Mocznik", "87.5"}};
  for (const auto& r : records)
    Exec(QStringLiteral("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_dzialki, nr_pola, rodzaj_nawozu, nawoz_ilosc, "
                        "dawka_nawozu_ha, powierz_uprawy, powierz_zastos) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, 10, 10)"),
         {kFarm, QLatin1String(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]),
          QString::fromLatin1(r[4]).toDouble(), QString::fromLatin1(r[4]).toDouble() / 10});
}

// Everything the script printed and wrote, step by step; the database's name left out.
QStringList Script(const QString& ownerDb, const QString& adviserDb, const QString& folder) {
  // Each step adds a header "== name: status", then stdout and stderr. The shown database name
  // becomes BAZA and the run's folder becomes FOLDER, since both differ between the two runs by
  // construction.
  QStringList seen;
  const QString shownName = DisplayedDatabaseName(adviserDb);
  const auto step = [&](const QString& name, const QStringList& args) {
    const test::CommandOutcome r = Ravelta(args);
    const auto common = [&](QString text) { return text.replace(shownName, QStringLiteral("BAZA")).replace(folder, QStringLiteral("FOLDER")); };
    seen << QStringLiteral("== %1: %2").arg(name).arg(r.status) << common(r.out) << common(r.err);
  };
  const QStringList farm{QStringLiteral("--db"), adviserDb, QStringLiteral("--farm"), kFarm, QStringLiteral("--year"), kYear};

  // create-db runs under the owner's address and everything after under the adviser's; on a file
  // both are the same path. Its stderr goes into the header, so success reads "== create-db: 0 "
  // with a trailing space.
  const test::CommandOutcome created = Ravelta({QStringLiteral("create-db"), QStringLiteral("--db"), ownerDb});
  seen << QStringLiteral("== create-db: %1 %2").arg(created.status).arg(created.err);
  // The farm is typed in directly, and the connection is closed before the commands open their
  // own.
  SetDatabasePath(adviserDb);
  EnterFarm();
  CloseDatabase();

  step(QStringLiteral("import arimr"), QStringList{QStringLiteral("import"), QStringLiteral("arimr"), Corpus("arimr.csv")} + farm);
  step(QStringLiteral("import lab"), QStringList{QStringLiteral("import"), QStringLiteral("lab"), Corpus("lab.csv")} + farm);
  step(QStringLiteral("import cc"), QStringList{QStringLiteral("import"), QStringLiteral("cc"), Corpus("cc.csv")} + farm);
  step(QStringLiteral("herd"), QStringList{QStringLiteral("herd")} + farm);
  step(QStringLiteral("recalc"), QStringList{QStringLiteral("recalc"), QStringLiteral("--trace")} + farm);
  step(QStringLiteral("records"), QStringList{QStringLiteral("records"), QStringLiteral("--recompute")} + farm);
  step(QStringLiteral("allocate"), QStringList{QStringLiteral("allocate")} + farm);
  step(QStringLiteral("calc selection"), QStringList{QStringLiteral("calc"), QStringLiteral("selection")} + farm);
  // calc lime takes only the database and its x_ inputs, without farm or year.
  step(QStringLiteral("calc lime"), {QStringLiteral("calc"), QStringLiteral("lime"), QStringLiteral("--db"), adviserDb,
                                     QStringLiteral("x_powierzchnia=2,5"), QStringLiteral("x_zawartosc_cao=50")});
  for (const char* kind : {"gospodarstwo", "dzialki", "zwierzeta", "ewidencja"}) {
    const QString file = QDir(folder).filePath(QLatin1String(kind) + QStringLiteral(".csv"));
    step(QStringLiteral("export ") + QLatin1String(kind), QStringList{QStringLiteral("export"), QLatin1String(kind), file} + farm);
    seen << QString::fromUtf8(FileBytes(file));  // UTF-8 text: equal texts are equal bytes
  }
  for (const char* kind : {"plan", "records"}) {
    const QString pdf = QDir(folder).filePath(QLatin1String(kind) + QStringLiteral(".pdf"));
    step(QStringLiteral("report ") + QLatin1String(kind),
         QStringList{QStringLiteral("report"), QLatin1String(kind), QStringLiteral("--pdf"), pdf} + farm);
    // A PDF is compared by its extracted text, not by its bytes.
    seen << test::PdfText(pdf);
  }
  // The tables are read back only after every command has run, so they hold the final stored
  // figures.
  SetDatabasePath(adviserDb);
  for (const char* table : {"vesk_gospodarstwa", "vesk_plan_nawoz_azot", "vesk_prod_zwierzeca", "vesk_ewidencja"})
    seen << TableRows(QLatin1String(table));
  CloseDatabase();
  return seen;
}

// Office reuses one shared server for every test, so this environment stops it once, after all
// tests.
class StopServerAtTheEnd : public ::testing::Environment {
 public:
  void TearDown() override { PostgresServer::StopShared(); }
};
[[maybe_unused]] ::testing::Environment* const kStopServer = ::testing::AddGlobalTestEnvironment(new StopServerAtTheEnd);

// The office as its administrator sets it up: the owner, the advisers' group, two advisers, and
// a database of the test's own, in `locale` (Polish by default: "a8" before "B6", where SQLite
// puts "B6" first).
PostgresServer* Office(const QString& dbname, QString* why, const QString& locale = QStringLiteral("pl-PL")) {
  // Shared() returns null and puts the reason in `why` when no server can be had; callers assert
  // on that.
  PostgresServer* server = PostgresServer::Shared(why);
  if (!server) return nullptr;
  // The role statements' results are ignored. On the shared server the roles already exist from an
  // earlier call, and only the database creation below decides success.
  for (const char* role : {"CREATE ROLE ravelta_wlasciciel LOGIN PASSWORD 'wlasciciel'", "CREATE ROLE ravelta_doradcy NOLOGIN",
                           "CREATE ROLE jan LOGIN PASSWORD 'jan-haslo' IN ROLE ravelta_doradcy",
                           "CREATE ROLE ewa LOGIN PASSWORD 'ewa-haslo' IN ROLE ravelta_doradcy"})
    server->adminExec(QStringLiteral("postgres"), {QString::fromLatin1(role)});
  *why = server->adminExec(QStringLiteral("postgres"),
                           {QStringLiteral("CREATE DATABASE %1 OWNER ravelta_wlasciciel ENCODING 'UTF8' TEMPLATE template0 "
                                           "LOCALE_PROVIDER icu ICU_LOCALE '%2'")
                                .arg(dbname, locale)});
  // An empty `why` means the database was created.
  return why->isEmpty() ? server : nullptr;
}

}  // namespace

TEST(SharedDatabase, TheSameScriptGivesTheSameLinesFiguresFilesAndPagesAsTheFile) {
  QString why;
  PostgresServer* server = Office(QStringLiteral("rozne"), &why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  QTemporaryDir fileRun, serverRun;
  // In the file run the owner and the adviser use the same path.
  const QString file = fileRun.filePath(QStringLiteral("Baza_vesk2.db"));
  const QStringList onFile = Script(file, file, fileRun.path());
  const QStringList onServer = Script(server->url(QStringLiteral("ravelta_wlasciciel"), QStringLiteral("wlasciciel"), QStringLiteral("rozne")),
                                      server->url(QStringLiteral("jan"), QStringLiteral("jan-haslo"), QStringLiteral("rozne")),
                                      serverRun.path());
  // The script did its work (a step that failed alike on both would prove nothing); recalc stops
  // at the agency's fields without soil data, as on any database.
  for (const QString& line : onFile) {
    // recalc headers are skipped because recalc stops at the imported fields without soil data.
    // Every other step must have exited 0, and the create-db header ends after its empty stderr.
    if (!line.startsWith(QStringLiteral("== ")) || line.startsWith(QStringLiteral("== recalc"))) continue;
    EXPECT_TRUE(line.endsWith(QStringLiteral(": 0")) || line == QStringLiteral("== create-db: 0 ")) << line.toStdString();
  }
  // The sizes must match before the element-wise loop, which indexes both lists.
  ASSERT_EQ(onServer.size(), onFile.size());
  for (int i = 0; i < onFile.size(); ++i) EXPECT_EQ(onServer[i], onFile[i]) << "step part " << i;
  // No adviser's name anywhere in what the program gave.
  for (const QString& part : onServer) EXPECT_FALSE(part.contains(QStringLiteral("doradca"))) << part.left(200).toStdString();
}

namespace {

// The program in a process of its own, started now; its outcome read by Finish.
struct Running {
  // The process lives behind a unique_ptr so that a Running can be returned from Start and moved.
  std::unique_ptr<QProcess> process;
};

Running Start(const QStringList& args) {
  // Its own runtime folder, so that Qt has nothing to say on stderr but the program's words.
  static QTemporaryDir runtime;
  // All started processes share one static runtime folder for the whole test binary.
  Running r{std::make_unique<QProcess>()};
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  r.process->setProcessEnvironment(env);
  r.process->start(QStringLiteral(RAVELTA_PROGRAM), args);
  // A failed start is not checked here. It shows up in Finish, because waitForFinished then
  // returns false.
  r.process->waitForStarted();
  return r;
}

test::CommandOutcome Finish(Running& r) {
  // After 50 s without an end the outcome is status -1 with a marker text. A crash also gives -1,
  // but with the output read.
  if (!r.process->waitForFinished(50000)) return {-1, QString(), QStringLiteral("(nie skończył się)")};
  return {r.process->exitStatus() == QProcess::NormalExit ? r.process->exitCode() : -1,
          QString::fromUtf8(r.process->readAllStandardOutput()), QString::fromUtf8(r.process->readAllStandardError())};
}

// An adviser's farm "Kowalski" of `fields` wheat fields of 2025, each field's yield its own.
void EnterWheatFarm(int fields, double firstYield) {
  // The whole farm goes in as one transaction. Field i's yield is firstYield + i % 3, so with 6
  // the fields get 7, 8, 6, 7, …
  Transaction tx;
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, ?)"), {kFarm});
  for (int i = 1; i <= fields; ++i)
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, kat_agro_gleby, "
                        "prog_plon, powierz_uprawy, przyoranie, obornik_przedplon, produkt_uboczny) "
                        "VALUES (2025, ?, ?, ?, 'Pszenica ozima', '3 - średnia', ?, 10, 'False', 'False', 'False')"),
         {kFarm, QString::number(i), QString::number(i), firstYield + i % 3});
  tx.commit();
}

// The doses come back in Id order through ValueToText. A dose never computed reads as an empty
// string, which is what the busy test expects.
QStringList ComputedDoses() {
  QStringList doses;
  QSqlQuery q = Exec(QStringLiteral("SELECT nawoz_oblicz_dawka FROM vesk_plan_nawoz_azot ORDER BY Id"));
  while (q.next()) doses << Dataset::ValueToText(q.value(0));
  return doses;
}

class TwoAdvisers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static counter gives each test its own database, naraz_1, naraz_2 and so on, on the
    // shared server where the roles already exist.
    static int counter = 0;
    dbname_ = QStringLiteral("naraz_%1").arg(++counter);
    QString why;
    server_ = Office(dbname_, &why);
    ASSERT_NE(server_, nullptr) << why.toStdString();
    // The schema is created under the owner's address, the way the office administrator would do
    // it.
    SetDatabasePath(url(QStringLiteral("ravelta_wlasciciel"), QStringLiteral("wlasciciel")));
    ASSERT_EQ(CreateDatabaseForTest(), QString());
  }
  void TearDown() override {
    CloseDatabase();
    // The path is cleared so that no later test opens this test's server address by default.
    SetDatabasePath(QString());
  }
  static QString CreateDatabaseForTest() {
    const test::CommandOutcome r = Ravelta({QStringLiteral("create-db"), QStringLiteral("--db"), DatabasePath()});
    // Returns empty on success, or create-db's stderr for the assertion message.
    return r.status == 0 ? QString() : r.err;
  }
  QString url(const QString& role, const QString& password) const { return server_->url(role, password, dbname_); }
  QStringList recalc(const QString& role, const QString& password) const {
    return {QStringLiteral("recalc"), QStringLiteral("--db"), url(role, password), QStringLiteral("--farm"), kFarm,
            QStringLiteral("--year"), kYear};
  }

  PostgresServer* server_ = nullptr;
  QString dbname_;
};

}  // namespace

// Both advisers enter a farm named Kowalski of the same year, with 120 and 80 fields. Their
// recalcs run at the same time, and each prints exactly its own fields.
TEST_F(TwoAdvisers, RecalculateTheirOwnFarmsOfOneNameAtOnceEachSeeingOnlyOwnFields) {
  SetDatabasePath(url(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  EnterWheatFarm(120, 6);
  SetDatabasePath(url(QStringLiteral("ewa"), QStringLiteral("ewa-haslo")));
  EnterWheatFarm(80, 4);
  CloseDatabase();

  Running jan = Start(recalc(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  Running ewa = Start(recalc(QStringLiteral("ewa"), QStringLiteral("ewa-haslo")));
  const test::CommandOutcome janDone = Finish(jan);
  const test::CommandOutcome ewaDone = Finish(ewa);
  EXPECT_EQ(janDone.status, 0) << janDone.err.toStdString();
  EXPECT_EQ(ewaDone.status, 0) << ewaDone.err.toStdString();
  // Each field's line holds ";Pszenica ozima;", so the count equals the adviser's number of
  // fields.
  EXPECT_EQ(janDone.out.count(QStringLiteral(";Pszenica ozima;")), 120);
  EXPECT_EQ(ewaDone.out.count(QStringLiteral(";Pszenica ozima;")), 80);

  SetDatabasePath(url(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  EXPECT_EQ(ComputedDoses().size(), 120);
  // Every field of each adviser received a dose; none was skipped by the concurrent run.
  EXPECT_FALSE(ComputedDoses().contains(QString()));
  SetDatabasePath(url(QStringLiteral("ewa"), QStringLiteral("ewa-haslo")));
  EXPECT_EQ(ComputedDoses().size(), 80);
  EXPECT_FALSE(ComputedDoses().contains(QString()));
  // Another adviser's farm is no farm.
  const test::CommandOutcome stranger = Ravelta({QStringLiteral("herd"), QStringLiteral("--db"), url(QStringLiteral("ewa"), QStringLiteral("ewa-haslo")),
                                                 QStringLiteral("--farm"), QStringLiteral("Nowak"), QStringLiteral("--year"), kYear});
  // Asking for a farm absent from ewa's data fails with status 1 and exactly this line on stderr.
  EXPECT_EQ(stranger.status, 1);
  EXPECT_EQ(stranger.err, QStringLiteral("Nie ma gospodarstwa „Nowak” w bazie.\n"));
}

TEST_F(TwoAdvisers, ARunThatMeetsAnotherWritersLockSaysBusyAndWritesNothing) {
  SetDatabasePath(url(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  EnterWheatFarm(30, 6);
  // The last field's Id, the row the other connection will lock.
  const int lastField = Scalar(QStringLiteral("SELECT max(Id) FROM vesk_plan_nawoz_azot")).toInt();
  CloseDatabase();
  {
    // Another window of the same adviser, in the middle of saving the last field.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("inne_okno"));
    // A separate Qt connection as jan begins a transaction and updates the last field without
    // committing, so it holds that row's lock while recalc runs.
    other.setHostName(QStringLiteral("127.0.0.1"));
    other.setPort(server_->port());
    other.setUserName(QStringLiteral("jan"));
    other.setPassword(QStringLiteral("jan-haslo"));
    other.setDatabaseName(dbname_);
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    QSqlQuery hold(other);
    ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(hold.exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET prog_plon=7 WHERE Id=%1").arg(lastField)));

    Running blocked = Start(recalc(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
    const test::CommandOutcome r = Finish(blocked);
    // The run fails with status 1, prints nothing on stdout, and gives exactly the busy message.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QStringLiteral("Nic nie zapisano: Baza danych jest używana przez inny program. Spróbuj ponownie.\n"));
    // Rolling back releases the lock and leaves prog_plon as it was.
    hold.exec(QStringLiteral("ROLLBACK"));
    other.close();
  }
  // The connection is removed only after the block has ended, once the QSqlDatabase and the query
  // using it no longer exist.
  QSqlDatabase::removeDatabase(QStringLiteral("inne_okno"));
  SetDatabasePath(url(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  // All 30 doses are still NULL: the 29 fields before the locked one were not kept either.
  EXPECT_EQ(ComputedDoses(), QStringList(30, QString()));  // not one field half-written
  CloseDatabase();

  // Two runs of the farm at once: each finishes or says busy, and the farm holds one run's result.
  const test::CommandOutcome lone = Ravelta(recalc(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  ASSERT_EQ(lone.status, 0) << lone.err.toStdString();
  SetDatabasePath(url(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  const QStringList loneDoses = ComputedDoses();
  Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET nawoz_oblicz_dawka=NULL"));
  CloseDatabase();
  Running first = Start(recalc(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  Running second = Start(recalc(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  int finished = 0;
  // A run that finishes must print exactly the lone run's output, and a refused one exactly the
  // busy message.
  for (Running* run : {&first, &second}) {
    const test::CommandOutcome r = Finish(*run);
    if (r.status == 0) {
      ++finished;
      EXPECT_EQ(r.out, lone.out);
    } else {
      EXPECT_EQ(r.err, QStringLiteral("Nic nie zapisano: Baza danych jest używana przez inny program. Spróbuj ponownie.\n"));
    }
  }
  // At least one run finishes, and the stored doses equal the lone run's, whichever run wrote
  // them.
  EXPECT_GE(finished, 1);
  SetDatabasePath(url(QStringLiteral("jan"), QStringLiteral("jan-haslo")));
  EXPECT_EQ(ComputedDoses(), loneDoses);
}
