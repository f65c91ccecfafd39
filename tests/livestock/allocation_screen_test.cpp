// "Przydział nawozów naturalnych" offscreen: the worked farm's allocation shown and saved into
// the fields, refusals, and an allocation that no longer matches the data is not saved unseen.
#include "livestock/allocation_screen.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "common/screen_test.h"
#include "plan/recalc_command.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

// Converts a UTF-8 literal to QString so the Polish names in these tests keep their diacritics.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Each test starts from one farm named Kowalski, chosen as the current farmer in ctx.state. The
// helpers then write the herd and field rows for 2025 straight through SQL. Open builds the screen
// only after that, so it reads whatever the test has stored.
class AllocationScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    AddFarm(QStringLiteral("Kowalski"));
    ctx.state.s_rolnik = QStringLiteral("Kowalski");
  }
  // Ten dairy cows on shallow litter all year: 130 t of manure and 50 m3 of liquid manure.
  static void AddCows() {
    // A twelve-month stay with 10 head at the start and no movements. The allocation tests below
    // turn this into 130 t of solid and 50 m3 of liquid manure.
    Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                        "okres_przebywania, stan_poczatkowy) VALUES (2025, 'Kowalski', ?, ?, 12, 10)"),
         {U("Bydło / Krowy mleczne 6-8 tys. l/rok"), U("Płytka ściółka")});
  }
  // A field in percent with nothing before it.
  static void AddPlot(const QString& nr, const QString& crop, double area, double yield, const QString& soil) {
    // Contents are in percent, and there is no ploughed-in straw, previous crop manure or
    // by-product. Field and plot both take the same number.
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, "
                        "powierz_uprawy, prog_plon, kat_agro_gleby, procent, przyoranie, obornik_przedplon, "
                        "produkt_uboczny) VALUES (2025, 'Kowalski', ?, ?, ?, ?, ?, ?, 'True', 'False', 'False', 'False')"),
         {nr, nr, crop, area, yield, soil});
  }
  // The worked farm: wheat, a meadow, field beans, and a field without a crop that is skipped.
  void AddWorkedFarm() {
    // Field 4 has an empty crop, so the allocation skips it. Field 3 is a legume that the
    // allocation gives no manure.
    AddCows();
    AddPlot(QStringLiteral("1"), QStringLiteral("Pszenica ozima"), 3, 6, U("3 - średnia"));
    AddPlot(QStringLiteral("2"), U("Łąki III- kośne, z. m."), 2, 40, U("11 - TUZ średnia"));
    AddPlot(QStringLiteral("3"), QStringLiteral("Bobik"), 1, 3.5, U("3 - średnia"));
    AddPlot(QStringLiteral("4"), QString(), 1, 0, U("3 - średnia"));
    // Recalculation writes the mineral doses first, for example 152 on field 1, so saving has
    // doses to lower. listFarms refreshes the session so later reads see the recalculated rows.
    RecalculateFarm(QStringLiteral("Kowalski"), QStringLiteral("2025"));
    ctx.session.listFarms();
  }
  std::unique_ptr<AllocationScreen> Open() {
    auto screen = std::make_unique<AllocationScreen>(ctx.kit(), ctx.herd, ctx.session);
    screen->show();
    return screen;
  }
  // An absent item becomes an empty string, so rows with spanned cells still compare cell by cell.
  static QStringList Row(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
  }
  static QStringList Headers(const QTableWidget* grid) {
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
    return headers;
  }
  // Reads the stored dose directly from the table, past the screen and the session, to prove what
  // was written.
  static double Dose(const QString& nrPola) {
    return Scalar(QStringLiteral("SELECT nawoz_oblicz_dawka FROM vesk_plan_nawoz_azot WHERE nr_pola=?"), {nrPola})
        .toDouble();
  }
  // The field list of the field session, as the farm screen shows it.
  QString ListedDose(const QString& nrPola) {
    EXPECT_TRUE(ctx.fields.locate(QStringLiteral("nr_pola"), nrPola));
    return ctx.fields.text(QStringLiteral("nawoz_oblicz_dawka"));
  }
};

}  // namespace

