// The database file against everything else on the machine: other programs on the same file,
// other code of the process on the same file, creation killed half-way, files that are not
// databases, busy writes, and who may read the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

#include "common/test_db.h"
#include "store/database.h"
#include "store/database_setup.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

constexpr int kPeerBusy = 3;

// Runs the other program to its end; its exit code (-1 when it crashed or hung).
int Peer(const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(QStringLiteral(SQLITE_PEER), args);
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Starts the other program and returns once it says "ready" (holds what it was told to hold).
std::unique_ptr<QProcess> StartPeer(const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->start(QStringLiteral(SQLITE_PEER), args);
  while (!p->canReadLine() && p->waitForReadyRead(10000)) {
  }
  EXPECT_EQ(p->readLine().trimmed(), QByteArray("ready")) << p->readAllStandardError().toStdString();
  return p;
}

// Lets a held peer go on (closes its input) and returns its exit code.
int Finish(QProcess& p) {
  p.closeWriteChannel();
  p.waitForFinished(30000);
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString DbErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DbError& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

mode_t ModeOf(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void AddFarm(const QString& name) { Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {name}); }
QString Farms() {
  QStringList names;
  QSqlQuery q = Exec(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa ORDER BY Id"));
  while (q.next()) names << q.value(0).toString();
  return names.join(QLatin1Char(','));
}

QString g_killAt;
void KillAtStep(const QString& step) {
  if (step == g_killAt) ::kill(::getpid(), SIGKILL);
}

QString g_peerPath;
int g_peerExit = -2;
void ReadFromAnotherProgramWhileLoading(const QString& step) {
  if (step == QLatin1String("tekst 7")) g_peerExit = Peer({QStringLiteral("read"), g_peerPath});
}

}  // namespace

// The locks above are set up in the program's SQLite: a driver on another library is refused.
TEST(DatabaseLocks, HoldOnlyWhenQtsDriverRunsOnTheProgramsSqlite) {
  TempDatabase db(TempDatabase::Fill::Schema);
  const QString version = Scalar(QStringLiteral("SELECT sqlite_version()")).toString();
  const QString sourceId = Scalar(QStringLiteral("SELECT sqlite_source_id()")).toString();
  EXPECT_EQ(SqliteLibraryMismatch(version, sourceId), QString()) << "the open connection runs on another library";
  const QString otherVersion = SqliteLibraryMismatch(QStringLiteral("3.99.0"), sourceId);
  EXPECT_TRUE(otherVersion.startsWith(QStringLiteral("sterownik SQLite biblioteki Qt używa innej biblioteki SQLite (3.99.0) "
                                                     "niż program (") + version + QLatin1Char(')')))
      << otherVersion.toStdString();
  EXPECT_TRUE(otherVersion.contains(QStringLiteral("Program nie zapisze niczego.")));
  const QString otherBuild = SqliteLibraryMismatch(version, QStringLiteral("2099-01-01 inna"));
  EXPECT_TRUE(otherBuild.contains(QStringLiteral("(2099-01-01 inna) niż program (") + sourceId + QLatin1Char(')')))
      << otherBuild.toStdString();
}

// A file dialog sniffing the folder or a copy of the file opens and closes the database with
// descriptors of its own; the program's locks must outlive that.
TEST(DatabaseLocks, OutliveOtherDescriptorsOfTheFileBeingClosed) {
  TempDatabase db(TempDatabase::Fill::Schema);
  AddFarm(QStringLiteral("Nowak"));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    QFile f(db.path() + QLatin1String(suffix));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << suffix;
    f.read(100);
    f.close();
  }
  EXPECT_EQ(Peer({QStringLiteral("exclusive"), db.path()}), kPeerBusy);  // no write lock of the file for it
  EXPECT_EQ(Peer({QStringLiteral("read"), db.path()}), 0);               // it reads and closes...
  EXPECT_TRUE(QFile::exists(db.path() + QStringLiteral("-wal")));        // ...without deleting the WAL under us

  AddFarm(QStringLiteral("Kowalski"));
  QString seen;
  EXPECT_EQ(Peer({QStringLiteral("query"), db.path(), QStringLiteral("SELECT group_concat(rolnik) FROM vesk_gospodarstwa")}, &seen), 0);
  EXPECT_EQ(seen, QStringLiteral("Nowak,Kowalski"));
  CloseDatabase();
  OpenDatabase();
  EXPECT_EQ(Farms(), QStringLiteral("Nowak,Kowalski"));
}

TEST(DatabaseCreation, BackupHoldsAChangeThatWasOnlyInTheWal) {
  TempDatabase db;
  CloseDatabase();  // as `ravelta create-db` finds it: no connection of its own
  ASSERT_EQ(Peer({QStringLiteral("exec"), db.path(), QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('Nowak')"),
                  QStringLiteral("keep")}),
            0);
  ASSERT_GT(QFileInfo(db.path() + QStringLiteral("-wal")).size(), 0);  // the change is in the WAL only

  const QString backup = CreateDatabase();
  EXPECT_EQ(Farms(), QString());
  EXPECT_EQ(RowCount(QStringLiteral("vesk_liczby_gran")), 185);
  SetDatabasePath(backup);
  EXPECT_EQ(Farms(), QStringLiteral("Nowak"));
  EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  SetDatabasePath(db.path());
}

// A creation killed while it creates tables, while it loads the reference texts, or just before
// the new file takes the old one's place.
TEST(DatabaseCreation, KilledInsideLeavesTheOldDatabaseThereAndUsable) {
  for (const char* step : {"tabela vesk_ewidencja", "tekst 7", "zamiana"}) {
    SCOPED_TRACE(step);
    TempDatabase db;
    AddFarm(QStringLiteral("Nowak"));
    CloseDatabase();  // the child process must not share an open connection
    g_killAt = QLatin1String(step);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SetBuildStepHook(&KillAtStep);
      try {
        CreateDatabase();
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the creation never reached the step";

    OpenExistingDatabase();  // complete, with its data
    EXPECT_EQ(Farms(), QStringLiteral("Nowak"));
    EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy")), 179);
    AddFarm(QStringLiteral("Kowalski"));
    EXPECT_EQ(Farms(), QStringLiteral("Nowak,Kowalski"));

    const QString backup = CreateDatabase();  // the next creation clears what the killed one left
    EXPECT_EQ(Farms(), QString());
    EXPECT_FALSE(QFile::exists(db.path() + QStringLiteral(".tworzenie")));
    SetDatabasePath(backup);
    EXPECT_EQ(Farms(), QStringLiteral("Nowak,Kowalski"));
    SetDatabasePath(db.path());
  }
}

TEST(DatabaseCreation, RefusedWhileAnotherProgramHasTheDatabaseOpen) {
  TempDatabase db;
  AddFarm(QStringLiteral("Nowak"));
  CloseDatabase();
  auto peer = StartPeer({QStringLiteral("hold"), db.path()});
  const QString message = DbErrorOf([] { CreateDatabase(); });
  EXPECT_TRUE(message.contains(QStringLiteral("jest otwarta w innym programie"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(db.path()))) << message.toStdString();
  EXPECT_EQ(Finish(*peer), 0);
  EXPECT_EQ(QDir(db.dir()).entryList(QDir::Files), QStringList{QStringLiteral("Baza_vesk2.db")});  // no backup, no temporary file
  OpenExistingDatabase();
  EXPECT_EQ(Farms(), QStringLiteral("Nowak"));
}

// Between the check that nobody uses the old file and the rename, nobody may start to.
TEST(DatabaseCreation, NoOtherProgramReadsTheOldFileWhileItIsReplaced) {
  TempDatabase db;
  g_peerPath = db.path();
  SetBuildStepHook(&ReadFromAnotherProgramWhileLoading);
  CreateDatabase();
  SetBuildStepHook(nullptr);
  EXPECT_EQ(g_peerExit, kPeerBusy);
  EXPECT_EQ(Peer({QStringLiteral("read"), db.path()}), 0);  // and the new one is open to all
}

// What cannot be backed up is not deleted either.
TEST(DatabaseCreation, FileThatIsNotADatabaseIsNeitherReplacedNorDeleted) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/notatki.db");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, 'x'));
  f.close();
  SetDatabasePath(path);
  const QString message = DbErrorOf([] { CreateDatabase(); });
  EXPECT_TRUE(message.contains(QStringLiteral("notatki.db")) && message.contains(QStringLiteral("nie został skasowany")))
      << message.toStdString();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(8192, 'x'));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notatki.db")});
}

TEST(DatabaseFiles, WhatIsNotARegularFileIsRefusedAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/kolejka.db");
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  SetDatabasePath(path);
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"OpenDatabase", [] { OpenDatabase(); }},
      {"OpenExistingDatabase", [] { OpenExistingDatabase(); }},
      {"CreateDatabase", [] { CreateDatabase(); }},
  };
  for (const auto& [name, action] : actions) {
    const QString message = DbErrorOf(action);
    EXPECT_TRUE(message.contains(QStringLiteral("kolejka.db")) && message.contains(QStringLiteral("nie jest zwykły plik")))
        << name << ": " << message.toStdString();
  }
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("kolejka.db")});
}

