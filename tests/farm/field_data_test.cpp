/*
 * Tests the field data functions on their own, with no screen, against a temporary database and a
 * Dataset over vesk_plan_nawoz_azot. They cover the column tables, the composition unit switch and
 * its message, the organic presets by list position, the animal groups per kind, and the copying
 * of contents between a field and the farm row in the farm's unit. Changes made through a Dataset
 * are posted before being read back with Exec or Scalar.
 */
#include <gtest/gtest.h>

#include "common/test_db.h"
#include "farm/field_data.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// The three bought-in kinds, each of which must have purchase farm columns in both groups.
const QString kKinds[] = {QStringLiteral("Obornik z zakupu"), QStringLiteral("Gnojowica/nawozy płynne z zakupu"),
                          QStringLiteral("Inny nawóz z zakupu")};

// Ordering by Id keeps the dataset's rows in insertion order, which setCurrentRow(1) relies on.
void OpenFields(Dataset& fields) {
  fields.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot ORDER BY Id"));
  fields.open();
}

}  // namespace

// Every column the screen writes or clears exists: a misspelt one would fail only at run time.
TEST(FieldData, ColumnTablesNameRealColumns) {
  // Schema-only fill: empty tables are enough to list the columns.
  TempDatabase db(TempDatabase::Fill::Schema);
  QStringList fieldCols;
  // Only the schema's names are lower-cased, so the column helpers must return lower-case names to
  // match.
  for (const QString& c : TableColumns(QStringLiteral("vesk_plan_nawoz_azot"))) fieldCols << c.toLower();
  QStringList farmCols;
  for (const QString& c : TableColumns(QStringLiteral("vesk_gospodarstwa"))) farmCols << c.toLower();

  QStringList wanted = SoilTestColumns() + OrganicColumns();
  QStringList purchase;
  for (NaturalGroup g : {NaturalGroup::I, NaturalGroup::II}) {
    wanted << NaturalGroupColumns(g) << KindColumn(g);
    for (const QString& c : CompositionColumns(g)) wanted << c;
    for (const QString& kind : kKinds) {
      const auto cols = PurchaseFarmColumns(kind, g);
      ASSERT_TRUE(cols.has_value()) << kind.toStdString();
      for (const QString& c : *cols) purchase << c;
    }
  }
  for (const QString& c : wanted) EXPECT_TRUE(fieldCols.contains(c)) << c.toStdString();
  for (const QString& c : purchase) EXPECT_TRUE(farmCols.contains(c)) << c.toStdString();
  // Twelve distinct farm columns per group: no two entries share one.
  EXPECT_EQ(QSet<QString>(purchase.begin(), purchase.end()).size(), 24);
  EXPECT_EQ(NaturalGroupColumns(NaturalGroup::II).size(), 12);
  // A home-produced kind and an empty kind have no purchase columns.
  EXPECT_FALSE(PurchaseFarmColumns(QStringLiteral("Obornik z głębokiej ściółki"), NaturalGroup::I).has_value());
  EXPECT_FALSE(PurchaseFarmColumns(QString(), NaturalGroup::II).has_value());
}

TEST(FieldData, UnitConversionThereAndBackGivesTheTypedValue) {
  // Multiplying by 10 or 0.1 in binary can leave tiny residue. The first check therefore compares
  // text forms, and the second demands the exact original back, e.g. 0.14 to 1.4 and back to 0.14.
  for (double v : {0.3, 0.05, 1.7, 0.14, 2.0, 12.345, 0.1, 7.0}) {
    for (bool fromPercent : {true, false}) {
      const double there = ConvertComposition(v, fromPercent);
      EXPECT_EQ(RealToText(there), RealToText(v * (fromPercent ? 10 : 0.1))) << v;
      EXPECT_EQ(ConvertComposition(there, !fromPercent), v) << v << " " << fromPercent;
    }
  }
}