// On wheat (3 ha), 23,27 t of solid at 5,3 and 16,66 m3 of liquid at 2,8 give 169,98 kg N/ha,
// under the limit of 170. With factors 0,4 and 0,7 that is 81,99 effective N. Dividing by a
// utilisation of 0,7 gives 351,37 kg replaced over 3 ha.
TEST_F(AllocationScreenTest, ShowsAndSavesTheWorkedFarmsAllocation) {
  AddWorkedFarm();
  ASSERT_EQ(ListedDose(QStringLiteral("1")), QStringLiteral("152"));
  auto screen = Open();
  EXPECT_EQ(screen->heading()->text(), QStringLiteral("Rok zbioru: 2025 / Kowalski"));
  // Saving stays disabled until a calculation has produced an allocation.
  EXPECT_FALSE(screen->button(QStringLiteral("Zapisz w polach"))->isEnabled());

  QTest::keyClick(screen.get(), Qt::Key_Return);  // Enter runs "Oblicz"
  ASSERT_NE(screen->allocation(), nullptr) << dialogs.messages.join('|').toStdString();
  EXPECT_EQ(Headers(screen->kindsGrid()),
            (QStringList{U("Nawóz"), "Zapas", "Jedn.", "N [kg/jedn.]", U("Współczynnik"), "Pozostaje"}));
  EXPECT_EQ(Row(screen->kindsGrid(), 0), (QStringList{U("Obornik z płytkiej ściółki"), "130", "t", "5,3", "0,4", "0,01"}));
  EXPECT_EQ(Row(screen->kindsGrid(), 1), (QStringList{U("Gnojówka z płytkiej ściółki"), "50", "m3", "2,8", "0,7", "0,02"}));
  const QTableWidget* fields = screen->fieldsGrid();
  EXPECT_EQ(Headers(fields), (QStringList{U("Działka"), "Pole", U("Roślina"), "Pow. [ha]", "Potrzeba N [kg/ha]",
                                          "Limit N [kg/ha]", "Obornik [t/ha]", U("Gnojówka [m3/ha]"),
                                          U("N nawozów nat. [kg/ha]"), U("N działający [kg/ha]"), U("Zastąpiony N [kg]")}));
  ASSERT_EQ(fields->rowCount(), 4);
  EXPECT_EQ(Row(fields, 0), (QStringList{"1", "1", "Pszenica ozima", "3", "106,2", "170", "23,27", "16,66", "169,98",
                                         "81,99", "351,37"}));
  EXPECT_EQ(Row(fields, 1), (QStringList{"2", "2", U("Łąki III- kośne, z. m."), "2", "114,3", "170", "30,09", "0",
                                         "159,48", "63,79", "159,48"}));
  EXPECT_EQ(Row(fields, 2), (QStringList{"3", "3", "Bobik", "1", "0", "170", "0", "0", "0", "0", "0"}));
  // The skipped field: grey, its reason over the numbers.
  EXPECT_EQ(fields->item(3, 3)->text(), U("Brak roślny uprawnej"));
  // The reason spans columns 3 to 10, covering every number after the crop.
  EXPECT_EQ(fields->columnSpan(3, 3), 8);
  EXPECT_EQ(fields->item(3, 0)->foreground().color(), QColor(Qt::gray));
  // The wheat's 351,37 kg plus the meadow's 159,48 kg. Beans add nothing.
  EXPECT_EQ(screen->replacedLabel()->text(), U("Zastąpiony azot mineralny: 510,85 kg"));
  EXPECT_EQ(Dose(QStringLiteral("1")), 152);  // "Oblicz" writes nothing

  // The scripted answer is used by the confirmation. dialogs.inputs records the prompt that was
  // shown.
  dialogs.answers << ScriptedDialogService::Answer{true, QString()};
  Click(screen.get(), QStringLiteral("Zapisz w polach"));
  EXPECT_EQ(dialogs.inputs, QStringList{U("Czy zapisać przydział w polach? | Nawozy naturalne z produkcji zwierzęcej "
                                          "na polach zostaną zastąpione. | Kowalski/2025")});
  // Three fields are written. Field 4 is skipped and not counted.
  EXPECT_EQ(dialogs.messages, QStringList{U("Przydział zapisano w polach: 3.")});
  // 152 − 351,37/3 ≈ 34,88 rounds to 35. The meadow's 143 − 159,48/2 ≈ 63,26 rounds to 63. Beans
  // got no manure and keep 30.
  EXPECT_EQ(Dose(QStringLiteral("1")), 35);
  EXPECT_EQ(Dose(QStringLiteral("2")), 63);
  EXPECT_EQ(Dose(QStringLiteral("3")), 30);
  // The farm screen's field list shows the saved plans.
  EXPECT_EQ(ListedDose(QStringLiteral("1")), QStringLiteral("35"));
  EXPECT_EQ(ListedDose(QStringLiteral("2")), QStringLiteral("63"));
}

