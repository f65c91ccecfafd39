// The store on a shared PostgreSQL server (a private one the tests start), beside SQLite.
#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/command_output.h"
#include "common/settings_file.h"
#include "common/test_db.h"
#include "postgres_server.h"
#include "app/create_db_command.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "store/database_url.h"
#include "store/dataset.h"
#include "store/engine.h"
#include "store/reference_data.h"
#include "app/refresh_command.h"
#include "store/schema.h"
#include "store/settings_file.h"

using namespace ravelta;
using ravelta::test::PostgresServer;

namespace {

class StopServerAtTheEnd : public ::testing::Environment {
 public:
  void TearDown() override { PostgresServer::StopShared(); }
};
[[maybe_unused]] ::testing::Environment* const kStopServer = ::testing::AddGlobalTestEnvironment(new StopServerAtTheEnd);

// Every row of a query as "a|b|c" texts, in the order the query gives.
QStringList Rows(const QString& sql) {
  QStringList rows;
  QSqlQuery q = Exec(sql);
  while (q.next()) {
    QStringList r;
    for (int i = 0; i < q.record().count(); ++i) r << Dataset::ValueToText(q.value(i));
    rows << r.join(QLatin1Char('|'));
  }
  return rows;
}

// The rows of every reference table, without Id, in Id order.
QMap<QString, QStringList> ReferenceRows() {
  QMap<QString, QStringList> out;
  for (int n = 1; n <= 16; ++n) {
    const TableDef& t = Table(ReferenceTable(n));
    QStringList columns;
    for (const auto* part : {&t.columns, &t.added})
      for (const Column& c : *part) columns << c.name;
    out[t.name] = Rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY Id").arg(columns.join(QLatin1Char(',')), t.name));
  }
  return out;
}

QString Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const DbError& e) {
    return e.message();
  }
  return QString();
}

}  // namespace

TEST(DatabaseUrl, PartsAsLibpqReadsThem) {
  const struct {
    const char* text;
    const char *user, *password, *host;
    int port;
    const char *dbname, *display;
  } cases[] = {
      {"postgresql://jan:tajne@serwer:5433/ravelta", "jan", "tajne", "serwer", 5433, "ravelta", "postgresql://jan@serwer:5433/ravelta"},
      {"postgres://jan@serwer/ravelta", "jan", "", "serwer", 5432, "ravelta", "postgresql://jan@serwer:5432/ravelta"},
      {"POSTGRESQL://jan@serwer/ravelta", "jan", "", "serwer", 5432, "ravelta", "postgresql://jan@serwer:5432/ravelta"},
      // Percent-decoded; the password may hold ":" and "@" once encoded, the user as well.
      {"postgresql://jan%40biuro:p%3Aa%40s%2Fs@10.0.0.5/baza%20doradcow", "jan@biuro", "p:a@s/s", "10.0.0.5", 5432, "baza doradcow",
       "postgresql://jan%40biuro@10.0.0.5:5432/baza%20doradcow"},
      {"postgresql://ewa:%C5%BC%C3%B3%C5%82w@serwer/baza", "ewa", "żółw", "serwer", 5432, "baza", "postgresql://ewa@serwer:5432/baza"},
      {"postgresql://jan:a:b@serwer/baza", "jan", "a:b", "serwer", 5432, "baza", "postgresql://jan@serwer:5432/baza"},
      {"postgresql://jan@[::1]:6000/baza", "jan", "", "::1", 6000, "baza", "postgresql://jan@[::1]:6000/baza"},
      {"postgresql://łukasz@serwer/gospodarstwa", "łukasz", "", "serwer", 5432, "gospodarstwa", "postgresql://łukasz@serwer:5432/gospodarstwa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString why;
    const auto url = ParsePostgresUrl(QString::fromUtf8(c.text), &why);
    ASSERT_TRUE(url) << why.toStdString();
    EXPECT_EQ(url->user, QString::fromUtf8(c.user));
    EXPECT_EQ(url->password, QString::fromUtf8(c.password));
    EXPECT_EQ(url->host, QString::fromUtf8(c.host));
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->dbname, QString::fromUtf8(c.dbname));
    EXPECT_EQ(url->display(), QString::fromUtf8(c.display));
    // The display form reads back as the same database.
    const auto again = ParsePostgresUrl(url->display());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->user, url->user);
    EXPECT_EQ(again->dbname, url->dbname);
  }
}