TEST(FieldData, SwitchingTheUnitConvertsBothGroupsAndFlipsProcent) {
  TempDatabase db(TempDatabase::Fill::Schema);
  // procent 'True' gives the conversion message. Both natural groups are multiplied by 10 and
  // procent flips to 'False', while nulls stay null.
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (procent, nawoz_nat1_azot, nawoz_nat1_fosfor, nawoz_nat2_potas, "
                      "nawoz_org_azot) values ('True', 0.3, 0.14, 2.5, 0.4)"));
  Dataset f;
  OpenFields(f);
  EXPECT_EQ(UnitSwitchMessage(f), QStringLiteral("Zmiana jednostki, zostaną przeliczone dane składników nawozów."));
  SwitchCompositionUnit(f);
  f.post();
  const auto row = [] {
    return Exec(QStringLiteral("select procent, nawoz_nat1_azot, nawoz_nat1_fosfor, nawoz_nat1_potas, nawoz_nat2_potas, "
                               "nawoz_nat2_magnez, nawoz_org_azot from vesk_plan_nawoz_azot"));
  };
  QSqlQuery q = row();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("False"));
  EXPECT_EQ(q.value(1).toDouble(), 3.0);
  EXPECT_EQ(q.value(2).toDouble(), 1.4);
  EXPECT_TRUE(q.value(3).isNull());
  EXPECT_EQ(q.value(4).toDouble(), 25.0);
  EXPECT_TRUE(q.value(5).isNull());
  EXPECT_EQ(q.value(6).toDouble(), 0.4);  // the organic fertiliser keeps its own unit

  // A second switch divides back and restores procent 'True'.
  SwitchCompositionUnit(f);
  f.post();
  q = row();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("True"));
  EXPECT_EQ(q.value(1).toDouble(), 0.3);
  EXPECT_EQ(q.value(2).toDouble(), 0.14);
  EXPECT_TRUE(q.value(3).isNull());
  EXPECT_EQ(q.value(4).toDouble(), 2.5);
}

TEST(FieldData, EmptyUnitCountsAsKgPerTonne) {
  // A null procent counts as kg/t. The message asks to take the data again, 12 becomes 1.2, and
  // procent is set to 'True'.
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (nawoz_nat2_azot) values (12)"));
  Dataset f;
  OpenFields(f);
  EXPECT_EQ(UnitSwitchMessage(f), QStringLiteral("Zmiana jednostki, pobierz ponownie dane."));
  SwitchCompositionUnit(f);
  f.post();
  EXPECT_EQ(Scalar(QStringLiteral("select nawoz_nat2_azot from vesk_plan_nawoz_azot")).toDouble(), 1.2);
  EXPECT_EQ(Scalar(QStringLiteral("select procent from vesk_plan_nawoz_azot")).toString(), QStringLiteral("True"));
}

TEST(FieldData, OrganicPresetsByListPosition) {
  const QStringList& names = OrganicFertiliserNames();
  // Index 0 is the empty name. Positions 1–2, 3–4 and 5–6 share presets, given as comma-decimal
  // text, while -1, 0 and 7 have none.
  ASSERT_EQ(names.size(), 7);
  EXPECT_EQ(names[0], QString());
  EXPECT_EQ(names[4], QStringLiteral("Produkt pofermentacyjny (frakcja stała) / jesień"));
  const struct {
    int index;
    QStringList values;
  } cases[] = {
      {1, {"0,4", "0,14", "0,4", "0,05"}}, {2, {"0,4", "0,14", "0,4", "0,05"}}, {3, {"1,7", "1,3", "2", "0,4"}},
      {4, {"1,7", "1,3", "2", "0,4"}},     {5, {"0,5", "0,5", "0,1", "0,05"}},  {6, {"0,5", "0,5", "0,1", "0,05"}},
  };
  for (const auto& c : cases) {
    const auto p = OrganicPreset(c.index);
    ASSERT_TRUE(p.has_value()) << c.index;
    EXPECT_EQ((QStringList{(*p)[0], (*p)[1], (*p)[2], (*p)[3]}), c.values) << c.index;
  }
  for (int none : {-1, 0, 7}) EXPECT_FALSE(OrganicPreset(none).has_value()) << none;
}

TEST(FieldData, ChoosingATypedOrganicNameKeepsTheComposition) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (nawoz_org_azot) values (3.3)"));
  Dataset f;
  OpenFields(f);
  // Index -1 stands for a typed name. It is stored as typed, apostrophe included, and the
  // composition stays as it was.
  ApplyOrganicChoice(f, QStringLiteral("Kompost z O'Neilla"), -1);
  EXPECT_EQ(f.text(QStringLiteral("nawoz_org")), QStringLiteral("Kompost z O'Neilla"));
  EXPECT_EQ(f.text(QStringLiteral("nawoz_org_azot")), QStringLiteral("3,3"));
  // Index 5 applies its preset. SQLite's concatenation then shows the stored reals as 0.5 and 0.1.
  ApplyOrganicChoice(f, OrganicFertiliserNames()[5], 5);
  f.post();
  EXPECT_EQ(Scalar(QStringLiteral("select nawoz_org || '|' || nawoz_org_azot || '|' || nawoz_org_potas from vesk_plan_nawoz_azot"))
                .toString(),
            QStringLiteral("Osad ściekowy i ścieki / wiosna|0.5|0.1"));
}

