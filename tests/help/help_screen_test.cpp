#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/screen_test.h"
#include "help/contact_screen.h"
#include "help/knowledge_screen.h"
#include "help/mail_server.h"
#include "store/data_files.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

using test::Choose;
using test::Click;
using test::MailServer;
using test::TempSettingsFile;
using test::Type;

class ContactScreenTest : public test::ScreenTest {
 protected:
  ContactScreenTest() {
    screen = ctx.showScreen<ContactScreen>();
  }
  void SetUp() override { ASSERT_NE(screen, nullptr); }
  ContactScreen* screen = nullptr;
};

TEST_F(ContactScreenTest, WithEveryFieldEmptyOnlyTheContactIsAskedFor) {
  Click(screen, "Wyślij");
  EXPECT_EQ(dialogs.messages, QStringList{"Brak wyboru kontaktu"});
}

TEST_F(ContactScreenTest, TheContactListTakesNoTypingAndXKeepsTopicAndDescription) {
  QComboBox* contacts = screen->contactList();
  EXPECT_FALSE(contacts->isEditable());
  ASSERT_EQ(contacts->count(), 19);
  EXPECT_EQ(contacts->itemText(0), "Tellak Białystok\t");
  EXPECT_EQ(screen->topicList()->count(), 6);
  EXPECT_EQ(screen->topicList()->currentText(), QString());

  Choose(contacts, "Tellak Kielce\t");
  Type(screen->nameEntry(), "Jan Kowalski");
  Type(screen->emailEntry(), "jan@x.pl");
  Type(screen->topicList()->lineEdit(), "Inny temat");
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
  test::WriteMailSettings(settings, server.settings());

  Choose(screen->contactList(), "Tellak Wrocław\t");
  Type(screen->nameEntry(), "Anna Nowak");
  Type(screen->emailEntry(), "anna@farma.pl");
  Type(screen->topicList()->lineEdit(), "Pytanie o nawozy");
  Click(screen, "Wyślij");
  EXPECT_EQ(dialogs.messages, QStringList{"Email wysłany."});
  EXPECT_EQ(server.mail()["subject"].toString(), "Pytanie o nawozy");
  EXPECT_EQ(server.mail()["rcpt_to"].toArray().toVariantList(),
            (QVariantList{ContactAddress(SupportContacts(), "Tellak Wrocław"), "anna@farma.pl"}));  // a copy to the farmer
  EXPECT_EQ(screen->nameEntry()->text(), "Anna Nowak");  // the fields stay for another request

  // A refusal is one message box, and nothing is said to be sent.
  dialogs.messages.clear();
  MailSettings wrong = server.settings();
  wrong.password = "Zle-haslo";
  test::WriteMailSettings(settings, wrong);
  Click(screen, "Wyślij");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages.first().startsWith("Email nie został wysłany.")) << dialogs.messages.first().toStdString();
}

TEST_F(ContactScreenTest, WithoutMailSettingsNothingIsSent) {
  TempSettingsFile settings;  // empty
  Choose(screen->contactList(), "Mardel informatyk\t");
  Type(screen->nameEntry(), "Jan");
  Type(screen->emailEntry(), "jan@x.pl");
  Choose(screen->topicList(), "Problem techniczny");
  Click(screen, "Wyślij");
  EXPECT_EQ(dialogs.messages, QStringList{"Brak konfiguracji poczty. Uzupełnij ustawienia poczty."});
}

class KnowledgeScreenTest : public test::ScreenTest {};

TEST_F(KnowledgeScreenTest, OpensWithTheDocumentAbsentAndShowsItsText) {
  QTemporaryDir empty;
  const QByteArray saved = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", empty.path().toLocal8Bit());
  KnowledgeScreen* screen = ctx.screen<KnowledgeScreen>();
  int opened = 0;
  screen->setOpener([&](const QUrl&) { return ++opened, true; });
  screen->show();
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  const QString text = screen->text()->toPlainText();
  EXPECT_TRUE(screen->text()->isReadOnly());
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
  screen->setOpener([&](const QUrl& url) { return opened << url.toLocalFile(), false; });  // no viewer
  screen->show();
  screen->hide();
  screen->show();
  Click(screen, "Interpretacja planu nawożenia");
  ASSERT_EQ(opened.size(), 3);
  EXPECT_TRUE(opened.first().endsWith("Interpretacja_planu_nawożenia.pdf"));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  qputenv("XDG_DATA_DIRS", saved);
}

// The help document built beside the program reads as Polish text with its closing section.
TEST(HelpDocument, TheBuiltPdfHoldsThePlanGuideAndItsReferenceSources) {
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-enc", "UTF-8", RAVELTA_HELP_DOCUMENT, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  for (const char* heading : {"Interpretacja planu nawożenia", "Maksymalna dawka azotu", "Psat", "Dane referencyjne",
                              "szacunk"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
  EXPECT_GT(text.lastIndexOf("Dane referencyjne"), text.lastIndexOf("Przykład"));
}

}  // namespace
}  // namespace ravelta
