/*
 * Drives the micronutrient screen the way a user would: it picks a crop, fills the entries found
 * by their captions, clicks the method buttons, and presses "Oblicz", "Wyczyść", "Wydruk", Enter
 * and Tab. The fixture builds the screen from the base class's context and shows it. Results are
 * read back from the grid's model one column at a time, and the messages the screen would show in
 * dialogs are collected in `dialogs.messages`. The printout is checked through the shared helpers,
 * which load the source tree's templates and read the exported PDF back as lines.
 */
#include "calculators/micro_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "calculators/micro_printout.h"
#include "calculators/typing.h"
#include "common/screen_test.h"
#include "reports/report.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

// The captions by which these three entries are looked up.
const QString kPh = QStringLiteral("Odczyn gleby (pH KCl)");
const QString kP = QStringLiteral("Zawartość P - Mehlich 3");
const QString kCorg = QStringLiteral("Zawartość Corg.");

class MicroScreenTest : public ScreenTest {
 protected:
  MicroScreenTest() {
    // The farmer name set here is the one the printout shows after "Gospodarstwo:".
    ctx.state.s_rolnik = QStringLiteral("Kowalski");
    screen.show();
  }
  // Looks up an entry of this screen by its caption.
  QLineEdit* entry(const QString& name) const { return Entry(&screen, name); }
  void chooseMethod(const QString& method) {
    QTest::mouseClick(screen.methodButton(method), Qt::LeftButton);
  }
  // Wheat, Mehlich 3, B 0,05 and Fe 120 at pH 6,0 and P 120: both needed.
  void enterWheat() {
    Choose(screen.cropList(), QStringLiteral("Pszenica"));
    Fill(entry(QStringLiteral("B")), QStringLiteral("0,05"));
    Fill(entry(QStringLiteral("Fe")), QStringLiteral("120"));
    Fill(entry(QStringLiteral("Nr pola")), QStringLiteral("7"));
    chooseMethod(kMehlich3);
    Fill(entry(kPh), QStringLiteral("6,0"));
    Fill(entry(kP), QStringLiteral("120"));
  }
  // Returns the texts of column c, one per grid row, for comparison with the expected decisions.
  QStringList column(int c) const {
    QStringList texts;
    for (int r = 0; r < screen.grid()->model()->rowCount(); ++r)
      texts << screen.grid()->model()->index(r, c).data().toString();
    return texts;
  }

  // Declared after the base class's context, from whose kit the screen is built.
  MicroScreen screen{ctx.kit()};
};


}  // namespace

