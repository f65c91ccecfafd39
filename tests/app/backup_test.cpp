// Backups and restores as the menu and "ravelta backup" / "ravelta restore" make them: a copy
// that is sound and private, a restore that refuses every file that is not a sound database of
// this or an older version and otherwise keeps the replaced database as a .bak.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "app/cli.h"
#include "common/command_output.h"
#include "common/test_db.h"
#include "store/backup.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// Runs the command-line entry point in this process with "ravelta" as argv[0], capturing the exit
// status, stdout and stderr.
ravelta::test::CommandOutcome Ravelta(const QStringList& args) {
  return ravelta::test::RunCaptured(RunCommandLine, QStringList{QStringLiteral("ravelta")} + args);
}

// Farm names in insertion order, read through the program's own connection.
QStringList Farms() {
  QStringList out;
  QSqlQuery q = Exec(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa ORDER BY Id"));
  while (q.next()) out << q.value(0).toString();
  return out;
}

// Only the file names of *.bak files directly in `dir`.
QStringList BakFiles(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("*.bak")}, QDir::Files);
}

// Runs statements on a file with a connection of its own (the program's stays closed).
void OnFile(const QString& file, const QStringList& statements) {
  {
    // A named connection separate from the program's. The inner scope destroys the QSqlDatabase
    // and QSqlQuery before removeDatabase; otherwise Qt warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    db.setDatabaseName(file);
    // An ASSERT inside a void helper returns from this helper only, not from the test.
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const QString& s : statements) ASSERT_TRUE(q.exec(s)) << s.toStdString();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

class BackupTest : public ::testing::Test {
 protected:
  // Every test starts with one farm row. The copy's path lies in a fresh temporary folder and does
  // not exist yet.
  void SetUp() override {
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik, rok) VALUES ('Nowak', 2025)"));
    copy_ = backups_.filePath(QStringLiteral("kopia.db"));
  }
  TempDatabase db_;
  QTemporaryDir backups_;
  QString copy_;
};

TEST_F(BackupTest, RoundTripKeepsTheReplacedDatabaseAsBak) {
  const auto made = Ravelta({QStringLiteral("backup"), QStringLiteral("--db"), db_.path(), QStringLiteral("--to"), copy_});
  ASSERT_EQ(made.status, 0) << made.err.toStdString();
  EXPECT_EQ(made.out, QStringLiteral("Zapisano kopię bazy: %1\n").arg(copy_));
  // The copy must grant no read or write access to group or others.
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_FALSE(QFileInfo(copy_).permissions() & others);

  // Work goes on after the copy, then the copy is brought back.
  OpenDatabase();
  Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET rolnik = 'Kowalski'"));
  const auto restored = Ravelta({QStringLiteral("restore"), QStringLiteral("--db"), db_.path(), QStringLiteral("--from"), copy_});
  ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
  // The restore brings back the farm as it stood when the copy was made.
  EXPECT_EQ(Farms(), QStringList{QStringLiteral("Nowak")});
  const QStringList kept = BakFiles(db_.dir());
  // The restore leaves exactly one .bak beside the database.
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(restored.out.contains(QStringLiteral("Kopia poprzedniej bazy: ") + QDir(db_.dir()).filePath(kept.first())));

  // The .bak is the database as it was before the restore.
  SetDatabasePath(QDir(db_.dir()).filePath(kept.first()));
  EXPECT_EQ(Farms(), QStringList{QStringLiteral("Kowalski")});
  SetDatabasePath(db_.path());

  // A second copy never overwrites a file.
  const QByteArray before = [&] { QFile f(copy_); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  const auto again = Ravelta({QStringLiteral("backup"), QStringLiteral("--db"), db_.path(), QStringLiteral("--to"), copy_});
  // Status 1 is a refused run; wrong arguments give 2, as in WrongArgumentsTouchNothing.
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("plik już istnieje"))) << again.err.toStdString();
  QFile f(copy_);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(BackupTest, OlderCopyIsBroughtToThisVersionsLayout) {
  BackupDatabaseTo(copy_);
  // An older version had no column "psaturation" in the field plan; the migrations add it.
  OnFile(copy_, {QStringLiteral("ALTER TABLE vesk_plan_nawoz_azot DROP COLUMN psaturation")});
  // An empty message from CheckRestorableFile means the file is accepted.
  EXPECT_EQ(CheckRestorableFile(copy_), QString());
  RestoreDatabaseFrom(copy_);
  EXPECT_TRUE(TableColumns(QStringLiteral("vesk_plan_nawoz_azot")).contains(QStringLiteral("psaturation")));
  EXPECT_EQ(Farms(), QStringList{QStringLiteral("Nowak")});
}