TEST(DatabaseFiles, DatabaseAndBackupsAreTheUsersOnlyUnlessTheFileWasSharedBefore) {
  TempDatabase db;
  EXPECT_EQ(ModeOf(db.path()), 0600u);
  const QString backup = CreateDatabase();
  EXPECT_EQ(ModeOf(db.path()), 0600u);
  EXPECT_EQ(ModeOf(backup), 0600u);

  ASSERT_EQ(::chmod(QFile::encodeName(db.path()).constData(), 0640), 0);
  const QString second = CreateDatabase();
  EXPECT_EQ(ModeOf(db.path()), 0640u);  // the owner's choice is kept
  EXPECT_EQ(ModeOf(second), 0600u);
  EXPECT_NE(second, backup);
}

// Each case: how the file is made, and what the refusal must say. The file is left as it was.
TEST(OpenExistingDatabase, RefusesWhatIsNotACompleteDatabaseOfTheProgram) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> make;
    const char* says;
  };
  const Case cases[] = {
      {"missing file", [](const QString&) {}, "Brak bazy danych"},
      {"empty file", [](const QString& p) { QFile f(p); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); },
       "nie jest bazą danych programu RAVELTA"},
      {"another program's database",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.close();
         ASSERT_EQ(Peer({QStringLiteral("exec"), p, QStringLiteral("CREATE TABLE klienci (nazwa text)")}), 0);
       },
       "nie jest bazą danych programu RAVELTA"},
      {"table missing",
       [](const QString& p) {
         SetDatabasePath(p);
         CreateDatabase();
         Exec(QStringLiteral("DROP TABLE vesk_liczby_gran"));
         CloseDatabase();
       },
       "brak tabel: vesk_liczby_gran"},
      {"reference table empty",
       [](const QString& p) {
         SetDatabasePath(p);
         CreateDatabase();
         Exec(QStringLiteral("DELETE FROM vesk_dawka_wapna_tuz"));
         CloseDatabase();
       },
       "puste tabele referencyjne: vesk_dawka_wapna_tuz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/klient.db");
    c.make(path);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    SetDatabasePath(path);
    const QString message = DbErrorOf([] { OpenExistingDatabase(); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("ravelta create-db"))) << message.toStdString();
    EXPECT_FALSE(IsDatabaseOpen());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);  // nothing created beside it
  }
}

