#include "postgres_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <memory>

namespace ravelta::test {
namespace {

// The newest installed server's binaries: /usr/lib/postgresql/<version>/bin.
QString ServerBinDir() {
  const QDir root(QStringLiteral("/usr/lib/postgresql"));
  QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
  for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
    const QString bin = root.filePath(*it + QStringLiteral("/bin"));
    if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl"))) return bin;
  }
  return QString();
}

// A port nobody listens on now (the kernel's choice for port 0).
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

QString ShellQuoted(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\''); }

std::unique_ptr<PostgresServer>& Instance() {
  static std::unique_ptr<PostgresServer> server;
  return server;
}

}  // namespace

PostgresServer* PostgresServer::Shared(QString* why) {
  static QString failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<PostgresServer> server(new PostgresServer);
    if (server->start(&failure)) Instance() = std::move(server);
  }
  if (!Instance() && why) *why = failure;
  return Instance().get();
}

void PostgresServer::StopShared() { Instance().reset(); }

PostgresServer::~PostgresServer() { stop(); }

QString PostgresServer::url(const QString& user, const QString& password, const QString& dbname) const {
  const auto enc = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
  return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4").arg(enc(user), enc(password)).arg(port_).arg(enc(dbname));
}

QString PostgresServer::adminExec(const QString& dbname, const QStringList& statements) const {
  const QString name = QStringLiteral("pg_admin_%1").arg(dbname);
  QString error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port_);
    db.setUserName(QStringLiteral("postgres"));
    db.setPassword(superuserPassword());
    db.setDatabaseName(dbname);
    if (!db.open()) {
      error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      for (const QString& s : statements) {
        if (!q.exec(s)) {
          error = s + QStringLiteral(": ") + q.lastError().text();
          break;
        }
      }
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return error;
}

bool PostgresServer::start(QString* why) {
  binDir_ = ServerBinDir();
  if (binDir_.isEmpty()) {
    *why = QStringLiteral("no PostgreSQL server under /usr/lib/postgresql (scripts/install-deps.sh installs it)");
    return false;
  }
  if (!dir_.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  // The server refuses to run as root: then it runs as "postgres", which must own its folder.
  asPostgres_ = ::geteuid() == 0;
  if (asPostgres_) {
    const passwd* pw = ::getpwnam("postgres");
    if (!pw || ::chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
      *why = QStringLiteral("no user postgres to run the server as");
      return false;
    }
  }
  const QString data = dir_.filePath(QStringLiteral("data"));
  const QString pwfile = dir_.filePath(QStringLiteral("haslo"));
  {
    QFile f(pwfile);
    f.open(QIODevice::WriteOnly);
    f.write(superuserPassword().toUtf8());
  }
  if (asPostgres_) {
    const passwd* pw = ::getpwnam("postgres");
    if (::chown(QFile::encodeName(pwfile).constData(), pw->pw_uid, pw->pw_gid) != 0) {
      *why = QStringLiteral("cannot hand the password file to postgres");
      return false;
    }
  }
  const auto run = [&](const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir_.path());
    if (asPostgres_)
      p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    else
      p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return ok;
  };
  QString out;
  if (!run(binDir_ + QStringLiteral("/initdb"),
           {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--pwfile"), pwfile,
            QStringLiteral("--auth-local=scram-sha-256"), QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
            QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
           &out)) {
    *why = QStringLiteral("initdb failed: ") + out;
    return false;
  }
  // The watchdog first: whatever happens to this process from here on, the server stops and its
  // folder goes.
  const QString pgctl = binDir_ + QStringLiteral("/pg_ctl");
  const QString watch = QStringLiteral("while [ -d /proc/%1 ]; do sleep 1; done; %2 -D %3 -m immediate stop >/dev/null 2>&1; rm -rf %4")
                            .arg(QCoreApplication::applicationPid())
                            .arg(ShellQuoted(pgctl), ShellQuoted(data), ShellQuoted(dir_.path()));
  if (asPostgres_)
    QProcess::startDetached(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                        QStringLiteral("sh"), QStringLiteral("-c"), watch});
  else
    QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), watch});

  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = FreePort();
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off -c full_page_writes=off")
                                .arg(port_)
                                .arg(dir_.path());
    running_ = run(pgctl,
                   {QStringLiteral("-D"), data, QStringLiteral("-l"), dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                    QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                   &out);
  }
  if (!running_) {
    QFile log(dir_.filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    *why = QStringLiteral("pg_ctl start failed: ") + out + QString::fromLocal8Bit(log.readAll());
  }
  return running_;
}

void PostgresServer::stop() {
  if (!running_) return;
  running_ = false;
  QProcess p;
  const QStringList args{QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("immediate"),
                         QStringLiteral("-w"), QStringLiteral("stop")};
  if (asPostgres_)
    p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                   binDir_ + QStringLiteral("/pg_ctl")} + args);
  else
    p.start(binDir_ + QStringLiteral("/pg_ctl"), args);
  p.waitForFinished(60000);
}

}  // namespace ravelta::test
