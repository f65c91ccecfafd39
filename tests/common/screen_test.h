#pragma once
// What screen tests share: a fresh database with the reference data, the pick lists of a
// login, a context answering its boxes from a script, and the user's gestures on real widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "common/test_db.h"
#include "app/app_context.h"
#include "ui/dialog_service.h"

namespace ravelta::test {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();  // working year 2025, pick lists as after a login

  // A farm row and a field the plan calculation accepts (year 2025 unless told).
  static void AddFarm(const QString& name, int year = 2025);
  static void AddField(const QString& farm, const QString& nrPola, const QString& crop = QStringLiteral("Pszenica ozima"),
                       int year = 2025);

  TempDatabase db;
  ScriptedDialogService dialogs;
  AppContext ctx{&dialogs};
};

// The user's gestures. Each fails the test (and does nothing) when the widget is not there.
void Click(const QWidget* screen, const QString& accessibleName);
// Picks an entry of a drop-down as with the mouse.
void Choose(QComboBox* combo, const QString& text);
// Replaces the text of an entry by typing and leaves it with Enter.
void Type(QLineEdit* edit, const QString& text);
// The line edit of a screen with this accessible name (nullptr when none).
QLineEdit* Entry(const QWidget* screen, const QString& accessibleName);
// A drop-down of a screen with this accessible name (nullptr when none).
QComboBox* DropDown(const QWidget* screen, const QString& accessibleName);

}  // namespace ravelta::test