TEST(OpenExistingDatabase, AddsTheMissingColumnsOfAnOlderDatabase) {
  TempDatabase db;
  Exec(QStringLiteral("ALTER TABLE vesk_plan_nawoz_azot DROP COLUMN psaturation"));
  CloseDatabase();
  OpenExistingDatabase();
  EXPECT_TRUE(TableColumns(QStringLiteral("vesk_plan_nawoz_azot")).contains(QStringLiteral("psaturation")));
}

TEST(Login, OnAFileWithoutTheProgramsTablesSaysHowToCreateADatabase) {
  TempDatabase db(TempDatabase::Fill::Empty);
  MigrateSchema();  // what the start of the program did to such a file
  const QString message = DbErrorOf([] { PrepareDatabaseForLogin(); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("Plik \u201E") + QDir::toNativeSeparators(db.path()))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("nie jest bazą danych programu RAVELTA"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("\u201EZałożenie Bazy Danych\u201D"))) << message.toStdString();
}

TEST(DatabaseErrors, ArePolishNameTheFileAndKeepTheDriversText) {
  TempDatabase db(TempDatabase::Fill::Schema);
  const struct {
    const char* sql;
    const char* polish;
    const char* driver;
  } cases[] = {
      {"SELECT * FROM vesk_brak", "brak tabeli vesk_brak", "no such table: vesk_brak"},
      {"UPDATE vesk_haslo SET brak=1", "brak kolumny brak", "no such column: brak"},
      {"SELEC 1", "instrukcja nie została wykonana", "syntax error"},
  };
  for (const auto& c : cases) {
    const QString message = DbErrorOf([&] { Exec(QLatin1String(c.sql)); });
    const QString head = QStringLiteral("Błąd bazy danych \u201E") + QDir::toNativeSeparators(db.path()) + QStringLiteral("\u201D: ");
    EXPECT_TRUE(message.startsWith(head + QString::fromUtf8(c.polish) + QStringLiteral(" ("))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.driver))) << message.toStdString();
  }
}

