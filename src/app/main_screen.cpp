#include "app/main_screen.h"
#include "ui_main_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>
#include <QVBoxLayout>

#include "app/app_context.h"
#include "app/passwords.h"
#include "store/backup.h"
#include "ui/common_icons.h"
#include "ui/screen_names.h"
#include "store/pick_lists.h"
#include "store/database_setup.h"
#include "store/database.h"
#include "store/database_url.h"

namespace ravelta {

MainScreen::MainScreen(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), ui_(std::make_unique<Ui::MainScreen>()) {
  ui_->setupUi(this);
  setWindowTitle(kScreenTitle);
  stack_ = ui_->stack;
  password_ = ui_->password;
  editMode_ = ui_->editMode;
  responsive_ = ui_->responsive;
  windows_ = ui_->windowsButton;
  ui_->version->setText(kVersion);
  connect(ui_->logo, &QToolButton::clicked, this, &MainScreen::adminPassword);

  connect(password_, &QLineEdit::returnPressed, this, &MainScreen::login);
  connect(ui_->loginButton, &QPushButton::clicked, this, &MainScreen::login);
  connect(editMode_, &QCheckBox::toggled, this, [this](bool on) { ctx_.state.setEdycja(on); });
  connect(responsive_, &QCheckBox::toggled, this, [this](bool on) { ctx_.setResponsive(on); });
  connect(ui_->createDatabaseButton, &QPushButton::clicked, this, &MainScreen::createDatabase);
  wireMenu();

  // Where the data are: a file of this computer, or the office's server (named without a password).
  const QString where = IsPostgresUrl(DatabasePath())
                            ? QStringLiteral("Dane na serwerze %1.").arg(DisplayedDatabaseName(DatabasePath()))
                            : QStringLiteral("Dane w pliku lokalnym.");
  ui_->credits->setText(QStringLiteral("Plan nawożenia zgodny z programem azotanowym. ") + where);
  // Reachable before the login: the horticulture screen behind its own password.
  ui_->horticultureIcon->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
  connect(ui_->horticultureIcon, &QToolButton::clicked, this, &MainScreen::horticultureAccess);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::close);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Room for the window frame and a panel of the desktop.
  const int available = screen ? screen->availableGeometry().height() - 60 : 700;
  setFixedSize(600, std::clamp(available, 480, 760));
  ctx_.screens.windows().manage(this, QStringLiteral("menu_glowne"), false);
}

MainScreen::~MainScreen() = default;

void MainScreen::closeEvent(QCloseEvent* event) {
  // Rows left in editing on any screen are saved or dropped as the user says.
  if (!ctx_.unsaved.resolve()) event->ignore();
}

namespace {

// The main menu's icons: the desktop theme's where it has one, otherwise a coloured mark.
struct MenuIcon {
  ScreenId screen;
  const char* theme;
  const char* mark;
  QRgb color;
};

const MenuIcon kMenuIcons[] = {
    {ScreenId::Farm, "x-office-address-book", "D", 0x2e7d32},
    {ScreenId::NitrogenPlan, "", "N", 0x1565c0},
    {ScreenId::MaxDose, "", "N!", 0xc62828},
    {ScreenId::NutrientPlan, "", "NPK", 0x6a1b9a},
    {ScreenId::Records, "", "Ew", 0x5d4037},
    {ScreenId::Balance, "", "±", 0x00838f},
    {ScreenId::Lime, "", "Ca", 0x9e9d24},
    {ScreenId::Micro, "", "Mi", 0xef6c00},
    {ScreenId::Selection, "", "Dn", 0x283593},
    {ScreenId::Horticulture, "", "Og", 0x558b2f},
    {ScreenId::Knowledge, "help-contents", "?", 0x0277bd},
    {ScreenId::Contact, "mail-message-new", "@", 0x455a64},
};

}  // namespace

void MainScreen::wireMenuButton(QPushButton* button, QLabel* mark, ScreenId screen, int icon) {
  QIcon picture = style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon));
  for (const MenuIcon& m : kMenuIcons)
    if (m.screen == screen) picture = ThemeOrBadgeIcon(QString::fromLatin1(m.theme), QString::fromUtf8(m.mark), QColor(m.color));
  mark->setPixmap(picture.pixmap(24, 24));
  connect(button, &QPushButton::clicked, this, [this, screen] { ctx_.run([&] { ctx_.screens.show(screen); }); });
  menu_.append(button);
}

