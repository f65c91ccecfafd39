// The liming screens as the farmer uses them: the choices and doses of "Wapnowanie", the cost
// calculator fed from it and from the stored parameter set, and the printout with the costs.
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "calculators/lime_cost_screen.h"
#include "calculators/lime_screen.h"
#include "calculators/typing.h"
#include "common/screen_test.h"
#include "reports/report.h"
#include "store/database.h"
#include "ui/bindings.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

class LimeScreenTest : public ScreenTest {
 protected:
  LimeScreenTest() {
    lime = ctx.showScreen<LimeScreen>();
  }
  QString Shown(const QWidget* screen, const QString& name) const {
    const QLineEdit* e = Entry(screen, name);
    return e ? e->text() : QStringLiteral("<brak pola %1>").arg(name);
  }
  // Category 2, pH 4,3, 50 % CaO, 2 ha; grassland pH 4,6 with little carbon.
  void FillField() {
    Choose(DropDown(lime, QStringLiteral("Kategoria agronomiczna gleby")), QStringLiteral("2 - lekka"));
    Choose(DropDown(lime, QStringLiteral("GO: Odczyn gleby (pHKCl)")), QStringLiteral("4,3"));
    Choose(DropDown(lime, QStringLiteral("TUZ: Odczyn gleby (pHKCl)")), QStringLiteral("4,6"));
    Choose(DropDown(lime, QStringLiteral("Zawartość C w glebie (%)")), QStringLiteral("< 2,5"));
    Fill(Entry(lime, QStringLiteral("Zawartość CaO w nawozie (%)")), QStringLiteral("50"));
    Fill(Entry(lime, QStringLiteral("Powierzchnia pola (ha)")), QStringLiteral("2"));
  }
  LimeScreen* lime = nullptr;
};

}  // namespace

