/*
 * Runs RefreshPickLists against a TempDatabase holding the reference tables and checks the lists
 * it builds. The checks cover sizes, first and last entries, leading empty entries, fixed prefixes
 * and removal of duplicates. It also runs RunRefreshCommand, the command-line form of the login
 * data work, and checks its exit codes 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "store/pick_lists.h"
#include "common/test_db.h"
#include "store/database.h"
#include "app/refresh_command.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

// Every crop name of the uptake table once, in SQLite's order (Ż after Ś after Z): the table's
// two "Rzodkiewka" rows give one entry.
void ExpectCrops(const QStringList& crops) {
  // 152 distinct names; a duplicate or empty name in the table must not add an entry.
  ASSERT_EQ(crops.size(), 152);
  EXPECT_EQ(crops.first(), QStringLiteral("Arbuz"));
  EXPECT_EQ(crops.last(), QStringLiteral("Żyto z.m. na paszę"));
  EXPECT_EQ(crops.count(QStringLiteral("Inne energetyczne")), 1);
  EXPECT_EQ(crops.count(QStringLiteral("Rzodkiewka")), 1);
  // Names are taken as stored, without trimming.
  EXPECT_TRUE(crops.contains(QStringLiteral("Brokuł ")));  // trailing space kept
  EXPECT_FALSE(crops.contains(QString()));
}

}  // namespace

TEST(PickLists, CropListsOfTheFarmRecordsAndImportScreens) {
  TempDatabase db;
  const PickLists p = RefreshPickLists();
  const QStringList crops = p.recordsCrops;
  ExpectCrops(crops);
  EXPECT_EQ(p.importCrops, crops);
  // The filter lists put a single empty entry first, and fieldCrops also appends "Inne".
  EXPECT_EQ(p.fieldListCropFilter, QStringList{QString()} + crops);
  EXPECT_EQ(p.recordsCropFilter, QStringList{QString()} + crops);
  EXPECT_EQ(p.fieldCrops, QStringList{QString()} + crops + QStringList{QStringLiteral("Inne")});

  // 155 = empty + "Ugór" + 152 crops + "Inne".
  ASSERT_EQ(p.previousCrops.size(), 155);
  EXPECT_EQ(p.previousCrops.mid(0, 2), (QStringList{QString(), QStringLiteral("Ugór")}));
  EXPECT_EQ(p.previousCrops.mid(2, 152), crops);
  EXPECT_EQ(p.previousCrops.last(), QStringLiteral("Inne"));
}

TEST(PickLists, CatchCropsLeaveNitrogenAndExcludeTheTwoRootCrops) {
  TempDatabase db;
  const QStringList c = RefreshPickLists().catchCrops;
  ASSERT_EQ(c.size(), 21);  // 22 crops with n_po_bobowate, less the two root crops
  EXPECT_EQ(c.first(), QString());
  EXPECT_EQ(c[1], QStringLiteral("Bobik"));
  EXPECT_EQ(c.last(), QStringLiteral("Łubiny, nasiona"));
  EXPECT_FALSE(c.contains(QStringLiteral("Burak cukrowy")));
  EXPECT_FALSE(c.contains(QStringLiteral("Inne korzeniowe (okopowe)")));
  EXPECT_TRUE(c.contains(QStringLiteral("Lucerna, z. m.")));
  EXPECT_FALSE(c.contains(QStringLiteral("Pszenica ozima")));
}

TEST(PickLists, RecordsFertilisersHaveFixedEntriesSeparatorAndDistinctNames) {
  TempDatabase db;
  const QStringList f = RefreshPickLists().recordsFertilisers;
  const QStringList fixed{QString(),
                          QStringLiteral("Obornik z gospodarstwa"),
                          QStringLiteral("Gnojowica/gnojówka z gospodarstwa"),
                          QStringLiteral("Obornik z zakupu"),
                          QStringLiteral("Gnojowica/gnojówka z zakupu"),
                          QStringLiteral("Inny nawóz z zakupu"),
                          QStringLiteral("----------------------------------")};
  ASSERT_EQ(f.size(), 7 + 161);  // 179 rows, 161 distinct names
  EXPECT_EQ(f.mid(0, 7), fixed);
  // The separator is exactly 34 characters long.
  EXPECT_EQ(f[6].size(), 34);
  EXPECT_EQ(f[7], QStringLiteral("AMFOSKA 4-12-20"));
  EXPECT_EQ(f.last(), QStringLiteral("Zaksan N-33,5%"));
  EXPECT_EQ(f.count(QStringLiteral("Wapno tlenkowe")), 1);
  EXPECT_TRUE(f.contains(QStringLiteral("Canwil ")));
}

TEST(PickLists, NaturalFertiliserListsOfTheFieldDataScreen) {
  TempDatabase db;
  const PickLists p = RefreshPickLists();
  // The table's kinds in table order (its own three purchase rows included), each once: the
  // bought-in kinds appended after them are already there.
  EXPECT_EQ(p.naturalFertiliserKinds,
            (QStringList{QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("Obornik z płytkiej ściółki"),
                         QStringLiteral("Gnojówka z płytkiej ściółki"), QStringLiteral("Gnojowica/pomiot/odchody"),
                         QStringLiteral("Obornik z zakupu"), QStringLiteral("Gnojowica/nawozy płynne z zakupu"),
                         QStringLiteral("Inny nawóz z zakupu")}));
  // One "Mieszane" entry comes before 91 entries of the form "kind / group".
  ASSERT_EQ(p.animalGroups.size(), 1 + 91);
  EXPECT_EQ(p.animalGroups.mid(0, 2), (QStringList{QStringLiteral("Mieszane"), QStringLiteral("Bydło / Buhaje")}));
  EXPECT_EQ(p.animalGroups.last(), QStringLiteral("Mieszane / Mieszane"));
}

TEST(PickLists, CalculatorAndLivestockLists) {
  TempDatabase db;
  const PickLists p = RefreshPickLists();
  EXPECT_EQ(p.micronutrientCrops,
            (QStringList{QStringLiteral("Bobik"), QStringLiteral("Burak cukrowy"), QStringLiteral("Groch"), QStringLiteral("Jęczmień"),
                         QStringLiteral("Koniczyna"), QStringLiteral("Kukurydza"), QStringLiteral("Lucerna"), QStringLiteral("Owies"),
                         QStringLiteral("Pozostałe gatunki"), QStringLiteral("Pszenica"), QStringLiteral("Pszenżyto"),
                         QStringLiteral("Rzepak"), QStringLiteral("Ziemniak"), QStringLiteral("Żyto")}));

  // Numeric order, decimal comma, no trailing zeros.
  ASSERT_EQ(p.limingPh.size(), 22);
  // Values are formatted with a decimal comma and no trailing zeros, so 4.0 shows as "4".
  EXPECT_EQ(p.limingPh.mid(0, 4), (QStringList{QStringLiteral("3,8"), QStringLiteral("3,9"), QStringLiteral("4"), QStringLiteral("4,1")}));
  // Index 12 is 3.8 + 12 × 0.1 = 5.0, shown as "5"; the 22 entries run from 3.8 to 5.9.
  EXPECT_EQ(p.limingPh[12], QStringLiteral("5"));
  EXPECT_EQ(p.limingPh.last(), QStringLiteral("5,9"));

  ASSERT_EQ(p.livestockKinds.size(), 1 + 99);
  EXPECT_EQ(p.livestockKinds.mid(0, 2), (QStringList{QString(), QStringLiteral("Alpaki / Cielęta/cria do 1/2 roku")}));
  EXPECT_EQ(p.livestockKinds.last(), QStringLiteral("Świnie / Warchlaki od 2 miesiąca do 4 miesiąca "));
}

// Without the reference tables the query fails, and RefreshPickLists reports it as DbError rather
// than returning empty lists.
TEST(PickLists, MissingReferenceTableIsAnError) {
  TempDatabase db(TempDatabase::Fill::Empty);
  EXPECT_THROW(RefreshPickLists(), DbError);
}

TEST(RefreshCommand, RunsTheLoginDataWork) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_irz (nr_identyfikacyjny) VALUES (?)"), {QStringLiteral("PL123")});
  Exec(QStringLiteral("DELETE FROM vesk_uprawy"));
  // Exit code 0. The command empties vesk_irz, refills vesk_uprawy to 856 rows and leaves
  // vesk_ewidencja with a nr_pola column.
  EXPECT_EQ(RunRefreshCommand({QStringLiteral("--db"), db.path()}), 0);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_irz")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_uprawy")), 856);
  EXPECT_TRUE(TableColumns(QStringLiteral("vesk_ewidencja")).contains(QStringLiteral("nr_pola")));
}

TEST(RefreshCommand, RefusesAMissingFileAndUnknownArguments) {
  TempDatabase db;
  const QString missing = db.dir() + QStringLiteral("/brak.db");
  // A missing path returns 1 and is not created as a new file; an unknown flag returns 2.
  EXPECT_EQ(RunRefreshCommand({QStringLiteral("--db"), missing}), 1);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_EQ(RunRefreshCommand({QStringLiteral("--db"), db.path(), QStringLiteral("--force")}), 2);
}
