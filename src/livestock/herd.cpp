/*
 * Turns each livestock position of a farm's year into stock movements, average stock, DJP and the
 * natural fertiliser the animals produce, then sums these into farm totals and balances them
 * against trade and the doses planned on the fields. HerdTables::Load reads the unit and
 * production tables once per calculation. ForEachPosition walks the open list in order, reading
 * each row with ReadPosition, computing it with CalculatePosition and passing the result to a
 * callback; a refused position is recorded and skipped. The period `okres` is shared along that
 * walk: each kind found with a period sets it for later positions that leave theirs empty.
 * CalculateHerd writes results back and sums them, CalculateBalance needs its solid and liquid
 * totals, RunHerdList chains the two, and the year-change functions copy positions and write the
 * next year's opening stock.
 */
#include "livestock/herd.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <functional>

#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

// The production table names some species together ("Norki i tchórze", "Lisy i jenoty",
// "Króliki i nutrie") and the young sheep as one group; the kinds of vesk_djp name them apart.
// Applied in this order, each to the result of the previous one, every occurrence.
// Foxes and raccoon dogs go first: their kinds end in samce/samice/młode where the groups
// read Samiec/Samica/Młode. "Tchórze" is the table's spelling; "Tchorze" is kept for rows
// typed by older versions. The emus and rheas are named "Strusie Emu" under deep litter only.
struct Renaming {
  // Matched anywhere in the name unless the pattern is anchored; QString::replace replaces every
  // match, not only the first.
  QRegularExpression pattern;
  QString replacement;
  QString system;  // applies under this housing system only; empty: under every one
};

// Escaped, so characters such as '.' or '(' match themselves and the renaming is a plain substring
// replacement.
Renaming Literal(const char* from, const char* to, const QString& system = QString()) {
  return {QRegularExpression(QRegularExpression::escape(QString::fromUtf8(from))), QString::fromUtf8(to), system};
}

Renaming Pattern(const char* pattern, const char* to) {
  return {QRegularExpression(QString::fromUtf8(pattern)), QString::fromUtf8(to), QString()};
}

// Built once on first use. Case matters: "Lisy i jenoty" and "Króliki i nutrie" carry a lowercase
// "jenoty" and "nutrie", so the later literals "Jenoty" and "Nutrie" never match what earlier
// entries wrote. Example: "Jenoty / Jenoty samice" matches the second pattern whole and becomes
// "Lisy i jenoty / Samica"; no later literal matches that.
const QVector<Renaming>& Renamings() {
  static const QVector<Renaming> table{
      Pattern("^(?:Lisy|Jenoty) / .* samce$", "Lisy i jenoty / Samiec"),
      Pattern("^(?:Lisy|Jenoty) / .* samice$", "Lisy i jenoty / Samica"),
      Pattern("^(?:Lisy|Jenoty) / .* młode$", "Lisy i jenoty / Młode"),
      Literal("Norki", "Norki i tchórze"),
      Literal("Tchorze", "Norki i tchórze"),
      Literal("Tchórze", "Norki i tchórze"),
      Literal("Lisy pospolite", "Lisy i jenoty"),
      Literal("Lisy polarne", "Lisy i jenoty"),
      Literal("Jenoty", "Lisy i jenoty"),
      Literal("Króliki", "Króliki i nutrie"),
      Literal("Nutrie", "Króliki i nutrie"),
      Literal("Owce / Jarlaki tryczki", "Owce / Jarlaki"),
      Literal("Owce / Jarlaki maciorki", "Owce / Jarlaki"),
      Literal("Strusie / Strusie Emu i Nandu", "Strusie / Strusie Emu", kGlebokaSciolka),
  };
  return table;
}

// Blanks are removed from the group but the system is compared exactly; the '\n' keeps the two
// parts apart in one hash key.
QString ProductionKey(const QString& group, const QString& system) {
  return NormalisedGroupKey(group) + QLatin1Char('\n') + system;
}

const QString kHerdTable = QStringLiteral("vesk_prod_zwierzeca");

// A cell read by the rule of its column (or by `rule` when given); a position with a number it
// cannot be computed with is left as it was.
double Checked(const QString& table, const QString& column, const QVariant& value,
               std::optional<NumberRule> rule = std::nullopt) {
  return CheckedCell(table, column, value, kHerdTable, rule);
}