TEST_F(LimeScreenTest, DoseShownAndClearedAsTheChoicesChange) {
  for (const char* name : {"Kategoria agronomiczna gleby", "GO: Odczyn gleby (pHKCl)", "TUZ: Odczyn gleby (pHKCl)",
                           "Zawartość C w glebie (%)"}) {
    const QComboBox* c = DropDown(lime, QString::fromUtf8(name));
    ASSERT_NE(c, nullptr) << name;
    EXPECT_FALSE(c->isEditable()) << name;  // typing cannot put anything else in
    EXPECT_EQ(c->currentIndex(), -1) << name;
  }
  EXPECT_EQ(DropDown(lime, QStringLiteral("GO: Odczyn gleby (pHKCl)"))->count(), 26);
  EXPECT_EQ(DropDown(lime, QStringLiteral("TUZ: Odczyn gleby (pHKCl)"))->itemText(0), QStringLiteral("3,8"));

  FillField();
  Click(lime, QStringLiteral("Oblicz"));
  const QStringList names{"Zalecana dawka CaO (t/ha)", "- dawka I", "- dawka II", "GO: Dawka nawozu (t/ha)",
                          "GO: Dawka nawozu (t/pole)", "Zalecana dawka wapna t CaO/ha", "TUZ: Dawka nawozu (t/ha)",
                          "TUZ: Dawka nawozu (t/pole)"};
  QStringList shown;
  for (const QString& n : names) shown << Shown(lime, n);
  EXPECT_EQ(shown, (QStringList{"4,5", "3,5", "1", "9", "18", "1,5", "3", "6"}));
  EXPECT_EQ(Shown(lime, QStringLiteral("Data")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

  // Another pH makes the arable dose stale, and the fertiliser doses made from it with it.
  Choose(DropDown(lime, QStringLiteral("GO: Odczyn gleby (pHKCl)")), QStringLiteral("4,4"));
  for (const char* name : {"Zalecana dawka CaO (t/ha)", "- dawka II", "GO: Dawka nawozu (t/ha)", "GO: Dawka nawozu (t/pole)"})
    EXPECT_EQ(Shown(lime, QString::fromUtf8(name)), QString()) << name;
  EXPECT_EQ(Shown(lime, QStringLiteral("Zalecana dawka wapna t CaO/ha")), QStringLiteral("1,5"));

  Click(lime, QStringLiteral("Wyczyść"));
  for (QLineEdit* e : lime->findChildren<QLineEdit*>()) EXPECT_TRUE(e->text().isEmpty()) << e->accessibleName().toStdString();
  for (QComboBox* c : lime->findChildren<QComboBox*>()) EXPECT_EQ(c->currentIndex(), -1);
}

TEST_F(LimeScreenTest, CostScreenTakesTheDoseTheStoredSetAndPrintsThroughTheLimingScreen) {
  ctx.state.s_rolnik = QStringLiteral("Kowalski");
  FillField();
  Click(lime, QStringLiteral("Oblicz"));
  Click(lime, QStringLiteral("Koszty wapnowania"));
  LimeCostScreen* cost = ctx.existingScreen<LimeCostScreen>();
  ASSERT_NE(cost, nullptr);
  EXPECT_TRUE(cost->isVisible());
  EXPECT_EQ(cost->costs(), QStringList(8, QStringLiteral("0,00")));

  Click(cost, QStringLiteral("Pobierz"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Zalecana dawka tlenku wapnia (CaO)")), QStringLiteral("4,5"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Zawartość CaO")), QStringLiteral("50"));

  // The stored set (created with its defaults) replaces what was taken.
  Click(cost, QStringLiteral("Pobierz dane wejściowe"));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_koszty_wapn")), 14);
  EXPECT_EQ(Shown(cost, QStringLiteral("Zalecana dawka tlenku wapnia (CaO)")), QStringLiteral("1"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Cena zakupu oleju napędowego")), QStringLiteral("6,52"));
  Click(cost, QStringLiteral("Oblicz"));
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
  EXPECT_EQ(Shown(cost, QStringLiteral("Zawartość CaO")), QStringLiteral("47,9"));  // rewritten with the comma
  EXPECT_EQ(Shown(cost, QStringLiteral("Ilość")), QStringLiteral("2,1"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Roczny koszt nawozu wapniowego")), QStringLiteral("78,29"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Moc ciągnika w kW")), QStringLiteral("63,3"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Koszt eksploatacji rozsiewacza")), QStringLiteral("148"));
  EXPECT_EQ(cost->costs().value(3), QStringLiteral("156,58"));  // per field: the liming screen's 2 ha

  // Own spreading locks the service cost, which keeps the contractor's price; a known
  // consumption can be typed.
  QRadioButton* own = cost->radio(QStringLiteral("samodzielnie"));
  own->click();
  EXPECT_FALSE(Entry(cost, QStringLiteral("Koszt usługi wapnowania"))->isEnabled());
  EXPECT_EQ(Shown(cost, QStringLiteral("Koszt usługi wapnowania")), QStringLiteral("150"));
  EXPECT_FALSE(Entry(cost, QStringLiteral("Zużycie paliwa"))->isEnabled());
  cost->unknownFuelCheck()->click();
  EXPECT_TRUE(Entry(cost, QStringLiteral("Zużycie paliwa"))->isEnabled());
  cost->radio(QStringLiteral("kW"))->click();
  EXPECT_EQ(cost->powerUnit()->text(), QStringLiteral("kW"));

  // A crop sets its price; a stop names the field and keeps what was computed before it.
  Choose(DropDown(cost, QStringLiteral("Uprawiana roślina")), QStringLiteral("żyto"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Cena sprzedaży")), QStringLiteral("583,90"));
  Fill(Entry(cost, QStringLiteral("Czas rozsiewu wapna")), QStringLiteral("0"));
  cost->radio(QStringLiteral("tak"))->click();  // own machines are read only with spreading costs
  Click(cost, QStringLiteral("Oblicz"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Nieprawidłowa wartość w polu: Czas rozsiewu wapna")});
  EXPECT_EQ(Shown(cost, QStringLiteral("Roczny koszt nawozu wapniowego")), QStringLiteral("78,29"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Moc ciągnika w kW")), QStringLiteral("86"));

  // What is typed is saved into the one set; empty fields keep their stored values.
  Fill(Entry(cost, QStringLiteral("Cena")), QStringLiteral("180"));
  Entry(cost, QStringLiteral("Aktualna cena rozsiewacza"))->clear();
  Click(cost, QStringLiteral("Zapisz dane wejściowe"));
  const auto stored = [](const char* parametr) {
    return Scalar(QStringLiteral("SELECT wartosc FROM vesk_koszty_wapn WHERE parametr=?"), {QString::fromUtf8(parametr)})
        .toString();
  };
  EXPECT_EQ(stored("cena"), QStringLiteral("180"));
  EXPECT_EQ(stored("uprawiana roślina"), QStringLiteral("żyto"));
  EXPECT_EQ(stored("cena rozsiewacza"), QStringLiteral("59180"));  // its field is empty
  EXPECT_EQ(stored("koszt usługi wap."), QStringLiteral("150"));  // takes no part in own spreading: kept
  EXPECT_EQ(Shown(cost, QStringLiteral("Koszt usługi wapnowania")), QStringLiteral("150"));

  // "Wydruk" of the cost screen prints the liming screen's report with the costs of the dose on
  // the page: with own machines and no spreading time they cannot be computed.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  Click(cost, QStringLiteral("Wydruk"));
  EXPECT_TRUE(lime->costsCheck()->isChecked());
  Report& report = lime->report();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join('\n').toStdString();
  ASSERT_EQ(report.pageCount(), 1);
  const QStringList texts = report.pages()[0].texts();
  for (const QString& expected : {QStringLiteral("Gospodarstwo: Kowalski"), QStringLiteral("4,5"), QStringLiteral("18"),
                                  QStringLiteral("Koszt zabiegu wapnowania:")})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join('|').toStdString();
  EXPECT_EQ(texts.count(QStringLiteral("nie obliczono")), 8) << texts.join('|').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("zł/pole")));  // no unit beside "nie obliczono"
  EXPECT_FALSE(texts.contains(QStringLiteral("78,29")));    // never the cost screen's own dose
}

// "Pobierz" takes the liming last computed (its dose, content and area), never what was typed
// or chosen on the liming screen since.
TEST_F(LimeScreenTest, TheCostScreenTakesTheLastLimingComputed) {
  FillField();
  Click(lime, QStringLiteral("Oblicz"));
  Fill(Entry(lime, QStringLiteral("Zawartość CaO w nawozie (%)")), QStringLiteral("30"));
  Fill(Entry(lime, QStringLiteral("Powierzchnia pola (ha)")), QStringLiteral("7"));
  Choose(DropDown(lime, QStringLiteral("GO: Odczyn gleby (pHKCl)")), QStringLiteral("5,5"));
  Click(lime, QStringLiteral("Koszty wapnowania"));
  LimeCostScreen* cost = ctx.existingScreen<LimeCostScreen>();
  ASSERT_NE(cost, nullptr);
  Click(cost, QStringLiteral("Pobierz"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Zalecana dawka tlenku wapnia (CaO)")), QStringLiteral("4,5"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Zawartość CaO")), QStringLiteral("50"));
  Fill(Entry(cost, QStringLiteral("Cena")), QStringLiteral("150"));
  Fill(Entry(cost, QStringLiteral("Cena sprzedaży")), QStringLiteral("829"));
  Click(cost, QStringLiteral("Oblicz"));
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
  EXPECT_EQ(cost->costs().value(1), QStringLiteral("2700"));  // 9 t/ha × 150 zł/t on the 2 ha computed
}

// The printout with costs shows the costs of the dose on the page: the cost screen computed a
// dose of 1 t CaO/ha, the page has 4,5 t CaO/ha of a 50 % fertiliser on 2 ha.
TEST_F(LimeScreenTest, ThePrintoutWithCostsCostsTheDoseOnThePage) {
  FillField();
  Click(lime, QStringLiteral("Oblicz"));
  Click(lime, QStringLiteral("Koszty wapnowania"));
  LimeCostScreen* cost = ctx.existingScreen<LimeCostScreen>();
  ASSERT_NE(cost, nullptr);
  Click(cost, QStringLiteral("Pobierz dane wejściowe"));  // dose 1, 47,9 %, 150 zł/t, 4 years, 829 zł/t
  Click(cost, QStringLiteral("Oblicz"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Roczny koszt nawozu wapniowego")), QStringLiteral("78,29"));

  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  Click(cost, QStringLiteral("Wydruk"));
  const QStringList texts = lime->report().pages().value(0).texts();
  const QString all = texts.join('|');
  // 9 t/ha: 1350 zł/ha and 2700 zł per field; a year of four: 337,5 and 675; in wheat at 829 zł/t
  // 0,407 t/ha.
  for (const char* expected : {"1350", "2700", "337,5", "675", "0,407", "0,814"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("78,29")));
  EXPECT_TRUE(all.contains(QStringLiteral("(dla ceny sprzedaży 829 zł/t)"))) << all.toStdString();
  EXPECT_EQ(texts.count(QStringLiteral("zł/pole")), 3);
  EXPECT_EQ(texts.count(QStringLiteral("t/pole")), 1);
}

TEST_F(LimeScreenTest, AContentThatIsNotANumberNamesItsField) {
  FillField();
  Fill(Entry(lime, QStringLiteral("Zawartość CaO w nawozie (%)")), QStringLiteral("abc"));
  Click(lime, QStringLiteral("Oblicz"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Nieprawidłowa wartość w polu: Zawartość CaO w nawozie (%)")});
  EXPECT_EQ(Shown(lime, QStringLiteral("Zalecana dawka CaO (t/ha)")), QStringLiteral("4,5"));
  EXPECT_EQ(Shown(lime, QStringLiteral("GO: Dawka nawozu (t/ha)")), QString());
}

// Enter computes, Ctrl+S stores the cost parameters, Tab goes through what is typed.
TEST_F(LimeScreenTest, KeysOfBothLimingScreens) {
  FillField();
  QTest::keyClick(Entry(lime, QStringLiteral("Powierzchnia pola (ha)")), Qt::Key_Return);
  EXPECT_EQ(Shown(lime, QStringLiteral("GO: Dawka nawozu (t/pole)")), QStringLiteral("18"));
  ExpectComputedFieldsTakeNoFocus(lime);
  EXPECT_EQ(TabChain(Entry(lime, QStringLiteral("Nr działki")), 9),
            (QStringList{"Nr działki", "Nr pola", "Powierzchnia pola (ha)", "Zawartość CaO w nawozie (%)", QString(),
                         "Kategoria agronomiczna gleby", "GO: Odczyn gleby (pHKCl)", "TUZ: Odczyn gleby (pHKCl)",
                         "Zawartość C w glebie (%)"}));

  ctx.state.s_rolnik = QStringLiteral("Kowalski");
  Click(lime, QStringLiteral("Koszty wapnowania"));
  LimeCostScreen* cost = ctx.existingScreen<LimeCostScreen>();
  ASSERT_NE(cost, nullptr);
  ExpectComputedFieldsTakeNoFocus(cost);
  Fill(Entry(cost, QStringLiteral("Zalecana dawka tlenku wapnia (CaO)")), QStringLiteral("2"));
  Fill(Entry(cost, QStringLiteral("Zawartość CaO")), QStringLiteral("50"));
  Fill(Entry(cost, QStringLiteral("Cena")), QStringLiteral("150"));
  Fill(Entry(cost, QStringLiteral("Cena sprzedaży")), QStringLiteral("829"));
  QTest::keyClick(Entry(cost, QStringLiteral("Zawartość CaO")), Qt::Key_Return);
  EXPECT_EQ(Shown(cost, QStringLiteral("Ilość")), QStringLiteral("4"));
  cost->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(cost));
  QTest::keyClick(cost, Qt::Key_S, Qt::ControlModifier);
  QTRY_COMPARE(RowCount(QStringLiteral("vesk_koszty_wapn")), 14);  // a shortcut clicks a moment later
  EXPECT_EQ(Scalar(QStringLiteral("SELECT wartosc FROM vesk_koszty_wapn WHERE parametr=?"), {QStringLiteral("zawartość CaO")})
                .toString(),
            QStringLiteral("50"));
}
