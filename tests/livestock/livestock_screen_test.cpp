/*
 * Drives the livestock screen through its buttons, drop-downs and line edits the way a user would,
 * then checks both the widgets and the rows written to a temporary database. Each test starts from
 * one farm for 2025, with the application state pointing at it and the pick lists loaded, and
 * builds the screen last so it sees that setup. The helpers find widgets by their visible names,
 * so a renamed button or field makes its test fail at the lookup rather than crash. Confirmations
 * go through a scripted dialog service: each queued answer accepts one question, and with none
 * queued the question counts as cancelled.
 */
#include "livestock/livestock_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/app_context.h"
#include "ui/bindings.h"
#include "store/pick_lists.h"
#include "common/test_db.h"
#include "reports/report.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

// The livestock kind used by most tests; ChoosingAKindTakesItsPeriod switches it to another kind
// to show the stay period following the kind.
const QString kCows = QStringLiteral("Bydło / Krowy mleczne 6-8 tys. l/rok");

// Members are built in declaration order, so the temporary database exists before the context, and
// the dialog service exists before the context that takes its address; the screen is destroyed
// first.
class LivestockScreenTest : public ::testing::Test {
 protected:
  // The farm row, the opened farm list and the year and farmer in the state must agree, since the
  // screen's heading and its positions are keyed by year and farmer.
  void SetUp() override {
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik, nr_armir) VALUES (2025, 'Kowalski', '123')"));
    ctx.farms.setSql(QStringLiteral("SELECT * FROM vesk_gospodarstwa ORDER BY Id"));
    ctx.farms.open();
    ctx.state.s_rok = QStringLiteral("2025");
    ctx.state.s_rolnik = QStringLiteral("Kowalski");
    ctx.setPickLists(std::make_shared<PickLists>(RefreshPickLists()));
    // Built last so that the farm, the state and the pick lists are already in place when the
    // screen reads them.
    screen = std::make_unique<LivestockScreen>(ctx.kit(), ctx.herd, ctx.session);
  }
  // Writes a position straight into the table with no closing stock or computed values, so the
  // screen has to work those out itself; the stay defaults to 12.
  void AddPosition(const QString& kind, const QString& system, int stock, const QVariant& stay = 12) {
    Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                        "stan_poczatkowy, okres_przebywania) VALUES (2025, 'Kowalski', ?, ?, ?, ?)"),
         {kind, system, stock, stay});
  }
  // A missing or disabled button fails the test and skips the click, so a test cannot pass by
  // clicking a dead button.
  void Click(const QString& name) {
    QPushButton* b = screen->button(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    ASSERT_TRUE(b->isEnabled()) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Picks an entry of a drop-down as the user does.
  static void Choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    // setCurrentIndex alone does not emit textActivated, which Qt sends only for user picks, so
    // the signal is emitted by hand to reach the screen's handler.
    emit combo->textActivated(text);
  }
  void Type(const QString& field, const QString& text) {
    QLineEdit* e = screen->field(field);
    ASSERT_NE(e, nullptr) << field.toStdString();
    // Selecting all first makes the typed text replace the old value instead of adding to it;
    // Return then commits the entry.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
  }
  QString Shown(const QString& field) const {
    QLineEdit* e = screen->field(field);
    // A missing field yields a placeholder that matches no expected value, so the comparison fails
    // instead of dereferencing null.
    return e ? e->text() : QStringLiteral("<brak pola>");
  }
  QVariant Stored(const QString& column) const {
    // The rows are ordered by Id, so the first position inserted comes first in the result.
    return Scalar(QStringLiteral("SELECT %1 FROM vesk_prod_zwierzeca ORDER BY Id").arg(column));
  }

  TempDatabase db;
  ScriptedDialogService dialogs;
  AppContext ctx{&dialogs};
  std::unique_ptr<LivestockScreen> screen;
};

}  // namespace

