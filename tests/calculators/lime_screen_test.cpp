// The liming screens as the farmer uses them: the choices and doses of "Wapnowanie", the cost
// calculator fed from it and from the stored parameter set, and the printout with the costs.
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include "calculators/lime_cost_screen.h"
#include "calculators/lime_screen.h"
#include "common/screen_test.h"
#include "reports/report.h"
#include "store/database.h"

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
    Type(Entry(lime, QStringLiteral("Zawartość CaO w nawozie (%)")), QStringLiteral("50"));
    Type(Entry(lime, QStringLiteral("Powierzchnia pola (ha)")), QStringLiteral("2"));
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

  // Another pH makes the arable dose stale; the fertiliser doses stay until the next "Oblicz".
  Choose(DropDown(lime, QStringLiteral("GO: Odczyn gleby (pHKCl)")), QStringLiteral("4,4"));
  EXPECT_EQ(Shown(lime, QStringLiteral("Zalecana dawka CaO (t/ha)")), QString());
  EXPECT_EQ(Shown(lime, QStringLiteral("- dawka II")), QString());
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
  EXPECT_FALSE(Entry(cost, QStringLiteral("x_koszt1"))->isVisible());  // for the printout only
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

  // Own spreading clears and locks the service cost; a known consumption can be typed.
  QRadioButton* own = cost->radio(QStringLiteral("samodzielnie"));
  own->click();
  EXPECT_FALSE(Entry(cost, QStringLiteral("Koszt usługi wapnowania"))->isEnabled());
  EXPECT_EQ(Shown(cost, QStringLiteral("Koszt usługi wapnowania")), QString());
  EXPECT_FALSE(Entry(cost, QStringLiteral("Zużycie paliwa"))->isEnabled());
  cost->unknownFuelCheck()->click();
  EXPECT_TRUE(Entry(cost, QStringLiteral("Zużycie paliwa"))->isEnabled());
  cost->radio(QStringLiteral("kW"))->click();
  EXPECT_EQ(cost->powerUnit()->text(), QStringLiteral("kW"));

  // A crop sets its price; a stop names the field and keeps what was computed before it.
  Choose(DropDown(cost, QStringLiteral("Uprawiana roślina")), QStringLiteral("żyto"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Cena sprzedaży")), QStringLiteral("583,90"));
  Type(Entry(cost, QStringLiteral("Czas rozsiewu wapna")), QStringLiteral("0"));
  cost->radio(QStringLiteral("tak"))->click();  // own machines are read only with spreading costs
  Click(cost, QStringLiteral("Oblicz"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Nieprawidłowa wartość w polu: Czas rozsiewu wapna")});
  EXPECT_EQ(Shown(cost, QStringLiteral("Roczny koszt nawozu wapniowego")), QStringLiteral("78,29"));
  EXPECT_EQ(Shown(cost, QStringLiteral("Moc ciągnika w kW")), QStringLiteral("86"));

  // What is typed is saved into the one set; empty fields keep their stored values.
  Type(Entry(cost, QStringLiteral("Cena")), QStringLiteral("180"));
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

  // "Wydruk" of the cost screen prints the liming screen's report with the costs.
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
                                  QStringLiteral("Koszt zabiegu wapnowania:"), QStringLiteral("78,29"),
                                  QStringLiteral("156,58")})
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join('|').toStdString();
}
