/*
 * Tests the herd calculation, from single-position arithmetic up to the command-line report.
 * CalculatePosition works on one PositionInput against the reference tables from HerdTables::Load.
 * OpenHerdList followed by CalculateHerd computes a whole list of positions and writes the results
 * back into vesk_prod_zwierzeca. RunHerdList, CopyHerdToYear and CarryOverNaturalFertiliserStock
 * then use those results against the field plans and the trade rows. Each test first creates a
 * TempDatabase, and every Exec, table load and list below acts on that fresh database.
 */
#include "livestock/herd.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <limits>

#include "common/command_output.h"
#include "common/test_db.h"
#include "livestock/herd_command.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

using namespace ravelta;
using ravelta::test::CommandOutcome;
using ravelta::test::RowCount;
using ravelta::test::RunCaptured;
using ravelta::test::TempDatabase;

namespace {

// Every position, plan and trade row is filed under this year and farmer unless a test passes
// another one.
const QString kRok = QStringLiteral("2025");
const QString kRolnik = QStringLiteral("Kowalski");

// QVariant members let a movement stay unset. AddPosition with {20} fills only the opening stock
// and leaves the other six as default QVariants, which the insert binds as NULL.
struct Movements {
  QVariant poczatkowy, urodzenia, przychodPrzeklas, zakup, rozchodPrzeklas, sprzedaz, padniecia;
};

// Adds one position of kRolnik/kRok straight into the table.
void AddPosition(const QString& rodzaj, const QString& system, QVariant okres, QVariant pastwisko, const Movements& m,
                 const QString& rok = kRok) {
  // The thirteen placeholders follow the column list in order, so the values below must keep the
  // same order.
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, "
                      "okres_przebywania, okres_pastwiskowy, stan_poczatkowy, urodzenia, przychod_przeklas, zakup, "
                      "rozchod_przeklas, sprzedaz, padniecia_uboj) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
       {rok, kRolnik, rodzaj, system, okres, pastwisko, m.poczatkowy, m.urodzenia, m.przychodPrzeklas, m.zakup,
        m.rozchodPrzeklas, m.sprzedaz, m.padniecia});
}

// Reads a column of the row-th position of kRok, counting in Id order, which is insertion order.
// It filters on the year only, not the farmer. It steps next() row+1 times and returns an invalid
// QVariant when there are fewer rows. The column name is spliced into the SQL, so only literal
// column names are passed.
QVariant Stored(const QString& column, int row = 0) {
  QSqlQuery q = Exec(QStringLiteral("SELECT %1 FROM vesk_prod_zwierzeca WHERE rok=? ORDER BY Id").arg(column), {kRok});
  for (int i = 0; i <= row; ++i)
    if (!q.next()) return QVariant();
  return q.value(0);
}

// These kind names must match the text in vesk_djp exactly, because lookups use the full string.
const QString kCows6to8 = QStringLiteral("Bydło / Krowy mleczne 6-8 tys. l/rok");
const QString kCowsBelow6 = QStringLiteral("Bydło / Krowy mleczne <6 tys. l/rok");

}  // namespace

// The movement arithmetic and the rounding places, one position at a time.
TEST(HerdPosition, MovementsGiveThroughputAverageStockAndDjp) {
  // The database is created before the tables are loaded, and it outlives every lookup in the case
  // loop.
  TempDatabase db;
  const HerdTables tables = HerdTables::Load();
  struct Case {
    const char* name;
    QString rodzaj;
    std::optional<double> okres;
    Movements m;
    qint64 koncowy;
    double przelotowosc, srednio, djp;
  };
  // In the first case the closing stock is 10 + 4 = 14, and over 12 months the average equals the
  // throughput of 12. The third case needs 6 months: a throughput of 20 gives an average of 20 *
  // 6/12 = 10. In the fourth case 5,5 * 2/12 = 0,9167 is expected as 0,92, so the average is
  // compared at two places and the DJP at three.
  const Case cases[] = {
      {"12 months, 10 to 14", kCowsBelow6, 12, {10, 4, 0, 0, 0, 0, 0}, 14, 12, 12, 12},
      {"11.5 months counts as a whole year", kCowsBelow6, 11.5, {10, 4, 0, 0, 0, 0, 0}, 14, 12, 12, 12},
      {"6 months, 20 bought and 20 sold", kCowsBelow6, 6, {0, 0, 0, 20, 0, 20, 0}, 0, 20, 10, 10},
      // Deaths count half; transfers out count whole: 3 + 2 + 5/2 + 6/2 - 10/2 = 5,5.
      {"deaths and transfers", QStringLiteral("Świnie / Tuczniki"), 2, {10, 0, 3, 3, 2, 3, 5}, 6, 5.5, 0.92, 0.129},
      // The period is taken from vesk_djp when empty (Tuczniki: 2 months).
      {"empty period takes the kind's", QStringLiteral("Świnie / Tuczniki"), std::nullopt, {0, 0, 0, 90, 0, 90, 0}, 0,
       90, 15, 2.1},
  };
  // SCOPED_TRACE tags each failure with the case name, so one failing row doesn't hide the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PositionInput in;
    in.rodzajZwierzat = c.rodzaj;
    in.okresPrzebywania = c.okres;
    in.stanPoczatkowy = c.m.poczatkowy.toLongLong();
    in.urodzenia = c.m.urodzenia.toLongLong();
    in.przychodPrzeklas = c.m.przychodPrzeklas.toLongLong();
    in.zakup = c.m.zakup.toLongLong();
    in.rozchodPrzeklas = c.m.rozchodPrzeklas.toLongLong();
    in.sprzedaz = c.m.sprzedaz.toLongLong();
    in.padnieciaUboj = c.m.padniecia.toLongLong();
    // CalculatePosition fills this out-parameter. Its value is not checked here, and only
    // okresUzupelniony below shows whether the table's period was used.
    double okres = 0;
    const PositionResult r = CalculatePosition(in, tables, okres);
    EXPECT_EQ(r.stanKoncowy, c.koncowy);
    EXPECT_DOUBLE_EQ(r.przelotowosc, c.przelotowosc);
    EXPECT_DOUBLE_EQ(r.stanSrednioroczny, c.srednio);
    EXPECT_DOUBLE_EQ(r.djp, c.djp);
    // okresUzupelniony must be set exactly when the position gave no period, as in the last case
    // only.
    EXPECT_EQ(r.okresUzupelniony, !c.okres.has_value());
  }
}

