#include "app/main_screen.h"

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

MainScreen::MainScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kScreenTitle);

  auto* top = new QHBoxLayout;
  auto* logo = new QToolButton;
  logo->setObjectName(QStringLiteral("logo"));
  logo->setText(QStringLiteral("RAVELTA"));
  logo->setAccessibleName(QStringLiteral("Logo programu"));
  logo->setToolTip(QStringLiteral("RAVELTA"));
  logo->setStyleSheet(QStringLiteral("QToolButton { font-size: 20pt; font-weight: bold; color: #2e7d32; border: none; }"));
  connect(logo, &QToolButton::clicked, this, &MainScreen::adminPassword);
  top->addWidget(logo);
  top->addStretch();
  auto* labels = new QVBoxLayout;
  auto* version = new QLabel(kVersion);
  version->setObjectName(QStringLiteral("version"));
  version->setStyleSheet(QStringLiteral("font-weight: bold;"));
  labels->addWidget(version, 0, Qt::AlignRight);
  labels->addWidget(new QLabel(QStringLiteral("- offline")), 0, Qt::AlignRight);
  labels->addWidget(new QLabel(QStringLiteral("funkcje Merido")), 0, Qt::AlignRight);
  top->addLayout(labels);

  stack_ = new QStackedWidget;
  stack_->addWidget(buildLoginPanel());
  stack_->addWidget(buildMenu());

  auto* bottom = new QHBoxLayout;
  // Where the data are: a file of this computer, or the office's server (named without a password).
  const QString where = IsPostgresUrl(DatabasePath())
                            ? QStringLiteral("Dane na serwerze %1.").arg(DisplayedDatabaseName(DatabasePath()))
                            : QStringLiteral("Dane w pliku lokalnym.");
  auto* credits = new QLabel(QStringLiteral("Plan nawożenia zgodny z programem azotanowym. ") + where);
  credits->setWordWrap(true);
  credits->setStyleSheet(QStringLiteral("color: #555;"));
  bottom->addWidget(credits, 1);
  // Reachable before the login: the horticulture screen behind its own password.
  auto* garden = new QToolButton;
  garden->setObjectName(QStringLiteral("horticultureIcon"));
  garden->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
  garden->setIconSize(QSize(24, 24));
  garden->setAccessibleName(QStringLiteral("Zalecenia ogrodnicze - dostęp"));
  garden->setToolTip(QStringLiteral("Zalecenia ogrodnicze"));
  connect(garden, &QToolButton::clicked, this, &MainScreen::horticultureAccess);
  bottom->addWidget(garden);
  auto* close = new QPushButton(QStringLiteral("X"));
  close->setAccessibleName(QStringLiteral("Zamknij program"));
  close->setToolTip(QStringLiteral("Zamknij program"));
  close->setFixedWidth(40);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  bottom->addWidget(close);

  // The menu scrolls rather than pushing "X" and the credits off a laptop's screen.
  auto* scroll = new QScrollArea;
  scroll->setWidget(stack_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(scroll, 1);
  layout->addLayout(bottom);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Room for the window frame and a panel of the desktop.
  const int available = screen ? screen->availableGeometry().height() - 60 : 700;
  setFixedSize(600, std::clamp(available, 480, 760));
  ctx_.screens.windows().manage(this, QStringLiteral("menu_glowne"), false);
}

void MainScreen::closeEvent(QCloseEvent* event) {
  // Rows left in editing on any screen are saved or dropped as the user says.
  if (!ctx_.unsaved.resolve()) event->ignore();
}

QWidget* MainScreen::buildLoginPanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("loginPanel"));
  auto* v = new QVBoxLayout(panel);
  v->addStretch();
  auto* title = new QLabel(QStringLiteral("Program Azotanowy"));
  title->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold;"));
  v->addWidget(title, 0, Qt::AlignHCenter);
  v->addWidget(new QLabel(QStringLiteral("2023 - 2026")), 0, Qt::AlignHCenter);
  v->addSpacing(30);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("Hasło:")), 0, 0);
  password_ = new QLineEdit;
  password_->setEchoMode(QLineEdit::Password);
  password_->setAccessibleName(QStringLiteral("Hasło:"));
  connect(password_, &QLineEdit::returnPressed, this, &MainScreen::login);
  form->addWidget(password_, 0, 1);
  auto* start = new QPushButton(QStringLiteral("Uruchom program"));
  start->setObjectName(QStringLiteral("loginButton"));
  start->setDefault(true);
  connect(start, &QPushButton::clicked, this, &MainScreen::login);
  form->addWidget(start, 1, 1);
  editMode_ = new QCheckBox(QStringLiteral("tryb edycji"));
  editMode_->setToolTip(QStringLiteral("Po funkcji Zapisz, ponowne przejście w tryb edycji Popraw."));
  connect(editMode_, &QCheckBox::toggled, this, [this](bool on) { ctx_.state.setEdycja(on); });
  form->addWidget(editMode_, 2, 1);
  responsive_ = new QCheckBox(QStringLiteral("wersja responsywna"));
  connect(responsive_, &QCheckBox::toggled, this, [this](bool on) { ctx_.setResponsive(on); });
  form->addWidget(responsive_, 3, 1);
  auto* create = new QPushButton(QStringLiteral("Założenie Bazy Danych"));
  create->setObjectName(QStringLiteral("createDatabaseButton"));
  connect(create, &QPushButton::clicked, this, &MainScreen::createDatabase);
  form->addWidget(create, 5, 1);
  form->setRowMinimumHeight(4, 30);
  form->setColumnStretch(1, 1);
  auto* box = new QWidget;
  box->setLayout(form);
  box->setMaximumWidth(360);
  v->addWidget(box, 0, Qt::AlignHCenter);
  v->addStretch(2);
  return panel;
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

