#pragma once
// A real SMTP server on loopback for the mail tests (tests/help/smtp_server.py on Debian's
// aiosmtpd), with a self-signed certificate the client trusts through the CA file setting, and
// the settings file pointing the program at it.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "common/settings_file.h"
#include "help/support_mail.h"

namespace ravelta::test {

inline const QString kAccount = QStringLiteral("ravelta@poczta.test");
inline const QString kPassword = QStringLiteral("Zq7#kP2wx");

class MailServer {
 public:
  enum class Tls { Starttls, None };
  explicit MailServer(Tls tls = Tls::Starttls) {
    if (tls == Tls::Starttls) {
      QProcess openssl;
      openssl.start(QStringLiteral("openssl"),
                    {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-keyout", path("key.pem"), "-out", path("cert.pem"), "-days", "2", "-subj", "/CN=localhost",
                     "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
      EXPECT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    }
    QStringList args{QStringLiteral(RAVELTA_SMTP_SERVER), "--user", kAccount, "--password", kPassword,
                     "--log", path("log"), "--mail", path("mail.json")};
    if (tls == Tls::Starttls) args << "--cert" << path("cert.pem") << "--key" << path("key.pem");
    server_.start(QStringLiteral(RAVELTA_SYSTEM_PYTHON), args);
    EXPECT_TRUE(server_.waitForStarted(10000));
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QByteArray line = server_.readLine().trimmed();
    EXPECT_TRUE(line.startsWith("PORT ")) << line.toStdString() << server_.readAllStandardError().toStdString();
    port_ = line.mid(5).toInt();
  }
  ~MailServer() {
    server_.closeWriteChannel();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(1000);
  }

  QString path(const QString& name) const { return dir_.filePath(name); }
  int port() const { return port_; }
  // What the client sent, decrypted ("" when it never connected).
  QByteArray conversation() const {
    QFile f(path("log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The message the server accepted (empty when none).
  QJsonObject mail() const {
    QFile f(path("mail.json"));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
  }
  // Settings that reach this server as the sending account.
  MailSettings settings() const {
    MailSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.account = kAccount;
    s.password = kPassword;
    s.caFile = path("cert.pem");
    return s;
  }

 private:
  QTemporaryDir dir_;
  QProcess server_;
  int port_ = 0;
};

// Points the program's mail settings at `mail`.
inline void WriteMailSettings(const TempSettingsFile& file, const MailSettings& mail) {
  file.set(QStringLiteral("poczta/serwer"), mail.host);
  file.set(QStringLiteral("poczta/port"), mail.port);
  file.set(QStringLiteral("poczta/konto"), mail.account);
  file.set(QStringLiteral("poczta/haslo"), mail.password);
  file.set(QStringLiteral("poczta/plik_ca"), mail.caFile);
}

}  // namespace ravelta::test