TEST_F(LivestockScreenTest, AddingAPositionComputesItOnSave) {
  screen->show();
  EXPECT_EQ(screen->heading()->text(), QStringLiteral("Rok zbioru: 2025 / Kowalski"));
  // Before "Dodaj" the kind list is disabled and starts with an empty entry, so nothing is chosen.
  EXPECT_FALSE(screen->kindList()->isEnabled());
  EXPECT_EQ(screen->kindList()->itemText(0), QString());
  EXPECT_FALSE(screen->kindList()->isEditable());  // typed characters are discarded

  Click(QStringLiteral("Dodaj"));
  EXPECT_TRUE(screen->indicator()->editing());
  EXPECT_TRUE(screen->kindList()->isEnabled());
  // The average stock stays disabled while it is computed from the movements; only entered mode
  // opens it.
  EXPECT_FALSE(screen->field(QStringLiteral("Stan średnioroczny"))->isEnabled());
  Choose(screen->systemList(), QStringLiteral("Płytka ściółka"));
  Choose(screen->kindList(), kCows);
  Choose(screen->stayList(), QStringLiteral("12"));
  Choose(screen->grazingList(), QStringLiteral("3"));
  Type(QStringLiteral("Stan początkowy"), QStringLiteral("18"));
  Type(QStringLiteral("z urodzenia"), QStringLiteral("4"));
  Click(QStringLiteral("Zapisz"));

  EXPECT_FALSE(screen->indicator()->editing());
  EXPECT_FALSE(screen->kindList()->isEnabled());
  EXPECT_EQ(Stored(QStringLiteral("rolnik")).toString(), QStringLiteral("Kowalski"));
  // The closing stock of 22 is the opening 18 plus the 4 from births, and those 4 are also the
  // whole income shown below.
  EXPECT_EQ(Stored(QStringLiteral("stan_koncowy")).toInt(), 22);
  EXPECT_EQ(Shown(QStringLiteral("Stan końcowy")), QStringLiteral("22"));
  EXPECT_EQ(Shown(QStringLiteral("RAZEM PRZYCHÓD:")), QStringLiteral("4"));
  // 18 to 22 over the year: 20 cows, as the hand-checked herd.
  EXPECT_EQ(Shown(QStringLiteral("Suma DJP")), QStringLiteral("20"));
  EXPECT_EQ(Shown(QStringLiteral("Nawozy stałe t")), QStringLiteral("216,67"));
  EXPECT_EQ(Shown(QStringLiteral("Nawozy płynne m3")), QStringLiteral("83,33"));
  EXPECT_EQ(Shown(QStringLiteral("Azot w nawozach naturalnych")), QStringLiteral("1658"));
  EXPECT_EQ(Shown(QStringLiteral("Azot nawozy stałe kg/t")), QStringLiteral("5,3"));
  EXPECT_EQ(Shown(QStringLiteral("Azot nawozy płynne ilość")), QStringLiteral("233,3"));
  EXPECT_EQ(Shown(QStringLiteral("Do wykorzystania stałe")), QStringLiteral("216,7"));
  EXPECT_EQ(Shown(QStringLiteral("Do wykorzystania płynne")), QStringLiteral("83,3"));
  // The grid shows the same herd as the "Suma DJP" field, but in column 6 and with three decimals.
  EXPECT_EQ(screen->grid()->model()->index(0, 6).data().toString(), QStringLiteral("20,000"));

  // The farm's livestock density.
  Click(QStringLiteral("Uzupeł. DJP"));
  // "Uzupeł. DJP" copies the herd sum into the farm row's djp without showing any message.
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT djp FROM vesk_gospodarstwa")).toDouble(), 20);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

// The whole screen, list included, fits a 1366 x 768 laptop screen.
TEST_F(LivestockScreenTest, FitsALaptopScreen) {
  AddPosition(kCows, QStringLiteral("Płytka ściółka"), 20);
  screen->show();
  // The larger of the two hints is the least space the screen can be given without cutting off its
  // widgets.
  const QSize size = screen->sizeHint().expandedTo(screen->minimumSizeHint());
  EXPECT_LE(size.height(), 740);
  EXPECT_LE(size.width(), 1366);
}

TEST_F(LivestockScreenTest, ChoosingAKindTakesItsPeriod) {
  AddPosition(kCows, QStringLiteral("Głęboka ściółka"), 5, 12);
  screen->show();
  Click(QStringLiteral("Popraw"));
  // Opening and closing the popup around the pick mimics a real user, and processEvents lets
  // queued handlers run before the checks.
  screen->kindList()->showPopup();
  Choose(screen->kindList(), QStringLiteral("Bydło / Jałówki cielne"));
  screen->kindList()->hidePopup();
  QCoreApplication::processEvents();
  EXPECT_TRUE(screen->list().isEditing());
  // Picking a new kind while editing stores the kind and its own stay period at once, before any
  // save, and the stay drop-down shows it.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("okres_przebywania")).toDouble(), 9);
  EXPECT_EQ(Stored(QStringLiteral("rodzaj_zwierzat")).toString(), QStringLiteral("Bydło / Jałówki cielne"));
  EXPECT_EQ(screen->stayList()->currentText(), QStringLiteral("9"));

  // While browsing the drop-downs save nothing.
  Click(QStringLiteral("Zapisz"));
  // The stay is changed behind the screen's back; if merely opening the popup wrote the period
  // again, the 4 would be overwritten.
  Exec(QStringLiteral("UPDATE vesk_prod_zwierzeca SET okres_przebywania = 4"));
  screen->kindList()->showPopup();
  screen->kindList()->hidePopup();
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("okres_przebywania")).toDouble(), 4);
}

