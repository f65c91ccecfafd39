#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "common/test_db.h"
#include "store/database.h"
#include "store/schema.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// "name type" of every column, in order, as the database reports it.
QStringList Layout(const QString& table) {
  QStringList out;
  QSqlQuery q = Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
  while (q.next()) out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString().toLower();
  return out;
}

QStringList Expected(const TableDef& t) {
  QStringList out;
  for (const Column& c : t.columns) out << c.name + QLatin1Char(' ') + c.type;
  out << QStringLiteral("Id integer");
  for (const Column& c : t.added) out << c.name + QLatin1Char(' ') + c.type;
  return out;
}

QStringList AllLayouts() {
  QStringList all;
  for (const TableDef& t : Tables()) all << t.name << Layout(t.name);
  return all;
}

}  // namespace

TEST(Schema, CreateAndMigrateGiveEveryTableItsColumnsInOrder) {
  TempDatabase db(TempDatabase::Fill::Schema);
  ASSERT_EQ(Tables().size(), 27u);
  for (const TableDef& t : Tables()) EXPECT_EQ(Layout(t.name), Expected(t)) << t.name.toStdString();
  EXPECT_EQ(MigrationStatements().size(), 57);  // 54 steps, the last holding four statements
  const QStringList nawozy = Layout(QStringLiteral("vesk_nawozy"));
  EXPECT_EQ(nawozy[nawozy.indexOf(QStringLiteral("Id integer")) + 1], QStringLiteral("wapn real"));
  EXPECT_EQ(Layout(QStringLiteral("vesk_gospodarstwa")).size(), 10 + 1 + 28);
}

TEST(Schema, MigratingTwiceChangesNothing) {
  TempDatabase db(TempDatabase::Fill::Schema);
  const QStringList before = AllLayouts();
  MigrateSchema();
  MigrateSchema();
  EXPECT_EQ(AllLayouts(), before);
}

TEST(Schema, OlderLayoutGainsMissingTablesAndColumns) {
  TempDatabase db(TempDatabase::Fill::Empty);
  // An older database: no vesk_irz, and tables without their added columns.
  for (const char* t : {"vesk_gospodarstwa", "vesk_ewidencja", "vesk_nawozy", "vesk_plan_nawoz_azot", "vesk_prod_zwierzeca"})
    Exec(CreateTableStatement(QLatin1String(t)));
  Exec(QStringLiteral("INSERT INTO vesk_ewidencja (data) VALUES ('2019-04-02')"));
  MigrateSchema();
  for (const char* t : {"vesk_gospodarstwa", "vesk_ewidencja", "vesk_nawozy", "vesk_plan_nawoz_azot", "vesk_prod_zwierzeca",
                        "vesk_irz", "vesk_nawozy_obrot", "vesk_ogrodnictwo"}) {
    EXPECT_EQ(Layout(QLatin1String(t)), Expected(Table(QLatin1String(t)))) << t;
  }
  // The harvest year of old records comes from their date through year().
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rok_zbioru FROM vesk_ewidencja")).toInt(), 2019);
}

TEST(Schema, CreateSchemaEmptiesUserTables) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {QStringLiteral("Kowalski")});
  CreateSchema();
  MigrateSchema();
  EXPECT_EQ(ravelta::test::RowCount(QStringLiteral("vesk_gospodarstwa")), 0);
}

TEST(Schema, FileThatIsNotADatabaseGivesAMessageNamingIt) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/zly.db");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  SetDatabasePath(path);
  try {
    OpenDatabase();
    FAIL() << "opened a file that is not a database";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("zly.db"))) << e.what();
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie można otworzyć bazy danych"))) << e.what();
  }
  EXPECT_FALSE(IsDatabaseOpen());
  QFile check(path);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray(4096, 'x'));
}

TEST(Schema, ReadOnlyFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDatabase db(TempDatabase::Fill::Schema);
  CloseDatabase();
  QFile::setPermissions(db.path(), QFile::ReadOwner);
  EXPECT_THROW(OpenDatabase(), DbError);
}

TEST(Schema, BackupHoldsTheOldData) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {QStringLiteral("Nowak")});
  const QString backup = BackupDatabaseFile();
  ASSERT_TRUE(QFile::exists(backup));
  EXPECT_TRUE(QFileInfo(backup).fileName().startsWith(QStringLiteral("Baza_vesk2.db.")));
  EXPECT_TRUE(backup.endsWith(QStringLiteral(".bak")));
  CreateSchema();
  SetDatabasePath(backup);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa")).toString(), QStringLiteral("Nowak"));
  SetDatabasePath(db.path());
}