// The column name picks the cell and, unless `rule` is given, its number rule; a refused value
// throws RefusedNumber out of the checked reader.
double Number(const Dataset& row, const QString& column, std::optional<NumberRule> rule = std::nullopt) {
  return Checked(kHerdTable, column, row.value(column), rule);
}

// An empty cell comes back as absent without being checked, so an empty period is not refused and
// later takes the carried one.
std::optional<double> OptionalNumber(const Dataset& row, const QString& column) {
  if (row.text(column).isEmpty()) return std::nullopt;
  return Number(row, column);
}

// The WholeCount rule is what refuses a count such as 2,5; the cast to qint64 takes the value the
// rule accepted.
qint64 WholeNumber(const Dataset& row, const QString& column) {
  return qint64(Number(row, column, NumberRule::WholeCount));
}

// "Pozycja 2 (Bydło / Krowy): " before a reason.
QString PositionReason(int index, const QString& rodzaj, const QString& reason) {
  // `index` is the zero-based list row, shown one-based: row 1 reads "Pozycja 2".
  return QStringLiteral("Pozycja %1 (%2) nie została przeliczona: %3.").arg(index + 1).arg(rodzaj, reason);
}

Nutrients Scaled(const Nutrients& a, double factor) {
  return {a.n * factor, a.p2o5 * factor, a.k2o * factor, a.mg * factor};
}

Nutrients Map(const Nutrients& a, double (*f)(double)) { return {f(a.n), f(a.p2o5), f(a.k2o), f(a.mg)}; }

double R1(double x) { return RoundTo(x, 1); }
double R3(double x) { return RoundTo(x, 3); }

// Contents per t (m3): the nutrient totals over the amount; with no amount the totals as
// they stand.
Nutrients Contents(const Nutrients& totals, double amount) {
  // A zero amount would divide by zero, so the totals are returned unscaled. Example: 146.67 kg of
  // N in 73.33 t gives about 2 kg per t after R2.
  if (amount == 0) return totals;
  return Map(Scaled(totals, 1 / amount), R2);
}

// Throws RefusedNumber when an input is not a number the position can be computed with.
PositionInput ReadPosition(const Dataset& list) {
  // Columns are read in this order and the first refused one throws, so the message names that
  // column; nothing is written to the row here.
  PositionInput in;
  in.rodzajZwierzat = list.text(QStringLiteral("rodzaj_zwierzat"));
  in.systemUtrzymania = list.text(QStringLiteral("system_utrzymania"));
  in.okresPrzebywania = OptionalNumber(list, QStringLiteral("okres_przebywania"));
  in.okresPastwiskowy = OptionalNumber(list, QStringLiteral("okres_pastwiskowy"));
  in.stanPoczatkowy = WholeNumber(list, QStringLiteral("stan_poczatkowy"));
  in.urodzenia = WholeNumber(list, QStringLiteral("urodzenia"));
  in.przychodPrzeklas = WholeNumber(list, QStringLiteral("przychod_przeklas"));
  in.zakup = WholeNumber(list, QStringLiteral("zakup"));
  in.rozchodPrzeklas = WholeNumber(list, QStringLiteral("rozchod_przeklas"));
  in.sprzedaz = WholeNumber(list, QStringLiteral("sprzedaz"));
  in.padnieciaUboj = WholeNumber(list, QStringLiteral("padniecia_uboj"));
  in.daneWprow = IsTrueText(list.text(QStringLiteral("dane_wprow")));
  // Typed by the farmer in entered mode, computed otherwise (and then not read).
  if (in.daneWprow) in.stanSredniorocznyWpisany = Number(list, QStringLiteral("stan_srednioroczny"), NumberRule::NonNegative);
  return in;
}