// With daneWprow set, the typed average of 2,5 replaces the one the movements would give (10 head
// for 12 months gives 10). The DJP is still recomputed from it: 2,5 * 1,4 = 3,5.
TEST(HerdPosition, EnteredModeKeepsTheAverageStockButRecomputesDjp) {
  TempDatabase db;
  const HerdTables tables = HerdTables::Load();
  PositionInput in;
  in.rodzajZwierzat = QStringLiteral("Bydło / Buhaje");  // 1,4 DJP a head
  in.okresPrzebywania = 12;
  in.stanPoczatkowy = 10;
  in.daneWprow = true;
  in.stanSredniorocznyWpisany = 2.5;
  double okres = 0;
  const PositionResult r = CalculatePosition(in, tables, okres);
  EXPECT_DOUBLE_EQ(r.stanSrednioroczny, 2.5);
  EXPECT_DOUBLE_EQ(r.djp, 3.5);
  // IsTrueText is checked alongside: "yes" and "True" read as true, while "False" and a null
  // string read as false.
  EXPECT_TRUE(IsTrueText(QStringLiteral("yes")));
  EXPECT_TRUE(IsTrueText(QStringLiteral("True")));
  EXPECT_FALSE(IsTrueText(QStringLiteral("False")));
  EXPECT_FALSE(IsTrueText(QString()));
}

// Housing systems decide which fertilisers a position yields; grazing shortens only the
// housed amounts.
TEST(HerdPosition, HousingSystemAndGrazingDecideTheAmounts) {
  TempDatabase db;
  const HerdTables tables = HerdTables::Load();
  // Only the housing system and the pasture months vary. The position is always 12 cows for 12
  // months.
  auto run = [&](const QString& system, std::optional<double> pastwisko) {
    PositionInput in;
    in.rodzajZwierzat = kCows6to8;
    in.systemUtrzymania = system;
    in.okresPrzebywania = 12;
    in.okresPastwiskowy = pastwisko;
    in.stanPoczatkowy = 12;
    double okres = 0;
    return CalculatePosition(in, tables, okres);
  };
  // Deep litter yields only solid fertiliser and no housing yields only liquid. Shallow litter
  // yields both, with per-cow amounts of 13 and 5. Its N sums both kinds: 12 * (13 * 5,3 + 5 *
  // 2,8).
  const PositionResult deep = run(kGlebokaSciolka, std::nullopt);
  EXPECT_DOUBLE_EQ(deep.nawozyStale, 12 * 19.0);
  EXPECT_EQ(deep.nawozyPlynne, 0);
  const PositionResult none = run(kBezsciolkowo, std::nullopt);
  EXPECT_EQ(none.nawozyStale, 0);
  EXPECT_DOUBLE_EQ(none.nawozyPlynne, 12 * 22.0);
  const PositionResult shallow = run(kPlytkaSciolka, std::nullopt);
  EXPECT_DOUBLE_EQ(shallow.nawozyStale, 12 * 13.0);
  EXPECT_DOUBLE_EQ(shallow.nawozyPlynne, 12 * 5.0);
  EXPECT_DOUBLE_EQ(shallow.wNawozach.n, 12 * 13 * 5.3 + 12 * 5 * 2.8);

  // 6 months on pasture: 4 months out of the building, the housed amounts two thirds.
  const PositionResult grazing = run(kPlytkaSciolka, 6);
  // 6 pasture months give 4 months outside, so 8 of 12 months are housed: 156 * 8/12 = 104 and 60
  // * 8/12 = 40. The N in the solid part is then rounded to two places.
  EXPECT_DOUBLE_EQ(grazing.nawozyStale, 104);
  EXPECT_DOUBLE_EQ(grazing.nawozyPlynne, 40);
  EXPECT_DOUBLE_EQ(grazing.staleSkladniki.n, R2(104 * 5.3));
  EXPECT_DOUBLE_EQ(grazing.wNawozach.n, shallow.wNawozach.n);  // the whole-year N stays

  // Without a housing system nothing is produced, but the DJP is still 12 * 1.
  const PositionResult noSystem = run(QString(), std::nullopt);
  EXPECT_EQ(noSystem.nawozyStale + noSystem.nawozyPlynne + noSystem.wNawozach.n, 0);
  EXPECT_DOUBLE_EQ(noSystem.djp, 12);
}