TEST_F(LivestockScreenTest, EnteredModeKeepsTheTypedAverageStock) {
  AddPosition(kCows, QStringLiteral("Głęboka ściółka"), 5);
  screen->show();
  Click(QStringLiteral("Popraw"));
  EXPECT_TRUE(screen->field(QStringLiteral("Stan początkowy"))->isEnabled());
  Click(QStringLiteral("Wprowadź stan średnioroczny/oblicz"));
  // Toggling entered mode writes the flag as the text "True" or "False" right away and swaps which
  // inputs are open.
  EXPECT_EQ(Stored(QStringLiteral("dane_wprow")).toString(), QStringLiteral("True"));
  EXPECT_TRUE(screen->enteredCheck()->isChecked());
  EXPECT_TRUE(screen->field(QStringLiteral("Stan średnioroczny"))->isEnabled());
  EXPECT_FALSE(screen->field(QStringLiteral("Stan początkowy"))->isEnabled());
  EXPECT_FALSE(screen->stayList()->isEnabled());
  Type(QStringLiteral("Stan średnioroczny"), QStringLiteral("7,5"));
  Type(QStringLiteral("DJP "), QStringLiteral("99"));
  Click(QStringLiteral("Zapisz"));
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("stan_srednioroczny")).toDouble(), 7.5);
  // The DJP typed into the field is replaced on save, so what gets stored follows the entered
  // average of 7.5.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("djp")).toDouble(), 7.5);  // the typed DJP is recomputed
  // Solid manure here is the entered average of 7.5 times 19, so with these inputs it tracks the
  // average directly.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("nawozy_stale")).toDouble(), 7.5 * 19);

  Click(QStringLiteral("Popraw"));
  Click(QStringLiteral("Wprowadź stan średnioroczny/oblicz"));
  EXPECT_EQ(Stored(QStringLiteral("dane_wprow")).toString(), QStringLiteral("False"));
  EXPECT_FALSE(screen->field(QStringLiteral("Stan średnioroczny"))->isEnabled());
}

TEST_F(LivestockScreenTest, DeletingOneOrAllPositionsAsksFirst) {
  AddPosition(kCows, QStringLiteral("Płytka ściółka"), 10);
  AddPosition(kCows, QStringLiteral("Bezściółkowo"), 10);
  AddPosition(kCows, QStringLiteral("Głęboka ściółka"), 10);
  screen->show();
  // With no answer queued the question is cancelled and all three rows stay, but the question is
  // still recorded as question, title and the position's kind joined by " | ".
  Click(QStringLiteral("Kasuj"));  // no answer: Cancel
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 3);
  EXPECT_EQ(dialogs.inputs.last(), QStringLiteral("Czy skasować pozycję? | Kasowanie pozycji. | ") + kCows);

  dialogs.answers << ScriptedDialogService::Answer{};
  Click(QStringLiteral("Kasuj"));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 2);
  // Two positions of 10 head kept all year are left, giving 20.
  EXPECT_EQ(Shown(QStringLiteral("Suma DJP")), QStringLiteral("20"));

  screen->wholeListCheck()->setChecked(true);
  dialogs.answers << ScriptedDialogService::Answer{};
  Click(QStringLiteral("Kasuj"));
  EXPECT_TRUE(dialogs.inputs.last().startsWith(QStringLiteral("Czy skasować wszystkie pozycję? | Kasowanie wszystkich pozycji.")));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 0);
  // The whole-list checkbox clears itself after the delete, so the next "Kasuj" removes one
  // position again.
  EXPECT_FALSE(screen->wholeListCheck()->isChecked());
  // With no positions left, the sums are emptied rather than shown as zero.
  EXPECT_EQ(Shown(QStringLiteral("Suma DJP")), QString());
  EXPECT_EQ(Shown(QStringLiteral("Do wykorzystania stałe")), QString());

  // An empty list: nothing is asked.
  const int asked = dialogs.inputs.size();
  // On an empty list these three buttons do nothing and ask nothing, and "Popraw" does not enter
  // editing.
  Click(QStringLiteral("Kasuj"));
  Click(QStringLiteral("Nowy rok"));
  Click(QStringLiteral("Popraw"));
  EXPECT_EQ(dialogs.inputs.size(), asked);
  EXPECT_FALSE(screen->indicator()->editing());
}

