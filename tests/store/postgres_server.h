#pragma once
// A private PostgreSQL server for the tests of the shared-database engine: Debian's server
// binaries (initdb, pg_ctl) run as the "postgres" user when the tests run as root, in a
// temporary folder, listening on 127.0.0.1 only, on a free port. It is stopped at the end of the
// test program, and by a watchdog process when the test program dies before that.
#include <QString>
#include <QTemporaryDir>

namespace ravelta::test {

class PostgresServer {
 public:
  // The server of this test program, started at the first call; nullptr with `why` set when it
  // cannot start (the reason in the test's failure).
  static PostgresServer* Shared(QString* why);
  // Stops it (the test program's environment does, at its end).
  static void StopShared();

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  int port() const { return port_; }
  // The superuser's password (the superuser is "postgres").
  QString superuserPassword() const { return QStringLiteral("nadzorca-testowy"); }
  // "postgresql://USER:PASSWORD@127.0.0.1:PORT/DBNAME", the parts percent-encoded.
  QString url(const QString& user, const QString& password, const QString& dbname) const;

  // Runs statements as the superuser on `dbname` (its own connection, closed afterwards).
  // Returns the first error's text, "" when all ran.
  QString adminExec(const QString& dbname, const QStringList& statements) const;

 private:
  PostgresServer() = default;
  bool start(QString* why);
  void stop();

  QTemporaryDir dir_;
  QString binDir_;
  int port_ = 0;
  bool running_ = false;
  bool asPostgres_ = false;
};

}  // namespace ravelta::test