// ProductionGroupName maps several kinds onto one shared group, and leaves kinds that need no
// renaming unchanged.
TEST(HerdGroups, RenamingsAndBlanksFindTheProductionGroups) {
  const struct {
    const char* kind;
    const char* group;
  } cases[] = {
      {"Owce / Jarlaki tryczki", "Owce / Jarlaki"},
      {"Owce / Jarlaki maciorki", "Owce / Jarlaki"},
      {"Norki / Samiec", "Norki i tchórze / Samiec"},
      {"Tchórze / Samiec", "Norki i tchórze / Samiec"},
      {"Tchorze / Młode", "Norki i tchórze / Młode"},
      {"Lisy / Lisy pospolite samce", "Lisy i jenoty / Samiec"},
      {"Lisy / Lisy polarne samice", "Lisy i jenoty / Samica"},
      {"Jenoty / Jenoty młode", "Lisy i jenoty / Młode"},
      {"Nutrie / Samica", "Króliki i nutrie / Samica"},
      {"Króliki / Młode", "Króliki i nutrie / Młode"},
      {"Drób / Indyki samce", "Drób / Indyki samce"},  // not a fox
      {"Bydło / Buhaje", "Bydło / Buhaje"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProductionGroupName(QString::fromUtf8(c.kind)), QString::fromUtf8(c.group)) << c.kind;
  // Emus and rheas are "Strusie Emu" under deep litter only.
  const QString emu = QStringLiteral("Strusie / Strusie Emu i Nandu");
  // The second argument is the housing system, and it decides whether emus and rheas are renamed.
  // Under shallow litter the kind stays as it is.
  EXPECT_EQ(ProductionGroupName(emu, kGlebokaSciolka), QStringLiteral("Strusie / Strusie Emu"));
  EXPECT_EQ(ProductionGroupName(emu, kPlytkaSciolka), emu);
  // NormalisedGroupKey makes a missing space after "pow." and a trailing space give the same key.
  EXPECT_EQ(NormalisedGroupKey(QStringLiteral("Muły / Muł pow.2 lat")),
            NormalisedGroupKey(QStringLiteral("Muły / Muł pow. 2 lat")));
  EXPECT_EQ(NormalisedGroupKey(QStringLiteral("Świnie / Prosięta do 2 miesiąca")),
            NormalisedGroupKey(QStringLiteral("Świnie / Prosięta do 2 miesiąca ")));
}

// Every kind the user can pick finds production rows under each housing system the table
// holds for its species; pigeons are not in the production table at all.
TEST(HerdGroups, EveryKindOfTheDjpTableFindsItsProductionRows) {
  // Walks every kind in vesk_djp, so this test depends on the whole reference table, not on a few
  // samples.
  TempDatabase db;
  const HerdTables tables = HerdTables::Load();
  QSqlQuery kinds = Exec(QStringLiteral("SELECT rodzaj_zwierzat FROM vesk_djp ORDER BY Id"));
  int checked = 0;
  while (kinds.next()) {
    const QString kind = kinds.value(0).toString();
    // Pigeon kinds must find no production rows under any of the three systems, and they are not
    // counted below.
    if (kind.startsWith(QStringLiteral("Gołębie"))) {
      for (const QString& s : {kGlebokaSciolka, kPlytkaSciolka, kBezsciolkowo})
        EXPECT_TRUE(tables.production(ProductionGroupName(kind, s), s).isEmpty());
      continue;
    }
    // The species is the part of the group name before the first " / ". It selects which housing
    // systems the production table lists.
    const QString species = ProductionGroupName(kind).section(QStringLiteral(" / "), 0, 0);
    QSqlQuery systems = Exec(
        QStringLiteral("SELECT DISTINCT system_utrzymania FROM vesk_prod_nawoz_natural WHERE gatunek_zwierzat=?"),
        {species});
    int systemCount = 0;
    while (systems.next()) {
      ++systemCount;
      const QString system = systems.value(0).toString();
      EXPECT_FALSE(tables.production(ProductionGroupName(kind, system), system).isEmpty()) << kind.toStdString() << " / " << system.toStdString();
    }
    // Every other species is expected to have exactly three systems in vesk_prod_nawoz_natural.
    EXPECT_EQ(systemCount, 3) << kind.toStdString();
    ++checked;
  }
  // 98 is the number of non-pigeon kinds in vesk_djp, so adding or removing a kind there changes
  // this count.
  EXPECT_EQ(checked, 98);
}

// Of the three positions, only the second has a kind absent from vesk_djp, and it has an empty
// period. The third is pigeons, which have a DJP factor but no production rows.
TEST(Herd, KindMissingFromTheDjpTableHasNoDjpAndCarriesThePeriod) {
  TempDatabase db;
  AddPosition(QStringLiteral("Świnie / Lochy"), kBezsciolkowo, 6, {}, {4});
  AddPosition(QStringLiteral("Świnie / Nieznane"), kBezsciolkowo, {}, {}, {4});
  AddPosition(QStringLiteral("Gołębie (mięsne) / Gołębie (mięsne)"), kBezsciolkowo, {}, {}, {100});
  Dataset list;
  OpenHerdList(list, kRok, kRolnik);
  const HerdTotals t = CalculateHerd(list);
  EXPECT_EQ(t.positions, 3);
  // The sows' own period stays 6; the table's 12 for sows is carried to the unknown kind.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("okres_przebywania"), 0).toDouble(), 6);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("okres_przebywania"), 1).toDouble(), 12);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("djp"), 1).toDouble(), 0);
  // The unknown kind still gets an average of 4 * 12/12 = 4 from the carried period, even though
  // its DJP is 0.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("stan_srednioroczny"), 1).toDouble(), 4);
  // Pigeons keep their DJP and produce no manure.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("djp"), 2).toDouble(), 0.2);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("nawozy_plynne"), 2).toDouble(), 0);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("dawka"), 2).toDouble(), 0);
}

// 20 dairy cows of 6-8 thousand litres on shallow litter all year, 3 months on pasture
// (2 months out of the building). The table gives a cow 13 t of manure at 5,3 kg N/t and
// 5 m3 of liquid manure at 2,8 kg N/m3:
//   manure 20 * 13 * 10/12 = 216,67 t, liquid manure 20 * 5 * 10/12 = 83,33 m3,
//   N excreted in the year 20 * (13 * 5,3 + 5 * 2,8) = 1658 kg.
TEST(Herd, HandCheckedDairyHerd) {
  // One position with a 3-month pasture. The expected amounts are worked out in the comment above.
  TempDatabase db;
  AddPosition(kCows6to8, kPlytkaSciolka, 12, 3, {20});
  Dataset list;
  OpenHerdList(list, kRok, kRolnik);
  const HerdTotals t = CalculateHerd(list);
  EXPECT_DOUBLE_EQ(t.sumaDjp, 20);
  EXPECT_DOUBLE_EQ(t.nawozyStale, 216.67);
  EXPECT_DOUBLE_EQ(t.nawozyPlynne, 83.33);
  // Nutrient totals are whole kilograms: 821,6 + 14 = 835,6 rounds to 836.
  EXPECT_EQ(t.wNawozach.n, 1658);
  EXPECT_EQ(t.wNawozach.p2o5, 836);  // 821,6 + 14
  EXPECT_EQ(t.wNawozach.k2o, 2528);  // 1905,8 + 622
  EXPECT_EQ(t.wNawozach.mg, 467);    // 439,4 + 28
  // Contents per t and per m3 come back to the table's values.
  EXPECT_DOUBLE_EQ(t.staleZawartosc.n, 5.3);
  EXPECT_DOUBLE_EQ(t.staleZawartosc.p2o5, 3.16);
  EXPECT_DOUBLE_EQ(t.staleZawartosc.k2o, 7.33);
  EXPECT_DOUBLE_EQ(t.staleZawartosc.mg, 1.69);
  EXPECT_DOUBLE_EQ(t.plynneZawartosc.n, 2.8);
  EXPECT_DOUBLE_EQ(t.plynneZawartosc.k2o, 6.22);
  // These amounts use the housed quantity at one decimal place: 216,67 * 5,3 = 1148,351, which
  // gives 1148,4.
  EXPECT_DOUBLE_EQ(t.staleIlosc.n, 1148.4);   // 216,67 * 5,3
  EXPECT_DOUBLE_EQ(t.plynneIlosc.n, 233.3);   // 83,33 * 2,8

  // What the position stores.
  EXPECT_EQ(Stored(QStringLiteral("stan_koncowy")).toInt(), 20);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("stan_srednioroczny")).toDouble(), 20);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("wsp_djp")).toDouble(), 1);
  // dawka stores the position's whole-year N, 1658, not the housed share.
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("dawka")).toDouble(), 1658);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("nawozy_stale")).toDouble(), 216.67);
  EXPECT_DOUBLE_EQ(Stored(QStringLiteral("nawozy_plynne")).toDouble(), 83.33);

  // "Dane agrochemiczne działki" takes these per t / per m3 by the field's fertiliser kind.
  EXPECT_DOUBLE_EQ(FarmFertiliserContents(t, kObornikGlebokaSciolka).n, 5.3);
  EXPECT_DOUBLE_EQ(FarmFertiliserContents(t, kGnojowicaPomiot).n, 2.8);
  EXPECT_EQ(FarmFertiliserContents(t, kObornikZakup).n, 0);
}