// Only computed columns are written. The period goes back only when it was filled from the carried
// one, and the average stock only in computed mode, so values the farmer typed stay as typed. The
// dawka columns take the whole-year excretion rounded.
void WritePosition(Dataset& list, const PositionInput& in, const PositionResult& r) {
  list.setValue(QStringLiteral("wsp_djp"), r.wspDjp);
  if (r.okresUzupelniony) list.setValue(QStringLiteral("okres_przebywania"), r.okresPrzebywania);
  list.setValue(QStringLiteral("przychod_razem"), r.przychodRazem);
  list.setValue(QStringLiteral("rozchod_razem"), r.rozchodRazem);
  list.setValue(QStringLiteral("stan_koncowy"), r.stanKoncowy);
  list.setValue(QStringLiteral("przelotowosc"), r.przelotowosc);
  if (!in.daneWprow) list.setValue(QStringLiteral("stan_srednioroczny"), r.stanSrednioroczny);
  list.setValue(QStringLiteral("djp"), r.djp);
  list.setValue(QStringLiteral("dawka"), Round(r.wNawozach.n));
  list.setValue(QStringLiteral("dawka_P2O5"), Round(r.wNawozach.p2o5));
  list.setValue(QStringLiteral("dawka_K2O"), Round(r.wNawozach.k2o));
  list.setValue(QStringLiteral("dawka_Mg"), Round(r.wNawozach.mg));
  list.setValue(QStringLiteral("nawozy_stale"), r.nawozyStale);
  list.setValue(QStringLiteral("nawozy_plynne"), r.nawozyPlynne);
}

// Sum of one natural-fertiliser slot's planned doses over the farm's fields of the year,
// for the given kinds. An empty sum or a failed read is 0.
double PlannedDose(const QString& rok, const QString& rolnik, int slot, const QStringList& kinds) {
  // Both column names carry the slot number: slot 2 reads nawoz_nat2_system and nawoz_nat2_dawka.
  const QString system = QStringLiteral("nawoz_nat%1_system").arg(slot);
  QStringList conditions;
  // One "system=?" per kind, joined with OR; the bound values follow the placeholders' order: the
  // year, then each kind, then the farm.
  for (int i = 0; i < kinds.size(); ++i) conditions << system + QStringLiteral("=?");
  // Each field's dose is weighted by its area before the sum.
  const QString sql = QStringLiteral(
                          "Select sum(nawoz_nat%1_dawka * powierz_uprawy) suma\n"
                          "FROM vesk_plan_nawoz_azot\n"
                          "WHERE Rok=?\n"
                          "AND (%2)\n"
                          "AND Rolnik=?")
                          .arg(slot)
                          .arg(conditions.join(QStringLiteral(" OR ")));
  QVariantList values{rok};
  for (const QString& k : kinds) values << k;
  values << rolnik;
  QVariant sum;
  try {
    sum = Scalar(sql, values);
  } catch (const DbError&) {
    return 0;
  }
  // Products of cells that are not sane numbers can come out infinite.
  return Checked(QStringLiteral("vesk_plan_nawoz_azot"), QStringLiteral("nawoz_nat%1_dawka").arg(slot), sum,
                 NumberRule::Any);
}

}  // namespace

// Any text not listed, the empty text included, is Other and counts as neither own nor purchased.
FertiliserClass ClassOfFertiliser(const QString& systemRodzaj) {
  static const QHash<QString, FertiliserClass> classes{
      {kObornikGlebokaSciolka, FertiliserClass::SolidOwn},
      {kObornikPlytkaSciolka, FertiliserClass::SolidOwn},
      {kGnojowkaPlytkaSciolka, FertiliserClass::LiquidOwn},
      {kGnojowicaPomiot, FertiliserClass::LiquidOwn},
      {kObornikZakup, FertiliserClass::SolidPurchased},
      {kGnojowicaZakup, FertiliserClass::LiquidPurchased},
  };
  return classes.value(systemRodzaj, FertiliserClass::Other);
}

// Renamings tied to a housing system are skipped under any other system, and under the default
// empty system only the general ones apply. Example: "Owce / Jarlaki maciorki" becomes "Owce /
// Jarlaki" under every system.
QString ProductionGroupName(const QString& rodzajZwierzat, const QString& systemUtrzymania) {
  QString group = rodzajZwierzat;
  for (const Renaming& r : Renamings())
    if (r.system.isEmpty() || r.system == systemUtrzymania) group.replace(r.pattern, r.replacement);
  return group;
}

QString NormalisedGroupKey(const QString& group) {
  QString key;
  key.reserve(group.size());
  // QChar::isSpace drops tabs and line breaks as well as spaces.
  for (const QChar c : group)
    if (!c.isSpace()) key.append(c);
  return key;
}

