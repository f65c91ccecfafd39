#include "store/database_url.h"

#include <QByteArray>
#include <QDir>
#include <algorithm>

namespace ravelta {
namespace {

const QString kForm = QStringLiteral("postgresql://UŻYTKOWNIK[:HASŁO]@HOST[:PORT]/BAZA");

// "%XX" escapes to bytes, the bytes read as UTF-8; nullopt on a broken escape.
std::optional<QString> PercentDecoded(const QString& part) {
  const QByteArray in = part.toUtf8();
  QByteArray out;
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    static const QByteArray hex("0123456789abcdefABCDEF");
    if (i + 2 >= in.size() || !hex.contains(in[i + 1]) || !hex.contains(in[i + 2])) return std::nullopt;
    out += static_cast<char>(in.mid(i + 1, 2).toInt(nullptr, 16));
    i += 2;
  }
  return QString::fromUtf8(out);
}

// The characters that would end or change a part of the address, escaped again.
QString Escaped(const QString& part) {
  QString out;
  for (const QChar c : part) {
    if (c == QLatin1Char('%') || c == QLatin1Char('@') || c == QLatin1Char(':') || c == QLatin1Char('/') ||
        c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
        c == QLatin1Char(',') || c.isSpace() || c.category() == QChar::Other_Control) {
      for (const char byte : QString(c).toUtf8())
        out += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<PostgresUrl> Refuse(QString* why, const QString& reason) {
  if (why) *why = QStringLiteral("błędny adres bazy PostgreSQL (%1); postać: %2").arg(reason, kForm);
  return std::nullopt;
}

}  // namespace

QString PostgresUrl::display() const {
  const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : Escaped(host);
  return QStringLiteral("postgresql://%1@%2:%3/%4").arg(Escaped(user), shownHost).arg(port).arg(Escaped(dbname));
}

QString DisplayedDatabaseName(const QString& pathOrUrl) {
  if (!IsPostgresUrl(pathOrUrl)) return QDir::toNativeSeparators(pathOrUrl);
  const auto url = ParsePostgresUrl(pathOrUrl);
  return url ? url->display() : QStringLiteral("postgresql://…");
}

bool IsPostgresUrl(const QString& text) {
  return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<PostgresUrl> ParsePostgresUrl(const QString& text, QString* why) {
  if (!IsPostgresUrl(text)) return Refuse(why, QStringLiteral("brak przedrostka postgresql://"));
  QString rest = text.mid(text.indexOf(QLatin1String("://")) + 3);
  if (rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')))
    return Refuse(why, QStringLiteral("parametry po „?” lub „#” nie są obsługiwane"));

  // As libpq reads it: user information ends at the first "@" before any "/".
  const int slash = rest.indexOf(QLatin1Char('/'));
  const int at = rest.indexOf(QLatin1Char('@'));
  if (at < 0 || (slash >= 0 && slash < at)) return Refuse(why, QStringLiteral("brak nazwy użytkownika"));
  const QString userInfo = rest.left(at);
  rest = rest.mid(at + 1);
  const int colon = userInfo.indexOf(QLatin1Char(':'));
  const auto user = PercentDecoded(colon < 0 ? userInfo : userInfo.left(colon));
  const auto password = PercentDecoded(colon < 0 ? QString() : userInfo.mid(colon + 1));
  if (!user || !password) return Refuse(why, QStringLiteral("błędny znak zapisany po „%”"));
  if (user->isEmpty()) return Refuse(why, QStringLiteral("brak nazwy użytkownika"));

  const int pathStart = rest.indexOf(QLatin1Char('/'));
  if (pathStart < 0) return Refuse(why, QStringLiteral("brak nazwy bazy"));
  QString hostPort = rest.left(pathStart);
  const auto dbname = PercentDecoded(rest.mid(pathStart + 1));
  if (!dbname) return Refuse(why, QStringLiteral("błędny znak zapisany po „%”"));
  if (dbname->isEmpty()) return Refuse(why, QStringLiteral("brak nazwy bazy"));
  if (hostPort.contains(QLatin1Char(','))) return Refuse(why, QStringLiteral("podano więcej niż jeden serwer"));

  QString host;
  QString portText;
  if (hostPort.startsWith(QLatin1Char('['))) {  // an IPv6 address
    const int close = hostPort.indexOf(QLatin1Char(']'));
    if (close < 0) return Refuse(why, QStringLiteral("brak „]” po adresie IPv6"));
    host = hostPort.mid(1, close - 1);
    const QString after = hostPort.mid(close + 1);
    if (!after.isEmpty() && !after.startsWith(QLatin1Char(':'))) return Refuse(why, QStringLiteral("błędny port"));
    portText = after.mid(1);
    if (after.isEmpty()) portText.clear();
  } else {
    const int portColon = hostPort.indexOf(QLatin1Char(':'));
    const auto decoded = PercentDecoded(portColon < 0 ? hostPort : hostPort.left(portColon));
    if (!decoded) return Refuse(why, QStringLiteral("błędny znak zapisany po „%”"));
    host = *decoded;
    if (portColon >= 0) {
      portText = hostPort.mid(portColon + 1);
      if (portText.isEmpty()) return Refuse(why, QStringLiteral("błędny port"));
    }
  }
  if (host.isEmpty()) return Refuse(why, QStringLiteral("brak nazwy serwera"));

  PostgresUrl url{.user = *user, .password = *password, .host = host, .port = 5432, .dbname = *dbname};
  if (!portText.isEmpty()) {
    bool ok = false;
    const int port = portText.toInt(&ok);
    const bool digits = std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    if (!ok || !digits || port < 1 || port > 65535) return Refuse(why, QStringLiteral("błędny port „%1”").arg(portText));
    url.port = port;
  }
  return url;
}

}  // namespace ravelta