// An empty list calculates without error and has zero positions.
TEST(Herd, NoSolidFertiliserGivesZeroContentsAndAnEmptyListClearsEverything) {
  TempDatabase db;
  Dataset list;
  OpenHerdList(list, kRok, kRolnik);
  EXPECT_EQ(CalculateHerd(list).positions, 0);

  AddPosition(QStringLiteral("Świnie / Tuczniki"), kBezsciolkowo, 12, {}, {100});
  // The list is reopened because the Dataset opened above was read before this row existed.
  OpenHerdList(list, kRok, kRolnik);
  const HerdTotals t = CalculateHerd(list);
  // With no solid fertiliser, the solid contents and amounts are zero; the content is not a
  // division by zero.
  EXPECT_EQ(t.nawozyStale, 0);
  EXPECT_EQ(t.staleZawartosc.n, 0);
  EXPECT_EQ(t.staleIlosc.k2o, 0);
  EXPECT_DOUBLE_EQ(t.nawozyPlynne, 180);
  EXPECT_DOUBLE_EQ(t.plynneZawartosc.n, 4.9);
}

// A null year does not run and creates no trade row. Running the same year twice leaves exactly
// one trade row, filed under 2025.
TEST(Herd, ListOpensAndCreatesTheTradeRowOnce) {
  TempDatabase db;
  EXPECT_FALSE(RunHerdList(QString(), kRolnik).ran);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_obrot")), 0);
  EXPECT_TRUE(RunHerdList(kRok, kRolnik).ran);
  RunHerdList(kRok, kRolnik);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_obrot")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rok FROM vesk_nawozy_obrot")).toInt(), 2025);
}