TEST(DatabaseUrl, RefusedForms) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"postgresql://serwer/baza", "brak nazwy użytkownika"},
      {"postgresql://:haslo@serwer/baza", "brak nazwy użytkownika"},
      {"postgresql://jan@serwer", "brak nazwy bazy"},
      {"postgresql://jan@serwer/", "brak nazwy bazy"},
      {"postgresql://jan@/baza", "brak nazwy serwera"},
      {"postgresql://jan@serwer:0/baza", "błędny port „0”"},
      {"postgresql://jan@serwer:65536/baza", "błędny port „65536”"},
      {"postgresql://jan@serwer:54x/baza", "błędny port „54x”"},
      {"postgresql://jan@serwer:/baza", "błędny port"},
      {"postgresql://jan:%zz@serwer/baza", "błędny znak zapisany po „%”"},
      {"postgresql://jan:abc%4@serwer/baza", "błędny znak zapisany po „%”"},
      {"postgresql://jan@serwer/baza?sslmode=require", "parametry po „?”"},
      {"postgresql://jan@a,b/baza", "więcej niż jeden serwer"},
      {"postgresql://jan@[::1/baza", "brak „]”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString why;
    EXPECT_FALSE(ParsePostgresUrl(QString::fromUtf8(c.text), &why));
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("postgresql://UŻYTKOWNIK[:HASŁO]@HOST[:PORT]/BAZA"))) << why.toStdString();
  }
  EXPECT_FALSE(IsPostgresUrl(QStringLiteral("/home/jan/postgresql://x")));
  EXPECT_FALSE(IsPostgresUrl(QStringLiteral("Baza_vesk2.db")));
}

TEST(DatabaseUrl, MessagesNameTheDatabaseWithoutItsPassword) {
  const QString secret = QStringLiteral("Sekret%3A123");
  SetDatabasePath(QStringLiteral("postgresql://jan:%1@serwer:5433/ravelta").arg(secret));
  const QString message = DatabaseMessage(QStringLiteral("coś"), QStringLiteral("tekst sterownika"));
  EXPECT_EQ(message, QStringLiteral("Błąd bazy danych „postgresql://jan@serwer:5433/ravelta”: coś (tekst sterownika)."));
  // A text that is no valid address names the scheme alone.
  EXPECT_EQ(DisplayedDatabaseName(QStringLiteral("postgresql://jan:Sekret@serwer:99999/x")), QStringLiteral("postgresql://…"));
  EXPECT_EQ(DisplayedDatabaseName(QStringLiteral("/tmp/a.db")), QStringLiteral("/tmp/a.db"));
  SetDatabasePath(QString());
}

