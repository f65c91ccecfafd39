/*
 * Implements the shared screen fixture and the user's gestures. Each fixture's database is built
 * before its context, so the constructor can load pick lists from filled tables. AddFarm and
 * AddField insert rows straight through Exec. The gestures find widgets by accessible name and
 * record a test failure when the widget is missing.
 */
#include "common/screen_test.h"

#include <QPushButton>
#include <QTest>

#include "store/database.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"

namespace ravelta::test {

// By the time this body runs, the db member already holds a Full database, so RefreshPickLists
// reads filled reference tables.
ScreenTest::ScreenTest() {
  ctx.state.s_rok = QStringLiteral("2025");
  ctx.setPickLists(std::make_shared<PickLists>(RefreshPickLists()));
}

void ScreenTest::AddFarm(const QString& name, int year) {
  Exec(QStringLiteral("insert into vesk_gospodarstwa (rok, rolnik, nr_armir) values (?, ?, '123')"), {year, name});
}

void ScreenTest::AddField(const QString& farm, const QString& nrPola, const QString& crop, int year) {
  // The parcel number is derived from the field number, so nrPola "1" stores nr_dzialki "dz-1".
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, prog_plon, "
                      "powierz_uprawy, kat_agro_gleby, odczyn, egner, mehlich, procent) "
                      "values (?, ?, ?, ?, ?, 7, 2.5, '2 - lekka', 6.1, 'True', 'False', 'True')"),
       {year, farm, QStringLiteral("dz-") + nrPola, nrPola, crop});
}

void Click(const QWidget* screen, const QString& accessibleName) {
  QPushButton* b = FindButton(screen, accessibleName);
  if (!b) {
    ADD_FAILURE() << "no button " << accessibleName.toStdString();
    return;
  }
  QTest::mouseClick(b, Qt::LeftButton);
}

void Choose(QComboBox* combo, const QString& text) {
  if (!combo) {
    ADD_FAILURE() << "no drop-down";
    return;
  }
  const int i = combo->findText(text);
  if (i < 0) {
    ADD_FAILURE() << "no entry " << text.toStdString();
    return;
  }
  combo->setCurrentIndex(i);
  // setCurrentIndex does not emit textActivated, so it is emitted by hand to run the slots a mouse
  // pick would.
  emit combo->textActivated(text);
}

void Type(QLineEdit* edit, const QString& text) {
  if (!edit) {
    ADD_FAILURE() << "no entry field";
    return;
  }
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  // Return makes the edit emit returnPressed and editingFinished, so the screen reacts as to a
  // finished entry.
  QTest::keyClick(edit, Qt::Key_Return);
}

QLineEdit* Entry(const QWidget* screen, const QString& accessibleName) {
  // findChildren searches recursively, and the first edit found wins when names repeat.
  for (QLineEdit* e : screen->findChildren<QLineEdit*>())
    if (e->accessibleName() == accessibleName) return e;
  return nullptr;
}

QComboBox* DropDown(const QWidget* screen, const QString& accessibleName) {
  for (QComboBox* c : screen->findChildren<QComboBox*>())
    if (c->accessibleName() == accessibleName) return c;
  return nullptr;
}

}  // namespace ravelta::test
