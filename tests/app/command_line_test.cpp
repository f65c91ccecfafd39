// The command line as advisers' scripts use it: strict arguments that never touch a file when
// wrong, the usage, one database opening for every subcommand, and runs that are saved whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "app/cli.h"
#include "common/command_output.h"
#include "common/test_db.h"
#include "plan/field_plan.h"
#include "plan/recalc_command.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "store/dataset.h"
#include "store/schema.h"
#include "store/version.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

using Outcome = ravelta::test::CommandOutcome;

// "ravelta ARGS..." in this process, its output captured.
Outcome Ravelta(const QStringList& args) {
  return ravelta::test::RunCaptured(RunCommandLine, QStringList{QStringLiteral("ravelta")} + args);
}

// Everything in a folder: names, sizes and modification times.
QStringList Snapshot(const QString& dir) {
  QStringList files;
  for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
    files << QStringLiteral("%1 %2 %3").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
  return files;
}

// A default database (XDG_DATA_HOME in a temporary folder) holding one farm, for the duration
// of a test; the working folder is another temporary folder.
class DefaultDatabase {
 public:
  DefaultDatabase() : savedDb_(qgetenv("RAVELTA_DB")), savedData_(qgetenv("XDG_DATA_HOME")), savedCwd_(QDir::currentPath()) {
    qunsetenv("RAVELTA_DB");
    qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
    QDir::setCurrent(work_.path());
    SetDatabasePath(DefaultDatabasePath());
    CreateDatabase();
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('Nowak')"));
    CloseDatabase();
  }
  ~DefaultDatabase() {
    CloseDatabase();
    QDir::setCurrent(savedCwd_);
    if (savedDb_.isEmpty()) qunsetenv("RAVELTA_DB"); else qputenv("RAVELTA_DB", savedDb_);
    if (savedData_.isEmpty()) qunsetenv("XDG_DATA_HOME"); else qputenv("XDG_DATA_HOME", savedData_);
  }
  QString dataDir() const { return data_.path(); }
  QString workDir() const { return work_.path(); }
  QString path() const { return data_.path() + QLatin1Char('/') + kDatabaseFileName; }

 private:
  QByteArray savedDb_, savedData_;
  QString savedCwd_;
  QTemporaryDir data_, work_;
};

const QString kUsageHead = QStringLiteral("Użycie: ravelta ");

}  // namespace