HerdTables HerdTables::Load() {
  HerdTables t;
  // ORDER BY Id makes the row with the lowest Id the first row of its kind.
  QSqlQuery kinds = Exec(QStringLiteral("SELECT rodzaj_zwierzat, wsp_djp, okres FROM vesk_djp ORDER BY Id"));
  while (kinds.next()) {
    if (kinds.value(0).isNull()) continue;
    const QString name = kinds.value(0).toString();
    if (t.kinds_.contains(name)) continue;  // the first row decides
    Kind k;
    try {
      k.wspDjp = Checked(QStringLiteral("vesk_djp"), QStringLiteral("wsp_djp"), kinds.value(1));
      if (!kinds.value(2).isNull()) k.okres = Checked(QStringLiteral("vesk_djp"), QStringLiteral("okres"), kinds.value(2));
    } catch (const RefusedNumber& refused) {
      // A refused kind keeps no numbers, only the reason, so no position computes with half-read
      // values.
      k = Kind();
      k.refused = refused.reason;
    }
    t.kinds_.insert(name, k);
  }
  QSqlQuery rows = Exec(QStringLiteral(
      "SELECT grupa_zwierze, system_utrzymania, system_rodzaj, produkcja, zawartosc, p2o5, k2o, mgo "
      "FROM vesk_prod_nawoz_natural ORDER BY Id"));
  while (rows.next()) {
    // A production row needs both a group and a housing system, or no position can find it.
    if (rows.value(0).isNull() || rows.value(1).isNull()) continue;
    ProductionRow r;
    r.systemRodzaj = rows.value(2).toString();
    const QString table = QStringLiteral("vesk_prod_nawoz_natural");
    try {
      r.produkcja = Checked(table, QStringLiteral("produkcja"), rows.value(3));
      r.zawartosc = Checked(table, QStringLiteral("zawartosc"), rows.value(4));
      r.p2o5 = Checked(table, QStringLiteral("p2o5"), rows.value(5));
      r.k2o = Checked(table, QStringLiteral("k2o"), rows.value(6));
      r.mgo = Checked(table, QStringLiteral("mgo"), rows.value(7));
    } catch (const RefusedNumber& refused) {
      // A refused row stays in its group's list, so every position of that group and system is
      // refused rather than computed without it.
      r = ProductionRow();
      r.refused = refused.reason;
    }
    // Rows of one key keep table order; groups written with different blanks land under the same
    // key.
    t.production_[ProductionKey(rows.value(0).toString(), rows.value(1).toString())].push_back(r);
  }
  return t;
}

std::optional<HerdTables::Kind> HerdTables::kind(const QString& rodzajZwierzat) const {
  const auto it = kinds_.constFind(rodzajZwierzat);
  if (it == kinds_.constEnd()) return std::nullopt;
  return *it;
}

QVector<HerdTables::ProductionRow> HerdTables::production(const QString& grupaZwierze,
                                                          const QString& systemUtrzymania) const {
  return production_.value(ProductionKey(grupaZwierze, systemUtrzymania));
}