// Another program writes while a run wants to: the run waits for it, and another program's
// commit waits for the run; neither loses anything.
TEST(Transactions, WaitForAnotherProgramsWriteAndMakeItWait) {
  TempDatabase db(TempDatabase::Fill::Schema);
  auto writer = StartPeer({QStringLiteral("hold-write"), db.path(), QStringLiteral("300")});
  {
    Transaction tx;  // waits for the writer's commit
    Exec(QStringLiteral("INSERT INTO vesk_haslo (haslo) VALUES ('nasze')"));
    tx.commit();
  }
  EXPECT_EQ(Finish(*writer), 0);

  QProcess late;
  {
    Transaction tx;
    Exec(QStringLiteral("INSERT INTO vesk_haslo (haslo) VALUES ('drugie')"));
    late.start(QStringLiteral(SQLITE_PEER),
               {QStringLiteral("exec"), db.path(), QStringLiteral("INSERT INTO vesk_haslo (haslo) VALUES ('po nas')")});
    ASSERT_TRUE(late.waitForStarted());
    QThread::msleep(200);
    tx.commit();
  }
  ASSERT_TRUE(late.waitForFinished(30000));
  EXPECT_EQ(late.exitCode(), 0) << late.readAllStandardError().toStdString();
  QStringList rows;
  QSqlQuery q = Exec(QStringLiteral("SELECT haslo FROM vesk_haslo ORDER BY Id"));
  while (q.next()) rows << q.value(0).toString();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("peer"), QStringLiteral("nasze"), QStringLiteral("drugie"), QStringLiteral("po nas")}));
}

TEST(Transactions, StillBusyAfterTheWaitFailWholeWithOneMessage) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("PRAGMA busy_timeout=200"));  // the test's patience instead of 5 s
  auto writer = StartPeer({QStringLiteral("hold-write"), db.path(), QStringLiteral("0")});
  const QString inRun = DbErrorOf([] {
    Transaction tx;
    Exec(QStringLiteral("INSERT INTO vesk_haslo (haslo) VALUES ('nasze')"));
    tx.commit();
  });
  EXPECT_EQ(inRun, kDatabaseBusyMessage);
  EXPECT_EQ(DbErrorOf([] { Exec(QStringLiteral("INSERT INTO vesk_haslo (haslo) VALUES ('pojedyncze')")); }), kDatabaseBusyMessage);
  EXPECT_EQ(Finish(*writer), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(haslo) FROM vesk_haslo")).toString(), QStringLiteral("peer"));
  Transaction tx;  // the failed ones left no transaction open
  tx.commit();
}
