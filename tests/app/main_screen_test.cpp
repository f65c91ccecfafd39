/*
 * Drives the main screen end to end against a temporary database and settings file. Each test
 * fills a TempDatabase, then calls Start, then types into the password field, clicks buttons or
 * calls the screen's actions. ScriptedDialogService records every message, input prompt and
 * question in its lists and replies from the queued answers, replies and files. Tests therefore
 * queue the dialog replies before the action and check the recorded texts after it. The database
 * must be filled before Start, because initialize reads it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include "app/app_context.h"
#include "app/main_screen.h"
#include "app/passwords.h"
#include "common/settings_file.h"
#include "common/test_db.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;
using ravelta::test::TempSettingsFile;

namespace {

// Fields are destroyed in reverse order: screen first, then ctx, then dialogs, then settings. So
// the screen goes before the context it refers to, and the context goes before the dialog service
// it was given a pointer to.
class MainScreenTest : public ::testing::Test {
 protected:
  // Builds the context before the screen because MainScreen takes the context by reference. The
  // looped tests call this once per iteration, each time with a freshly filled database.
  void Start() {
    ctx = std::make_unique<AppContext>(&dialogs);
    screen = std::make_unique<MainScreen>(*ctx);
    screen->show();
    screen->initialize();
  }
  // Deleting first leaves exactly one row in vesk_haslo. The value is passed as a bound parameter,
  // so a hash or an empty string goes in without quoting.
  void SetStoredPassword(const QString& raw) {
    Exec(QStringLiteral("delete from vesk_haslo"));
    Exec(QStringLiteral("insert into vesk_haslo (haslo) values (?)"), {raw});
  }
  // Logs in through the button's click, as a user does, so the login handler runs from the clicked
  // signal and not from a direct call.
  void LoginWith(const QString& typed) {
    screen->passwordEdit()->setText(typed);
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
  }

  // Declared first so the temporary settings path is in place before the context and screen read
  // or create the settings file.
  TempSettingsFile settings;
  ScriptedDialogService dialogs;
  std::unique_ptr<AppContext> ctx;
  std::unique_ptr<MainScreen> screen;
};

}  // namespace

TEST_F(MainScreenTest, ShowsTitlesAndSharedState) {
  TempDatabase db(TempDatabase::Fill::Full);
  Start();
  EXPECT_EQ(screen->objectName(), QStringLiteral("Form1"));
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("RAVELTA ver. 1.330 - listopad 2025"));
  // As tall as the screen allows, and able to shrink to a 1366 x 768 laptop with the desktop's
  // panel and the title bar; "X" stays inside the window.
  EXPECT_LE(screen->height(), QGuiApplication::primaryScreen()->availableGeometry().height() - 60);
  // The layout's minimum height must fit 768 - 60 = 708 px, so the window can shrink to a small
  // laptop even when the test screen is larger.
  EXPECT_LE(screen->layout()->minimumSize().height(), 768 - 60);
  QWidget* close = nullptr;
  // The close button has no object name, so it is found by its accessible name. If several buttons
  // carried that name, the last one found would be used.
  for (QPushButton* b : screen->findChildren<QPushButton*>())
    if (b->accessibleName() == QStringLiteral("Zamknij program")) close = b;
  ASSERT_NE(close, nullptr);
  screen->show();
  // Maps the button's top-left into window coordinates and requires its whole rectangle to lie
  // inside the window.
  EXPECT_TRUE(screen->rect().contains(QRect(close->mapTo(screen.get(), QPoint(0, 0)), close->size())));
  EXPECT_EQ(ctx->state.s_wersja, QStringLiteral("wer. 1.330"));
  // The year follows the current date, so the expected value is computed, not fixed.
  EXPECT_EQ(ctx->state.s_rok, QString::number(QDate::currentDate().year()));
  EXPECT_TRUE(ctx->state.s_rolnik.isEmpty());
  EXPECT_FALSE(screen->loggedIn());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  // The first start leaves the settings file, readable by the user only.
  EXPECT_EQ(QFileInfo(SettingsPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  EXPECT_TRUE(QFileInfo::exists(SettingsPath()));
}

// Both a null and a non-empty typed text log in when the stored password is empty, and neither
// shows a message.
TEST_F(MainScreenTest, EmptyStoredPasswordAdmitsAnyText) {
  for (const QString& typed : {QString(), QStringLiteral("cokolwiek")}) {
    TempDatabase db(TempDatabase::Fill::Full);
    Start();
    SetStoredPassword(QString());
    LoginWith(typed);
    EXPECT_TRUE(screen->loggedIn()) << typed.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
  }
}

TEST_F(MainScreenTest, StoredPasswordIsComparedExactly) {
  // A case change, a trailing space and an empty entry all fail against the hash: matching neither
  // trims nor folds case.
  for (const QString& typed : {QStringLiteral("tajne"), QStringLiteral("Tajne "), QStringLiteral("")}) {
    TempDatabase db(TempDatabase::Fill::Full);
    Start();
    SetStoredPassword(HashPassword(QStringLiteral("Tajne")));
    // Drops anything Start reported, so only the login's own message is compared.
    dialogs.messages.clear();
    LoginWith(typed);
    EXPECT_FALSE(screen->loggedIn());
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Hasło niepoprawne")});
    EXPECT_FALSE(screen->isVisible());  // the program ends
  }
}

// A stored value that is not a hash is compared as plain text. A successful login then rewrites it
// as a hash, and the lower-case check shows the hash still tells case apart.
TEST_F(MainScreenTest, LegacyPlainPasswordIsUpgradedToAHash) {
  TempDatabase db(TempDatabase::Fill::Full);
  Start();
  SetStoredPassword(QStringLiteral("Stare1"));
  LoginWith(QStringLiteral("Stare1"));
  ASSERT_TRUE(screen->loggedIn());
  const QString stored = StoredAppPassword();
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("Stare1")));
  EXPECT_FALSE(PasswordMatches(stored, QStringLiteral("stare1")));
}

// A file without the program's tables must fail the login with exactly one message and keep the
// panel visible, so the user can still reach database creation.
TEST_F(MainScreenTest, LoginOnAFileWithoutTablesShowsTheErrorAndKeepsThePanel) {
  TempDatabase db(TempDatabase::Fill::Empty);
  Start();  // migrations create only a few tables
  LoginWith(QString());
  EXPECT_FALSE(screen->loggedIn());
  EXPECT_TRUE(screen->isVisible());
  ASSERT_EQ(dialogs.messages.size(), 1);
  // Said in Polish, with the way out.
  EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("nie jest bazą danych programu RAVELTA"))) << dialogs.messages[0].toStdString();
  EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Założenie Bazy Danych")));
}

// createDatabase first shows a warning, then asks for confirmation through one input. A false
// answer stops before any backup, so the inserted row survives and no .bak file appears.
TEST_F(MainScreenTest, CancelledConfirmationLeavesTheDatabaseUntouched) {
  TempDatabase db(TempDatabase::Fill::Full);
  Exec(QStringLiteral("insert into vesk_gospodarstwa (rolnik) values ('Kowalski')"));
  Start();
  // Each answer is an accepted flag and a text, used in order by the input prompts.
  dialogs.answers = {{false, QString()}};
  screen->createDatabase();
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Uwaga! Funkcja zakłada nową bazę do programu kasując obecne dane.")});
  // The recorded prompt shows its parts separated by " | ".
  EXPECT_EQ(dialogs.inputs, QStringList{QStringLiteral("Czy założyć bazę danych? | Zakładanie bazy danych. | Kasowanie obecnej bazy jeśli istniała")});
  EXPECT_EQ(RowCount(QStringLiteral("vesk_gospodarstwa")), 1);
  EXPECT_TRUE(QDir(db.dir()).entryList({QStringLiteral("*.bak")}).isEmpty());
}

// A confirmed creation copies the old file to a .bak beside it, then rebuilds the tables and
// refills the reference data. It then asks for a password; cancelling that prompt stores a single
// empty password row.
TEST_F(MainScreenTest, CreationBacksUpTheOldFileAndACancelledPasswordIsEmpty) {
  TempDatabase db(TempDatabase::Fill::Full);
  Exec(QStringLiteral("insert into vesk_gospodarstwa (rolnik) values ('Kowalski')"));
  Start();
  dialogs.answers = {{true, QStringLiteral("Kasowanie obecnej bazy jeśli istniała")}, {false, QString()}};
  screen->createDatabase();
  ASSERT_EQ(dialogs.messages.size(), 2);
  // The wildcard covers the part between the file name and ".bak", and exactly one such copy must
  // exist.
  const QStringList backups = QDir(db.dir()).entryList({QStringLiteral("Baza_vesk2.db.*.bak")});
  ASSERT_EQ(backups.size(), 1);
  EXPECT_EQ(dialogs.messages[1], QStringLiteral("Baza założona\nKopia poprzedniej bazy: ") + backups[0]);
  EXPECT_TRUE(dialogs.inputs[1].startsWith(QStringLiteral("Hasło do aplikacji, może być puste | Podaj hasło:  | ")));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_gospodarstwa")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_haslo")), 1);
  EXPECT_EQ(StoredAppPassword(), QString());
  EXPECT_EQ(RowCount(QStringLiteral("vesk_djp")), 99);
  EXPECT_FALSE(screen->loggedIn());  // creating does not log in

  // Reads the backup to prove it holds the old farm row, then points the store back at db.path()
  // so the database path again matches the TempDatabase.
  SetDatabasePath(db.dir() + QLatin1Char('/') + backups[0]);
  EXPECT_EQ(Scalar(QStringLiteral("select rolnik from vesk_gospodarstwa")).toString(), QStringLiteral("Kowalski"));
  SetDatabasePath(db.path());
}

TEST_F(MainScreenTest, CreationStoresTheNewPasswordAsAHash) {
  // Schema is enough because creation rebuilds the tables. The first answer confirms, and the
  // second gives the new password, which must be stored hashed rather than as typed.
  TempDatabase db(TempDatabase::Fill::Schema);
  Start();
  dialogs.answers = {{true, QString()}, {true, QStringLiteral("Nowe1")}};
  screen->createDatabase();
  const QString stored = StoredAppPassword();
  EXPECT_NE(stored, QStringLiteral("Nowe1"));
  EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("Nowe1")));
}

// The administrator password is taken from the password field, and a case-changed entry is refused
// with one message. The correct entry opens a prompt: cancelling it keeps the old application
// password, and an answer replaces it.
TEST_F(MainScreenTest, AdministratorPasswordSetsANewApplicationPassword) {
  TempDatabase db(TempDatabase::Fill::Full);
  // Stored before Start, so the screen starts with a hashed password already in place.
  SetStoredPassword(HashPassword(QStringLiteral("zapomniane")));
  Start();
  screen->passwordEdit()->setText(QStringLiteral("lipowiec5839"));
  screen->adminPassword();
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Hasło administratora błędne")});

  dialogs.messages.clear();
  screen->passwordEdit()->setText(QStringLiteral("Lipowiec5839"));
  dialogs.answers = {{false, QString()}};
  screen->adminPassword();  // cancelled: nothing changes
  EXPECT_TRUE(PasswordMatches(StoredAppPassword(), QStringLiteral("zapomniane")));

  dialogs.answers = {{true, QStringLiteral("nowe")}};
  screen->adminPassword();
  EXPECT_EQ(dialogs.inputs.last(), QStringLiteral("Nowe hasło do aplikacji | Podaj nowe hasło (puste - bez hasła):  | "));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Hasło aplikacji zmienione.")});
  EXPECT_TRUE(PasswordMatches(StoredAppPassword(), QStringLiteral("nowe")));
  // The settings file keeps hashes only.
  QFile settings(SettingsPath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  // The administrator text typed above must not appear in plain form in the settings file.
  EXPECT_FALSE(settings.readAll().contains("Lipowiec5839"));
}

// After an empty-password login, clicking the menu button creates the Knowledge screen and shows
// it. existingScreen returns null only for a screen never created.
TEST_F(MainScreenTest, AMenuButtonShowsItsScreen) {
  TempDatabase db(TempDatabase::Fill::Full);
  Start();
  LoginWith(QString());
  ASSERT_TRUE(screen->loggedIn());
  QTest::mouseClick(screen->menuButton(QStringLiteral("Wiedza")), Qt::LeftButton);
  QWidget* knowledge = ctx->screens.existingScreen(ScreenId::Knowledge);
  ASSERT_NE(knowledge, nullptr);
  EXPECT_TRUE(knowledge->isVisible());
  EXPECT_EQ(knowledge->windowTitle(), QStringLiteral("Wiedza - RAVELTA 1.330 - 05.07.2026"));
}

// The responsive box is read at login; before that, screens are fixed-size, with minimum equal to
// maximum. Ticked at login, Knowledge becomes resizable up to QWIDGETSIZE_MAX and a Qt::Tool
// window. Unticking later fixes it again at once, and Horticulture is never fixed.
TEST_F(MainScreenTest, ResponsiveVersionMakesScreensResizableExceptHorticulture) {
  TempDatabase db(TempDatabase::Fill::Full);
  Start();
  // screen() creates the screen on demand, unlike existingScreen.
  QWidget* fixedNow = ctx->screens.screen(ScreenId::Knowledge);
  EXPECT_EQ(fixedNow->minimumSize(), fixedNow->maximumSize());  // fixed-size unless ticked
  screen->responsiveCheck()->setChecked(true);
  LoginWith(QString());
  QWidget* knowledge = ctx->screens.screen(ScreenId::Knowledge);
  EXPECT_EQ(knowledge->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_TRUE(knowledge->windowFlags().testFlag(Qt::Tool));
  screen->responsiveCheck()->setChecked(false);
  EXPECT_EQ(knowledge->minimumSize(), knowledge->maximumSize());
  QWidget* garden = ctx->screens.screen(ScreenId::Horticulture);
  EXPECT_NE(garden->minimumSize(), garden->maximumSize());  // the horticulture screen keeps its own style
}

TEST_F(MainScreenTest, BackupAndRestoreFromTheMenu) {
  TempDatabase db(TempDatabase::Fill::Full);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik, rok) VALUES ('Nowak', 2025)"));
  Start();
  LoginWith(QString());
  ASSERT_TRUE(screen->loggedIn());
  QTemporaryDir folder;

  // "Kopia zapasowa…": a dated copy in the chosen folder, and where it is.
  dialogs.files = {folder.path()};
  QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("backupButton")), Qt::LeftButton);
  const QStringList copies = QDir(folder.path()).entryList({QStringLiteral("Baza_vesk2-kopia-*.db")}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  const QString copy = QDir(folder.path()).filePath(copies.first());
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Zapisano kopię bazy:\n") + copy);

  // "Przywróć z kopii…" asks first; Nie changes nothing.
  Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET rolnik = 'Kowalski'"));
  // Opened so the confirmed restore can be seen closing it.
  ctx->screens.show(ScreenId::Knowledge);
  dialogs.files = {copy};
  // Declining the question leaves the changed row in place and keeps the session logged in.
  dialogs.replies = {DialogService::Reply::No};
  QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("restoreButton")), Qt::LeftButton);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions.first().startsWith(QStringLiteral("Przywrócić bazę z kopii „") + copy + QStringLiteral("”?")));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa")).toString(), QStringLiteral("Kowalski"));
  EXPECT_TRUE(screen->loggedIn());

  // Tak: the copy is back, the screens are closed and the login panel asks for the restored
  // database's password.
  dialogs.files = {copy};
  dialogs.replies = {DialogService::Reply::Yes};
  // Yes puts the copy in place of the live file after saving the current file as one .bak beside
  // it. It then closes the screens and logs out.
  QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("restoreButton")), Qt::LeftButton);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa")).toString(), QStringLiteral("Nowak"));
  EXPECT_EQ(ctx->screens.existingScreen(ScreenId::Knowledge), nullptr);
  EXPECT_FALSE(screen->loggedIn());
  EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("Kopia poprzedniej bazy: "))) << dialogs.messages.last().toStdString();
  EXPECT_EQ(QDir(db.dir()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 1);

  // A file that is no database is refused before anything is asked.
  dialogs.questions.clear();
  const QString notes = folder.filePath(QStringLiteral("notatki.txt"));
  QFile f(notes);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("pole 2");
  f.close();
  // Logs in again because the restore logged out. The text file must be refused on its content
  // before any question is asked.
  LoginWith(QString());
  dialogs.files = {notes};
  QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("restoreButton")), Qt::LeftButton);
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_TRUE(dialogs.messages.last().endsWith(QStringLiteral("nie jest bazą danych programu RAVELTA. Baza nie została zmieniona.")))
      << dialogs.messages.last().toStdString();
}