void MainScreen::wireMenu() {
  const struct {
    QPushButton* button;
    QLabel* mark;
    ScreenId screen;
    QStyle::StandardPixmap icon;
  } entries[] = {
      {ui_->farmButton, ui_->farmMark, ScreenId::Farm, QStyle::SP_FileDialogDetailedView},
      {ui_->nitrogenPlanButton, ui_->nitrogenPlanMark, ScreenId::NitrogenPlan, QStyle::SP_FileDialogContentsView},
      {ui_->maxDoseButton, ui_->maxDoseMark, ScreenId::MaxDose, QStyle::SP_MessageBoxWarning},
      {ui_->nutrientPlanButton, ui_->nutrientPlanMark, ScreenId::NutrientPlan, QStyle::SP_FileDialogListView},
      {ui_->recordsButton, ui_->recordsMark, ScreenId::Records, QStyle::SP_FileIcon},
      {ui_->balanceButton, ui_->balanceMark, ScreenId::Balance, QStyle::SP_ComputerIcon},
      {ui_->farmSummaryButton, ui_->farmSummaryMark, ScreenId::FarmSummary, QStyle::SP_FileDialogInfoView},
      {ui_->limeButton, ui_->limeMark, ScreenId::Lime, QStyle::SP_DriveHDIcon},
      {ui_->microButton, ui_->microMark, ScreenId::Micro, QStyle::SP_DialogApplyButton},
      {ui_->selectionButton, ui_->selectionMark, ScreenId::Selection, QStyle::SP_DialogSaveButton},
      {ui_->horticultureButton, ui_->horticultureMark, ScreenId::Horticulture, QStyle::SP_DirHomeIcon},
      {ui_->knowledgeButton, ui_->knowledgeMark, ScreenId::Knowledge, QStyle::SP_DialogHelpButton},
      {ui_->contactButton, ui_->contactMark, ScreenId::Contact, QStyle::SP_MessageBoxInformation},
  };
  for (const auto& e : entries) wireMenuButton(e.button, e.mark, e.screen, e.icon);

  // The open windows and the database file.
  windows_->setIcon(ThemeOrBadgeIcon(QStringLiteral("window-new"), QStringLiteral("▣"), QColor(0x546e7a)));
  auto* list = new QMenu(windows_);
  list->setObjectName(QStringLiteral("windowsList"));
  connect(list, &QMenu::aboutToShow, this, [this, list] {
    list->clear();
    for (ScreenId id : ctx_.screens.shownScreens())
      list->addAction(ScreenName(id), this, [this, id] { ctx_.screens.raise(id); });
    if (list->isEmpty()) list->addAction(QStringLiteral("Brak otwartych okien"))->setEnabled(false);
  });
  windows_->setMenu(list);
  ui_->backupButton->setIcon(ThemeOrBadgeIcon(QStringLiteral("document-save-as"), QStringLiteral("⇩"), QColor(0x2e7d32)));
  connect(ui_->backupButton, &QPushButton::clicked, this, &MainScreen::backupDatabase);
  ui_->restoreButton->setIcon(ThemeOrBadgeIcon(QStringLiteral("document-revert"), QStringLiteral("⇧"), QColor(0xef6c00)));
  connect(ui_->restoreButton, &QPushButton::clicked, this, &MainScreen::restoreDatabase);
}

QPushButton* MainScreen::menuButton(const QString& caption) const {
  for (QPushButton* button : menu_)
    if (button->text() == caption) return button;
  return nullptr;
}

bool MainScreen::loggedIn() const { return stack_->currentIndex() == 1; }

void MainScreen::initialize() {
  ctx_.state.s_rolnik.clear();
  ctx_.state.s_rok = QString::number(QDate::currentDate().year());
  ctx_.state.s_wersja = QStringLiteral("wer. ") + kVersion;
  ctx_.state.s_edycja = false;
  emit ctx_.state.changed();
  setWindowTitle(kMainTitle);
  // The settings file with the password hashes exists, private, from the first start on.
  ctx_.run([] { EnsureSettingsFile(); });
  ctx_.run([] { MigrateSchema(); });
}