// A stray file name or an unknown option used to re-create the default database, wiping it.
TEST(CommandLine, WrongCreateDbArgumentsLeaveTheDefaultDatabaseUntouched) {
  DefaultDatabase db;
  const QStringList before = Snapshot(db.dataDir());
  ASSERT_EQ(before.size(), 1);
  const QList<QStringList> cases = {
      {QStringLiteral("klient.db")},
      {QStringLiteral("--bogus")},
      {QStringLiteral("-x")},
      {QStringLiteral("--DB"), QStringLiteral("klient.db")},
      {QStringLiteral("--db")},
      {QStringLiteral("--db=")},
      {QStringLiteral("--db"), QString()},
      {QStringLiteral("--db"), QStringLiteral("--bogus")},
      {QStringLiteral("--db"), QStringLiteral("klient.db"), QStringLiteral("drugi.db")},
      {QStringLiteral("--db"), QStringLiteral("klient.db"), QStringLiteral("--db"), QStringLiteral("drugi.db")},
      {QStringLiteral("--db"), QStringLiteral("klient.db"), QStringLiteral("--trace")},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const Outcome r = Ravelta(QStringList{QStringLiteral("create-db")} + args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("ravelta: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(kUsageHead + QStringLiteral("create-db [--db PLIK]"))) << r.err.toStdString();
    EXPECT_EQ(Snapshot(db.dataDir()), before);
    EXPECT_TRUE(Snapshot(db.workDir()).isEmpty());
  }
  OpenExistingDatabase();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa")).toString(), QStringLiteral("Nowak"));

  // And the right ones still work: another file, then the default one with its backup.
  EXPECT_EQ(Ravelta({QStringLiteral("create-db"), QStringLiteral("--db"), QStringLiteral("klient.db")}).status, 0);
  EXPECT_TRUE(QFileInfo(db.workDir() + QStringLiteral("/klient.db")).isFile());
  const Outcome recreated = Ravelta({QStringLiteral("create-db")});
  EXPECT_EQ(recreated.status, 0) << recreated.err.toStdString();
  EXPECT_TRUE(recreated.out.contains(QStringLiteral("Kopia poprzedniej bazy: "))) << recreated.out.toStdString();
  EXPECT_EQ(QDir(db.dataDir()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 1);
}

TEST(CommandLine, EverySubcommandRefusesWrongArgumentsBeforeTouchingAnything) {
  DefaultDatabase db;
  const QStringList before = Snapshot(db.dataDir());
  const QString farm = QStringLiteral("--farm=Nowak"), year = QStringLiteral("--year=2025");
  const QList<QStringList> cases = {
      {QStringLiteral("refresh"), QStringLiteral("--force")},
      {QStringLiteral("refresh"), QStringLiteral("klient.db")},
      {QStringLiteral("refresh"), QStringLiteral("--db")},
      {QStringLiteral("recalc"), farm, year, QStringLiteral("klient.db")},
      {QStringLiteral("recalc"), QStringLiteral("--farm"), QStringLiteral("--year"), QStringLiteral("2025")},
      {QStringLiteral("recalc"), farm, year, QStringLiteral("--trace=tak")},
      {QStringLiteral("recalc"), farm, year, QStringLiteral("--bogus")},
      {QStringLiteral("recalc"), farm},
      {QStringLiteral("herd"), farm, year, QStringLiteral("2026")},
      {QStringLiteral("herd"), farm, QStringLiteral("--year")},
      {QStringLiteral("herd"), farm, QStringLiteral("--year=25")},
      {QStringLiteral("render")},
      {QStringLiteral("render"), QStringLiteral("t.fr3"), QStringLiteral("--pdf")},
      {QStringLiteral("render"), QStringLiteral("t.fr3"), QStringLiteral("u.fr3"), QStringLiteral("--pdf"), QStringLiteral("x.pdf")},
      {QStringLiteral("render"), QStringLiteral("t.fr3"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--var"),
       QStringLiteral("bez_znaku")},
      {QStringLiteral("render"), QStringLiteral("t.fr3"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--db"),
       QStringLiteral("a.db")},
      {QStringLiteral("help"), QStringLiteral("recalc")},
      {QStringLiteral("--version"), QStringLiteral("--db")},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const Outcome r = Ravelta(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(kUsageHead)) << r.err.toStdString();
    EXPECT_EQ(Snapshot(db.dataDir()), before);
    EXPECT_TRUE(Snapshot(db.workDir()).isEmpty());
  }
}

TEST(CommandLine, HelpListsEverySubcommandAndAnUnknownOneIsAnError) {
  for (const QString& help : {QStringLiteral("--help"), QStringLiteral("help"), QStringLiteral("-h")}) {
    const Outcome r = Ravelta({help});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(r.out, CommandLineUsage());
    for (const char* name : {"create-db [--db PLIK]", "refresh [--db PLIK]", "recalc [--db PLIK] --farm NAZWA --year RRRR [--trace]",
                             "herd [--db PLIK] --farm NAZWA --year RRRR", "render SZABLON --pdf", "--version"})
      EXPECT_TRUE(r.out.contains(QString::fromUtf8(name))) << name;
  }
  const Outcome unknown = Ravelta({QStringLiteral("przelicz")});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("ravelta: nieznane polecenie „przelicz”\n") + CommandLineUsage()));
  const Outcome version = Ravelta({QStringLiteral("--version")});
  EXPECT_EQ(version.out, QStringLiteral("RAVELTA ") + kVersion + QLatin1Char('\n'));

  // What starts the window and what does not, decided before any application object exists.
  const struct {
    std::vector<const char*> argv;
    bool commandLine;
  } cases[] = {
      {{"ravelta"}, false},
      {{"ravelta", "--db", "klient.db"}, false},
      {{"ravelta", "-platform", "offscreen"}, false},
      {{"ravelta", "--help"}, true},
      {{"ravelta", "help"}, true},
      {{"ravelta", "--version"}, true},
      {{"ravelta", "recalc"}, true},
      {{"ravelta", "przelicz"}, true},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(IsCommandLine(int(argv.size()), argv.data()), c.commandLine) << c.argv.back();
  }
}

// The real program: no display is needed for the usage, and a command that reads a database
// never leaves a new one behind for a mistyped name.
TEST(CommandLine, TheProgramPrintsItsUsageWithoutADisplay) {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(QLatin1String(name));
  const auto run = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(RAVELTA_EXE), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return Outcome{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
               QString::fromUtf8(p.readAllStandardError())};
  };
  const Outcome help = run({QStringLiteral("--help")});
  EXPECT_EQ(help.status, 0) << help.err.toStdString();
  EXPECT_EQ(help.out, CommandLineUsage());
  EXPECT_EQ(run({QStringLiteral("help")}).status, 0);
  const Outcome unknown = run({QStringLiteral("przelicz")});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.contains(kUsageHead));
  const Outcome typo = run({QStringLiteral("recalc"), QStringLiteral("--db"), QStringLiteral("literowka.db"), QStringLiteral("--farm"),
                        QStringLiteral("Nowak"), QStringLiteral("--year"), QStringLiteral("2025")});
  EXPECT_EQ(typo.status, 1);
  EXPECT_TRUE(typo.err.contains(QStringLiteral("Brak bazy danych „") + dir.filePath(QStringLiteral("literowka.db"))))
      << typo.err.toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // A command that draws nothing starts no GUI platform: as under cron, nothing but its own
  // lines reaches stderr (no runtime-directory warning).
  const Outcome created = run({QStringLiteral("create-db"), QStringLiteral("--db"), dir.filePath(QStringLiteral("nowa.db"))});
  EXPECT_EQ(created.status, 0);
  EXPECT_EQ(created.err, QString());
  EXPECT_FALSE(typo.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << typo.err.toStdString();
}

// A database written by an older version: tables without the columns the migrations add and
// without the tables they create. Every subcommand opens it the way the program's start does.
TEST(CommandLine, AnOlderDatabaseWorksThroughEverySubcommand) {
  TempDatabase db;
  for (const TableDef& t : Tables())
    for (const Column& c : t.added) Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t.name, c.name));
  for (const char* t : {"vesk_nawozy_obrot", "vesk_uprawy", "vesk_irz", "vesk_prod_zwierzeca_irz", "vesk_zwierzeta",
                        "vesk_ogrodnictwo", "vesk_koszty_wapn"})
    Exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('Nowak')"));
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, kat_agro_gleby, "
                      "prog_plon, powierz_uprawy) VALUES (2025, 'Nowak', '1', '1', 'Pszenica ozima', '3 - średnia', 6, 10)"));
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, okres_przebywania, "
                      "stan_poczatkowy) VALUES (2025, 'Nowak', 'Bydło / Buhaje', 'Płytka ściółka', 12, 4)"));
  ASSERT_FALSE(TableColumns(QStringLiteral("vesk_plan_nawoz_azot")).contains(QStringLiteral("psaturation")));
  CloseDatabase();

  const QStringList onDb{QStringLiteral("--db"), db.path()};
  const QStringList farm{QStringLiteral("--farm"), QStringLiteral("Nowak"), QStringLiteral("--year"), QStringLiteral("2025")};
  const Outcome herd = Ravelta(QStringList{QStringLiteral("herd")} + onDb + farm);
  EXPECT_EQ(herd.status, 0) << herd.err.toStdString();
  EXPECT_TRUE(herd.out.contains(QStringLiteral("Suma DJP: 5,6"))) << herd.out.toStdString();
  const Outcome recalc = Ravelta(QStringList{QStringLiteral("recalc")} + onDb + farm);
  EXPECT_EQ(recalc.status, 0) << recalc.err.toStdString();
  EXPECT_TRUE(recalc.out.startsWith(QStringLiteral("1;1;Pszenica ozima;152;"))) << recalc.out.toStdString();
  const Outcome refresh = Ravelta(QStringList{QStringLiteral("refresh")} + onDb);
  EXPECT_EQ(refresh.status, 0) << refresh.err.toStdString();
  EXPECT_TRUE(refresh.out.contains(QStringLiteral("vesk_uprawy: 856"))) << refresh.out.toStdString();
  const Outcome created = Ravelta(QStringList{QStringLiteral("create-db")} + onDb);
  EXPECT_EQ(created.status, 0) << created.err.toStdString();
  EXPECT_TRUE(created.out.contains(QStringLiteral("Kopia poprzedniej bazy: ")));
}

