/*
 * Tests the support mail module from the request checks down to the SMTP exchange.
 * FirstMissingField and SendSupportRequest must reject an incomplete request or incomplete
 * settings before any connection. ReadMailSettings and SaveMailSettings must round-trip through
 * the settings file, and SupportContacts must take address overrides from it. Real sends go to a
 * MailServer child process whose JSON record and decrypted log are read afterwards to check
 * envelope, headers, body and the STARTTLS-before-AUTH order. TrickleServer tests check that
 * MailSending can be cancelled and that SendMail gives up after its overall limit.
 */
#include "help/support_mail.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include <chrono>
#include <thread>

#include "help/mail_server.h"
#include "help/trickle_server.h"

namespace ravelta {
namespace {

using test::MailServer;
using test::TempSettingsFile;
using test::TrickleServer;

// The contact carries the trailing tab the combo box holds; ContactAddress is called both with and
// without it.
const QString kBialystok = QStringLiteral("Tellak Białystok\t");  // as the list holds it

// Fields follow SupportRequest's aggregate order: contact, sender name, sender email, topic,
// description. All checks pass for it.
SupportRequest Complete() {
  return {kBialystok, QStringLiteral("Jan Kowalski"), QStringLiteral("jan@gospodarstwo.pl"),
          QStringLiteral("Plan nawożenia azotem"), QStringLiteral("Opis")};
}

// The checks run in a fixed order and only the first failure is reported: a set topic does not
// hide a missing email. An address without the form of one passes here and is refused only when
// sending, as at 845.
TEST(SupportRequest, TheFirstMissingFieldSpeaksAndTheRestAreNotAsked) {
  struct Case {
    SupportRequest request;
    const char* message;
  } cases[] = {
      {{}, "Brak wyboru kontaktu"},
      {{kBialystok}, "Brak Nadawcy"},
      {{kBialystok, "Jan"}, "Brak emaila nadawcy"},
      {{kBialystok, "Jan", QString(), "Problem techniczny"}, "Brak emaila nadawcy"},
      {{kBialystok, "Jan", "jan@x.pl"}, "Brak tematu zgłoszenia"},
      {{kBialystok, "Jan", "bez-formy-adresu", "Temat"}, ""},  // the address's form is not checked
  };
  for (const Case& c : cases) EXPECT_EQ(FirstMissingField(c.request), QString::fromUtf8(c.message));
}

// Each case fails a request check or a settings check. The empty conversation at 650 shows that
// none of them opened a connection; a missing password counts as missing configuration.
TEST(SupportRequest, NothingIsSentBeforeTheChecksAndTheSettingsPass) {
  MailServer server;
  MailSettings noPassword = server.settings();
  noPassword.password.clear();
  struct Case {
    SupportRequest request;
    MailSettings settings;
    const char* message;
  } cases[] = {
      {{}, {}, "Brak wyboru kontaktu"},
      {{kBialystok, "Jan", QString(), "Temat"}, server.settings(), "Brak emaila nadawcy"},
      {Complete(), {}, "Brak konfiguracji poczty. Uzupełnij ustawienia poczty."},
      {Complete(), noPassword, "Brak konfiguracji poczty. Uzupełnij ustawienia poczty."},
      {{"Nieznany kontakt", "Jan", "jan@x.pl", "Temat"}, server.settings(),
       "Kontakt „Nieznany kontakt” nie ma adresu email. Wybierz inny kontakt."},
  };
  for (const Case& c : cases) {
    const SendOutcome outcome = SendSupportRequest(c.request, c.settings, SupportContacts());
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    EXPECT_FALSE(outcome.sent);
  }
  EXPECT_EQ(server.conversation(), QByteArray()) << "no connection may be attempted";
}

// With no port key the port falls back to 587, and host, account and password are enough for
// complete().
TEST(SupportRequest, MailSettingsComeFromTheSettingsFile) {
  TempSettingsFile file;
  EXPECT_FALSE(ReadMailSettings().complete());
  file.set("poczta/serwer", "smtp.poczta.test");
  file.set("poczta/konto", "konto@poczta.test");
  file.set("poczta/haslo", "Tajne123!");
  const MailSettings mail = ReadMailSettings();
  EXPECT_TRUE(mail.complete());
  EXPECT_EQ(mail.port, 587);
  EXPECT_EQ(mail.host, "smtp.poczta.test");
  EXPECT_EQ(mail.account, "konto@poczta.test");
  EXPECT_EQ(mail.password, "Tajne123!");
}

// Two entries may share an address, and a bare prefix such as "Tellak" matches nothing and gives
// an empty string.
TEST(SupportContacts, NineteenEntriesEachWithItsOwnAddressWhichTheSettingsMayChange) {
  TempSettingsFile file;
  QList<SupportContact> contacts = SupportContacts();
  ASSERT_EQ(contacts.size(), 19);
  EXPECT_EQ(contacts.first().name, "Tellak Białystok");
  EXPECT_EQ(contacts.at(9).name, "Tellak Łódź");
  EXPECT_EQ(contacts.last().name, "Mardel informatyk");
  for (const SupportContact& c : contacts) EXPECT_TRUE(c.address.contains('@')) << c.name.toStdString();
  EXPECT_NE(ContactAddress(contacts, "Tellak Gdańsk\t"), ContactAddress(contacts, "Tellak Gliwice\t"));
  EXPECT_EQ(ContactAddress(contacts, "Mardel informatyk\t"), ContactAddress(contacts, "Mardel adm. danych osobowych\t"));
  EXPECT_EQ(ContactAddress(contacts, "Tellak"), QString());

  {
    // The braces destroy the QSettings, which writes the file before SupportContacts reads it.
    QSettings s(file.path(), QSettings::IniFormat);
    s.beginWriteArray("kontakty");
    s.setArrayIndex(0);
    s.setValue("nazwa", "Tellak Łódź");
    s.setValue("adres", "lodz@doradztwo.test");
    s.endArray();
  }
  contacts = SupportContacts();
  EXPECT_EQ(ContactAddress(contacts, "Tellak Łódź\t"), "lodz@doradztwo.test");
  // The override replaces the address of the entry with that name and adds no entry, so the count
  // stays 19.
  EXPECT_EQ(contacts.size(), 19);
}

// The server accepted the message: subject, sender, recipient and body as composed.
TEST(SupportMail, ARealSendOverStarttlsDeliversTheComposedMessage) {
  // An empty description gives an empty line after the body's last header line; bare LF line ends
  // in a description become CRLF, and the body ends with CRLF.
  const QList<SupportContact> contacts = SupportContacts();
  struct Case {
    QString description;
    QString bodyTail;
  } cases[] = {
      {QString(), "Zgłoszenie:\r\n\r\n"},
      {"Nawóz nie liczy się\r\ndla żyta.\nDruga linia", "Zgłoszenie:\r\nNawóz nie liczy się\r\ndla żyta.\r\nDruga linia\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh server for each case means mail.json holds only that case's message.
    MailServer server;
    SupportRequest request = Complete();
    request.contact = "Tellak Łódź\t";
    // A typed topic with Polish letters and a dash must come back as the same subject.
    request.topic = "Żółte liście – pytanie spoza listy";  // typed, not a suggestion
    request.description = c.description;
    const SendOutcome outcome = SendSupportRequest(request, server.settings(), contacts);
    EXPECT_EQ(outcome.message, "Email wysłany.");
    EXPECT_TRUE(outcome.sent);

    const QJsonObject mail = server.mail();
    EXPECT_EQ(mail["subject"].toString(), request.topic);
    EXPECT_EQ(mail["from"].toString(), "RAVELTA <" + test::kAccount + ">");
    EXPECT_EQ(mail["mail_from"].toString(), test::kAccount);
    EXPECT_EQ(mail["rcpt_to"].toArray().toVariantList(),
              (QVariantList{ContactAddress(contacts, "Tellak Łódź"), "jan@gospodarstwo.pl"}));  // a copy to the farmer
    EXPECT_EQ(mail["to"].toString(), "<" + ContactAddress(contacts, "Tellak Łódź") + ">");
    EXPECT_EQ(mail["body"].toString(), "Adtesat: Jan Kowalski\r\nEmail  : jan@gospodarstwo.pl\r\n" + c.bodyTail);

    const QByteArray talk = server.conversation();
    ASSERT_TRUE(talk.contains("STARTTLS") && talk.contains("AUTH"));
    // STARTTLS comes before AUTH in the log, so the login happens only over the encrypted link.
    EXPECT_LT(talk.indexOf("STARTTLS"), talk.indexOf("AUTH"));
  }
}

// Against a server that offers no STARTTLS the client stops after EHLO: no AUTH, no password and
// no MAIL FROM reach the log.
TEST(SupportMail, AServerWithoutStarttlsNeverGetsThePassword) {
  MailServer server(MailServer::Tls::None);
  const SendOutcome outcome = SendSupportRequest(Complete(), server.settings(), SupportContacts());
  EXPECT_FALSE(outcome.sent);
  EXPECT_TRUE(outcome.message.startsWith("Email nie został wysłany. Serwer poczty nie oferuje połączenia szyfrowanego"))
      << outcome.message.toStdString();
  const QByteArray talk = server.conversation();
  EXPECT_TRUE(talk.contains("EHLO"));
  EXPECT_FALSE(talk.contains("AUTH"));
  EXPECT_FALSE(talk.contains(test::kPassword.toUtf8()));
  EXPECT_FALSE(talk.contains("MAIL FROM"));
  EXPECT_TRUE(server.mail().isEmpty());
}

// Each setting fails for its own reason, reported after the common "not sent" prefix. Clearing
// caFile leaves the self-signed certificate unknown, port 1 is expected to refuse the connection,
// and a CR LF in the account is rejected as invalid settings.
TEST(SupportMail, FailuresNameTheirReasonOnceAndSendNothing) {
  MailServer server;
  MailSettings wrongPassword = server.settings();
  wrongPassword.password = "Zle-haslo";
  MailSettings untrusted = server.settings();  // the system's trust does not know the certificate
  untrusted.caFile.clear();
  MailSettings nobody = server.settings();
  nobody.port = 1;
  MailSettings injected = server.settings();
  injected.account = "konto@poczta.test>\r\nRCPT TO:<obcy@x.pl";
  struct Case {
    MailSettings settings;
    const char* reason;
  } cases[] = {
      {wrongPassword, "Serwer poczty odrzucił nazwę użytkownika lub hasło."},
      {untrusted, "Nie udało się potwierdzić tożsamości serwera poczty (certyfikat)."},
      {nobody, "Nie można połączyć się z serwerem poczty „127.0.0.1”."},
      {injected, "Nieprawidłowe ustawienia poczty"},
  };
  for (const Case& c : cases) {
    const SendOutcome outcome = SendSupportRequest(Complete(), c.settings, SupportContacts());
    EXPECT_FALSE(outcome.sent);
    EXPECT_TRUE(outcome.message.startsWith("Email nie został wysłany. " + QString::fromUtf8(c.reason)))
        << outcome.message.toStdString();
  }
  // After all four failures the server has accepted no message.
  EXPECT_TRUE(server.mail().isEmpty());
}

TEST(SupportMail, ATypedTopicCannotAddHeaders) {
  SupportRequest request = Complete();
  // Line breaks in the topic must neither add a Bcc header nor end the headers early.
  request.topic = "Pytanie\r\nBcc: obcy@x.pl\r\n\r\nwstawka";
  const QByteArray message = ComposeSupportMessage(request, test::kAccount, "doradca@tellak.test");
  // The headers are everything before the first blank line.
  const QByteArray headers = message.left(message.indexOf("\r\n\r\n"));
  EXPECT_FALSE(headers.contains("\r\nBcc:"));
  // Splitting on LF leaves each line's CR in place, so the 78-byte limit counts it.
  for (const QByteArray& line : headers.split('\n')) EXPECT_LE(line.size(), 78) << line.toStdString();
}

}  // namespace
}  // namespace ravelta

namespace ravelta {
namespace {

using test::MailServer;
using test::TempSettingsFile;

// The settings written through the program and read back, whatever the password holds: INI
// quoting must neither cut it at ";" nor turn "," into a list or lose a backslash or a quote.
TEST(MailSettingsFile, SavedSettingsReadBackExactlyInAPrivateFile) {
  // A key of another section is written first; it must survive the saves, as 814 checks.
  TempSettingsFile file;
  {
    QSettings s(file.path(), QSettings::IniFormat);
    s.setValue("hasla/administrator", "$argon2id$zostaje");
  }
  // The passwords cover commas, quotes, semicolons, backslashes, leading and trailing spaces, INI
  // section and comment characters, Polish letters, and a trailing backslash-comma.
  const QString passwords[] = {"a,b",  "say \"hi\"", "x;y;z", "c:\\dir\\n", " spacje ", "=#[poczta]", "żółć;,\"\\",
                               "ab\\,"};
  for (const QString& password : passwords) {
    SCOPED_TRACE(password.toStdString());
    MailSettings mail;
    mail.host = "smtp.poczta.test";
    mail.port = 2525;
    mail.account = "konto@poczta.test";
    mail.password = password;
    // An empty returned string means the save succeeded.
    EXPECT_EQ(SaveMailSettings(mail), QString());
    const MailSettings back = ReadMailSettings();
    EXPECT_EQ(back.password, password);
    EXPECT_EQ(back.host, mail.host);
    EXPECT_EQ(back.port, 2525);
    EXPECT_EQ(back.account, mail.account);
  }
  // 0x0FFF drops the Owner bits and keeps the User, Group and Other bits; taking away user read
  // and write must leave nothing, so group and others get no access and there is no execute bit.
  EXPECT_EQ(QFile::permissions(file.path()) & 0x0FFF & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                        QFile::WriteUser),
            QFileDevice::Permissions());
  EXPECT_EQ(QSettings(file.path(), QSettings::IniFormat).value("hasla/administrator").toString(), "$argon2id$zostaje");

