#pragma once
// The main screen: the menu, the login panel over it, and the database creation.
#include <QWidget>
#include <memory>

#include "ui/screen_id.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QLabel;
namespace Ui {
class MainScreen;
}

namespace ravelta {

class AppContext;

class MainScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MainScreen(AppContext& ctx, QWidget* parent = nullptr);
  ~MainScreen() override;

  // Showing the main screen once at start: shared state, titles, MigrateSchema.
  void initialize();

  // Actions, also run by tests.
  void login();                 // "Uruchom program"
  void createDatabase();        // "Założenie Bazy Danych"
  void adminPassword();         // a click on the logo
  void horticultureAccess();    // a click on the icon beside "Zalecenia ogrodnicze"
  void backupDatabase();        // "Kopia zapasowa…"
  void restoreDatabase();       // "Przywróć z kopii…"
  bool loggedIn() const;

  QLineEdit* passwordEdit() const { return password_; }
  QCheckBox* editModeCheck() const { return editMode_; }
  QCheckBox* responsiveCheck() const { return responsive_; }
  QPushButton* menuButton(const QString& caption) const;
  // "Okna": the screens shown now; choosing one brings it to the front.
  QPushButton* windowsButton() const { return windows_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void wireMenu();
  void wireMenuButton(QPushButton* button, QLabel* mark, ScreenId screen, int icon);

  AppContext& ctx_;
  std::unique_ptr<Ui::MainScreen> ui_;
  QStackedWidget* stack_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* editMode_ = nullptr;
  QCheckBox* responsive_ = nullptr;
  QList<QPushButton*> menu_;
  QPushButton* windows_ = nullptr;
};

}  // namespace ravelta