TEST(DatabaseUrl, TheDatabaseComesFromTheOptionThenRaveltaDbThenTheSettingsFile) {
  test::TempSettingsFile settings;
  const QByteArray savedEnv = qgetenv("RAVELTA_DB");
  qunsetenv("RAVELTA_DB");
  const QString shared = QStringLiteral("postgresql://jan@serwer.biuro:5432/ravelta");
  EXPECT_TRUE(DefaultDatabasePath().endsWith(QStringLiteral("/Baza_vesk2.db")));
  settings.set(kDatabaseSettingKey, shared);
  EXPECT_EQ(DefaultDatabasePath(), shared);
  settings.set(kDatabaseSettingKey, QStringLiteral("klienci/nowak.db"));  // a file, from the home folder
  EXPECT_EQ(DefaultDatabasePath(), QDir::home().filePath(QStringLiteral("klienci/nowak.db")));
  settings.set(kDatabaseSettingKey, shared);
  qputenv("RAVELTA_DB", "/tmp/inna.db");
  EXPECT_EQ(DefaultDatabasePath(), QStringLiteral("/tmp/inna.db"));
  qputenv("RAVELTA_DB", "postgresql://ewa:haslo@serwer/ravelta");
  EXPECT_EQ(DefaultDatabasePath(), QStringLiteral("postgresql://ewa:haslo@serwer/ravelta"));
  // The window's and every command's --db takes an address as it is (not as a relative file).
  QStringList window{QStringLiteral("ravelta"), QStringLiteral("--db"), shared};
  ApplyDatabaseOption(window);
  EXPECT_EQ(DatabasePath(), shared);
  EXPECT_EQ(window, QStringList{QStringLiteral("ravelta")});
  if (savedEnv.isEmpty())
    qunsetenv("RAVELTA_DB");
  else
    qputenv("RAVELTA_DB", savedEnv);
  SetDatabasePath(QString());
}

// The agency import matches crops in the program, as SQLite's LIKE does, so that PostgreSQL
// (whose LIKE tells A from a and whose lower() folds Ł) gives the same crop.
TEST(Engine, LikeMatchesAsSqlitesOwnLike) {
  test::TempDatabase db(test::TempDatabase::Fill::Empty);
  const char* const cases[][2] = {
      {"pszenica ozima%", "Pszenica ozima"}, {"PSZENICA%", "pszenica jara"}, {"łąka%", "Łąka trwała"},
      {"Łąka%", "Łąka trwała"},             {"żyto%", "ŻYTO"},              {"rzepak_ozimy%", "rzepak ozimy"},
      {"rzepak_ozimy%", "rzepakXozimy, jary"}, {"a%b%", "aXXbYY"},         {"a%b", "aXXbYY"},
      {"%", ""},                             {"owies%", "owie"},            {"100%%", "100% x"},
      {"kukurydza, z. m.%", "Kukurydza, z. m."}, {"_ąka%", "łąka"},       {"ą%", "Ą"},
  };
  for (const auto& c : cases) {
    const QString pattern = QString::fromUtf8(c[0]);
    const QString text = QString::fromUtf8(c[1]);
    SCOPED_TRACE((pattern + QStringLiteral(" / ") + text).toStdString());
    EXPECT_EQ(SqliteLikeMatches(pattern, text), Scalar(QStringLiteral("SELECT ? LIKE ?"), {text, pattern}).toBool());
  }
}

// A database of its own per test, owned by the owner role, as the office's administrator makes it.
class OnPostgres : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    server_ = PostgresServer::Shared(&why);
    ASSERT_NE(server_, nullptr) << why.toStdString();
    static int counter = 0;
    dbname_ = QStringLiteral("ravelta_%1").arg(++counter);
    // Roles belong to the whole server: made once, "already exists" afterwards.
    for (const char* role : {"CREATE ROLE ravelta_wlasciciel LOGIN PASSWORD 'wlasciciel'", "CREATE ROLE ravelta_doradcy NOLOGIN",
                             "CREATE ROLE jan LOGIN PASSWORD 'jan-haslo' IN ROLE ravelta_doradcy",
                             "CREATE ROLE ewa LOGIN PASSWORD 'ewa-haslo' IN ROLE ravelta_doradcy"})
      server_->adminExec(QStringLiteral("postgres"), {QString::fromLatin1(role)});
    ASSERT_EQ(server_->adminExec(QStringLiteral("postgres"),
                                 {QStringLiteral("CREATE DATABASE %1 OWNER ravelta_wlasciciel ENCODING 'UTF8' TEMPLATE template0").arg(dbname_)}),
              QString());
    As(QStringLiteral("ravelta_wlasciciel"), QStringLiteral("wlasciciel"));
  }
  void TearDown() override {
    CloseDatabase();
    SetDatabasePath(QString());
  }

  void As(const QString& role, const QString& password) { SetDatabasePath(server_->url(role, password, dbname_)); }

  // create-db as the owner: every table, the reference texts and the grants, at once.
  void Build() { ASSERT_EQ(CreateDatabase(), QString()); }

  PostgresServer* server_ = nullptr;
  QString dbname_;
};