// Available natural fertiliser: own production plus purchase/stock, less what the fields plan
// (both slots) and what is sold; "zostało" the same for the purchased fertiliser.
TEST(Herd, BalanceAgainstFieldPlansAndTrade) {
  TempDatabase db;
  AddPosition(kCows6to8, kPlytkaSciolka, 12, 3, {20});  // 216,67 t and 83,33 m3
  // Each plan row has two slots of fertiliser kind and dose, and the dose applies per hectare of
  // powierz_uprawy. The farmer and year default to the shared ones.
  const auto field = [](double area, const QString& s1, QVariant d1, const QString& s2, QVariant d2,
                        const QString& rok = kRok, const QString& rolnik = kRolnik) {
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, powierz_uprawy, nawoz_nat1_system, "
                        "nawoz_nat1_dawka, nawoz_nat2_system, nawoz_nat2_dawka) VALUES (?,?,?,?,?,?,?)"),
         {rok, rolnik, area, s1, d1, s2, d2});
  };
  field(2, kObornikPlytkaSciolka, 30, kGnojowkaPlytkaSciolka, 10);   // 60 t, 20 m3
  field(1.5, kGnojowicaPomiot, 20, kObornikGlebokaSciolka, 10);      // 30 m3, 15 t
  // Purchased kinds are taken from zostało, the bought stock, and not from the farm's own
  // production.
  field(1, kObornikZakup, 8, kGnojowicaZakup, 5);                    // bought: 8 t, 5 m3
  // These two rows belong to another year and another farmer, so the totals must ignore them.
  field(4, kObornikPlytkaSciolka, 30, QString(), {}, QStringLiteral("2024"));             // other year
  field(4, kObornikPlytkaSciolka, 30, QString(), {}, kRok, QStringLiteral("Nowak"));     // other farm
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik, zakup_nawozy_stale, zakup_nawozy_plynne, "
                      "sprzedaz_nawozy_stale, sprzedaz_nawozy_plynne) VALUES (2025, ?, 40, 12, 10.5, 2)"),
       {kRolnik});

  const HerdRun run = RunHerdList(kRok, kRolnik);
  // The results are rounded to one place: 216,67 + 40 - 60 - 15 - 10,5 = 171,17, which gives
  // 171,2.
  EXPECT_DOUBLE_EQ(run.balance.doWykorzystaniaStale, 171.2);  // 216,67 + 40 - 60 - 15 - 10,5
  EXPECT_DOUBLE_EQ(run.balance.doWykorzystaniaPlynne, 43.3);  // 83,33 + 12 - 20 - 30 - 2
  EXPECT_DOUBLE_EQ(run.balance.zostaloStale, 21.5);           // 40 - 8 - 10,5
  EXPECT_DOUBLE_EQ(run.balance.zostaloPlynne, 5);             // 12 - 5 - 2
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_obrot")), 1);  // the existing row is used

  // Over-planned: the negative result is shown as it is.
  field(10, kObornikPlytkaSciolka, 30, QString(), {});
  EXPECT_DOUBLE_EQ(RunHerdList(kRok, kRolnik).balance.doWykorzystaniaStale, -128.8);
}