TEST_F(LivestockScreenTest, NewYearCopiesThePositions) {
  AddPosition(kCows, QStringLiteral("Płytka ściółka"), 10);
  AddPosition(kCows, QStringLiteral("Bezściółkowo"), 11);
  screen->show();
  dialogs.answers << ScriptedDialogService::Answer{};
  Click(QStringLiteral("Nowy rok"));
  EXPECT_EQ(dialogs.inputs.last(),
            QStringLiteral("Czy skopiować pozycje, ilość=2 ? | Kopiowanie produkcji zwierzęcej do roku:  | 2026"));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Pozycje skopiowano do roku: 2026"));
  // Both positions go to the next year, 2026, with their opening stocks of 10 and 11.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT sum(stan_poczatkowy) FROM vesk_prod_zwierzeca WHERE rok=2026")).toInt(), 21);
  EXPECT_EQ(screen->list().rowCount(), 2);  // the open list is not refreshed
}

TEST_F(LivestockScreenTest, FillHousingDownTellsWhatItDid) {
  AddPosition(kCows, QStringLiteral("Płytka ściółka"), 10);
  // A position with no housing system, to be filled in from the one before it.
  AddPosition(kCows, QString(), 10);
  screen->show();
  Click(QStringLiteral("Uzupełnij system utrzymania"));
  // Exactly one message is shown, and afterwards both rows carry the first row's system.
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Stan utrzymania w pustych pozycjach uzupełniony.")});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_prod_zwierzeca WHERE system_utrzymania='Płytka ściółka'"))
                .toInt(),
            2);
}

TEST_F(LivestockScreenTest, PurchasesAndSalesAreTypedAndBalanced) {
  AddPosition(kCows, QStringLiteral("Głęboka ściółka"), 10);  // 190 t
  screen->show();
  // The test inserts no row here, so this one row comes from showing the screen.
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_obrot")), 1);
  EXPECT_FALSE(screen->field(QStringLiteral("Zakup stałe"))->isEnabled());
  Click(QStringLiteral("ZAKUP/ZAPAS nawozów natural."));
  EXPECT_TRUE(screen->field(QStringLiteral("Zakup stałe"))->isEnabled());
  EXPECT_FALSE(screen->field(QStringLiteral("Sprzedaż stałe"))->isEnabled());
  Type(QStringLiteral("Zakup stałe"), QStringLiteral("25,5"));
  Click(QStringLiteral("SPRZEDAŻ nawozów naturalnych"));
  // Opening the sale leaves the purchase open as well.
  EXPECT_TRUE(screen->field(QStringLiteral("Zakup płynne"))->isEnabled());
  EXPECT_EQ(Shown(QStringLiteral("Zakup stałe")), QStringLiteral("25,5"));
  Type(QStringLiteral("Sprzedaż stałe"), QStringLiteral("40"));
  Click(QStringLiteral("Do WYKORZYSTANIA w gospod."));
  // Moving to the usage part closes the sale inputs and stores what was typed into the purchase
  // and sale fields.
  EXPECT_FALSE(screen->field(QStringLiteral("Sprzedaż stałe"))->isEnabled());
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT zakup_nawozy_stale FROM vesk_nawozy_obrot")).toDouble(), 25.5);
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT sprzedaz_nawozy_stale FROM vesk_nawozy_obrot")).toDouble(), 40);
  EXPECT_EQ(Shown(QStringLiteral("Do wykorzystania stałe")), QStringLiteral("175,5"));  // 190 + 25,5 - 40
  // The expected -14,5 stands 14,5 below the 190 t produced.
  EXPECT_EQ(Shown(QStringLiteral("Zostało stałe")), QStringLiteral("-14,5"));
}