namespace {

// Three fields of farm Nowak in 2025 (the fields of the plan tests' worked case).
void AddThreeFields() {
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('Nowak')"));
  for (int i = 1; i <= 3; ++i)
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, kat_agro_gleby, "
                        "prog_plon, powierz_uprawy, przyoranie, obornik_przedplon, produkt_uboczny) "
                        "VALUES (2025, 'Nowak', ?, ?, 'Pszenica ozima', '3 - średnia', 6, 10, 'False', 'False', 'False')"),
         {QString::number(i), QString::number(i)});
}

int ComputedFields() {
  return Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nawoz_oblicz_dawka=152")).toInt();
}

QStringList PeerRows() {
  QStringList rows;
  QSqlQuery q = Exec(QStringLiteral("SELECT haslo FROM vesk_haslo WHERE haslo='peer'"));
  while (q.next()) rows << q.value(0).toString();
  return rows;
}

const QStringList kRecalc{QStringLiteral("recalc"), QStringLiteral("--farm"), QStringLiteral("Nowak"), QStringLiteral("--year"),
                          QStringLiteral("2025")};

// Another program (plain SQLite, a process of its own) that takes the write lock, inserts a
// row and commits after `ms` milliseconds (0: when its input is closed).
std::unique_ptr<QProcess> HoldWrite(const QString& path, int ms) {
  auto p = std::make_unique<QProcess>();
  p->start(QStringLiteral(SQLITE_PEER), {QStringLiteral("hold-write"), path, QString::number(ms)});
  while (!p->canReadLine() && p->waitForReadyRead(10000)) {
  }
  EXPECT_EQ(p->readLine().trimmed(), QByteArray("ready")) << p->readAllStandardError().toStdString();
  return p;
}

}  // namespace