TEST_F(BackupTest, RestoreRefusesFilesItCannotUseAndChangesNothing) {
  BackupDatabaseTo(copy_);
  const QString text = backups_.filePath(QStringLiteral("notatki.txt"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("Gospodarstwo Nowak, pole 2\n").repeated(200));
  }
  const QString foreign = backups_.filePath(QStringLiteral("inna.db"));
  OnFile(foreign, {QStringLiteral("CREATE TABLE klienci (nazwa text)")});
  const QString newer = backups_.filePath(QStringLiteral("nowsza.db"));
  QFile::copy(copy_, newer);
  // A column this version does not know marks the file as newer; the refusal names it as
  // table.column.
  OnFile(newer, {QStringLiteral("ALTER TABLE vesk_gospodarstwa ADD kolor nvarchar(10)")});
  const QString corrupt = backups_.filePath(QStringLiteral("uszkodzona.db"));
  QFile::copy(copy_, corrupt);
  {
    // Garbage over pages in the middle of the file, past the schema on page 1.
    QFile f(corrupt);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file must exceed 40 pages of 4096 bytes, so that writing 8 pages from offset 81920
    // (pages 20–27) stays inside it and away from the schema.
    ASSERT_GT(f.size(), 40 * 4096);
    f.seek(20 * 4096);
    f.write(QByteArray(8 * 4096, '\x5a'));
  }

  struct Case {
    QString file;
    QString said;
  } cases[] = {
      {backups_.filePath(QStringLiteral("brak.db")), QStringLiteral("Brak pliku")},
      {backups_.path(), QStringLiteral("nie jest zwykłym plikiem")},
      {text, QStringLiteral("nie jest bazą danych programu RAVELTA")},
      {foreign, QStringLiteral("nie jest bazą danych programu RAVELTA")},
      {newer, QStringLiteral("z nowszej wersji programu RAVELTA (kolumna vesk_gospodarstwa.kolor)")},
      {corrupt, QStringLiteral("jest uszkodzony")},
      {db_.path(), QStringLiteral("to otwarta baza danych")},
  };
  for (const Case& c : cases) {
    const auto outcome = Ravelta({QStringLiteral("restore"), QStringLiteral("--db"), db_.path(), QStringLiteral("--from"), c.file});
    EXPECT_EQ(outcome.status, 1) << c.file.toStdString();
    EXPECT_TRUE(outcome.err.contains(c.said)) << outcome.err.toStdString();
    // A refusal writes nothing to stdout.
    EXPECT_EQ(outcome.out, QString());
  }
  // No refused restore may leave a .bak or a stray *.tworzenie* file, and the farm row must be
  // unchanged.
  EXPECT_EQ(BakFiles(db_.dir()), QStringList());
  EXPECT_EQ(QDir(db_.dir()).entryList({QStringLiteral("*.tworzenie*")}, QDir::Files), QStringList());
  EXPECT_EQ(Farms(), QStringList{QStringLiteral("Nowak")});
}

TEST_F(BackupTest, WrongArgumentsTouchNothing) {
  // The cases are: a backup without --to, --to without a value, a restore with a bare file name
  // instead of --from, and a restore given --to.
  for (const QStringList& args : {QStringList{QStringLiteral("backup"), QStringLiteral("--db"), db_.path()},
                                  QStringList{QStringLiteral("backup"), QStringLiteral("--to")},
                                  QStringList{QStringLiteral("restore"), QStringLiteral("--db"), db_.path(), copy_},
                                  QStringList{QStringLiteral("restore"), QStringLiteral("--from"), copy_, QStringLiteral("--to"), copy_}}) {
    const auto outcome = Ravelta(args);
    EXPECT_EQ(outcome.status, 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("Użycie: ravelta"))) << outcome.err.toStdString();
  }
  // The copy's path must still not exist after all the refused runs.
  EXPECT_FALSE(QFileInfo::exists(copy_));
  EXPECT_EQ(BakFiles(db_.dir()), QStringList());
}

TEST(BackupName, IsTheDatabaseNameAndTheMoment) {
  // The name joins the target folder, the database file's base name and the moment written as
  // zero-padded digits: the time 9:05:02 becomes 090502.
  EXPECT_EQ(DatedBackupName(QStringLiteral("/media/pendrive"), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2))),
            QStringLiteral("/media/pendrive/Baza_vesk2-kopia-20260307-090502.db"));
}

}  // namespace
