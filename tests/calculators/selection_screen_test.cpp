#include "calculators/selection_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "calculators/micro_printout.h"
#include "calculators/typing.h"
#include "common/screen_test.h"
#include "farm/farms.h"
#include "reports/report.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

const QString kSaletra = QStringLiteral("Saletra amonowa 34");

class SelectionScreenTest : public ScreenTest {
 protected:
  SelectionScreenTest() {
    ctx.state.s_rolnik = QStringLiteral("Kowalski");
    screen.show();  // from the main menu: both lists read, "Oblicz" run
  }
  void pick(const QString& fertiliser, const QString& mass) {
    ASSERT_TRUE(screen.fertilisers().locate(QStringLiteral("nawoz_nazwa"), fertiliser));
    Fill(screen.massField(), mass);
    Click(&screen, QStringLiteral("Wybierz"));
  }
  QString stored(const char* column, int lp) const {
    return Scalar(QStringLiteral("SELECT %1 FROM vesk_nawozy_dobor WHERE lp=?").arg(QLatin1String(column)), {lp}).toString();
  }
  // "Lista pól" of the farm screen for Kowalski's fields of 2025.
  void listFields() {
    FieldListFilter f;
    f.rok = QStringLiteral("2025");
    f.rolnik = QStringLiteral("Kowalski");
    OpenFieldList(ctx.fields, f);
  }
  // Types into a cell of the purchase grid as the user does: the editor opens, the text is
  // typed and Enter stores it.
  void typeInto(int row, int column, const QString& text) {
    QTableView* grid = screen.pickGrid();
    const QModelIndex index = grid->model()->index(row, column);
    QLineEdit* editor = openEditor();
    if (editor && grid->currentIndex() != index) {
      QTest::keyClick(editor, Qt::Key_Return);  // leaves the cell being typed
      QCoreApplication::processEvents();
      editor = nullptr;
    }
    if (!editor) {
      grid->setCurrentIndex(index);
      grid->edit(index);
      editor = openEditor();
    }
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the grid stores the cell after the key
  }
  // The editor open in the purchase grid, if any.
  QLineEdit* openEditor() const {
    for (QLineEdit* e : screen.pickGrid()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }

  SelectionScreen screen{ctx.kit()};
};


}  // namespace

TEST_F(SelectionScreenTest, OpenedFromTheMenuListsWithoutListaButtons) {
  EXPECT_FALSE(screen.button(QStringLiteral("Lista nawozów"))->isVisible());
  EXPECT_FALSE(screen.button(QStringLiteral("Lista zakupów"))->isVisible());
  EXPECT_EQ(screen.fertiliserGrid()->model()->rowCount(), RowCount(QStringLiteral("vesk_nawozy")));
  EXPECT_TRUE(screen.picks().isOpen());
  EXPECT_EQ(screen.sumField(kSelN)->text(), QString());
  QTest::mouseClick(screen.filterButton(FertiliserFilter::Sulphur), Qt::LeftButton);
  EXPECT_LT(screen.fertiliserGrid()->model()->rowCount(), RowCount(QStringLiteral("vesk_nawozy")));
}

// The requirement is always that of every field of the current farm in the working year, in kg
// (lime too), whatever list the farm screen shows; a year without fields needs nothing.
TEST_F(SelectionScreenTest, RequirementIsThatOfTheWholeFarmInTheYear) {
  Click(&screen, QStringLiteral("Pobierz dane"));
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
  EXPECT_EQ(screen.requirementField(kSelN)->text(), QStringLiteral("0"));
  EXPECT_EQ(screen.requirementHeading()->text(), RequirementHeading(QStringLiteral("2025"), QStringLiteral("Kowalski")));

  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, powierz_uprawy, nawoz_oblicz_dawka, "
                      "oblicz_dawka_cao) VALUES (2025, 'Kowalski', '1', 2, 100, 4.5), (2025, 'Kowalski', '2', 3.5, 80, 4.5), "
                      "(2025, 'Nowak', '1', 10, 100, 1), (2024, 'Kowalski', '1', 10, 100, 1)"));
  FieldListFilter onlyOne;  // "Pole: 1" typed on the farm screen
  onlyOne.rok = QStringLiteral("2025");
  onlyOne.rolnik = QStringLiteral("Kowalski");
  onlyOne.nrPola = QStringLiteral("1");
  OpenFieldList(ctx.fields, onlyOne);
  Click(&screen, QStringLiteral("Pobierz dane"));
  EXPECT_EQ(screen.requirementField(kSelN)->text(), QStringLiteral("480"));
  EXPECT_EQ(screen.requirementField(kSelCaO)->text(), QStringLiteral("24750"));  // 4,5 t CaO/ha on 5,5 ha, in kg
  EXPECT_EQ(screen.requirementField(kSelS)->text(), QStringLiteral("0"));
  EXPECT_EQ(screen.requirementField(kSelN)->focusPolicy(), Qt::NoFocus);  // computed, not typed

  // Another farm: the requirement shown was Kowalski's and goes.
  ctx.state.setRolnik(QStringLiteral("Nowak"));
  EXPECT_EQ(screen.requirementField(kSelN)->text(), QString());
  EXPECT_EQ(screen.requirementHeading()->text(), QString());
  ctx.state.setRolnik(QString());  // no farm chosen: nothing to sum
  Click(&screen, QStringLiteral("Pobierz dane"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Wybierz gospodarstwo w Danych wejściowych.")});
}

// Enter sums the picks.
TEST_F(SelectionScreenTest, EnterRunsOblicz) {
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_dobor (lp, nawoz_nazwa, Ilosc, azot, rok, rolnik) "
                      "VALUES (1, 'Saletra', 100, 34, '2025', 'Kowalski')"));
  QTest::keyClick(screen.massField(), Qt::Key_Return);
  EXPECT_EQ(screen.sumField(kSelN)->text(), QStringLiteral("34"));
  ExpectComputedFieldsTakeNoFocus(&screen);
}

