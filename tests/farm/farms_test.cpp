#include <gtest/gtest.h>

#include "common/test_db.h"
#include "farm/farms.h"
#include "store/database.h"

using namespace ravelta;

TEST(FarmObligations, AreaLivestockAndIntensiveCrops) {
  const QString maxDoses = QStringLiteral("Nie przekraczaj maksymalnych dawek azotu lub opracuj plan nawożenia azotem.");
  const QString area100 = QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=100 ha");
  const QString djp60 = QStringLiteral("Obowiązkowy plan nawożenia azotem. Obsada zwierząt >=60");
  const QString area50 = QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=50 ha dla uprawy intensywnej.");
  struct Case {
    double p, d;
    bool intensive, planAzot, planMaks;
    QStringList messages;
  };
  const Case cases[] = {
      {49.9, 0, true, false, true, {maxDoses}},
      {50, 0, true, true, false, {area50}},
      {50, 0, false, false, true, {maxDoses}},
      {120, 70, false, true, false, {area100, djp60}},
      {120, 70, true, true, false, {area100, djp60, area50}},
      {9, 9.9, false, false, false, {}},
      {9, 10, false, false, true, {maxDoses}},
      {0, 60, false, true, false, {djp60}},
  };
  for (const Case& c : cases) {
    const Obligations o = DecideObligations(c.p, c.d, c.intensive);
    EXPECT_EQ(o.planAzot, c.planAzot) << c.p << " " << c.d;
    EXPECT_EQ(o.planAzotMaks, c.planMaks) << c.p << " " << c.d;
    EXPECT_EQ(o.messages, c.messages) << c.p << " " << c.d;
  }
}

TEST(FarmKeyboardChoice, PicksTheFirstEntryNotBelowTheTypedLetter) {
  const QStringList crops{"", "Burak cukrowy", "Jęczmień jary", "Pszenica ozima", "Żyto ozime"};
  EXPECT_EQ(KeyboardChoice(crops, QChar('p'), 1), 3);
  EXPECT_EQ(KeyboardChoice(crops, QChar('A'), 1), 1);   // the empty entry is passed over
  EXPECT_EQ(KeyboardChoice(crops, QChar('z'), 1), 4);   // "Ż" sorts after "Z"
  EXPECT_EQ(KeyboardChoice(crops, QChar(0x17C), 1), -1);  // "ż" (380) is outside the range
  const QStringList previous{"", "Ugór", "Burak cukrowy", "Owies"};
  EXPECT_EQ(KeyboardChoice(previous, QChar('U'), 2), 3);  // "Ugór" is passed over: last entry
  EXPECT_EQ(KeyboardChoice(crops, QChar('5'), 1), -1);
}

namespace {

// Every table that keeps rows under a farm's name.
const QStringList kFarmTables{"vesk_gospodarstwa",   "vesk_plan_nawoz_azot",    "vesk_ewidencja",
                              "vesk_nawozy_obrot",   "vesk_prod_zwierzeca",     "vesk_prod_zwierzeca_irz",
                              "vesk_nawozy_dobor"};

int RowsOf(const QString& table, const QString& rolnik) {
  return Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE rolnik=?").arg(table), {rolnik}).toInt();
}

// One row of the farm in each of its tables (the farm row of 2025 included), and one of another farm.
void AddFarmRows(const QString& rolnik) {
  for (const QString& table : kFarmTables)
    Exec(QStringLiteral("INSERT INTO %1 (rolnik) VALUES (?)").arg(table), {rolnik});
  Exec(QStringLiteral("UPDATE vesk_gospodarstwa SET rok=2025 WHERE rolnik=?"), {rolnik});
  Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET rok=2025 WHERE rolnik=?"), {rolnik});
  Exec(QStringLiteral("UPDATE vesk_nawozy_dobor SET rok=2025, lp=1, Ilosc=100 WHERE rolnik=?"), {rolnik});
}

QVariant FarmId(const QString& rolnik) {
  return Scalar(QStringLiteral("SELECT Id FROM vesk_gospodarstwa WHERE rolnik=? ORDER BY Id"), {rolnik});
}

}  // namespace

// The purchase list and everything else kept under the farm's name follows a rename.
TEST(FarmRename, ReachesEveryTableWithTheFarmsName) {
  test::TempDatabase db;
  AddFarmRows(QStringLiteral("Kowalski"));
  AddFarmRows(QStringLiteral("Nowak"));
  RenameFarm(QStringLiteral("Kowalski"), QStringLiteral("Kowalski Jan"));
  for (const QString& table : kFarmTables) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(RowsOf(table, QStringLiteral("Kowalski")), 0);
    EXPECT_EQ(RowsOf(table, QStringLiteral("Kowalski Jan")), 1);
    EXPECT_EQ(RowsOf(table, QStringLiteral("Nowak")), 1);
  }
}

// Deleting the farm deletes what is kept under its name, so a new farm of the same name starts
// empty; the liming-cost parameters are everyone's and stay.
TEST(FarmDelete, TheLastFarmRowOfANameTakesItsRowsInEveryTable) {
  test::TempDatabase db;
  AddFarmRows(QStringLiteral("Kowalski"));
  AddFarmRows(QStringLiteral("Nowak"));
  Exec(QStringLiteral("INSERT INTO vesk_koszty_wapn (rolnik, lp, parametr, wartosc) VALUES ('Kowalski', 6, "
                      "'koszt usługi wap.', '175')"));
  DeleteFarmWithItsData(FarmId(QStringLiteral("Kowalski")));
  for (const QString& table : kFarmTables) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(RowsOf(table, QStringLiteral("Kowalski")), 0);
    EXPECT_EQ(RowsOf(table, QStringLiteral("Nowak")), 1);
  }
  EXPECT_EQ(test::RowCount(QStringLiteral("vesk_koszty_wapn")), 1);

  // While another farm row of the name is left (a row of another year), the name's data stays
  // with it: only the row goes.
  AddFarmRows(QStringLiteral("Kowalski"));
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2024, 'Kowalski')"));
  DeleteFarmWithItsData(FarmId(QStringLiteral("Kowalski")));
  for (const QString& table : kFarmTables) EXPECT_EQ(RowsOf(table, QStringLiteral("Kowalski")), 1) << table.toStdString();
}