TEST(Herd, NewYearCopiesEveryPositionWithItsClosingStock) {
  TempDatabase db;
  // The trailing comments give the closing stocks: 20 + 5 - 3 - 1 = 21 and 90 - 80 - 2 = 8. The
  // sheep have no movements, so they stay at 7.
  AddPosition(kCows6to8, kPlytkaSciolka, 12, {}, {20, 5, 0, 0, 0, 3, 1});           // 21
  AddPosition(QStringLiteral("Świnie / Tuczniki"), kBezsciolkowo, 2, {}, {0, 0, 0, 90, 0, 80, 2});  // 8
  AddPosition(QStringLiteral("Owce / Jarlaki tryczki"), QString(), {}, {}, {7});      // 7
  Dataset list;
  OpenHerdList(list, kRok, kRolnik);
  // CalculateHerd runs first so that the closing stocks exist before CopyHerdToYear uses them as
  // the new opening stocks.
  CalculateHerd(list);
  EXPECT_EQ(CopyHerdToYear(list, kRolnik, 2026), 3);

  QSqlQuery q = Exec(QStringLiteral("SELECT rok, data, rolnik, rodzaj_zwierzat, system_utrzymania, stan_poczatkowy "
                                    "FROM vesk_prod_zwierzeca WHERE rok=2026 ORDER BY Id"));
  const qint64 opening[] = {21, 8, 7};
  int n = 0;
  while (q.next()) {
    EXPECT_EQ(q.value(0).toInt(), 2026);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2026-01-01"));
    EXPECT_EQ(q.value(2).toString(), kRolnik);
    // The copies keep the list's row order, so row n of the new year matches row n of the list.
    EXPECT_EQ(q.value(3).toString(), list.textAt(n, list.columnIndex(QStringLiteral("rodzaj_zwierzat"))));
    EXPECT_EQ(q.value(5).toLongLong(), opening[n]);
    ++n;
  }
  EXPECT_EQ(n, 3);
  // The three originals stay, and the three copies are added.
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 6);
}

// The positions alternate between empty and filled housing systems.
TEST(Herd, FillHousingDownFillsOnlyLaterEmptyPositions) {
  TempDatabase db;
  AddPosition(kCows6to8, QString(), 12, {}, {1});
  AddPosition(kCows6to8, kPlytkaSciolka, 12, {}, {1});
  AddPosition(kCows6to8, QString(), 12, {}, {1});
  AddPosition(kCows6to8, kBezsciolkowo, 12, {}, {1});
  AddPosition(kCows6to8, QString(), 12, {}, {1});
  Dataset list;
  OpenHerdList(list, kRok, kRolnik);
  // The current row starts as the first, whose system is empty, so nothing is filled and false is
  // returned.
  EXPECT_FALSE(FillHousingDown(list));  // the first one is empty
  list.setCurrentRow(1);
  EXPECT_TRUE(FillHousingDown(list));
  EXPECT_EQ(list.currentRow(), 1);
  // Only empty rows after the current one take its system. Row 3 keeps its own system, and row 0,
  // above the current row, stays empty.
  const QString expected[] = {QString(), kPlytkaSciolka, kPlytkaSciolka, kBezsciolkowo, kPlytkaSciolka};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Stored(QStringLiteral("system_utrzymania"), i).toString(), expected[i]) << i;
}

// The farm screen's "Nowy rok": next year's trade row holds what is left for use this year.
TEST(Herd, CarryOverWritesNextYearsOpeningStock) {
  // With no plans or trade, the cows' 216,67 t rounds to 216,7 available.
  TempDatabase db;
  AddPosition(kCows6to8, kPlytkaSciolka, 12, 3, {20});
  // Next year's row for this farmer already holds 999, and the carry-over must overwrite it rather
  // than add a second row.
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik, zakup_nawozy_stale) VALUES (2026, ?, 999)"),
       {kRolnik});
  // A row with no year and a row with an empty farmer are the two expected to be deleted.
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik) VALUES (NULL, 'x')"));
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik) VALUES (2026, '')"));
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik, zakup_nawozy_stale) VALUES (2026, 'Nowak', 5)"));

  // The third argument is written to nr_armir of next year's row unchanged.
  const HerdBalance b = CarryOverNaturalFertiliserStock(kRok, kRolnik, QStringLiteral("123456789"));
  EXPECT_DOUBLE_EQ(b.doWykorzystaniaStale, 216.7);
  QSqlQuery q = Exec(QStringLiteral("SELECT data, nr_armir, zakup_nawozy_stale, zakup_nawozy_plynne FROM "
                                    "vesk_nawozy_obrot WHERE rok=2026 AND rolnik=?"),
                     {kRolnik});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("2026-01-01"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("123456789"));
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 216.7);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 83.3);
  // Exactly one 2026 row remains for this farmer.
  EXPECT_FALSE(q.next());
  // 2025's own trade row, next year's row and the other farm's remain; the junk rows are gone.
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_obrot")), 3);
}