// Another program's write when the run starts: the run waits for its commit and finishes.
TEST(RecalcRun, WaitsForAnotherProgramsWriteAndFinishes) {
  TempDatabase db;
  AddThreeFields();
  auto peer = HoldWrite(db.path(), 300);
  const Outcome r = Ravelta(kRecalc + QStringList{QStringLiteral("--db"), db.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.count(QStringLiteral(";152;")), 3);
  ASSERT_TRUE(peer->waitForFinished(10000));
  EXPECT_EQ(peer->exitCode(), 0);
  EXPECT_EQ(ComputedFields(), 3);
  EXPECT_EQ(PeerRows(), QStringList{QStringLiteral("peer")});
}

// Another program commits while the run is at its second field: its write waits for the run's
// commit; both are saved whole.
TEST(RecalcRun, AnotherProgramsCommitDuringTheRunWaitsForIt) {
  TempDatabase db;
  AddThreeFields();
  QProcess peer;
  int seen = 0;
  const int count = RecalculateFarm(QStringLiteral("Nowak"), QStringLiteral("2025"), [&](const FieldRow&, const FieldPlanResult& r) {
    EXPECT_TRUE(r.completed());
    if (++seen != 2) return;
    peer.start(QStringLiteral(SQLITE_PEER), {QStringLiteral("exec"), db.path(),
                                             QStringLiteral("INSERT INTO vesk_haslo (haslo) VALUES ('peer')")});
    ASSERT_TRUE(peer.waitForStarted());
    EXPECT_FALSE(peer.waitForFinished(300));  // held back by the run
  });
  EXPECT_EQ(count, 3);
  ASSERT_TRUE(peer.waitForFinished(10000));
  EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
  EXPECT_EQ(ComputedFields(), 3);
  EXPECT_EQ(PeerRows(), QStringList{QStringLiteral("peer")});
}

// Still busy after the wait: the run fails whole with one message, says so first and prints
// no result as if it were saved.
TEST(RecalcRun, StillBusyAfterTheWaitSavesNothingAndSaysSoFirst) {
  TempDatabase db;
  AddThreeFields();
  Exec(QStringLiteral("PRAGMA busy_timeout=200"));  // the test's patience instead of 5 s
  auto peer = HoldWrite(db.path(), 0);
  const Outcome r = Ravelta(kRecalc + QStringList{QStringLiteral("--db"), db.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  EXPECT_EQ(r.err, QStringLiteral("Nic nie zapisano: ") + kDatabaseBusyMessage + QLatin1Char('\n'));
  peer->closeWriteChannel();
  ASSERT_TRUE(peer->waitForFinished(10000));
  EXPECT_EQ(ComputedFields(), 0);
  EXPECT_EQ(PeerRows(), QStringList{QStringLiteral("peer")});
}

// A write that fails part-way (the file may grow no more, as on a full disk): nothing of the
// run is kept, and the output says so before anything else.
TEST(RecalcRun, AFailedWriteSavesNothingAndSaysSoFirst) {
  TempDatabase db;
  AddThreeFields();
  for (int i = 4; i <= 40; ++i)
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, gatunek_rosliny, kat_agro_gleby, prog_plon) "
                        "VALUES (2025, 'Nowak', ?, 'Pszenica ozima', '3 - średnia', 6)"),
         {QString::number(i)});
  Exec(QStringLiteral("PRAGMA max_page_count=%1").arg(Scalar(QStringLiteral("PRAGMA page_count")).toInt()));
  const Outcome r = Ravelta(kRecalc + QStringList{QStringLiteral("--db"), db.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("Nic nie zapisano: "))) << r.err.toStdString();
  EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE pobr_n IS NOT NULL")).toInt(), 0);
}

// Without --var s_wersja a printout says which version made it, as the program's own do.
TEST(CommandLine, RenderPrintsTheProgramsVersionUnlessToldOtherwise) {
  QTemporaryDir dir;
  const QString tmpl = dir.filePath(QStringLiteral("wersja.fr3"));
  QFile f(tmpl);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Wersja">
  <variable name="s_wersja">wer. ?</variable>
  <title height="6"><text width="120" height="6">Opracowano w RAVELTA [s_wersja]</text></title>
</report>)");
  f.close();
  const auto printed = [&](const QStringList& more) {
    const QString pdf = dir.filePath(QStringLiteral("wynik.pdf"));
    const Outcome r = Ravelta(QStringList{QStringLiteral("render"), tmpl, QStringLiteral("--pdf"), pdf} + more);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
  };
  EXPECT_EQ(printed({}), QStringLiteral("Opracowano w RAVELTA wer. ") + kVersion);
  EXPECT_EQ(printed({QStringLiteral("--var"), QStringLiteral("s_wersja=wer. próbna")}), QStringLiteral("Opracowano w RAVELTA wer. próbna"));
}
