#pragma once
// Typing on the calculator and help screens: there Enter runs the screen's default action, so
// a field is filled by keys alone and the button is clicked after.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace ravelta::test {

inline void Fill(QLineEdit* edit, const QString& text) {
  if (!edit) {
    ADD_FAILURE() << "no entry field";
    return;
  }
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Every read-only entry of the screen (a computed field) takes no focus.
inline void ExpectComputedFieldsTakeNoFocus(const QWidget* screen) {
  for (const QLineEdit* e : screen->findChildren<QLineEdit*>())
    if (e->isReadOnly()) {
      EXPECT_EQ(e->focusPolicy(), Qt::NoFocus) << e->accessibleName().toStdString();
    }
}

// The accessible names met by Tab from `first`, `count` steps.
inline QStringList TabChain(QWidget* first, int count) {
  QStringList names;
  QWidget* w = first;
  do {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) names << w->accessibleName();
    w = w->nextInFocusChain();
  } while (w && w != first && names.size() < count);
  return names;
}

}  // namespace ravelta::test