TEST(Herd, KindPeriodIsTheTablesOrZero) {
  TempDatabase db;
  // KindPeriod returns vesk_djp's period for a kind, even a fractional one, and 0 for a kind the
  // table lacks.
  EXPECT_DOUBLE_EQ(KindPeriod(QStringLiteral("Bydło / Jałówki cielne")), 9);
  EXPECT_DOUBLE_EQ(KindPeriod(QStringLiteral("Kozy / Koźlęta od 3,5 miesiąca do 1,5 roku")), 2.5);
  EXPECT_DOUBLE_EQ(KindPeriod(QStringLiteral("Nie ma")), 0);
}

TEST(HerdCommand, PrintsPositionsTotalsAndAvailableFertiliser) {
  TempDatabase db;
  // The command refuses farmers with no row in vesk_gospodarstwa, so this test adds one.
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {kRolnik});
  AddPosition(kCows6to8, kPlytkaSciolka, 12, 3, {20});
  const auto [status, out, err] = RunCaptured(
      RunHerdCommand, {QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), kRolnik, QStringLiteral("--year"), kRok});
  const QStringList lines = out.split(QLatin1Char('\n'));
  EXPECT_EQ(status, 0);
  // The output is checked line by line: the positions first, then the DJP sum, the two contents
  // lines and the two available amounts. Numbers are printed with a decimal comma.
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines[0], kCows6to8 + QStringLiteral("; Płytka ściółka; stan średnioroczny 20; DJP 20; nawozy stałe "
                                                 "216,67 t; nawozy płynne 83,33 m3; N 1658 kg"));
  EXPECT_EQ(lines[1], QStringLiteral("Suma DJP: 20"));
  EXPECT_EQ(lines[2], QStringLiteral("Nawozy stałe: 216,67 t; zawartość N 5,3, P2O5 3,16, K2O 7,33, Mg 1,69 kg/t"));
  EXPECT_EQ(lines[3], QStringLiteral("Nawozy płynne: 83,33 m3; zawartość N 2,8, P2O5 0,14, K2O 6,22, Mg 0,28 kg/m3"));
  EXPECT_EQ(lines[4], QStringLiteral("Do WYKORZYSTANIA stałe: 216,7 t"));
  EXPECT_EQ(lines[5], QStringLiteral("Do WYKORZYSTANIA płynne: 83,3 m3"));
}

TEST(HerdCommand, RefusesUnknownFarmsAndBadYearsWithoutWriting) {
  TempDatabase db;
  const auto run = [&](const QStringList& args) {
    const CommandOutcome r = RunCaptured(RunHerdCommand, QStringList{QStringLiteral("--db"), db.path()} + args);
    return std::make_pair(r.status, r.err);
  };
  // An unknown farm exits with 1, while a year that isn't four digits, or a missing year, exits
  // with 2.
  auto [status, err] = run({QStringLiteral("--farm"), QStringLiteral("Nikt"), QStringLiteral("--year"), kRok});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(err.contains(QStringLiteral("Nie ma gospodarstwa"))) << err.toStdString();
  std::tie(status, err) = run({QStringLiteral("--farm"), kRolnik, QStringLiteral("--year"), QStringLiteral("25")});
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(err.contains(QStringLiteral("cztery cyfry"))) << err.toStdString();
  std::tie(status, err) = run({QStringLiteral("--farm"), kRolnik});
  EXPECT_EQ(status, 2);
  // No trade row exists after any of these refusals.
  EXPECT_EQ(RowCount(QStringLiteral("vesk_nawozy_obrot")), 0);
}