QPushButton* MainScreen::addMenuButton(QGridLayout* grid, int row, const QString& caption, ScreenId screen, int icon) {
  auto* iconLabel = new QLabel;
  QIcon picture = style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon));
  for (const MenuIcon& m : kMenuIcons)
    if (m.screen == screen) picture = ThemeOrBadgeIcon(QString::fromLatin1(m.theme), QString::fromUtf8(m.mark), QColor(m.color));
  iconLabel->setPixmap(picture.pixmap(24, 24));
  grid->addWidget(iconLabel, row, 0);
  auto* button = new QPushButton(caption);
  button->setMinimumHeight(30);
  connect(button, &QPushButton::clicked, this, [this, screen] { ctx_.run([&] { ctx_.screens.show(screen); }); });
  grid->addWidget(button, row, 1);
  menu_.append(button);
  return button;
}

QWidget* MainScreen::buildMenu() {
  auto* menu = new QWidget;
  menu->setObjectName(QStringLiteral("menu"));
  auto* v = new QVBoxLayout(menu);

  auto* nitrogen = new QGroupBox(QStringLiteral("Program azotanowy"));
  auto* g1 = new QGridLayout(nitrogen);
  g1->setColumnStretch(1, 1);
  addMenuButton(g1, 0, QStringLiteral("Dane wejściowe"), ScreenId::Farm, QStyle::SP_FileDialogDetailedView);
  addMenuButton(g1, 1, QStringLiteral("Plan nawożenia azotem"), ScreenId::NitrogenPlan, QStyle::SP_FileDialogContentsView);
  addMenuButton(g1, 2, QStringLiteral("Maksymalna dawka azotu"), ScreenId::MaxDose, QStyle::SP_MessageBoxWarning);
  addMenuButton(g1, 3, QStringLiteral("Plan nawożenia N P K Mg CaO S"), ScreenId::NutrientPlan, QStyle::SP_FileDialogListView);
  addMenuButton(g1, 4, QStringLiteral("Ewidencja nawożenia"), ScreenId::Records, QStyle::SP_FileIcon);
  addMenuButton(g1, 5, QStringLiteral("Bilans N P K Mg Psat"), ScreenId::Balance, QStyle::SP_ComputerIcon);
  addMenuButton(g1, 6, QStringLiteral("Podsumowanie gospodarstwa"), ScreenId::FarmSummary, QStyle::SP_FileDialogInfoView);
  v->addWidget(nitrogen);

  auto* calculators = new QGroupBox(QStringLiteral("Kalkulatory"));
  auto* g2 = new QGridLayout(calculators);
  g2->setColumnStretch(1, 1);
  addMenuButton(g2, 0, QStringLiteral("Wapnowanie"), ScreenId::Lime, QStyle::SP_DriveHDIcon);
  addMenuButton(g2, 1, QStringLiteral("Nawożenie mikroelementami"), ScreenId::Micro, QStyle::SP_DialogApplyButton);
  addMenuButton(g2, 2, QStringLiteral("Dobór nawozów"), ScreenId::Selection, QStyle::SP_DialogSaveButton);
  v->addWidget(calculators);

  auto* other = new QGridLayout;
  other->setColumnStretch(1, 1);
  addMenuButton(other, 0, QStringLiteral("Zalecenia ogrodnicze"), ScreenId::Horticulture, QStyle::SP_DirHomeIcon);
  addMenuButton(other, 1, QStringLiteral("Wiedza"), ScreenId::Knowledge, QStyle::SP_DialogHelpButton);
  addMenuButton(other, 2, QStringLiteral("Kontakt z Doradcą"), ScreenId::Contact, QStyle::SP_MessageBoxInformation);
  v->addLayout(other);

  // The open windows and the database file.
  auto* tools = new QHBoxLayout;
  windows_ = new QPushButton(QStringLiteral("Okna"));
  windows_->setObjectName(QStringLiteral("windowsButton"));
  windows_->setAccessibleName(QStringLiteral("Okna"));
  windows_->setToolTip(QStringLiteral("Otwarte okna: wybrane wychodzi na wierzch"));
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
  tools->addWidget(windows_);
  auto* backup = new QPushButton(QStringLiteral("Kopia zapasowa…"));
  backup->setObjectName(QStringLiteral("backupButton"));
  backup->setToolTip(QStringLiteral("Sprawdzona kopia bazy danych do wybranego folderu"));
  backup->setIcon(ThemeOrBadgeIcon(QStringLiteral("document-save-as"), QStringLiteral("⇩"), QColor(0x2e7d32)));
  connect(backup, &QPushButton::clicked, this, &MainScreen::backupDatabase);
  tools->addWidget(backup);
  auto* restore = new QPushButton(QStringLiteral("Przywróć z kopii…"));
  restore->setObjectName(QStringLiteral("restoreButton"));
  restore->setToolTip(QStringLiteral("Zastąpienie bazy danych jej kopią (obecna baza zostaje jako kopia .bak)"));
  restore->setIcon(ThemeOrBadgeIcon(QStringLiteral("document-revert"), QStringLiteral("⇧"), QColor(0xef6c00)));
  connect(restore, &QPushButton::clicked, this, &MainScreen::restoreDatabase);
  tools->addWidget(restore);
  v->addLayout(tools);
  v->addStretch();
  return menu;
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
