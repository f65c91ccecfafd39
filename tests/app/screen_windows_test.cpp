// The screens as desktop windows: named in their title, opened inside the desktop where they
// were left (kept between runs), closed by Escape, the common buttons with icons, listed under
// "Okna", and a message box belonging to the screen the user works in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include "app/main_screen.h"
#include "app/screen_windows.h"
#include "common/screen_test.h"
#include "common/settings_file.h"
#include "store/settings_file.h"
#include "ui/qt_dialog_service.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

TEST(FitInside, MovesAndShrinksAWindowOntoTheDesktop) {
  const QRect desktop(0, 0, 1366, 738);  // 1366 x 768 with a 30 px panel at the bottom
  const QMargins frame(4, 28, 4, 4);
  struct Case {
    const char* what;
    QRect wanted;
    bool resizable;
    QRect placed;
  } cases[] = {
      {"inside stays", {100, 100, 600, 400}, false, {100, 100, 600, 400}},
      {"below the bottom goes up", {200, 215, 900, 650}, false, {200, 734 - 650, 900, 650}},
      {"under the title bar goes down", {-50, 0, 300, 200}, false, {4, 28, 300, 200}},
      {"right of the desktop comes back", {1300, 100, 300, 200}, true, {1362 - 300, 100, 300, 200}},
      {"too tall and resizable shrinks", {10, 10, 500, 900}, true, {10, 28, 500, 734 - 28}},
      {"too tall and fixed shows its top", {10, 300, 500, 900}, false, {10, 28, 500, 900}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitInside(c.wanted, frame, desktop, c.resizable), c.placed) << c.what;
  // Never below the window's own minimum.
  EXPECT_EQ(FitInside({0, 0, 500, 900}, frame, desktop, true, {400, 800}).size(), QSize(500, 800));
}

// A screen with a field and the buttons every screen has.
QWidget* TestScreen() {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->addWidget(new QLineEdit);
  for (const char* caption : {"Zapisz", "Popraw pole", "Oblicz", "Wydruk"}) v->addWidget(new QPushButton(QString::fromUtf8(caption)));
  auto* narrow = new QPushButton(QStringLiteral("X"));
  narrow->setFixedWidth(34);
  v->addWidget(narrow);
  return w;
}

class ScreenWindowsTest : public ScreenTest {
 protected:
  ScreenWindowsTest() {
    ctx.screens.add(ScreenId::Knowledge, TestScreen);
    ctx.screens.add(ScreenId::Contact, TestScreen);
  }
  QPushButton* Button(QWidget* screen, const QString& caption) {
    for (QPushButton* b : screen->findChildren<QPushButton*>())
      if (b->text() == caption) return b;
    return nullptr;
  }
  TempSettingsFile settings;
};

TEST_F(ScreenWindowsTest, AScreenIsNamedPlacedRememberedAndClosedByEscape) {
  QWidget* w = ctx.screens.show(ScreenId::Knowledge);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Wiedza - RAVELTA 1.330 - 05.07.2026"));
  const QRect desktop = w->screen()->availableGeometry();
  EXPECT_TRUE(desktop.contains(w->frameGeometry())) << w->frameGeometry().y();
  for (const char* caption : {"Zapisz", "Popraw pole", "Wydruk"})
    EXPECT_FALSE(Button(w, QString::fromUtf8(caption))->icon().isNull()) << caption;
  EXPECT_TRUE(Button(w, QStringLiteral("Oblicz"))->icon().isNull());
  EXPECT_TRUE(Button(w, QStringLiteral("X"))->icon().isNull());  // no room beside its text

  // Moved by the user, closed with Escape from the field: kept in the settings file.
  const QRect moved(QPoint(40, 30), w->size());
  w->setGeometry(moved);
  QTest::keyClick(w->findChild<QLineEdit*>(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(ScreenWindows::Stored(QStringLiteral("wiedza")), moved);

  // The next run opens it there; a place off the desktop (another monitor gone) comes back.
  {
    ScriptedDialogService otherDialogs;
    AppContext next(&otherDialogs);
    next.screens.add(ScreenId::Knowledge, TestScreen);
    EXPECT_EQ(next.screens.show(ScreenId::Knowledge)->geometry().topLeft(), moved.topLeft());
  }
  WriteSettings({{QStringLiteral("okna/wiedza"), QRect(5000, 4000, moved.width(), moved.height())}});
  ScriptedDialogService otherDialogs;
  AppContext next(&otherDialogs);
  next.screens.add(ScreenId::Knowledge, TestScreen);
  EXPECT_TRUE(desktop.contains(next.screens.show(ScreenId::Knowledge)->geometry()));
}

TEST_F(ScreenWindowsTest, OknaListsTheShownScreensAndEscapeLeavesTheMainScreenOpen) {
  MainScreen main(ctx);
  main.show();
  ctx.screens.show(ScreenId::Contact);
  ctx.screens.show(ScreenId::Knowledge);
  ctx.screens.screen(ScreenId::Farm);  // made, never shown
  QMenu* list = main.windowsButton()->menu();
  ASSERT_NE(list, nullptr);
  emit list->aboutToShow();
  QStringList names;
  for (QAction* a : list->actions()) names << a->text();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Wiedza"), QStringLiteral("Kontakt z Doradcą")}));
  ctx.screens.existingScreen(ScreenId::Knowledge)->hide();
  ctx.screens.existingScreen(ScreenId::Contact)->hide();
  emit list->aboutToShow();
  ASSERT_EQ(list->actions().size(), 1);
  EXPECT_FALSE(list->actions().first()->isEnabled());

  QTest::keyClick(&main, Qt::Key_Escape);
  EXPECT_TRUE(main.isVisible());
}

TEST_F(ScreenWindowsTest, ABoxBelongsToTheScreenTheUserWorksIn) {
  QtDialogService boxes;
  MainScreen main(ctx);
  boxes.setParentWidget(&main);
  main.show();
  QWidget* screen = ctx.screens.show(ScreenId::Knowledge);
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
  screen->findChild<QLineEdit*>()->setFocus();
  EXPECT_EQ(boxes.parent(), screen);
  // Between windows (none active) it is still the screen, not the main screen.
  QApplication::setActiveWindow(nullptr);
  EXPECT_EQ(boxes.parent(), screen);
  screen->hide();
  EXPECT_EQ(boxes.parent(), &main);
}

}  // namespace