TEST_F(OnPostgres, TablesAndReferenceDataAreThoseOfSqlite) {
  Build();
  EXPECT_EQ(CurrentEngine(), Engine::Postgres);
  const QMap<QString, QStringList> onServer = ReferenceRows();
  // The catalogue of the server answers as SQLite's does: every table, the columns in order.
  for (const TableDef& t : Tables()) EXPECT_TRUE(CatalogueTables().contains(t.name)) << t.name.toStdString();
  const QList<CatalogueColumn> columns = CatalogueColumns(QStringLiteral("vesk_nawozy"));
  ASSERT_EQ(columns.size(), 9);
  EXPECT_EQ(columns[2].name, QStringLiteral("azot"));
  EXPECT_EQ(columns[2].type, QStringLiteral("double precision"));
  EXPECT_EQ(columns[7].name, QStringLiteral("id"));
  EXPECT_EQ(columns[8].name, QStringLiteral("wapn"));
  EXPECT_EQ(CatalogueColumns(QStringLiteral("vesk_haslo")).last().name, kOwnerColumn);
  EXPECT_TRUE(CatalogueColumns(QStringLiteral("brak_tabeli")).isEmpty());
  CloseDatabase();

  test::TempDatabase sqlite(test::TempDatabase::Fill::Empty);
  CreateDatabase();
  EXPECT_EQ(CurrentEngine(), Engine::Sqlite);
  const QMap<QString, QStringList> inFile = ReferenceRows();
  for (auto it = inFile.begin(); it != inFile.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_GT(it.value().size(), 0);
    EXPECT_EQ(onServer.value(it.key()), it.value());
  }
}