// `okres` is read and written: a kind found with a period overwrites it, and a position with an
// empty period takes whatever it holds.
PositionResult CalculatePosition(const PositionInput& in, const HerdTables& tables, double& okres) {
  PositionResult r;
  const auto rows = tables.production(ProductionGroupName(in.rodzajZwierzat, in.systemUtrzymania), in.systemUtrzymania);
  // The kind's reason is taken first, then the first refused production row. A kind that is not
  // found is not refused; it leaves wspDjp and so djp at 0.
  if (const auto kind = tables.kind(in.rodzajZwierzat)) r.refused = kind->refused;
  for (const auto& row : rows)
    if (r.refused.isEmpty()) r.refused = row.refused;
  if (!r.refused.isEmpty()) return r;
  if (const auto kind = tables.kind(in.rodzajZwierzat)) {
    r.wspDjp = kind->wspDjp;
    // A kind found without a period leaves the carried one as it was.
    if (kind->okres) okres = *kind->okres;
  }
  r.okresUzupelniony = !in.okresPrzebywania.has_value();
  r.okresPrzebywania = in.okresPrzebywania.value_or(okres);
  // Animals on pasture spend about 16 of 24 hours out of the building.
  const double wspolczynnik = in.okresPastwiskowy ? *in.okresPastwiskowy * 16 / 24 : 0;

  // Example: start 10, births 4, purchases 2, sales 3, deaths 1: przychod 6, rozchod 4, closing
  // stock 12.
  r.przychodRazem = in.urodzenia + in.przychodPrzeklas + in.zakup;
  r.rozchodRazem = in.rozchodPrzeklas + in.sprzedaz + in.padnieciaUboj;
  r.stanKoncowy = in.stanPoczatkowy + r.przychodRazem - r.rozchodRazem;

  const double poczatkowy = double(in.stanPoczatkowy);
  const double koncowy = double(r.stanKoncowy);
  // A period for which Round gives 12 counts as the whole year; any other period takes the
  // throughput formula.
  const bool calyRok = Round(r.okresPrzebywania) == 12;
  // Continuing the example: for the whole year przelotowosc and average stock are both (10 + 12)/2
  // = 11; for 6 months przelotowosc is 3 + 0 + 1/2 + 6 − 5 = 4.5 and the average stock 4.5·6/12 =
  // 2.25.
  r.przelotowosc = R2(calyRok ? (poczatkowy + koncowy) / 2
                              : double(in.sprzedaz) + double(in.rozchodPrzeklas) + double(in.padnieciaUboj) / 2 +
                                    koncowy / 2 - poczatkowy / 2);
  r.stanSrednioroczny = in.daneWprow ? in.stanSredniorocznyWpisany
                                     : R2(calyRok ? poczatkowy / 2 + koncowy / 2
                                                  : r.przelotowosc * r.okresPrzebywania / 12);
  // With wspDjp 0.8, an average stock of 2.25 gives 1.8.
  r.djp = R3(r.stanSrednioroczny * r.wspDjp);

  const double s = r.stanSrednioroczny;
  // Example: 6 months on pasture count as 6·16/24 = 4 months outside, so h is (12 − 4)/12 = 2/3;
  // with no pasture period h is 1.
  const double h = (12 - wspolczynnik) / 12;  // share of the year spent housed
  for (const auto& row : rows) {
    // Per head and year: the row's production times each of its content columns.
    const Nutrients perHead{row.produkcja * row.zawartosc, row.produkcja * row.p2o5, row.produkcja * row.k2o,
                            row.produkcja * row.mgo};
    // Whole-year excretion takes the full average stock; only the fertiliser amounts below are cut
    // to the housed share h. Each term is rounded before it is added.
    r.wNawozach += Map(Scaled(perHead, s), R2);
    // Example: s 11, produkcja 10, h 2/3 gives R2(73.333) = 73.33.
    const double amount = R2(h * s * row.produkcja);
    const Nutrients housed = Map(Scaled(perHead, h * s), R2);
    const FertiliserClass cls = ClassOfFertiliser(row.systemRodzaj);
    // Purchased and other kinds add nothing to the position; they enter only through the trade row
    // and the planned doses in CalculateBalance.
    if (cls == FertiliserClass::SolidOwn || cls == FertiliserClass::LiquidOwn)
      r.terms.push_back({row.systemRodzaj, amount, housed});
    switch (cls) {
      case FertiliserClass::SolidOwn:
        r.nawozyStale = amount;
        r.staleRazem += amount;
        r.staleSkladniki += housed;
        break;
      case FertiliserClass::LiquidOwn:
        r.nawozyPlynne = amount;
        r.plynneRazem += amount;
        r.plynneSkladniki += housed;
        break;
      default:
        break;
    }
  }
  return r;
}

Nutrients FarmFertiliserContents(const HerdTotals& totals, const QString& nawozSystem) {
  // Purchased or other kinds give all zeros.
  switch (ClassOfFertiliser(nawozSystem)) {
    case FertiliserClass::SolidOwn:
      return totals.staleZawartosc;
    case FertiliserClass::LiquidOwn:
      return totals.plynneZawartosc;
    default:
      return {};
  }
}

// Setting the update table is what lets post and remove write back to vesk_prod_zwierzeca.
void OpenHerdList(Dataset& list, const QString& rok, const QString& rolnik) {
  list.setSql(QStringLiteral("SELECT * \nFROM vesk_prod_zwierzeca\nWHERE Rok=?\nAND Rolnik=?\nORDER BY Id"),
              {rok, rolnik});
  list.setUpdateTable(QStringLiteral("vesk_prod_zwierzeca"));
  list.open();
}