  // A port that is not one is refused before anything is written.
  MailSettings wrongPort = ReadMailSettings();
  // 70000 lies outside 1 to 65535 and is refused with that message, and the stored port stays
  // 2525.
  wrongPort.port = 70000;
  EXPECT_EQ(SaveMailSettings(wrongPort), QStringLiteral("Port serwera poczty musi być liczbą od 1 do 65535."));
  EXPECT_EQ(ReadMailSettings().port, 2525);
}

// The adviser answers the farmer: Reply-To is the farmer's address and the farmer gets a copy.
TEST(SupportMail, TheFarmerIsTheReplyToAndGetsACopy) {
  MailServer server;
  const QList<SupportContact> contacts = SupportContacts();
  SupportRequest request = Complete();
  request.contact = "Tellak Łódź\t";
  // The message composed directly must name the farmer in both Reply-To and Cc; the real send at
  // 834 must then put the farmer on the envelope as well.
  const QByteArray message = ComposeSupportMessage(request, test::kAccount, ContactAddress(contacts, "Tellak Łódź"));
  const QByteArray headers = message.left(message.indexOf("\r\n\r\n"));
  EXPECT_TRUE(headers.contains("\r\nReply-To: <jan@gospodarstwo.pl>\r\n")) << headers.toStdString();
  EXPECT_TRUE(headers.contains("\r\nCc: <jan@gospodarstwo.pl>\r\n")) << headers.toStdString();

  const SendOutcome outcome = SendSupportRequest(request, server.settings(), contacts);
  EXPECT_TRUE(outcome.sent) << outcome.message.toStdString();
  EXPECT_EQ(server.mail()["rcpt_to"].toArray().toVariantList(),
            (QVariantList{ContactAddress(contacts, "Tellak Łódź"), "jan@gospodarstwo.pl"}));
}

// A contact without an address and a sender email carrying CR LF are both refused before
// connecting, so the log stays empty.
TEST(SupportMail, AnEntryWithoutAnAddressOrAnUnusableFarmerAddressSaysSo) {
  MailServer server;
  SupportRequest noAddress = Complete();
  noAddress.contact = "Nieznany kontakt\t";
  SupportRequest badSender = Complete();
  badSender.senderEmail = "jan@x.pl>\r\nRCPT TO:<obcy@x.pl";
  const struct {
    SupportRequest request;
    const char* message;
  } cases[] = {
      {noAddress, "Kontakt „Nieznany kontakt” nie ma adresu email. Wybierz inny kontakt."},
      {badSender, "Adres email nadawcy jest nieprawidłowy: wpisz jeden adres, np. jan@poczta.pl."},
  };
  for (const auto& c : cases) {
    const SendOutcome outcome = SendSupportRequest(c.request, server.settings(), SupportContacts());
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    EXPECT_FALSE(outcome.sent);
  }
  EXPECT_EQ(server.conversation(), QByteArray());
}

// "Sprawdź połączenie": logs in over STARTTLS and says what happened; no message is sent.
TEST(SupportMail, ConnectionCheckLogsInAndSaysWhatHappened) {
  // One server with STARTTLS and one without, so one test shows both a successful login and a
  // refusal to log in unencrypted.
  MailServer server;
  MailServer plain(MailServer::Tls::None);
  MailSettings wrongPassword = server.settings();
  wrongPassword.password = "Zle-haslo";
  const struct {
    MailSettings settings;
    bool ok;
    const char* starts;
  } cases[] = {
      {server.settings(), true, "Połączenie działa: serwer poczty „127.0.0.1” przyjął logowanie przez połączenie szyfrowane (STARTTLS)."},
      {wrongPassword, false, "Serwer poczty odrzucił nazwę użytkownika lub hasło."},
      {plain.settings(), false, "Serwer poczty nie oferuje połączenia szyfrowanego (STARTTLS)"},
      {MailSettings{}, false, "Brak konfiguracji poczty."},
  };
  // An empty MailSettings is caught as missing configuration; the other cases really connect.
  for (const auto& c : cases) {
    const MailCheck check = CheckMailConnection(c.settings);
    EXPECT_EQ(check.ok, c.ok);
    EXPECT_TRUE(check.message.startsWith(QString::fromUtf8(c.starts))) << check.message.toStdString();
  }
  const QByteArray talk = server.conversation();
  EXPECT_TRUE(talk.contains("STARTTLS") && talk.contains("AUTH"));
  // The check logs in but never starts a message, and the plain server never sees the password.
  EXPECT_FALSE(talk.contains("MAIL FROM"));
  EXPECT_TRUE(server.mail().isEmpty());
  EXPECT_FALSE(plain.conversation().contains(test::kPassword.toUtf8()));
}

// No CA file is set, because the trickling server never gets as far as TLS.
MailSettings TrickleSettings(const TrickleServer& server) {
  MailSettings s;
  s.host = "127.0.0.1";
  s.port = server.port();
  s.account = test::kAccount;
  s.password = test::kPassword;
  return s;
}

// Sending runs beside the window and can be cancelled at once; the window is never blocked.
TEST(SupportMailSending, ACancelledSendAgainstATricklingServerEndsAtOnce) {
  TrickleServer server;
  const auto start = std::chrono::steady_clock::now();
  // MailSending starts the send on construction and returns at once; it is still unfinished after
  // 500 ms.
  MailSending sending(Complete(), TrickleSettings(server), SupportContacts());
  EXPECT_FALSE(sending.finished());  // returned at once, the server is still greeting
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(sending.finished());
  sending.cancel();
  // After cancel, wait returns the "interrupted" outcome, and the whole test takes under 5 s.
  const SendOutcome outcome = sending.wait();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(outcome.sent);
  EXPECT_EQ(outcome.message, QStringLiteral("Wysyłanie przerwane."));
}

// A server that keeps trickling is given up after the overall limit, not after 147 s.
TEST(SupportMailSending, ATricklingServerIsGivenUpAfterTheOverallLimit) {
  // The overall limit is 30 s; passing 2 s as the last argument lets the test see the give-up in
  // under 6 s.
  EXPECT_EQ(kMailTimeLimitSeconds, 30);
  TrickleServer server;
  const auto start = std::chrono::steady_clock::now();
  const QString failure = SendMail(TrickleSettings(server), {"doradca@tellak.test"}, "Subject: x\r\n\r\nx\r\n",
                                   nullptr, std::chrono::seconds(2));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  // The failure text begins with the "server not answering" message, not a generic error.
  EXPECT_TRUE(failure.startsWith(QStringLiteral("Serwer poczty nie odpowiada."))) << failure.toStdString();
}

}  // namespace
}  // namespace ravelta