TEST(FieldData, AnimalGroupsOfAKindLeaveOutThoseWithoutContent) {
  // The Full fill provides the content tables. A kind they do not know yields only 'Mieszane'.
  TempDatabase db(TempDatabase::Fill::Full);
  const QStringList groups = AnimalGroupsForKind(QStringLiteral("Gnojówka z płytkiej ściółki"));
  ASSERT_GE(groups.size(), 3);
  EXPECT_EQ(groups[0], QStringLiteral("Mieszane"));
  // The horses come first in the table but hold no nitrogen in this kind.
  EXPECT_EQ(groups[1], QStringLiteral("Bydło / Buhaje"));
  EXPECT_FALSE(groups.contains(QStringLiteral("Konie duże / Ogiery")));
  EXPECT_EQ(AnimalGroupsForKind(QStringLiteral("Nawóz O'Neilla")), QStringList{QStringLiteral("Mieszane")});
}

TEST(FieldData, FarmContentsAreDividedOnlyForPercent) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (procent) values ('True')"));
  Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (procent) values ('False')"));
  Dataset f;
  OpenFields(f);
  // Row 0 is in %, so 5 and 2.5 become 0.5 and 0.25. Row 1 is in kg/t and keeps 5 and 1.2. Each
  // call writes only its own group, so the other stays null, shown as '-'.
  const Nutrients contents{5, 2.5, 7, 1.2};
  WriteFarmComposition(f, NaturalGroup::I, contents);
  f.post();
  f.setCurrentRow(1);
  WriteFarmComposition(f, NaturalGroup::II, contents);
  f.post();
  EXPECT_EQ(Scalar(QStringLiteral("select group_concat(ifnull(nawoz_nat1_azot, '-') || '/' || ifnull(nawoz_nat1_fosfor, '-') || '/' || "
                                  "ifnull(nawoz_nat2_azot, '-') || '/' || ifnull(nawoz_nat2_magnez, '-'), ' ') "
                                  "from (select * from vesk_plan_nawoz_azot order by Id)"))
                .toString(),
            QStringLiteral("0.5/0.25/-/- -/-/5.0/1.2"));
}

// The farm keeps its bought-in contents in the unit they were first stored in; a field in the
// other unit stores and takes them converted, so a field in kg/t reads 5 where the farm holds
// 0,5 %.
TEST(FieldData, BoughtInContentsKeepTheFarmsUnit) {
  struct Case {
    const char* name;
    const char* farmUnit;   // zakup_procent before the save (nullptr: none yet)
    const char* savedFrom;  // procent of the field that saves 0,5
    double stored;          // what the farm row holds after it
    const char* unitAfter;
    const char* takenInto;  // procent of the field that takes it
    double taken;
  };
  // First case: the farm has no unit, so the % field's 0.5 is stored as is, the farm becomes %,
  // and a kg/t field takes 0.5 × 10 = 5. Third case: a kg/t field's 0.5 enters the % farm as 0.05,
  // which a % field takes unchanged.
  const Case cases[] = {{"first save sets the unit", nullptr, "True", 0.5, "True", "False", 5},
                        {"kg/t farm, field in %", "False", "True", 5, "False", "True", 0.5},
                        {"% farm, field in kg/t", "True", "False", 0.05, "True", "True", 0.05},
                        {"same unit", "True", "True", 0.5, "True", "True", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each loop pass gets a fresh database, dropped at the end of the pass.
    TempDatabase db(TempDatabase::Fill::Schema);
    Exec(QStringLiteral("insert into vesk_gospodarstwa (rolnik, zakup_procent) values ('K', ?)"),
         {c.farmUnit ? QVariant(QString::fromUtf8(c.farmUnit)) : QVariant()});
    for (const char* procent : {c.savedFrom, c.takenInto})
      Exec(QStringLiteral("insert into vesk_plan_nawoz_azot (rolnik, procent, nawoz_nat1_system) values ('K', ?, ?)"),
           {QString::fromUtf8(procent), kKinds[0]});
    Dataset farms, fields;
    farms.setSql(QStringLiteral("SELECT * FROM vesk_gospodarstwa"));
    farms.open();
    OpenFields(fields);
    // Row 0 is the saving field. Its value is posted before the save reads it.
    fields.setText(QStringLiteral("nawoz_nat1_azot"), QStringLiteral("0,5"));
    fields.post();
    ASSERT_TRUE(SavePurchaseComposition(fields, farms, NaturalGroup::I));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("select obornik_zakup_azot from vesk_gospodarstwa")).toDouble(), c.stored);
    EXPECT_EQ(Scalar(QStringLiteral("select zakup_procent from vesk_gospodarstwa")).toString(), QString::fromUtf8(c.unitAfter));
    EXPECT_TRUE(Scalar(QStringLiteral("select obornik_zakup_fosfor from vesk_gospodarstwa")).isNull());  // empty stays empty
    // Row 1 is the taking field, inserted with the same kind.
    fields.setCurrentRow(1);
    ASSERT_TRUE(TakePurchaseComposition(fields, farms, NaturalGroup::I));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("select nawoz_nat1_azot from vesk_plan_nawoz_azot where Id=2")).toDouble(), c.taken);
  }
}
