#pragma once
// Where a shared database lives: "postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME", read by
// libpq's URI rules (also "postgres://"; user, password, host and name percent-decoded; an IPv6
// host in brackets). Anything else given as a database is a file.
#include <QString>
#include <optional>

namespace ravelta {

struct PostgresUrl {
  QString user;
  QString password;  // never shown: see display()
  QString host;
  int port = 5432;
  QString dbname;

  // "postgresql://USER@HOST:PORT/DBNAME": how messages name the database; no password, the
  // characters that would break the form percent-encoded again.
  QString display() const;
};

// True for a text starting "postgresql://" or "postgres://" (any letter case of the scheme):
// such a text is never taken for a file name.
bool IsPostgresUrl(const QString& text);

// The parts of a database URL; nullopt with the Polish reason in `why` when it does not name a
// user, a host and a database, has a port outside 1..65535, a bad percent escape, or a query
// or fragment part (connection options are not taken from the URL).
std::optional<PostgresUrl> ParsePostgresUrl(const QString& text, QString* why = nullptr);

// How a message names the database given as a file path or a URL: the file in the platform's
// form, a URL as display() shows it (a URL that does not parse as its scheme alone, so that
// no password is ever shown).
QString DisplayedDatabaseName(const QString& pathOrUrl);

}  // namespace ravelta