TEST_F(OnPostgres, EachAdviserSeesAndChangesOnlyOwnFarmRows) {
  Build();

  As(QStringLiteral("jan"), QStringLiteral("jan-haslo"));
  Dataset farms;
  farms.setSql(QStringLiteral("SELECT * FROM vesk_gospodarstwa WHERE Id=?"), {0});
  farms.open();
  farms.append();
  farms.setText(QStringLiteral("rok"), QStringLiteral("2025"));
  farms.setText(QStringLiteral("rolnik"), QStringLiteral("Kowalski"));
  farms.post();
  const QVariant janFarm = farms.value(QStringLiteral("Id"));
  EXPECT_GT(janFarm.toInt(), 0);  // the key the server gave, read back by RETURNING
  EXPECT_EQ(Rows(QStringLiteral("SELECT rolnik, doradca FROM vesk_gospodarstwa")), QStringList{QStringLiteral("Kowalski|jan")});

  As(QStringLiteral("ewa"), QStringLiteral("ewa-haslo"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_gospodarstwa")).toInt(), 0);
  EXPECT_EQ(Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET rolnik='Nowak' WHERE Id=?"), {janFarm}).numRowsAffected(), 0);
  EXPECT_EQ(Exec(QStringLiteral("DELETE FROM vesk_gospodarstwa")).numRowsAffected(), 0);
  // Forging another adviser's row, emptying the table whole, changing reference data: refused.
  EXPECT_FALSE(Message([] { Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik, doradca) VALUES ('Kowalski', 'jan')")); }).isEmpty());
  EXPECT_FALSE(Message([] { Exec(QStringLiteral("TRUNCATE vesk_gospodarstwa")); }).isEmpty());
  EXPECT_FALSE(Message([] { Exec(QStringLiteral("DELETE FROM vesk_nawozy")); }).isEmpty());
  EXPECT_FALSE(Message([] { Exec(QStringLiteral("UPDATE vesk_liczby_gran SET maks=0")); }).isEmpty());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_nawozy")).toInt(), 179);
  // The same farm name for another adviser.
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'Kowalski')"));

  As(QStringLiteral("jan"), QStringLiteral("jan-haslo"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Id, rolnik, doradca FROM vesk_gospodarstwa")),
            QStringList{QStringLiteral("%1|Kowalski|jan").arg(janFarm.toInt())});
}

TEST_F(OnPostgres, ARowHeldByAnotherWriterGivesTheBusyMessageAfterTheLockTimeout) {
  Build();
  Exec(QStringLiteral("INSERT INTO vesk_djp (gatunek_zwierzat) VALUES ('Test')"));
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("inny_program"));
    other.setHostName(QStringLiteral("127.0.0.1"));
    other.setPort(server_->port());
    other.setUserName(QStringLiteral("ravelta_wlasciciel"));
    other.setPassword(QStringLiteral("wlasciciel"));
    other.setDatabaseName(dbname_);
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    QSqlQuery hold(other);
    ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(hold.exec(QStringLiteral("UPDATE vesk_djp SET okres=1 WHERE gatunek_zwierzat='Test'")));

    const QString busy = Message([] {
      Transaction tx;
      Exec(QStringLiteral("UPDATE vesk_djp SET okres=2 WHERE gatunek_zwierzat='Test'"));
      tx.commit();
    });
    EXPECT_EQ(busy, kDatabaseBusyMessage);
    hold.exec(QStringLiteral("ROLLBACK"));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("inny_program"));
  // The connection goes on after the refused run.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT okres FROM vesk_djp WHERE gatunek_zwierzat='Test'")).isNull(), true);
}

TEST_F(OnPostgres, AWrongPasswordOrNoServerIsRefusedInPolishNamingTheDatabaseWithoutThePassword) {
  const struct {
    QString db;
    QString shown;
    QString reason;
  } cases[] = {
      {server_->url(QStringLiteral("jan"), QStringLiteral("Zle-Haslo-77"), dbname_),
       QStringLiteral("postgresql://jan@127.0.0.1:%1/%2").arg(server_->port()).arg(dbname_),
       QStringLiteral("błędna nazwa użytkownika lub hasło")},
      {server_->url(QStringLiteral("nieznany"), QStringLiteral("Zle-Haslo-77"), dbname_),
       QStringLiteral("postgresql://nieznany@127.0.0.1:%1/%2").arg(server_->port()).arg(dbname_),
       QStringLiteral("błędna nazwa użytkownika lub hasło")},
      {server_->url(QStringLiteral("jan"), QStringLiteral("jan-haslo"), QStringLiteral("brak_bazy")),
       QStringLiteral("postgresql://jan@127.0.0.1:%1/brak_bazy").arg(server_->port()),
       QStringLiteral("na serwerze nie ma bazy o tej nazwie")},
      // Nobody listens on port 1.
      {QStringLiteral("postgresql://jan:Zle-Haslo-77@127.0.0.1:1/%1").arg(dbname_),
       QStringLiteral("postgresql://jan@127.0.0.1:1/%1").arg(dbname_), QStringLiteral("serwer nie odpowiada")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db.toStdString());
    const auto r = test::RunCaptured(RunRefreshCommand, {QStringLiteral("--db"), c.db});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Nie można połączyć się z bazą danych „%1”: %2").arg(c.shown, c.reason)))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Zle-Haslo-77")));
    EXPECT_FALSE(r.err.contains(QStringLiteral("jan-haslo")));
  }
  // A database that exists but holds no tables of the program.
  As(QStringLiteral("ravelta_wlasciciel"), QStringLiteral("wlasciciel"));
  EXPECT_TRUE(Message([] { OpenExistingDatabase(); }).contains(QStringLiteral("nie zawiera tabel programu RAVELTA")));
}