void OpenTradeRow(Dataset& trade, const QString& rok, const QString& rolnik, bool appendMissing) {
  trade.setSql(QStringLiteral("SELECT * \nFROM vesk_nawozy_obrot\nWHERE Rok=?\nAND Rolnik=?\nORDER BY Id"),
               {rok, rolnik});
  trade.setUpdateTable(QStringLiteral("vesk_nawozy_obrot"));
  trade.open();
  // Nothing is appended when a row exists or appendMissing is false; an appended row holds only
  // the year and the farm.
  if (!trade.isEmpty() || !appendMissing) return;
  trade.append();
  trade.setText(QStringLiteral("rok"), rok);
  trade.setValue(QStringLiteral("rolnik"), rolnik);
  trade.post();
}

namespace {

// Steps 1 to 11 for every position of the open list, in list order. `computed` gets each
// position that could be computed, with the list's current row on it.
void ForEachPosition(Dataset& list, const HerdTables& tables, QVector<HerdTotals::Refused>& refused,
                     const std::function<void(const PositionInput&, const PositionResult&)>& computed) {
  // Starts at 0 on each run, so a leading position with an empty period whose kind has none gets
  // 0.
  double okres = 0;
  for (int i = 0; i < list.rowCount(); ++i) {
    // Moves the list's current row; callers that need it restore it themselves.
    list.setCurrentRow(i);
    PositionInput in;
    try {
      in = ReadPosition(list);
    } catch (const RefusedNumber& why) {
      const QString rodzaj = list.text(QStringLiteral("rodzaj_zwierzat"));
      // Its kind still hands its period on to the positions below, as when it is computed.
      if (const auto kind = tables.kind(rodzaj); kind && kind->refused.isEmpty() && kind->okres) okres = *kind->okres;
      refused.push_back({i, PositionReason(i, rodzaj, why.reason)});
      continue;
    }
    const PositionResult r = CalculatePosition(in, tables, okres);
    if (!r.refused.isEmpty()) {
      refused.push_back({i, PositionReason(i, in.rodzajZwierzat, r.refused)});
      continue;
    }
    computed(in, r);
  }
}

}  // namespace

HerdPositions CalculatePositionsInMemory(const QString& rok, const QString& rolnik) {
  HerdPositions p;
  Dataset list;
  OpenHerdList(list, rok, rolnik);
  // Every row counts, refused ones included, so `positions` equals the refused count plus the
  // number of results.
  p.positions = list.rowCount();
  // The tables are loaded again on each call.
  ForEachPosition(list, HerdTables::Load(), p.refused,
                  [&](const PositionInput&, const PositionResult& r) { p.results.push_back(r); });
  return p;
}

HerdTotals CalculateHerd(Dataset& list) {
  HerdTotals t;
  // A closed or empty list returns default totals with positions 0, and nothing is written.
  if (!list.isOpen() || list.isEmpty()) return t;
  Transaction tx;
  const HerdTables tables = HerdTables::Load();
  // Kept because ForEachPosition moves the current row; restored before the commit.
  const int current = list.currentRow();
  double djp = 0, stale = 0, plynne = 0;
  Nutrients wNawozach, staleSkladniki, plynneSkladniki;
  ForEachPosition(list, tables, t.refused, [&](const PositionInput& in, const PositionResult& r) {
    WritePosition(list, in, r);
    // Each computed position is saved at once; refused positions are neither written nor summed.
    list.post();
    djp += r.djp;
    wNawozach += r.wNawozach;
    stale += r.staleRazem;
    plynne += r.plynneRazem;
    staleSkladniki += r.staleSkladniki;
    plynneSkladniki += r.plynneSkladniki;
  });
  list.setCurrentRow(current);
  tx.commit();

  t.positions = list.rowCount();
  t.sumaDjp = djp;
  // Only the excretion totals are rounded here; the amounts stay as summed from rounded terms.
  t.wNawozach = Map(wNawozach, Round);
  t.nawozyStale = stale;
  t.nawozyPlynne = plynne;
  // Contents per t or m3 are the housed nutrients over the housed amount, and the kg amounts are
  // those contents times the amount again, so they carry the contents' rounding: 2 kg/t times
  // 73.33 t gives 146.7.
  t.staleZawartosc = Contents(staleSkladniki, stale);
  t.plynneZawartosc = Contents(plynneSkladniki, plynne);
  t.staleIlosc = Map(Scaled(t.staleZawartosc, stale), R1);
  t.plynneIlosc = Map(Scaled(t.plynneZawartosc, plynne), R1);
  return t;
}