// Old, imported or hand-edited files: a position whose number cannot be computed with is left
// as it was, named with its column and reason, counts in no total, and the command exits 1.
TEST(HerdCommand, HostileCellsLeaveTheirPositionUncomputedAndSayWhy) {
  // Each case corrupts one cell of the bull's position, or its DJP factor, while the cows stay
  // valid.
  const double inf = std::numeric_limits<double>::infinity();
  const QString kBull = QStringLiteral("Bydło / Buhaje");
  struct Case {
    const char* name;
    const char* column;  // of the second position, or "wsp_djp" of its kind in vesk_djp
    QVariant cell;
    const char* says;
  } const cases[] = {
      {"negative stock", "stan_poczatkowy", -5, "kolumna stan_poczatkowy: „-5”: wartość nie może być ujemna"},
      {"half an animal", "zakup", QStringLiteral("2,5"), "kolumna zakup: „2,5”: liczba sztuk musi być całkowita"},
      {"text", "urodzenia", QStringLiteral("abc"), "kolumna urodzenia: „abc” nie jest liczbą"},
      {"infinite", "sprzedaz", inf, "kolumna sprzedaz: „inf” nie jest liczbą"},
      {"overflowing", "stan_poczatkowy", 1e308, "kolumna stan_poczatkowy: „1e+308” to liczba zbyt duża"},
      {"negative period", "okres_przebywania", -1.0, "kolumna okres_przebywania: „-1”: wartość nie może być ujemna"},
      {"NaN", "okres_pastwiskowy", QStringLiteral("NaN"), "kolumna okres_pastwiskowy: „NaN” nie jest liczbą"},
      {"hand-edited reference table", "wsp_djp", QStringLiteral("abc"), "tabela vesk_djp, kolumna wsp_djp: „abc” nie jest liczbą"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own TempDatabase, so one corrupted cell cannot leak into the next case.
    TempDatabase db;
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {kRolnik});
    AddPosition(kCows6to8, kPlytkaSciolka, 12, 3, {20});
    AddPosition(kBull, kPlytkaSciolka, 12, {}, {4});
    // The wsp_djp case edits the reference table for the bull's kind instead of the position
    // itself.
    if (QLatin1String(c.column) == QLatin1String("wsp_djp"))
      Exec(QStringLiteral("UPDATE vesk_djp SET wsp_djp=? WHERE rodzaj_zwierzat=?"), {c.cell, kBull});
    else
      Exec(QStringLiteral("UPDATE vesk_prod_zwierzeca SET %1=? WHERE rodzaj_zwierzat=?").arg(c.column), {c.cell, kBull});

    const HerdRun run = RunHerdList(kRok, kRolnik);
    // The refusal reports the row as 0-based 1, while its message names it "Pozycja 2".
    ASSERT_EQ(run.totals.refused.size(), 1);
    EXPECT_EQ(run.totals.refused[0].row, 1);
    const QString message = run.totals.refused[0].message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Pozycja 2 (Bydło / Buhaje) nie została przeliczona: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    EXPECT_DOUBLE_EQ(run.totals.sumaDjp, 20);  // the cows alone
    // The refused position's computed columns stay NULL, so no partial result is written.
    EXPECT_TRUE(Stored(QStringLiteral("djp"), 1).isNull());
    EXPECT_TRUE(Stored(QStringLiteral("stan_koncowy"), 1).isNull());

    // The command runs on a database that RunHerdList has already touched. It prints the cows,
    // then the refusal message in place of the bull, then the sum, and exits with 1.
    const auto [status, out, err] = RunCaptured(
        RunHerdCommand, {QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), kRolnik, QStringLiteral("--year"), kRok});
    const QStringList lines = out.split(QLatin1Char('\n'));
    EXPECT_EQ(status, 1);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(kCows6to8));
    EXPECT_EQ(lines[1], message);
    EXPECT_EQ(lines[2], QStringLiteral("Suma DJP: 20"));
    EXPECT_TRUE(Stored(QStringLiteral("stan_koncowy"), 1).isNull());
  }
}

// The positions are all valid here, and only a trade cell holds text.
TEST(HerdCommand, UnreadableTradeRowGivesNoAvailableFertiliser) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {kRolnik});
  AddPosition(kCows6to8, kPlytkaSciolka, 12, 3, {20});
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok, rolnik, zakup_nawozy_stale) VALUES (?, ?, ?)"),
       {kRok, kRolnik, QStringLiteral("dużo")});
  const HerdRun run = RunHerdList(kRok, kRolnik);
  // An unreadable trade cell refuses only the balance. The position totals have no refusals, the
  // available amounts stay 0, and the command prints the refusal and exits with 1.
  EXPECT_TRUE(run.totals.refused.isEmpty());
  EXPECT_EQ(run.balance.refused,
            QStringLiteral("Nie obliczono nawozów do wykorzystania: tabela vesk_nawozy_obrot, kolumna zakup_nawozy_stale: "
                           "„dużo” nie jest liczbą."));
  EXPECT_DOUBLE_EQ(run.balance.doWykorzystaniaStale, 0);
  const CommandOutcome printed = RunCaptured(
      RunHerdCommand, {QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), kRolnik, QStringLiteral("--year"), kRok});
  EXPECT_EQ(printed.status, 1);
  EXPECT_TRUE(printed.out.contains(run.balance.refused));
}