TEST_F(MicroScreenTest, TheMethodEnablesTheFeaturesTheElementsNeed) {
  enterWheat();
  // Under Mehlich 3, B and Fe need pH and P, so those entries are on, while Corg and the soil
  // category stay off.
  EXPECT_TRUE(entry(kPh)->isEnabled());  // B under Mehlich 3
  EXPECT_TRUE(entry(kP)->isEnabled());   // Fe under Mehlich 3 for wheat
  EXPECT_FALSE(entry(kCorg)->isEnabled());
  EXPECT_FALSE(screen.categoryList()->isEnabled());
  chooseMethod(kHcl1M);  // B by category, Fe by Corg
  EXPECT_TRUE(screen.categoryList()->isEnabled());
  EXPECT_TRUE(entry(kCorg)->isEnabled());
  EXPECT_FALSE(entry(kPh)->isEnabled());
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(MicroScreenTest, ObliczListsTheDecisionsAndXClearsEverything) {
  enterWheat();
  Click(&screen, QStringLiteral("Oblicz"));
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(column(1), QStringList({"B", "", "Fe"}));
  EXPECT_EQ(column(2), QStringList({kPotrzebne, "", kPotrzebne}));
  EXPECT_EQ(column(0), QStringList({"Pszenica", "", ""}));
  // The empty middle row holds the alternative for B, whose recommendation text starts with "lub
  // ".
  EXPECT_TRUE(column(3)[1].startsWith(QStringLiteral("lub ")));
  // "Oblicz" fills the date with today in yyyy-MM-dd form.
  EXPECT_EQ(entry(QStringLiteral("Data"))->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

  // Fe needs P: the rows before it stay, and the stop names the element and the field.
  entry(kP)->selectAll();
  QTest::keyClick(entry(kP), Qt::Key_Delete);
  // With P removed, Fe cannot be decided. The single message names Fe and the P field, and the
  // rows built before Fe stay while the Fe row is dropped.
  Click(&screen, QStringLiteral("Oblicz"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith(kWrongParametersMessage + QStringLiteral(" Fe: "))) << dialogs.messages[0].toStdString();
  EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Fe: pole „Zawartość P"))) << dialogs.messages[0].toStdString();
  EXPECT_EQ(column(1), QStringList({"B", ""}));

  // The molybdenum box is checked first, so the test also shows that "Wyczyść" clears it, along
  // with the stored recommendation rows, the grid, the crop, the method and the entries.
  screen.molybdenumCheck()->setChecked(true);
  Click(&screen, QStringLiteral("Wyczyść"));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_naw_mikro_zalec2")), 0);
  EXPECT_EQ(screen.grid()->model()->rowCount(), 0);
  EXPECT_EQ(screen.cropList()->currentIndex(), -1);
  EXPECT_FALSE(screen.methodButton(kMehlich3)->isChecked());
  EXPECT_FALSE(screen.molybdenumCheck()->isChecked());
  for (const char* name : {"B", "Fe", "Nr pola", "Data", "Odczyn gleby (pH KCl)"})
    EXPECT_EQ(entry(QString::fromUtf8(name))->text(), QString()) << name;
  EXPECT_FALSE(entry(kP)->isEnabled());

  dialogs.messages.clear();
  Click(&screen, QStringLiteral("Oblicz"));
  Choose(screen.cropList(), QStringLiteral("Owies"));
  Click(&screen, QStringLiteral("Oblicz"));
  // The first "Oblicz" has no crop. After a crop is chosen, the second has no method. Each stop
  // adds its own message, in order.
  EXPECT_EQ(dialogs.messages, QStringList({kNoCropMessage, kNoMethodMessage}));
}

TEST_F(MicroScreenTest, ThePrintoutShowsTheSoilAndOneLinePerRow) {
  enterWheat();
  screen.show();
  PrintFromSourceTemplates(&screen);
  Report& report = screen.report();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report.pageCount(), 1);

  // Unlike the lime test's lines, PdfLines drops empty lines, so each check looks lines up by
  // their start rather than by position.
  const QStringList lines = PdfLines(report, db.dir() + QStringLiteral("/mikro.pdf"));
  const auto line = [&](const QString& start) { return LineStartingWith(lines, start); };
  EXPECT_EQ(line(QStringLiteral("NAWOŻENIE")), QStringLiteral("NAWOŻENIE MIKROELEMENTAMI"));
  EXPECT_EQ(line(QStringLiteral("Rok:")), QStringLiteral("Rok: 2025"));
  EXPECT_EQ(line(QStringLiteral("Gospodarstwo:")), QStringLiteral("Gospodarstwo: Kowalski"));
  EXPECT_EQ(line(QStringLiteral("Nr pola")), QStringLiteral("Nr pola 7 Zawartość P - Mehlich 3 120 mg kg-1"));
  EXPECT_TRUE(line(QStringLiteral("Nr działki")).endsWith(QStringLiteral("Odczyn gleby (pH KCl) 6,0")));
  EXPECT_TRUE(line(QStringLiteral("Gatunek rośliny Mikroelement")).endsWith(QStringLiteral("Zalecenia")));
  EXPECT_TRUE(line(QStringLiteral("Pszenica B potrzebne")).contains(QStringLiteral("doglebowo")));
  EXPECT_TRUE(line(QStringLiteral("Pszenica Fe potrzebne")).contains(QStringLiteral("dolistnie")));
  EXPECT_EQ(line(QStringLiteral("Pszenica lub dolistnie")), QStringLiteral("Pszenica lub dolistnie"));
  EXPECT_TRUE(line(QStringLiteral("Nawóz borowy")).startsWith(QStringLiteral("Nawóz borowy 50–100 g B/ha")));
  EXPECT_TRUE(line(QStringLiteral("Strona:")).startsWith(QStringLiteral("Strona: 1 / 1")));
}

// Enter computes; Tab goes through what is typed, in reading order; the date takes no focus.
TEST_F(MicroScreenTest, EnterComputesAndTabFollowsTheTypedFields) {
  enterWheat();
  QTest::keyClick(entry(kP), Qt::Key_Return);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(column(1), QStringList({"B", "", "Fe"}));
  // The computed date field must not take focus; the Tab chain below starts at the plot number and
  // runs through the typed fields without reaching it.
  ExpectComputedFieldsTakeNoFocus(&screen);
  EXPECT_EQ(TabChain(entry(QStringLiteral("Nr działki")), 8),
            (QStringList{"Nr działki", "Nr pola", "Rodzaj uprawy", "B", "Cu", "Fe", "Mn", "Zn"}));
}