TEST_F(LivestockScreenTest, ThePrintoutListsThePositionsAndTheirSums) {
  // The templates path is saved so it can be restored right after printing and the other tests are
  // left untouched.
  const QByteArray savedTemplates = qgetenv("RAVELTA_TEMPLATES");
  // The source directory macro and the literal join into a single path string.
  qputenv("RAVELTA_TEMPLATES", RAVELTA_SOURCE_DIR "/src/reports/templates");
  AddPosition(kCows, QStringLiteral("Płytka ściółka"), 20);
  AddPosition(QStringLiteral("Świnie / Tuczniki"), QStringLiteral("Bezściółkowo"), 100);
  screen->show();
  // The preview is modal: close it as soon as it shows.
  QTimer::singleShot(0, [] {
    // This runs only once the preview's modal loop is running, so closing the preview lets
    // "Wydruk" return.
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  Click(QStringLiteral("Wydruk"));
  qputenv("RAVELTA_TEMPLATES", savedTemplates);
  Report& report = screen->report();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report.pageCount(), 1);
  const QStringList texts = report.pages()[0].texts();
  for (const QString& expected :
       {QStringLiteral("PRODUKCJA NAWOZÓW NATURALNYCH"), QStringLiteral("Do planu na rok: 2025"),
        QStringLiteral("Gospodarstwo: Kowalski"), QStringLiteral("Produkcja nawozów [t/m3]"), kCows,
        QStringLiteral("Świnie / Tuczniki"), QStringLiteral("Suma"), QStringLiteral("34"),  // 20 + 14 DJP
        QStringLiteral("Suma DJP: 34"), QStringLiteral("Strona: 1 / 1")})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(QLatin1Char('|')).toStdString();
  // "Suma" stands under the first three columns and ends where the DJP column begins.
  const auto item = [&](const QString& text) {
    // Returns the rectangle of the first item with that text on the page, or an empty one when
    // none matches, so a missing label fails the comparisons below.
    for (const ReportItem& i : report.pages()[0].items)
      if (i.text == text) return i.rect;
    return QRectF();
  };
  EXPECT_DOUBLE_EQ(item(QStringLiteral("Suma")).left(), item(QStringLiteral("System utrzymania")).left());
  EXPECT_DOUBLE_EQ(item(QStringLiteral("Suma")).right(), item(QStringLiteral("DJP")).left());
}

// Keys: Ctrl+S saves the position being edited; Tab goes through the fields one types into in
// reading order, and no computed field takes the focus.
TEST_F(LivestockScreenTest, CtrlSSavesAndTabSkipsTheComputedFields) {
  AddPosition(kCows, QStringLiteral("Płytka ściółka"), 20);
  screen->show();
  QApplication::setActiveWindow(screen.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  Click(QStringLiteral("Popraw"));
  Type(QStringLiteral("Stan początkowy"), QStringLiteral("30"));
  // Ctrl+S is sent to the field being edited, and the screen handles it as the save shortcut.
  QTest::keyClick(screen->field(QStringLiteral("Stan początkowy")), Qt::Key_S, Qt::ControlModifier);
  // A button's shortcut clicks it after a short animation.
  for (int waited = 0; screen->list().isEditing() && waited < 2000; waited += 20) QTest::qWait(20);
  EXPECT_FALSE(screen->list().isEditing());
  EXPECT_EQ(Stored(QStringLiteral("stan_koncowy")).toInt(), 30);

  // What "Oblicz" and the balance fill in.
  QStringList computed{"Stan końcowy", "RAZEM PRZYCHÓD:", "RAZEM ROZCHÓD:", "Suma DJP", "Nawozy stałe t",
                       "Nawozy płynne m3", "Zostało stałe", "Zostało płynne", "Do wykorzystania stałe",
                       "Do wykorzystania płynne"};
  // Adds the 20 nutrient fields, four nutrients in five columns each, to the 10 fixed fields
  // above.
  for (const char* row : {"Azot", "Fosfor", "Potas", "Magnez"})
    for (const char* column : {" w nawozach naturalnych", " nawozy stałe kg/t", " nawozy stałe ilość",
                               " nawozy płynne kg/m3", " nawozy płynne ilość"})
      computed << QString::fromUtf8(row) + QString::fromUtf8(column);
  for (const QString& name : computed) {
    QLineEdit* e = screen->field(name);
    ASSERT_NE(e, nullptr) << name.toStdString();
    EXPECT_EQ(e->focusPolicy(), Qt::NoFocus) << name.toStdString();
  }
  Click(QStringLiteral("Popraw"));
  QStringList typed;
  QWidget* w = screen->systemList();
  do {
    // Keeps only line edits that are enabled and take Tab focus, listed by their accessible names
    // in focus-chain order.
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
      typed << e->accessibleName();
    w = w->nextInFocusChain();
  } while (w != screen->systemList());
  EXPECT_EQ(typed, (QStringList{"Stan początkowy", "z urodzenia", "z przeklasowania", "z zakupu", "na przeklasowanie",
                                "na sprzedaż", "padnięcia/ubój"}));
}

TEST_F(LivestockScreenTest, OpensTheAllocationOfTheFarmsManure) {
  screen->show();
  Click(QStringLiteral("Przydział na pola"));
  // The allocation screen is opened through the context's screen registry and is looked up there.
  QWidget* allocation = ctx.screens.existingScreen(ScreenId::Allocation);
  ASSERT_NE(allocation, nullptr);
  EXPECT_TRUE(allocation->isVisible());
  // Closed here so the open window does not carry over into other tests.
  allocation->close();
}