void MainScreen::login() {
  if (loggedIn()) return;
  ctx_.setResponsive(responsive_->isChecked());
  const QString typed = password_->text();
  bool admitted = false;
  if (!ctx_.run([&] {
        PrepareDatabaseForLogin();
        admitted = CheckAppPassword(typed);
      }))
    return;
  if (!admitted) {
    ctx_.dialogs->message(QStringLiteral("Hasło niepoprawne"));
    close();
    return;
  }
  if (!ctx_.run([this] { ctx_.setPickLists(std::make_shared<PickLists>(RefreshPickLists())); })) return;
  ctx_.completeLogin();
  stack_->setCurrentIndex(1);
}

void MainScreen::createDatabase() {
  ctx_.dialogs->message(QStringLiteral("Uwaga! Funkcja zakłada nową bazę do programu kasując obecne dane."));
  QString confirm = QStringLiteral("Kasowanie obecnej bazy jeśli istniała");
  if (!ctx_.dialogs->input(QStringLiteral("Czy założyć bazę danych?"), QStringLiteral("Zakładanie bazy danych."), confirm))
    return;
  QString backup;
  if (!ctx_.run([&] { backup = CreateDatabase(); })) return;
  QString done = QStringLiteral("Baza założona");
  if (!backup.isEmpty()) done += QStringLiteral("\nKopia poprzedniej bazy: ") + QFileInfo(backup).fileName();
  ctx_.dialogs->message(done);
  QString password;
  if (!ctx_.dialogs->input(QStringLiteral("Hasło do aplikacji, może być puste"), QStringLiteral("Podaj hasło: "), password, true))
    password.clear();
  ctx_.run([&] { StoreAppPassword(password); });
}

void MainScreen::adminPassword() {
  if (!AdminPasswordMatches(password_->text())) {
    ctx_.dialogs->message(QStringLiteral("Hasło administratora błędne"));
    return;
  }
  QString password;
  if (!ctx_.dialogs->input(QStringLiteral("Nowe hasło do aplikacji"), QStringLiteral("Podaj nowe hasło (puste - bez hasła): "),
                           password, true))
    return;
  if (ctx_.run([&] {
        OpenDatabase();
        StoreAppPassword(password);
      }))
    ctx_.dialogs->message(QStringLiteral("Hasło aplikacji zmienione."));
}

void MainScreen::backupDatabase() {
  const QString folder = ctx_.dialogs->chooseFolder(QStringLiteral("Kopia zapasowa bazy - wybierz folder"));
  if (folder.isEmpty()) return;
  const QString target = DatedBackupName(folder);
  if (ctx_.run([&] { BackupDatabaseTo(target); }))
    ctx_.dialogs->message(QStringLiteral("Zapisano kopię bazy:\n") + QDir::toNativeSeparators(target));
}

void MainScreen::restoreDatabase() {
  const QString file = ctx_.dialogs->openFile(QStringLiteral("Przywróć bazę z kopii"),
                                              QStringLiteral("Bazy danych (*.db *.bak);;Wszystkie pliki (*)"));
  if (file.isEmpty()) return;
  if (const QString why = CheckRestorableFile(file); !why.isEmpty()) {
    ctx_.dialogs->message(why + QStringLiteral(" Baza nie została zmieniona."));
    return;
  }
  const QString name = QDir::toNativeSeparators(file);
  if (ctx_.dialogs->question(QStringLiteral("Przywrócić bazę z kopii \u201E%1\u201D?\nObecna baza zostanie zachowana obok jako "
                                            "kopia .bak, okna programu zostaną zamknięte i trzeba będzie zalogować się ponownie.")
                                 .arg(name)) != DialogService::Reply::Yes)
    return;
  if (!ctx_.unsaved.resolve()) return;
  ctx_.screens.closeAll();
  QString kept;
  if (!ctx_.run([&] { kept = RestoreDatabaseFrom(file); })) return;
  // The restored file is another database, with its own password and farms.
  password_->clear();
  stack_->setCurrentIndex(0);
  QString done = QStringLiteral("Baza przywrócona z kopii \u201E%1\u201D.").arg(name);
  if (!kept.isEmpty()) done += QStringLiteral("\nKopia poprzedniej bazy: ") + QDir::toNativeSeparators(kept);
  ctx_.dialogs->message(done + QStringLiteral("\nZaloguj się ponownie."));
}

void MainScreen::horticultureAccess() {
  QString answer;
  if (!ctx_.dialogs->input(QStringLiteral("Hasło"), QStringLiteral("Podaj hasło dostępu: "), answer, true)) return;
  if (HorticulturePasswordMatches(answer)) ctx_.screens.show(ScreenId::Horticulture);
}

}  // namespace ravelta