TEST_F(AllocationScreenTest, DeclinedOrOutdatedAllocationsAreNotSaved) {
  AddWorkedFarm();
  auto screen = Open();
  Click(screen.get(), QStringLiteral("Oblicz"));
  ASSERT_NE(screen->allocation(), nullptr);

  // "Anuluj" in the confirmation.
  dialogs.answers << ScriptedDialogService::Answer{false, QString()};
  Click(screen.get(), QStringLiteral("Zapisz w polach"));
  // Declining leaves the recalculated dose of 152 untouched.
  EXPECT_EQ(Dose(QStringLiteral("1")), 152);

  // The herd changed after "Oblicz": the new allocation is shown, nothing is saved.
  Exec(QStringLiteral("UPDATE vesk_prod_zwierzeca SET stan_poczatkowy = 5"));
  dialogs.answers << ScriptedDialogService::Answer{true, QString()};
  Click(screen.get(), QStringLiteral("Zapisz w polach"));
  EXPECT_EQ(Dose(QStringLiteral("1")), 152);
  // No field received any manure entry, so the stale allocation was not partly written.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE nawoz_nat1_system IS NOT NULL")).toInt(), 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].contains(U("zmieniły się"))) << dialogs.messages[0].toStdString();
  EXPECT_EQ(screen->kindsGrid()->item(0, 1)->text(), QStringLiteral("65"));
  EXPECT_TRUE(screen->button(QStringLiteral("Zapisz w polach"))->isEnabled());
}

TEST_F(AllocationScreenTest, RefusalsAreShownAndLeaveNothingToSave) {
  const struct {
    bool cows, fields;
    const char* message;
  } cases[] = {
      {false, true, "Brak pozycji produkcji zwierzęcej."},
      {true, false, "Brak pól w roku 2025."},
  };
  // Both tables are emptied and the messages cleared for each case, so each refusal is judged on
  // its own rows and its own message.
  for (const auto& c : cases) {
    Exec(QStringLiteral("DELETE FROM vesk_prod_zwierzeca"));
    Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot"));
    if (c.cows) AddCows();
    if (c.fields) AddPlot(QStringLiteral("1"), QStringLiteral("Pszenica ozima"), 3, 6, U("3 - średnia"));
    dialogs.messages.clear();
    auto screen = Open();
    Click(screen.get(), QStringLiteral("Oblicz"));
    EXPECT_EQ(dialogs.messages, QStringList{U(c.message)});
    EXPECT_EQ(screen->allocation(), nullptr);
    EXPECT_FALSE(screen->button(QStringLiteral("Zapisz w polach"))->isEnabled());
    // A refusal leaves the field grid empty, so no earlier figures stay on screen.
    EXPECT_EQ(screen->fieldsGrid()->rowCount(), 0);
  }
}
