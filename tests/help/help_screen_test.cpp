/*
 * Drives the contact screen, the mail settings dialog, the knowledge screen and the built help PDF
 * through their widgets. The screen tests use the ScreenTest fixture's dialogs recorder to see
 * which message boxes would appear. Sending goes to a local MailServer, or to a TrickleServer that
 * never finishes its greeting, reached through a temporary settings file written before the click.
 * The knowledge tests point XDG_DATA_DIRS at a temporary directory so the screen finds or misses
 * the document, and they swap the opener for a lambda that counts calls or pretends a viewer
 * exists.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "calculators/typing.h"
#include "common/screen_test.h"
#include "help/contact_screen.h"
#include "help/knowledge_screen.h"
#include "help/mail_server.h"
#include "help/mail_settings_dialog.h"
#include "help/trickle_server.h"
#include "store/data_files.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

using test::Choose;
using test::Click;
using test::MailServer;
using test::TempSettingsFile;
using test::Fill;

// The screen is made in the constructor and checked in SetUp, where a fatal assertion stops the
// test before its body runs.
class ContactScreenTest : public test::ScreenTest {
 protected:
  ContactScreenTest() {
    screen = ctx.showScreen<ContactScreen>();
  }
  void SetUp() override { ASSERT_NE(screen, nullptr); }
  ContactScreen* screen = nullptr;
};

// With nothing filled in, only the first check speaks, and there is exactly one message.
TEST_F(ContactScreenTest, WithEveryFieldEmptyOnlyTheContactIsAskedFor) {
  Click(screen, "Wyślij");
  EXPECT_EQ(dialogs.messages, QStringList{"Brak wyboru kontaktu"});
}

// The contact list takes no typing and holds 19 entries, each ending in a tab. "Wyczyść" empties
// the contact, name and email but keeps the typed topic and the description.
TEST_F(ContactScreenTest, TheContactListTakesNoTypingAndXKeepsTopicAndDescription) {
  QComboBox* contacts = screen->contactList();
  EXPECT_FALSE(contacts->isEditable());
  ASSERT_EQ(contacts->count(), 19);
  EXPECT_EQ(contacts->itemText(0), "Tellak Białystok\t");
  EXPECT_EQ(screen->topicList()->count(), 6);
  EXPECT_EQ(screen->topicList()->currentText(), QString());

  // Choose must pass the entry with its trailing tab, because that is how the combo box text
  // reads.
  Choose(contacts, "Tellak Kielce\t");
  Fill(screen->nameEntry(), "Jan Kowalski");
  Fill(screen->emailEntry(), "jan@x.pl");
  // The topic is typed into the combo box's editor instead of being picked, as a free topic would
  // be.
  Fill(screen->topicList()->lineEdit(), "Inny temat");
  // keyClicks sends real key events into the plain text editor, unlike Fill.
  QTest::keyClicks(screen->descriptionEntry(), QStringLiteral("Opis"));
  Click(screen, "Wyczyść");
  EXPECT_EQ(contacts->currentText(), QString());
  EXPECT_EQ(screen->nameEntry()->text(), QString());
  EXPECT_EQ(screen->emailEntry()->text(), QString());
  EXPECT_EQ(screen->topicList()->currentText(), "Inny temat");
  EXPECT_EQ(screen->descriptionEntry()->toPlainText(), "Opis");
}

TEST_F(ContactScreenTest, WyslijSendsTheRequestToTheChosenAdviserAndSaysSoOnce) {
  MailServer server;
  TempSettingsFile settings;
  // The settings file is written before the click, so the screen reads it at send time.
  test::WriteMailSettings(settings, server.settings());

  Choose(screen->contactList(), "Tellak Wrocław\t");
  Fill(screen->nameEntry(), "Anna Nowak");
  Fill(screen->emailEntry(), "anna@farma.pl");
  Fill(screen->topicList()->lineEdit(), "Pytanie o nawozy");
  Click(screen, "Wyślij");
  EXPECT_EQ(dialogs.messages, QStringList{"Email wysłany."});
  EXPECT_EQ(server.mail()["subject"].toString(), "Pytanie o nawozy");
  // rcpt_to is the envelope recipient list the server recorded: the adviser's address first, then
  // the farmer's address for the copy.
  EXPECT_EQ(server.mail()["rcpt_to"].toArray().toVariantList(),
            (QVariantList{ContactAddress(SupportContacts(), "Tellak Wrocław"), "anna@farma.pl"}));  // a copy to the farmer
  EXPECT_EQ(screen->nameEntry()->text(), "Anna Nowak");  // the fields stay for another request

  // A refusal is one message box, and nothing is said to be sent.
  dialogs.messages.clear();
  // Rewriting the file with a wrong password makes the next click read it again, and the refusal
  // must come out as a single box.
  MailSettings wrong = server.settings();
  wrong.password = "Zle-haslo";
  test::WriteMailSettings(settings, wrong);
  Click(screen, "Wyślij");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages.first().startsWith("Email nie został wysłany.")) << dialogs.messages.first().toStdString();
}

TEST_F(ContactScreenTest, WithoutMailSettingsNothingIsSent) {
  // An empty settings file stops the send at the configuration check, before any connection is
  // made.
  TempSettingsFile settings;  // empty
  Choose(screen->contactList(), "Mardel informatyk\t");
  Fill(screen->nameEntry(), "Jan");
  Fill(screen->emailEntry(), "jan@x.pl");
  Choose(screen->topicList(), "Problem techniczny");
  Click(screen, "Wyślij");
  EXPECT_EQ(dialogs.messages, QStringList{"Brak konfiguracji poczty. Uzupełnij ustawienia poczty."});
}

// "Wyślij" does not hold the window: a server that trickles its greeting is left with "Anuluj"
// of the progress dialog, and nothing is said to be sent.
TEST_F(ContactScreenTest, ASendToATricklingServerIsCancelledFromTheProgressDialog) {
  // The trickling server keeps the send from ending, so cancelling is the only way out. The timer
  // fires from the event loop that runs during the send, finds the visible progress dialog, checks
  // that its button reads "Anuluj" and clicks it.
  test::TrickleServer server;
  TempSettingsFile settings;
  MailSettings trickle;
  trickle.host = "127.0.0.1";
  trickle.port = server.port();
  trickle.account = test::kAccount;
  trickle.password = test::kPassword;
  test::WriteMailSettings(settings, trickle);
  Choose(screen->contactList(), "Tellak Wrocław\t");
  Fill(screen->nameEntry(), "Anna Nowak");
  Fill(screen->emailEntry(), "anna@farma.pl");
  Fill(screen->topicList()->lineEdit(), "Pytanie");
  bool progressShown = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QProgressDialog* p : screen->findChildren<QProgressDialog*>())
      if (p->isVisible()) {
        progressShown = true;
        QPushButton* anuluj = p->findChild<QPushButton*>();
        // A failing ASSERT here returns only from the lambda, not from the test.
        ASSERT_NE(anuluj, nullptr);
        EXPECT_EQ(anuluj->text(), "Anuluj");
        anuluj->click();
        // Stopping the timer keeps later ticks from clicking a second time.
        cancel.stop();
      }
  });
  cancel.start(100);
  Click(screen, "Wyślij");
  EXPECT_TRUE(progressShown);
  // The cancellation yields kMailCancelledMessage and nothing else, so no "sent" message is shown.
  EXPECT_EQ(dialogs.messages, QStringList{kMailCancelledMessage});
}

// "Ustawienia poczty" stores what the settings API reads back exactly, a password with every
// awkward character included; a stored password is never put into the field again, and an
// empty field keeps it.
TEST(MailSettingsDialogTest, SavesAwkwardPasswordsAndNeverShowsThemAgain) {
  TempSettingsFile settings;
  // The password holds a comma, a quote, a semicolon, a backslash, an equals sign, a hash, a space
  // and a Polish letter, each of which INI quoting could mangle.
  const QString awkward = QStringLiteral("a,b\"c;d\\e=f #g ł");
  {
    MailSettingsDialog dialog;
    Fill(dialog.findChild<QLineEdit*>("host"), "smtp.poczta.test");
    Fill(dialog.findChild<QLineEdit*>("port"), "2525");
    Fill(dialog.findChild<QLineEdit*>("account"), "konto@poczta.test");
    QLineEdit* password = dialog.findChild<QLineEdit*>("password");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->insert(awkward);  // as pasted: keys cannot type every character
    // save reports success, and on failure the status label carries the reason, which is printed
    // here.
    ASSERT_TRUE(dialog.save()) << dialog.status()->text().toStdString();
  }
  MailSettings read = ReadMailSettings();
  EXPECT_EQ(read.host, "smtp.poczta.test");
  EXPECT_EQ(read.port, 2525);
  EXPECT_EQ(read.account, "konto@poczta.test");
  EXPECT_EQ(read.password, awkward);

  MailSettingsDialog again;
  EXPECT_EQ(again.findChild<QLineEdit*>("password")->text(), QString());
  EXPECT_EQ(again.findChild<QLineEdit*>("host")->text(), "smtp.poczta.test");
  Fill(again.findChild<QLineEdit*>("port"), "587");
  ASSERT_TRUE(again.save());
  read = ReadMailSettings();
  EXPECT_EQ(read.port, 587);
  EXPECT_EQ(read.password, awkward);

  // 99999 is out of the port range, so save refuses, the status names the port, and the stored
  // port stays 587.
  Fill(again.findChild<QLineEdit*>("port"), "99999");
  EXPECT_FALSE(again.save());
  EXPECT_TRUE(again.status()->text().startsWith("Port")) << again.status()->text().toStdString();
  EXPECT_EQ(ReadMailSettings().port, 587);
}

// "Sprawdź połączenie" runs beside the window and says what the server answered.
TEST(MailSettingsDialogTest, TheConnectionCheckRunsBesideTheWindowAndSaysWhatHappened) {
  MailServer server;
  TempSettingsFile settings;
  test::WriteMailSettings(settings, server.settings());
  MailSettingsDialog dialog;
  dialog.show();
  Click(&dialog, "Sprawdź połączenie");
  // The status is set before the check ends, which proves the click returned at once.
  EXPECT_EQ(dialog.status()->text(), QStringLiteral("Sprawdzanie połączenia…"));  // the click returned at once
  // QTRY_VERIFY keeps the event loop running for up to 30 s until the background check finishes.
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.checking(), 30000);
  // A direct check against the same server gives the text the dialog should show; this logs in a
  // second time.
  const MailCheck direct = CheckMailConnection(server.settings());
  EXPECT_TRUE(direct.ok);
  EXPECT_EQ(dialog.status()->text(), direct.message);
  // AUTH in the log together with no stored mail shows that the check logs in without sending
  // anything.
  EXPECT_TRUE(server.conversation().contains("AUTH"));
  EXPECT_TRUE(server.mail().isEmpty());
}

class KnowledgeScreenTest : public test::ScreenTest {};

// When no viewer opens the document, the screen says where the file is; when it is missing,
// where it was looked for. Neither stops the screen with a box.
TEST_F(KnowledgeScreenTest, SaysWhereTheDocumentIsWhenItCannotBeOpened) {
  // An empty file under data/ravelta is enough for the lookup to find it; XDG_DATA_DIRS is pointed
  // at data and restored at the end.
  QTemporaryDir data;
  QDir(data.path()).mkpath("ravelta");
  QFile document(data.path() + "/ravelta/" + kHelpDocument);
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.close();
  const QByteArray saved = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
  KnowledgeScreen* screen = ctx.screen<KnowledgeScreen>();
  bool viewer = false;
  // The opener returns the viewer flag, so false stands for no viewer; show already tries to open
  // the document, so the status is visible right after show.
  screen->setOpener([&](const QUrl&) { return viewer; });
  screen->show();
  EXPECT_TRUE(screen->documentStatus()->isVisible());
  EXPECT_TRUE(screen->documentStatus()->text().contains(QDir::toNativeSeparators(document.fileName())))
      << screen->documentStatus()->text().toStdString();
  // Once the viewer accepts, a click hides the status.
  viewer = true;
  Click(screen, "Interpretacja planu nawożenia");
  EXPECT_FALSE(screen->documentStatus()->isVisible());

  // With the file removed, the status says it was not found and names the directory where it was
  // looked for, still without a box.
  QFile::remove(document.fileName());
  Click(screen, "Interpretacja planu nawożenia");
  EXPECT_TRUE(screen->documentStatus()->text().startsWith(QStringLiteral("Nie znaleziono dokumentu „Interpretacja_planu_nawożenia.pdf”")));
  EXPECT_TRUE(screen->documentStatus()->text().contains(QDir::toNativeSeparators(data.path() + "/ravelta")))
      << screen->documentStatus()->text().toStdString();
  EXPECT_TRUE(dialogs.messages.isEmpty());
  qputenv("XDG_DATA_DIRS", saved);
}

TEST_F(KnowledgeScreenTest, OpensWithTheDocumentAbsentAndShowsItsText) {
  QTemporaryDir empty;
  const QByteArray saved = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", empty.path().toLocal8Bit());
  KnowledgeScreen* screen = ctx.screen<KnowledgeScreen>();
  int opened = 0;
  // The comma operator counts the call and returns true; the count of 0 at 445 shows a missing
  // document is never handed to the opener.
  screen->setOpener([&](const QUrl&) { return ++opened, true; });
  screen->show();
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  const QString text = screen->text()->toPlainText();
  EXPECT_TRUE(screen->text()->isReadOnly());
  // The built-in text starts with section 1, so the screen stays useful without the PDF.
  EXPECT_TRUE(text.startsWith("1. Plan nawożenia azotem\n\nPlan nawożenia azotem obowiązuje gospodarstwa:\n· ≥100 ha\n"));
  for (const char* line : {"2. Maksymalna dawka azotu", "·  10-60 DJP", "  Obowiązuje gospodarstwa powyżej 10 ha i powyżej 10 DJP.",
                           "7. Nawożenie mikroelementami TUZ (trwałych użytków zielonych)"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
  for (const char* topic : {"1. Plan nawożenia azotem.", "5. Bilans N, P, K, Mg, CaO, S", "10. Nawożenie siarką"})
    EXPECT_NE(FindButton(screen, QString::fromUtf8(topic)), nullptr) << topic;
  qputenv("XDG_DATA_DIRS", saved);
}

TEST_F(KnowledgeScreenTest, EachShowAndTheButtonOpenTheDocument) {
  QTemporaryDir data;
  QDir(data.path()).mkpath("ravelta");
  QFile document(data.path() + "/ravelta/" + kHelpDocument);
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.close();
  const QByteArray saved = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
  KnowledgeScreen* screen = ctx.screen<KnowledgeScreen>();
  QStringList opened;
  // The opener records each path and returns false, so every attempt reports no viewer.
  screen->setOpener([&](const QUrl& url) { return opened << url.toLocalFile(), false; });  // no viewer
  screen->show();
  screen->hide();
  screen->show();
  Click(screen, "Interpretacja planu nawożenia");
  // show, hide, show and a click give three attempts, because each show opens the document again.
  ASSERT_EQ(opened.size(), 3);
  EXPECT_TRUE(opened.first().endsWith("Interpretacja_planu_nawożenia.pdf"));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  qputenv("XDG_DATA_DIRS", saved);
}

// The help document built beside the program reads as Polish text with its closing section.
TEST(HelpDocument, TheBuiltPdfHoldsThePlanGuideAndItsReferenceSources) {
  QProcess pdftotext;
  // RAVELTA_HELP_DOCUMENT is the built file's path; "-" makes pdftotext write the text to standard
  // output.
  pdftotext.start("pdftotext", {"-enc", "UTF-8", RAVELTA_HELP_DOCUMENT, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  for (const char* heading : {"Interpretacja planu nawożenia", "Maksymalna dawka azotu", "Psat", "Dane referencyjne",
                              "szacunk"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
  // The last "Dane referencyjne" lies after the last "Przykład", so the reference section closes
  // the document.
  EXPECT_GT(text.lastIndexOf("Dane referencyjne"), text.lastIndexOf("Przykład"));
}

}  // namespace
}  // namespace ravelta