TEST_F(SelectionScreenTest, PicksAreStoredNumberedAndSummed) {
  pick(kSaletra, QStringLiteral("12,5"));
  EXPECT_EQ(dialogs.messages, QStringList{kMassNotWholeMessage});
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_dobor")), 0);
  dialogs.messages.clear();

  pick(kSaletra, QStringLiteral("100"));
  EXPECT_EQ(screen.sumField(kSelN)->text(), QStringLiteral("34"));
  EXPECT_EQ(screen.sumField(kSelP2O5)->text(), QString());
  EXPECT_EQ(stored("rok", 1), QStringLiteral("2025"));
  EXPECT_EQ(stored("rolnik", 1), QStringLiteral("Kowalski"));

  // An own fertiliser: its name and N content are typed into the grid; a content that is not
  // a number is refused and not stored.
  Fill(screen.massField(), QStringLiteral("200"));
  Click(&screen, QStringLiteral("Dodaj własny nawóz"));
  typeInto(1, 1, QStringLiteral("Mocznik z magazynu"));
  typeInto(1, 3, QStringLiteral("46"));
  typeInto(1, 4, QStringLiteral("sporo"));
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages.value(0).startsWith(QStringLiteral("P2O5 [%]: "))) << dialogs.messages.value(0).toStdString();
  EXPECT_EQ(stored("nawoz_nazwa", 2), QStringLiteral("Mocznik z magazynu"));
  EXPECT_EQ(stored("Ilosc", 2), QStringLiteral("200"));
  EXPECT_EQ(stored("fosfor", 2), QString());
  Click(&screen, QStringLiteral("Oblicz"));
  EXPECT_EQ(screen.sumField(kSelN)->text(), QStringLiteral("126"));  // 34 + 92

  // The first pick is deleted; the next one is numbered 2 again.
  screen.picks().setCurrentRow(0);
  Click(&screen, QStringLiteral("Usuń zakup"));
  EXPECT_EQ(screen.sumField(kSelN)->text(), QStringLiteral("92"));
  pick(kSaletra, QStringLiteral("10"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(lp, ' ') FROM vesk_nawozy_dobor")).toString(), QStringLiteral("2 2"));

  dialogs.replies << DialogService::Reply::No;
  Click(&screen, QStringLiteral("Wyczyść wszystko"));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_dobor")), 2);
  dialogs.replies << DialogService::Reply::Yes;
  Click(&screen, QStringLiteral("Wyczyść wszystko"));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_dobor")), 0);
  EXPECT_EQ(screen.sumField(kSelN)->text(), QString());
}

TEST_F(SelectionScreenTest, ThePrintoutListsThePicksWithTheirKilograms) {
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, powierz_uprawy, nawoz_oblicz_dawka) "
                      "VALUES (2025, 'Kowalski', '1', 2, 100)"));
  listFields();
  Click(&screen, QStringLiteral("Pobierz dane"));
  pick(kSaletra, QStringLiteral("250"));
  PrintFromSourceTemplates(&screen);
  Report& report = screen.report();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report.pageCount(), 1);

  const QStringList lines = PdfLines(report, db.dir() + QStringLiteral("/dobor.pdf"));
  const auto line = [&](const QString& start) { return LineStartingWith(lines, start); };
  EXPECT_EQ(line(QStringLiteral("DOBÓR")), QStringLiteral("DOBÓR NAWOZÓW"));
  EXPECT_EQ(line(QStringLiteral("N P2O5")), QStringLiteral("N P2O5 K2O MgO S CaO"));
  EXPECT_EQ(line(QStringLiteral("Rok:")), QStringLiteral("Rok: 2025"));
  EXPECT_EQ(line(QStringLiteral("Gospodarstwo:")), QStringLiteral("Gospodarstwo: Kowalski"));
  EXPECT_EQ(line(QStringLiteral("Zapotrzebowanie [kg]")), QStringLiteral("Zapotrzebowanie [kg] 200 0 0 0 0 0"));
  EXPECT_EQ(line(QStringLiteral("1 Saletra")), QStringLiteral("1 Saletra amonowa 34 250 34 85"));
  EXPECT_EQ(line(QStringLiteral("Suma z wybranych")), QStringLiteral("Suma z wybranych nawozów [kg] 85"));
  EXPECT_TRUE(line(QStringLiteral("Strona:")).startsWith(QStringLiteral("Strona: 1 / 1")));
}
