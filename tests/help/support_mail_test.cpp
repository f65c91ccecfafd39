#include "help/support_mail.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "help/mail_server.h"

namespace ravelta {
namespace {

using test::MailServer;
using test::TestSettingsFile;

const QString kBialystok = QStringLiteral("Tellak Białystok\t");  // as the list holds it

SupportRequest Complete() {
  return {kBialystok, QStringLiteral("Jan Kowalski"), QStringLiteral("jan@gospodarstwo.pl"),
          QStringLiteral("Plan nawożenia azotem"), QStringLiteral("Opis")};
}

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
      {{"Nieznany kontakt", "Jan", "jan@x.pl", "Temat"}, server.settings(), ""},  // no address: silent
  };
  for (const Case& c : cases) {
    const SendOutcome outcome = SendSupportRequest(c.request, c.settings, SupportContacts());
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
    EXPECT_FALSE(outcome.sent);
  }
  EXPECT_EQ(server.conversation(), QByteArray()) << "no connection may be attempted";
}

TEST(SupportRequest, MailSettingsComeFromTheSettingsFile) {
  TestSettingsFile file;
  EXPECT_FALSE(ReadMailSettings().complete());
  {
    QSettings s(file.path(), QSettings::IniFormat);
    s.setValue("poczta/serwer", "smtp.poczta.test");
    s.setValue("poczta/konto", "konto@poczta.test");
    s.setValue("poczta/haslo", "Tajne123!");
  }
  const MailSettings mail = ReadMailSettings();
  EXPECT_TRUE(mail.complete());
  EXPECT_EQ(mail.port, 587);
  EXPECT_EQ(mail.host, "smtp.poczta.test");
  EXPECT_EQ(mail.account, "konto@poczta.test");
  EXPECT_EQ(mail.password, "Tajne123!");
}

TEST(SupportContacts, NineteenEntriesEachWithItsOwnAddressWhichTheSettingsMayChange) {
  TestSettingsFile file;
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
    QSettings s(file.path(), QSettings::IniFormat);
    s.beginWriteArray("kontakty");
    s.setArrayIndex(0);
    s.setValue("nazwa", "Tellak Łódź");
    s.setValue("adres", "lodz@doradztwo.test");
    s.endArray();
  }
  contacts = SupportContacts();
  EXPECT_EQ(ContactAddress(contacts, "Tellak Łódź\t"), "lodz@doradztwo.test");
  EXPECT_EQ(contacts.size(), 19);
}

// The server accepted the message: subject, sender, recipient and body as composed.
TEST(SupportMail, ARealSendOverStarttlsDeliversTheComposedMessage) {
  const QList<SupportContact> contacts = SupportContacts();
  struct Case {
    QString description;
    QString bodyTail;
  } cases[] = {
      {QString(), "Zgłoszenie:\r\n\r\n"},
      {"Nawóz nie liczy się\r\ndla żyta.\nDruga linia", "Zgłoszenie:\r\nNawóz nie liczy się\r\ndla żyta.\r\nDruga linia\r\n"},
  };
  for (const Case& c : cases) {
    MailServer server;
    SupportRequest request = Complete();
    request.contact = "Tellak Łódź\t";
    request.topic = "Żółte liście – pytanie spoza listy";  // typed, not a suggestion
    request.description = c.description;
    const SendOutcome outcome = SendSupportRequest(request, server.settings(), contacts);
    EXPECT_EQ(outcome.message, "Email wysłany.");
    EXPECT_TRUE(outcome.sent);

    const QJsonObject mail = server.mail();
    EXPECT_EQ(mail["subject"].toString(), request.topic);
    EXPECT_EQ(mail["from"].toString(), "RAVELTA <" + test::kAccount + ">");
    EXPECT_EQ(mail["mail_from"].toString(), test::kAccount);
    EXPECT_EQ(mail["rcpt_to"].toArray().toVariantList(), QVariantList{ContactAddress(contacts, "Tellak Łódź")});
    EXPECT_EQ(mail["to"].toString(), "<" + ContactAddress(contacts, "Tellak Łódź") + ">");
    EXPECT_EQ(mail["body"].toString(), "Adtesat: Jan Kowalski\r\nEmail  : jan@gospodarstwo.pl\r\n" + c.bodyTail);

    const QByteArray talk = server.conversation();
    ASSERT_TRUE(talk.contains("STARTTLS") && talk.contains("AUTH"));
    EXPECT_LT(talk.indexOf("STARTTLS"), talk.indexOf("AUTH"));
  }
}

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
  EXPECT_TRUE(server.mail().isEmpty());
}

TEST(SupportMail, ATypedTopicCannotAddHeaders) {
  SupportRequest request = Complete();
  request.topic = "Pytanie\r\nBcc: obcy@x.pl\r\n\r\nwstawka";
  const QByteArray message = ComposeSupportMessage(request, test::kAccount, "doradca@tellak.test");
  const QByteArray headers = message.left(message.indexOf("\r\n\r\n"));
  EXPECT_FALSE(headers.contains("\r\nBcc:"));
  for (const QByteArray& line : headers.split('\n')) EXPECT_LE(line.size(), 78) << line.toStdString();
}

}  // namespace
}  // namespace ravelta