HerdBalance CalculateBalance(const QString& rok, const QString& rolnik, double nawozyStale, double nawozyPlynne) {
  HerdBalance b;
  // An empty year or farm gives a default balance with no reason.
  if (rok.isEmpty() || rolnik.isEmpty()) return b;
  double zakupStaly = 0, zakupPlynny = 0, sprzedazStaly = 0, sprzedazPlynny = 0;
  QSqlQuery trade = Exec(QStringLiteral("SELECT zakup_nawozy_stale, zakup_nawozy_plynne, sprzedaz_nawozy_stale, "
                                        "sprzedaz_nawozy_plynne\nFROM vesk_nawozy_obrot\nWHERE Rok=?\nAND Rolnik=?\n"
                                        "ORDER BY Id"),
                         {rok, rolnik});
  const QStringList own_solid{kObornikGlebokaSciolka, kObornikPlytkaSciolka};
  const QStringList own_liquid{kGnojowkaPlytkaSciolka, kGnojowicaPomiot};
  const QStringList bought_solid{kObornikZakup};
  const QStringList bought_liquid{kGnojowicaZakup};
  // Each planned amount is the sum of the fields' first and second natural-fertiliser slots.
  auto planned = [&](const QStringList& kinds) {
    return PlannedDose(rok, rolnik, 1, kinds) + PlannedDose(rok, rolnik, 2, kinds);
  };
  try {
    // Only the first trade row of the year is read; with none, every trade value stays 0.
    if (trade.next()) {
      const QString table = QStringLiteral("vesk_nawozy_obrot");
      zakupStaly = Checked(table, QStringLiteral("zakup_nawozy_stale"), trade.value(0));
      zakupPlynny = Checked(table, QStringLiteral("zakup_nawozy_plynne"), trade.value(1));
      sprzedazStaly = Checked(table, QStringLiteral("sprzedaz_nawozy_stale"), trade.value(2));
      sprzedazPlynny = Checked(table, QStringLiteral("sprzedaz_nawozy_plynne"), trade.value(3));
    }
    // Example: own 73.3 t, bought 10, planned own 50, sold 5 gives 28.3 t to use. Purchases and
    // sales count in both the "do wykorzystania" and the "zostało" values.
    b.doWykorzystaniaStale = R1(nawozyStale + zakupStaly - planned(own_solid) - sprzedazStaly);
    b.doWykorzystaniaPlynne = R1(nawozyPlynne + zakupPlynny - planned(own_liquid) - sprzedazPlynny);
    b.zostaloStale = R1(zakupStaly - planned(bought_solid) - sprzedazStaly);
    b.zostaloPlynne = R1(zakupPlynny - planned(bought_liquid) - sprzedazPlynny);
  } catch (const RefusedNumber& refused) {
    b = HerdBalance();
    b.refused = QStringLiteral("Nie obliczono nawozów do wykorzystania: %1.").arg(refused.reason);
  }
  return b;
}

HerdRun RunHerdList(Dataset& list, Dataset& trade, const QString& rok, const QString& rolnik) {
  HerdRun run;
  // Returns with `ran` false before any transaction or dataset is opened.
  if (rok.isEmpty() || rolnik.isEmpty()) return run;
  Transaction tx;
  OpenHerdList(list, rok, rolnik);
  OpenTradeRow(trade, rok, rolnik);
  run.totals = CalculateHerd(list);
  // The balance takes the own solid and liquid amounts just summed by CalculateHerd.
  run.balance = CalculateBalance(rok, rolnik, run.totals.nawozyStale, run.totals.nawozyPlynne);
  tx.commit();
  run.ran = true;
  return run;
}

HerdRun RunHerdList(const QString& rok, const QString& rolnik) {
  Dataset list, trade;
  return RunHerdList(list, trade, rok, rolnik);
}

double KindPeriod(const QString& rodzajZwierzat) {
  // The value Scalar returns is checked as non-negative, and anything the checker gives no value
  // for becomes 0.
  const QVariant okres =
      Scalar(QStringLiteral("Select okres\nFROM vesk_djp\nWHERE rodzaj_zwierzat=?\nORDER BY Id"), {rodzajZwierzat});
  return CheckedNumber(okres, NumberRule::NonNegative).value_or(0);
}