TEST_F(OnPostgres, CreateDbBuildsOnceRefusesABuiltDatabaseAndReplacesOnlyWhenAsked) {
  const QString url = server_->url(QStringLiteral("ravelta_wlasciciel"), QStringLiteral("wlasciciel"), dbname_);
  const auto first = test::RunCaptured(RunCreateDbCommand, {QStringLiteral("--db"), url});
  EXPECT_EQ(first.status, 0) << first.err.toStdString();
  EXPECT_EQ(first.out, QStringLiteral("Baza założona: postgresql://ravelta_wlasciciel@127.0.0.1:%1/%2\n").arg(server_->port()).arg(dbname_));
  for (int n = 1; n <= 16; ++n) EXPECT_GT(test::RowCount(ReferenceTable(n)), 0) << n;

  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'Kowalski')"));
  const auto again = test::RunCaptured(RunCreateDbCommand, {QStringLiteral("--db"), url});
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("zawiera już tabele programu RAVELTA; nic nie zostało zmienione"))) << again.err.toStdString();
  EXPECT_FALSE(again.err.contains(QStringLiteral(":wlasciciel@"))) << "the password shown";
  EXPECT_EQ(test::RowCount(QStringLiteral("vesk_gospodarstwa")), 1);

  const auto replaced = test::RunCaptured(RunCreateDbCommand, {QStringLiteral("--db"), url, QStringLiteral("--replace")});
  EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
  EXPECT_EQ(test::RowCount(QStringLiteral("vesk_gospodarstwa")), 0);
  EXPECT_EQ(test::RowCount(QStringLiteral("vesk_nawozy")), 179);
  // The grants are made again: an adviser works at once.
  As(QStringLiteral("jan"), QStringLiteral("jan-haslo"));
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'Nowak')"));
  EXPECT_EQ(test::RowCount(QStringLiteral("vesk_gospodarstwa")), 1);

  // A file is always replaced (with its backup): --replace there is a mistake, refused untouched.
  test::TempDatabase file;
  const auto onFile = test::RunCaptured(RunCreateDbCommand, {QStringLiteral("--db"), file.path(), QStringLiteral("--replace")});
  EXPECT_EQ(onFile.status, 1);
  EXPECT_TRUE(onFile.err.startsWith(QStringLiteral("Opcja --replace dotyczy tylko bazy PostgreSQL"))) << onFile.err.toStdString();
  EXPECT_TRUE(QDir(file.dir()).entryList({QStringLiteral("*.bak")}).isEmpty());
}

TEST_F(OnPostgres, AnAdvisersLoginLeavesTheReferenceDataAndRefreshIsTheOwners) {
  Build();
  As(QStringLiteral("jan"), QStringLiteral("jan-haslo"));
  const int before = Scalar(QStringLiteral("SELECT min(Id) FROM vesk_nawozy")).toInt();
  PrepareDatabaseForLogin();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT min(Id) FROM vesk_nawozy")).toInt(), before);  // not reloaded
  const auto adviser = test::RunCaptured(RunRefreshCommand, {QStringLiteral("--db"), server_->url(QStringLiteral("jan"), QStringLiteral("jan-haslo"), dbname_)});
  EXPECT_EQ(adviser.status, 1);
  EXPECT_EQ(adviser.err, QStringLiteral("Dane referencyjne odświeża tylko właściciel bazy.\n"));

  As(QStringLiteral("ravelta_wlasciciel"), QStringLiteral("wlasciciel"));
  PrepareDatabaseForLogin();
  EXPECT_GT(Scalar(QStringLiteral("SELECT min(Id) FROM vesk_nawozy")).toInt(), before);  // reloaded by the owner
  EXPECT_EQ(test::RowCount(QStringLiteral("vesk_nawozy")), 179);
}