bool FillHousingDown(Dataset& list) {
  if (list.isEmpty()) return false;
  const QString column = QStringLiteral("system_utrzymania");
  const QString system = list.text(column);
  // A current row without a system changes nothing and opens no transaction.
  if (system.isEmpty()) return false;
  const int current = list.currentRow();
  Transaction tx;
  // Only rows below the current one. Rows that already have a system keep it, and rows below them
  // still get the current system.
  for (int i = current + 1; i < list.rowCount(); ++i) {
    list.setCurrentRow(i);
    if (!list.text(column).isEmpty()) continue;
    list.setValue(column, system);
    list.post();
  }
  list.setCurrentRow(current);
  tx.commit();
  return true;
}

void RemoveAllPositions(Dataset& list) {
  if (!list.isOpen()) return;
  Transaction tx;
  // Any unsaved edit is dropped first, so removal starts from stored rows.
  list.cancel();
  while (!list.isEmpty()) {
    // The first row is removed each time until none is left.
    list.first();
    list.remove();
  }
  tx.commit();
}

int CopyHerdToYear(const Dataset& list, const QString& rolnik, int year) {
  const auto text = [&](int row, const char* column) {
    return list.textAt(row, list.columnIndex(QString::fromLatin1(column)));
  };
  const auto number = [&](int row, const char* column) {
    const QString name = QString::fromLatin1(column);
    return Checked(kHerdTable, name, list.valueAt(row, list.columnIndex(name)));
  };
  const QString date = QStringLiteral("%1-01-01").arg(year);
  Transaction tx;
  for (int i = 0; i < list.rowCount(); ++i) {
    qint64 opening = 0;
    try {
      // The new opening stock is recomputed from the stored columns, not read from stan_koncowy:
      // 10 + 6 − 4 gives 12, and llround takes the nearest integer.
      opening = std::llround(number(i, "stan_poczatkowy") + number(i, "przychod_razem") - number(i, "rozchod_razem"));
    } catch (const RefusedNumber& refused) {
      // One transaction: nothing of the year is copied.
      throw DbError(QStringLiteral("Nie skopiowano produkcji zwierzęcej do roku %1. %2")
                        .arg(year)
                        .arg(PositionReason(i, text(i, "rodzaj_zwierzat"), refused.reason)));
    }
    // Only year, date, farm, housing system, species, kind and opening stock are set; every other
    // column of the new row is left to the table.
    Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok,data,rolnik,system_utrzymania,gatunek_zwierzat,"
                        "rodzaj_zwierzat,stan_poczatkowy)VALUES(?,?,?,?,?,?,?)"),
         {year, date, rolnik, text(i, "system_utrzymania"), text(i, "gatunek_zwierzat"), text(i, "rodzaj_zwierzat"),
          opening});
  }
  tx.commit();
  // The count is of every list row, since a refused row would have thrown before this point.
  return list.rowCount();
}

void WriteOpeningStock(int year, const QString& rolnik, const QString& nrArmir, double stale, double plynne) {
  Transaction tx;
  // Rows without a year or a farm (a year compared as its text: an integer is never '').
  Exec(QStringLiteral("DELETE FROM vesk_nawozy_obrot\nWHERE coalesce(CAST(Rok AS text),'')=?\nOR coalesce(Rolnik,'')=?"),
       {QStringLiteral(""), QStringLiteral("")});
  // The year and farm's own row is replaced, not updated, so it ends with one row that holds the
  // opening stock in its purchase columns.
  Exec(QStringLiteral("DELETE FROM vesk_nawozy_obrot\nWHERE Rok=?\nAND Rolnik=?"), {year, rolnik});
  Exec(QStringLiteral("INSERT INTO vesk_nawozy_obrot (rok,data,rolnik,nr_armir,zakup_nawozy_stale,zakup_nawozy_plynne)"
                      "VALUES(?,?,?,?,?,?)"),
       {year, QStringLiteral("%1-01-01").arg(year), rolnik, nrArmir, stale, plynne});
  tx.commit();
}

HerdBalance CarryOverNaturalFertiliserStock(const QString& rok, const QString& rolnik, const QString& nrArmir) {
  Transaction tx;
  const HerdRun run = RunHerdList(rok, rolnik);
  // The next year is `rok` as an integer plus 1; the two "do wykorzystania" values of the balance
  // become its purchased solid and liquid stock, and when the balance is refused those values are
  // 0.
  WriteOpeningStock(rok.toInt() + 1, rolnik, nrArmir, run.balance.doWykorzystaniaStale,
                    run.balance.doWykorzystaniaPlynne);
  tx.commit();
  return run.balance;
}

}  // namespace ravelta
