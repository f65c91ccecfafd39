#include "plan/field_plan.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "farm/soil_classes.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/vocabulary.h"

namespace ravelta {
namespace {

QString N(double v) { return RealToText(v); }
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kFieldTable = QStringLiteral("vesk_plan_nawoz_azot");

// Reads a cell of `table` by the rule of its column; throws RefusedNumber.
double Checked(const QString& table, const QString& column, const QVariant& value) {
  return CheckedCell(table, column, value, kFieldTable);
}

// The table a lookup reads and the rules of the columns it reads, worked out once per statement.
struct LookupTable {
  QString table;
  QVector<NumberRule> rules;  // by column of the statement, filled on first use
};
LookupTable& TableOf(const QString& sql) {
  static QHash<QString, LookupTable> tables;
  auto it = tables.find(sql);
  if (it != tables.end()) return *it;
  static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
  return *tables.insert(sql, LookupTable{from.match(sql).captured(1), {}});
}

// The first row of a reference lookup. No row reads as 0 for numbers and "" for texts.
class Lookup {
 public:
  Lookup(const QString& sql, const QVariantList& values, ReferenceRows* references) : table_(TableOf(sql)) {
    if (references) {
      const ReferenceRows::Rows& rows = references->all(sql, values);
      if (!rows.rows.isEmpty()) {
        row_ = rows.rows.first();
        names_ = rows.names;
      }
      return;
    }
    QSqlQuery q = Exec(sql, values);
    if (q.next()) {
      const QSqlRecord record = q.record();
      const int n = record.count();
      row_.resize(n);
      for (int i = 0; i < n; ++i) {
        row_[i] = q.value(i);
        names_ << record.fieldName(i);
      }
    }
  }
  bool found() const { return !row_.isEmpty(); }
  double number(int i) const {
    if (!found()) return 0.0;
    if (table_.rules.size() != names_.size()) {
      table_.rules.clear();
      for (const QString& name : names_) table_.rules << RuleOfColumn(table_.table, name);
    }
    return CheckedCell(table_.table, names_[i], row_[i], kFieldTable, table_.rules[i]);
  }
  QString text(int i) const { return found() ? Dataset::ValueToText(row_[i]) : QString(); }

 private:
  LookupTable& table_;
  QVector<QVariant> row_;
  QStringList names_;
};

// ---- Tables of the calculation ----

const QString kTermMessage = S("Brak wybranego terminu  zastosowania nawozu naturalnego.");

// The checks that must pass before anything is computed, in the order they are made.
struct Check {
  bool (*fails)(const FieldRow& f, const QString& soilCode);
  QString message;
};
const Check kChecks[] = {
    {[](const FieldRow& f, const QString&) { return f.text(QStringLiteral("gatunek_rosliny")).isEmpty(); },
     S("Brak roślny uprawnej")},
    {[](const FieldRow& f, const QString&) {
       return !f.text(QStringLiteral("nawoz_nat1_system")).isEmpty() && f.text(QStringLiteral("nawoz_nat1_termin")).isEmpty();
     },
     kTermMessage},
    {[](const FieldRow& f, const QString&) {
       return !f.text(QStringLiteral("nawoz_nat2_system")).isEmpty() && f.text(QStringLiteral("nawoz_nat2_termin")).isEmpty();
     },
     kTermMessage},
    {[](const FieldRow&, const QString& soilCode) { return soilCode.isEmpty(); }, S("Brak kategorii gleby")},
};

// Light soils may take less mineral nitrogen than the crop's limit.
const std::pair<const char*, double> kSoilReduction[] = {{"1", 0.8}, {"2", 0.9}};

const char* const kLegumeFlags[] = {"tak", "Tak"};

// Root crops before this one leave as much nitrogen as a catch crop would.
const char* const kRootPreviousCrops[] = {"Burak cukrowy", "Inne korzeniowe (okopowe)"};

// Nitrogen equivalence of organic fertilisers by the exact name-and-term text.
const std::pair<const char*, double> kOrganicEquivalence[] = {
    {"Produkt pofermentacyjny (frakcja płynna) / wiosna", 0.7},
    {"Produkt pofermentacyjny (frakcja płynna) / jesień", 0.6},
    {"Produkt pofermentacyjny (frakcja stała) / wiosna", 0.4},
    {"Produkt pofermentacyjny (frakcja stała) / jesień", 0.3},
    {"Osad ściekowy i ścieki / wiosna", 0.3},
    {"Osad ściekowy i ścieki / jesień", 0.25},
};
const double kOrganicEquivalenceOther = 0.3;

// Grassland uses mineral nitrogen better than arable crops.
const char* const kGrasslandWords[] = {"Łąki", "Pastwisko", "Ruń TUZ"};
const double kGrasslandUtilisation = 0.8;
const double kArableUtilisation = 0.7;

// A dose this small is given at once.
const double kSingleDoseLimit = 60;

const double kK2OMax = 240;

// The doses a farmer's correction keeps (`dane_wprow` "True").
const char* const kKeptDoses[] = {"nawoz_oblicz_dawka", "oblicz_dawka_p2o5", "oblicz_dawka_k20", "oblicz_dawka_mgo",
                                  "oblicz_dawka_so4"};

const QString kNoPhTest = QStringLiteral("brak badania odczynu");
const double kNaturalNLimit = 170;

// Corrections of the saved doses, made one by one in this order and saved at once.
struct DoseCorrection {
  const char* column;
  bool upper;  // true: above the limit becomes the limit; false: below it
  double limit;
};
const DoseCorrection kDoseCorrections[] = {
    {"oblicz_dawka_k20", true, kK2OMax},   {"oblicz_dawka_p2o5", false, 0}, {"oblicz_dawka_k20", false, 0},
    {"oblicz_dawka_mgo", false, 0},        {"oblicz_dawka_so4", false, 0},
};

// Soil-test change per kg of balance.
const std::pair<const char*, double> kPhosphorusSlopes[] = {{"bardzo niska", 0.0069}, {"niska", 0.0076}};
const double kPhosphorusSlopeOther = 0.0083;
// Codes 3 to 9 take the medium slope, and so do the grassland codes 10 to 12.
const std::pair<const char*, double> kPotassiumSlopes[] = {{"1", 0.0057}, {"2", 0.0046}};
const double kPotassiumSlopeOther = 0.0055;
const double kMagnesiumSlope = 0.0034;

// Lime on arable land and grassland: the table key of a soil code and the lowest pH text the
// table holds for that key (ordinal text order, as the pH is matched as text).
const std::pair<const char*, const char*> kLimeArableKeys[] = {{"9", "1"}, {"10", "2"}, {"11", "3"}, {"12", "4"}};
const std::pair<const char*, const char*> kLimeArableLowestPh[] = {{"1", "3.8"}, {"2", "3.8"}, {"3", "3.9"}, {"4", "3.9"}};
const char* const kLimeOrganicLowestPh = "3.8";
const std::pair<const char*, const char*> kLimeOrganicCarbonClass[] = {
    {"8", "< 2,5"}, {"5", "2,6-5,0"}, {"6", "5,1-10,0"}, {"7", "> 10"}};

template <typename Table>
bool InTable(const Table& table, const QString& text) {
  for (const char* entry : table)
    if (text == S(entry)) return true;
  return false;
}

template <typename Value, typename Table>
Value FromTable(const Table& table, const QString& key, Value fallback) {
  for (const auto& [k, v] : table)
    if (key == S(k)) return v;
  return fallback;
}

// What one natural fertiliser brings (`_prod_nat1`, `_termin`, `_pobranie_nat1b`, `_pobranie_nat1`,
// `_pobranie_nat1b_p2o5` ... `_pobranie_nat1_mgo`, and the same of fertiliser 2).
struct NaturalSupply {
  double zawartosc = 0;  // table N content, kg N/t
  double termin = 0;     // term coefficient
  double natb = 0;       // total N
  double nat = 0;        // its N equivalent
  double natb_p2o5 = 0, natb_k2o = 0, natb_mgo = 0;  // applied
  double nat_p2o5 = 0, nat_k2o = 0, nat_mgo = 0;     // available
};

// Step I: the crop's uptake and limits.
struct CropStep {
  QString bobowate, grupa_roslin;
  double pobranie_N = 0, pobranie_p2o5 = 0, pobranie_k2o = 0, pobranie_mgo = 0;      // uptake
  double pobranieb_N = 0, pobranieb_p2o5 = 0, pobranieb_k2o = 0, pobranieb_mgo = 0;  // removed with the harvest
  double maks_azot_min = 0, rownowaznik = 0, wiazanie_symbiot = 0;
  double n_dawka1 = 0, n_dawka2 = 0, n_dawka3 = 0;  // shares of doses I, II, III
};

// Steps II to V: what the previous crop, the manure given to it and the catch crop leave.
struct PreviousCropsStep {
  double pobr_obornik_przedplon = 0;
  double pobr_bobo = 0;
  double pobr_przedplon_p2o5 = 0, pobr_przedplon_k2o = 0, pobr_przedplon_mgo = 0;
  double pobr_miedzyplon = 0;
};

// Step VIII: the organic fertiliser, applied (orgb) and available (org).
struct OrganicStep {
  double prod_orgb = 0, prod_orgb_fosfor = 0, prod_orgb_potas = 0, prod_orgb_magnez = 0;
  double naw_org_rown = 0;
  double prod_org = 0, prod_org_fosfor = 0, prod_org_potas = 0, prod_org_magnez = 0;
};

// The doses of P2O5, K2O, MgO and S, with the coefficients of the soil's classes.
struct NutrientDosesStep {
  double wspolczynnik_p2o5 = 0, wspolczynnik_k2o = 0, wspolczynnik_mgo = 0;
  QString dawka_S;
  double oblicz_dawka_p2o5 = 0, oblicz_dawka_k2o = 0, oblicz_dawka_mgo = 0, oblicz_dawka_so4 = 0;
};

// One run of the plan on the current field row. Working quantities keep the names the
// agronomists use for them, grouped by the step that computes them; each method is one step.
class PlanRun {
 public:
  PlanRun(PlanRow& f, FieldPlanResult& r, const FieldPlanOptions& options) : f_(f), r_(r), options_(options) {}

  void run() {
    std::optional<QString> refused = f_.refusedInput();
    if (!refused) refused = refusedCorrection();
    if (refused) {
      r_.refused = *refused;
      r_.messages << NotComputedMessage(*refused);
      r_.stoppedAtCheck = true;
      return;
    }
    ClassifySoilRow(f_, options_.references);
    _gatunek = text("gatunek_rosliny");
    _kod_gleby = text("kat_agro_gleby").left(2);
    _kod_gleby.remove(QLatin1Char(' '));
    for (const Check& check : kChecks) {
      if (check.fails(f_, _kod_gleby)) {
        r_.messages << check.message;
        r_.stoppedAtCheck = true;
        return;
      }
    }
    crop();
    manureToPreviousCrop();
    previousCrop();
    catchCrop();
    naturalFertilisers();
    soilNitrogen();
    organicFertiliser();
    doseCoefficients();
    nitrogenDose();
    nutrientDoses();
    nitrogenBalance();
    nutrientBalances();
    fieldTotalsAndMaximum();
    lime();
    naturalLimits();
    phosphorusSaturation();
    if (NaturalNitrogenExceeded(text("pobr_natb_n")).value_or(false))
      r_.messages << S("Przekroczenie dawki 170 kg N/ha w nawozach naturalnych.\n\rZmniejsz dawkę nawozu naturalnego!");
  }

 private:
  QString text(const char* column) const { return f_.text(QString::fromLatin1(column)); }
  QString text(const QString& column) const { return f_.text(column); }
  double number(const char* column) const { return number(QString::fromLatin1(column)); }
  double number(const QString& column) const { return Checked(kFieldTable, column, f_.value(column)); }
  bool isLegume() const { return InTable(kLegumeFlags, crop_.bobowate); }
  // The trace's lines are made only when someone reads them.
  bool tracing() const { return options_.trace; }
  void trace(const QString& line) { r_.trace << line; }

  // The farmer's own doses are kept as they are stored: one below 0 is no dose to plan with.
  std::optional<QString> refusedCorrection() const {
    if (text("dane_wprow") != QLatin1String("True")) return std::nullopt;
    for (const char* column : kKeptDoses) {
      QString why;
      const QString c = QString::fromLatin1(column);
      if (!CheckedNumber(f_.value(c), NumberRule::NonNegative, &why)) return ColumnReason(c, why);
    }
    return std::nullopt;
  }

  // Writes a group of results into the row. The row is stored once, when the plan is
  // complete: the run is one transaction, so storing each group at once would keep nothing
  // more after a failure, and each store rewrites the whole wide row.
  void save(std::initializer_list<std::pair<const char*, QVariant>> group) {
    for (const auto& [column, value] : group) store(QString::fromLatin1(column), value);
  }
  // Nothing that is not a finite number is ever stored.
  void store(const QString& column, const QVariant& value) {
    if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
      throw RefusedNumber{S("wynik %1 nie jest skończoną liczbą").arg(column)};
    f_.setValue(column, value);
  }

  // The two natural fertilisers together.
  double naturalN() const { return nat1_.natb + nat2_.natb; }
  double naturalNEquivalent() const { return nat1_.nat + nat2_.nat; }

  // Crop uptake and limits from the crop table.
  void crop() {
    const Lookup c(QStringLiteral("Select bobowate, n_produkt, p2o5_produkt, k2o_produkt, mgo_produkt,\n"
                                  "n_glowny, p2o5_glowny, k2o_glowny, mgo_glowny,rownowaznik,\n"
                                  "wiazanie_symbiot, maks_azot_min, maks_azot_nat,\n"
                                  "n_dawka1, n_dawka2, n_dawka3, grupa_roslin\n"
                                  "FROM vesk_pobr_jedn_ravelta2\n"
                                  "WHERE gatunek_rosliny=?\nORDER BY Id"),
                   {_gatunek}, options_.references);
    CropStep& k = crop_;
    const double y = number("prog_plon");
    k.pobranie_N = y * c.number(1);
    k.pobranie_p2o5 = y * c.number(2);
    k.pobranie_k2o = y * c.number(3);
    k.pobranie_mgo = y * c.number(4);
    if (text("przyoranie") == QLatin1String("False")) {
      k.pobranieb_N = k.pobranie_N;
      k.pobranieb_p2o5 = k.pobranie_p2o5;
      k.pobranieb_k2o = k.pobranie_k2o;
      k.pobranieb_mgo = k.pobranie_mgo;
    } else {
      k.pobranieb_N = y * c.number(5);
      k.pobranieb_p2o5 = y * c.number(6);
      k.pobranieb_k2o = y * c.number(7);
      k.pobranieb_mgo = y * c.number(8);
    }
    k.rownowaznik = c.number(9);
    k.wiazanie_symbiot = c.number(10);
    k.maks_azot_min = c.number(11);
    k.n_dawka1 = c.number(13);
    k.n_dawka2 = c.number(14);
    k.n_dawka3 = c.number(15);
    k.bobowate = c.text(0);
    k.grupa_roslin = c.text(16);
    r_.cropGroup = k.grupa_roslin;
    k.maks_azot_min *= FromTable(kSoilReduction, _kod_gleby, 1.0);
    if (tracing()) trace(S("KROK I: Pobrania rośliny: ") + _gatunek);
    if (tracing()) trace(S("- azot (plon x wspolcz.): ") + N(k.pobranie_N));
    if (tracing()) trace(S("Maks. dawka azot mineralny: ") + N(k.maks_azot_min));
    if (tracing()) trace(S("- p2o5/bilans (plon x wspolcz.): ") + N(k.pobranie_p2o5) + "/" + N(k.pobranieb_p2o5) + " ");
    if (tracing()) trace(S("- k2o/bilans (plon x wspolcz.): ") + N(k.pobranie_k2o) + "/" + N(k.pobranieb_k2o) + " ");
    if (tracing()) trace(S("- mgo/bilans (plon x wspolcz.): ") + N(k.pobranie_mgo) + "/" + N(k.pobranieb_mgo) + " ");
  }

  void manureToPreviousCrop() {
    prev_.pobr_obornik_przedplon =
        text("obornik_przedplon") != QLatin1String("False") ? number("dawka_n_przedplon") * 0.15 : 0;
    if (tracing()) trace(S("KROK II: Obornik przedplon azot: ") + N(prev_.pobr_obornik_przedplon));
  }

  void previousCrop() {
    const QString przedplon = text("gatunek_przedplon");
    if (!przedplon.isEmpty()) {
      const Lookup p(QStringLiteral("Select n_po_bobowate,p2o5_uboczny,k2o_uboczny,mgo_uboczny FROM vesk_pobr_jedn_ravelta2\n"
                                    "WHERE gatunek_rosliny=?\nORDER BY Id"),
                     {przedplon}, options_.references);
      if (text("produkt_uboczny") != QLatin1String("False")) {
        const double plon = number("plon_przedplon");
        prev_.pobr_bobo = p.number(0);
        prev_.pobr_przedplon_p2o5 = plon * p.number(1) * 0.4;
        prev_.pobr_przedplon_k2o = plon * p.number(2) * 0.6;
        prev_.pobr_przedplon_mgo = plon * p.number(3) * 0.3;
      }
    }
    if (tracing()) trace(S("KROK IV: Przedplon: ") + przedplon);
    if (tracing()) trace(S("- azot: ") + N(prev_.pobr_bobo));
    if (tracing()) trace(S("- fosfor : ") + N(prev_.pobr_przedplon_p2o5));
    if (tracing()) trace(S("- potas : ") + N(prev_.pobr_przedplon_k2o));
    if (tracing()) trace(S("- magnez : ") + N(prev_.pobr_przedplon_mgo));
  }

  void catchCrop() {
    const QString miedzyplon = text("gatunek_miedzyplon");
    if (!miedzyplon.isEmpty()) {
      const Lookup m(QStringLiteral("Select n_po_bobowate FROM vesk_pobr_jedn_ravelta2\nWHERE gatunek_rosliny=?\nORDER BY Id"),
                     {miedzyplon}, options_.references);
      prev_.pobr_miedzyplon = m.number(0);
    }
    const QString przedplon = text("gatunek_przedplon");
    if (InTable(kRootPreviousCrops, przedplon)) {
      prev_.pobr_miedzyplon = 25;
      if (tracing()) trace(S("KROK V: Pobranie MIĘDZYPLON: ") + S("!!! gat. z przedplonu - ") + przedplon);
    } else {
      if (tracing()) trace(S("KROK V: Pobranie MIĘDZYPLON: ") + miedzyplon);
    }
    if (tracing()) trace(S("- azot: ") + N(prev_.pobr_miedzyplon));
  }

  // One natural fertiliser: `prefix` is "nawoz_nat1_" or "nawoz_nat2_".
  NaturalSupply naturalFertiliser(const QString& prefix) {
    auto col = [&](const char* name) { return prefix + QString::fromLatin1(name); };
    NaturalSupply s;
    const QString system = text(col("system"));
    const QString zwierze = text(col("zwierze"));
    const bool mixed = zwierze == QLatin1String("Mieszane") || zwierze == QLatin1String("mieszane");
    const QString grupa = mixed ? QStringLiteral("Mieszane / Mieszane") : zwierze;
    const Lookup t(QStringLiteral("Select zawartosc, jesien, wiosna, p2o5, k2o, mgo FROM vesk_prod_nawoz_natural\n"
                                  "WHERE (system_rodzaj=?)\nAND (grupa_zwierze=?)\nORDER BY Id"),
                   {system, grupa}, options_.references);
    s.zawartosc = t.number(0);

    // Contents the farmer left empty come from the table; what was entered stays.
    if (!mixed && !PurchasedNaturalKinds().contains(system) && t.found()) {
      const std::pair<const char*, int> contents[] = {{"azot", 0}, {"fosfor", 3}, {"potas", 4}, {"magnez", 5}};
      for (const auto& [name, index] : contents)
        if (text(col(name)).isEmpty()) store(col(name), t.number(index) / _dzielnik);
    }

    s.termin = text(col("termin")) == S("jesień") ? t.number(1) : t.number(2);
    const double dawka = number(col("dawka"));
    auto applied = [&](const char* content, int tableIndex) {
      return text(col(content)).isEmpty() ? dawka * t.number(tableIndex) : dawka * number(col(content)) * _mnoznik;
    };
    s.natb = applied("azot", 0);
    s.nat = s.termin * s.natb;
    const double wsp_p2o5 = system.left(7) == QLatin1String("Obornik") ? 0.4 : 0.7;
    s.natb_p2o5 = applied("fosfor", 3);
    s.natb_k2o = applied("potas", 4);
    s.natb_mgo = applied("magnez", 5);
    s.nat_p2o5 = s.natb_p2o5 * wsp_p2o5;
    s.nat_k2o = s.natb_k2o * 0.8;
    s.nat_mgo = s.natb_mgo * 0.4;
    store(col("azot_ha"), s.natb);
    store(col("fosfor_ha"), s.natb_p2o5);
    store(col("potaz_ha"), s.natb_k2o);
    store(col("magnez_ha"), s.natb_mgo);
    return s;
  }

  // Steps VIa and VIb of the trace; the term line is written for fertiliser 1 only.
  void traceNatural(const NaturalSupply& s, const char* step, const QString& prefix, bool withTerm) {
    trace(S(step));
    trace(S("System: ") + text(prefix + QStringLiteral("system")) + " - " + text(prefix + QStringLiteral("zwierze")));
    trace(S("- azot/bilans: ") + N(s.nat) + "/" + N(s.natb));
    if (withTerm) trace(N(s.termin) + " - " + N(s.natb));
    trace(S("- fosfor/bilans: ") + N(s.nat_p2o5) + "/" + N(s.natb_p2o5));
    trace(S("- potas/bilans: ") + N(s.nat_k2o) + "/" + N(s.natb_k2o));
    trace(S("- magnez/bilans: ") + N(s.nat_mgo) + "/" + N(s.natb_mgo));
  }

  void naturalFertilisers() {
    _mnoznik = _dzielnik = IsTrueText(text("procent")) ? 10 : 1;
    const QString prefix1 = QStringLiteral("nawoz_nat1_"), prefix2 = QStringLiteral("nawoz_nat2_");
    nat1_ = naturalFertiliser(prefix1);
    if (tracing()) traceNatural(nat1_, "KROK VIa: Pobranie nawóz nat.1 ", prefix1, true);
    nat2_ = naturalFertiliser(prefix2);
    if (tracing()) traceNatural(nat2_, "KROK VIb: Pobranie nawóz nat.2 ", prefix2, false);
  }

  void soilNitrogen() {
    const Lookup g(QStringLiteral("Select gleba_azot FROM vesk_azot_gleba\nWHERE kat_gleby=?\nORDER BY Id"), {_kod_gleby},
                   options_.references);
    _gleba_azot = g.number(0) * crop_.rownowaznik;
    if (tracing()) trace(S("KROK VII: Azot z gleby: ") + N(_gleba_azot));
    if (tracing()) trace(S("- azot z tab.: ") + g.text(0));
    if (tracing()) trace(S("- równoważnik: ") + N(crop_.rownowaznik));
    if (tracing()) trace(S("- azot * równoważnik"));
  }

  void organicFertiliser() {
    OrganicStep& o = org_;
    if (!text("nawoz_org_dawka").isEmpty()) {
      const double dawka = number("nawoz_org_dawka");
      auto amount = [&](const char* content) {
        const double c = number(content);
        return c > 0 ? dawka * 10 * c : 0.0;
      };
      o.prod_orgb = amount("nawoz_org_azot");
      o.prod_orgb_fosfor = amount("nawoz_org_fosfor");
      o.prod_orgb_potas = amount("nawoz_org_potas");
      o.prod_orgb_magnez = amount("nawoz_org_magnez");
    }
    o.naw_org_rown = FromTable(kOrganicEquivalence, text("nawoz_org"), kOrganicEquivalenceOther);
    o.prod_org = o.naw_org_rown * o.prod_orgb;
    o.prod_org_fosfor = 0.3 * o.prod_orgb_fosfor;
    o.prod_org_potas = 0.5 * o.prod_orgb_potas;
    o.prod_org_magnez = 0.3 * o.prod_orgb_magnez;
    save({{"nawoz_org_azot_ha", o.prod_orgb},
          {"nawoz_org_fosfor_ha", o.prod_org_fosfor},
          {"nawoz_org_potaz_ha", o.prod_org_potas},
          {"nawoz_org_magnez_ha", o.prod_org_magnez}});
    if (tracing()) trace(S("KROK VIII: Naw. organiczny: "));
    if (tracing()) trace(S("- azot/bilans: ") + N(o.prod_org) + "/" + N(o.prod_orgb));
    if (tracing()) trace(S("- fosfor/bilans: ") + N(o.prod_org_fosfor) + "/" + N(o.prod_orgb_fosfor));
    if (tracing()) trace(S("- potas/bilans: ") + N(o.prod_org_potas) + "/" + N(o.prod_orgb_potas));
    if (tracing()) trace(S("- magnez/bilans: ") + N(o.prod_org_magnez) + "/" + N(o.prod_orgb_magnez));
    if (tracing()) trace(S("- równow. azot: ") + N(o.naw_org_rown));
  }

  // Dose coefficients by the soil's content class.
  void doseCoefficients() {
    auto coefficient = [&](const char* pierwiastek, const char* classColumn) {
      return Lookup(QStringLiteral("Select wspolczynnik FROM vesk_wspolczynniki_bilans\n"
                                   "WHERE pierwiastek=?\nAND zasobnosc=?\nORDER BY Id"),
                    {QString::fromLatin1(pierwiastek), text(classColumn)}, options_.references)
          .number(0);
    };
    NutrientDosesStep& d = doses_;
    d.wspolczynnik_p2o5 = coefficient("fosfor", "fosfor_zasob");
    d.wspolczynnik_k2o = coefficient("potas", "potas_zasob");
    d.wspolczynnik_mgo = coefficient("magnez", "magnez_zasob");
    if (tracing()) trace(S("Współczynniki fosfor/potas/magnez wg zasob. gleby: ") + N(d.wspolczynnik_p2o5) + "/" + N(d.wspolczynnik_k2o) +
          "/" + N(d.wspolczynnik_mgo));
  }

  void nitrogenDose() {
    const CropStep& k = crop_;
    _oblicz = k.pobranie_N - prev_.pobr_bobo - prev_.pobr_obornik_przedplon - prev_.pobr_miedzyplon - nat1_.nat - nat2_.nat -
              _gleba_azot - org_.prod_org;
    if (tracing()) trace(S("KROK IX: Obliczenia azot: ") + N(_oblicz));
    r_.nitrogenNeed = _oblicz;
    r_.legume = isLegume();

    bool grassland = false;
    for (const char* word : kGrasslandWords) grassland = grassland || _gatunek.contains(S(word));
    const double factor = grassland ? kGrasslandUtilisation : kArableUtilisation;
    r_.utilisationFactor = factor;
    _oblicz = Round(100 * _oblicz / factor) / 100;
    if (tracing()) trace(S("KROK X: Obliczenia azot dawka N: ") + N(_oblicz));
    if (tracing()) trace(S("roślina / współczynnik: ") + _gatunek + (grassland ? QStringLiteral(" / 0.8") : QStringLiteral(" / 0.7")));
    _oblicz_dawkaN = _oblicz;

    double n_dawka1 = k.n_dawka1, n_dawka2 = k.n_dawka2, n_dawka3 = k.n_dawka3;
    if (_oblicz <= kSingleDoseLimit) {
      n_dawka1 = 1;
      n_dawka2 = n_dawka3 = 0;
    }

    save({{"wiazanie_symbiot", k.wiazanie_symbiot},
          {"pobr_n", k.pobranie_N},
          {"pobr_p2o5", k.pobranie_p2o5},
          {"pobr_k2o", k.pobranie_k2o},
          {"pobr_mgo", k.pobranie_mgo},
          {"pobrb_n", R2(k.pobranieb_N)},
          {"pobrb_p2o5", R2(k.pobranieb_p2o5)},
          {"pobrb_k2o", R2(k.pobranieb_k2o)},
          {"pobrb_mgo", R2(k.pobranieb_mgo)}});

    _oblicz = Round(_oblicz);
    if (_oblicz < 0) _oblicz = 0;
    if (isLegume()) _oblicz = k.maks_azot_min;

    // A dose the farmer entered is kept when it does not exceed the computed one.
    if (text("dane_wprow") == QLatin1String("True")) {
      const double entered = number("nawoz_oblicz_dawka");
      if (entered <= _oblicz)
        _oblicz = entered;
      else
        r_.messages << S("Nie można wprowadzić dawki azotu większej niż obliczona.");
    }

    save({{"nawoz_oblicz_dawka", _oblicz},
          {"nawoz_oblicz_dawka1", Round(_oblicz * n_dawka1)},
          {"nawoz_oblicz_dawka2", Round(_oblicz * n_dawka2)},
          {"nawoz_oblicz_dawka3", Round(_oblicz * n_dawka3)}});
  }

  // P2O5, K2O, MgO and sulphur doses, their limits and the farmer's own doses.
  void nutrientDoses() {
    const CropStep& k = crop_;
    NutrientDosesStep& d = doses_;
    d.oblicz_dawka_p2o5 = Round((k.pobranie_p2o5 - nat1_.nat_p2o5 - nat2_.nat_p2o5 - org_.prod_org_fosfor -
                                 prev_.pobr_przedplon_p2o5) *
                                d.wspolczynnik_p2o5);
    d.oblicz_dawka_k2o = Round((k.pobranie_k2o - nat1_.nat_k2o - nat2_.nat_k2o - org_.prod_org_potas - prev_.pobr_przedplon_k2o) *
                               d.wspolczynnik_k2o);
    d.oblicz_dawka_mgo = Round(1.66 * d.wspolczynnik_mgo *
                               (k.pobranie_mgo - nat1_.nat_mgo - nat2_.nat_mgo - org_.prod_org_magnez - prev_.pobr_przedplon_mgo));
    if (tracing()) trace(S("_pobranie_p2o5 ") + N(k.pobranie_p2o5));
    if (tracing()) trace(S("_pobranie_nat1_p2o5 ") + N(nat1_.nat_p2o5));
    if (tracing()) trace(S("_pobranie_nat2_p2o5 ") + N(nat2_.nat_p2o5));
    if (tracing()) trace(S("_prod_org_fosfor ") + N(org_.prod_org_fosfor));
    if (tracing()) trace(S("_pobr_przedplon_p2o5 ") + N(prev_.pobr_przedplon_p2o5));

    const QString siarka_zasob = text("siarka_zasob");
    d.dawka_S = Lookup(QStringLiteral("Select dawka FROM vesk_dawki_siarki\nWHERE grupa_roslin=?\nAND zawartosc=?\nORDER BY Id"),
                       {k.grupa_roslin, siarka_zasob}, options_.references)
                    .text(0);
    if (tracing()) trace(S("Siarka (grupa roślin/zasobność/dawka: ") + k.grupa_roslin + "/" + siarka_zasob + "/" + d.dawka_S);
    d.oblicz_dawka_so4 = TextToReal(d.dawka_S, false).value_or(0.0);

    for (double* dose : {&d.oblicz_dawka_p2o5, &d.oblicz_dawka_k2o, &d.oblicz_dawka_mgo, &d.oblicz_dawka_so4})
      if (*dose < 0) *dose = 0;
    if (d.oblicz_dawka_k2o > kK2OMax) d.oblicz_dawka_k2o = kK2OMax;
    if (tracing()) trace(S("_oblicz_dawka_p2o5 ") + N(d.oblicz_dawka_p2o5));
    if (tracing()) trace(S("_oblicz_dawka_k2o ") + N(d.oblicz_dawka_k2o));
    if (tracing()) trace(S("_oblicz_dawka_mgo ") + N(d.oblicz_dawka_mgo));
    if (tracing()) trace(S("_oblicz_dawka_so4 ") + N(d.oblicz_dawka_so4));

    const bool entered = text("dane_wprow") == QLatin1String("True");
    if (!entered)
      save({{"oblicz_dawka_p2o5", d.oblicz_dawka_p2o5},
            {"oblicz_dawka_k20", d.oblicz_dawka_k2o},
            {"oblicz_dawka_mgo", d.oblicz_dawka_mgo},
            {"oblicz_dawka_so4", d.oblicz_dawka_so4}});
    // The farmer's doses obey the same limits.
    for (const DoseCorrection& c : kDoseCorrections) {
      const double saved = number(c.column);
      if (c.upper ? saved > c.limit : saved < c.limit) save({{c.column, c.limit}});
    }
    if (entered) {
      _oblicz = number("nawoz_oblicz_dawka");
      d.oblicz_dawka_p2o5 = number("oblicz_dawka_p2o5");
      d.oblicz_dawka_k2o = number("oblicz_dawka_k20");
      d.oblicz_dawka_mgo = number("oblicz_dawka_mgo");
      d.oblicz_dawka_so4 = number("oblicz_dawka_so4");
    }
  }

  void nitrogenBalance() {
    save({{"pobr_natb_n", naturalN()},
          {"pobr_natb_p2o5", nat1_.natb_p2o5 + nat2_.natb_p2o5},
          {"pobr_natb_k2o", nat1_.natb_k2o + nat2_.natb_k2o},
          {"pobr_natb_mgo", nat1_.natb_mgo + nat2_.natb_mgo},
          {"prod_orgb_fosfor", org_.prod_orgb_fosfor},
          {"prod_orgb_potas", org_.prod_orgb_potas},
          {"prod_orgb_magnez", org_.prod_orgb_magnez},
          {"bilans_azot", R2(_oblicz + crop_.wiazanie_symbiot + nat1_.natb + nat2_.natb + org_.prod_orgb - crop_.pobranieb_N)}});
  }

  // Balances use the applied totals, not the available parts.
  void nutrientBalances() {
    const NutrientDosesStep& d = doses_;
    double _q = d.oblicz_dawka_p2o5 + nat1_.natb_p2o5 + nat2_.natb_p2o5 + org_.prod_orgb_fosfor - crop_.pobranieb_p2o5;
    double _b = FromTable(kPhosphorusSlopes, text("fosfor_zasob"), kPhosphorusSlopeOther);
    save({{"bilans_fosfor", R2(_q)}, {"przyrost_fosfor", R2(_b * _q)}});

    _q = d.oblicz_dawka_k2o + nat1_.natb_k2o + nat2_.natb_k2o + org_.prod_orgb_potas - crop_.pobranieb_k2o;
    _b = FromTable(kPotassiumSlopes, _kod_gleby, kPotassiumSlopeOther);
    save({{"bilans_potas", R2(_q)}, {"przyrost_potas", R2(_b * _q)}});

    _q = d.oblicz_dawka_mgo + nat1_.natb_mgo + nat2_.natb_mgo + org_.prod_orgb_magnez - crop_.pobranieb_mgo;
    save({{"bilans_magnez", R2(_q)}, {"przyrost_magnez", R2(_q * kMagnesiumSlope)}});
  }

  void fieldTotalsAndMaximum() {
    const double area = number("powierz_uprawy");
    save({{"nawoz_oblicz_pow", R2(area * _oblicz)}});

    // The maximum counts fertilisers and soil, not what the previous crops left.
    const double maks_azot_min = crop_.maks_azot_min;
    _oblicz = Round(R2(maks_azot_min - nat1_.nat - nat2_.nat - _gleba_azot - org_.prod_org));
    if (_oblicz < 0) _oblicz = 0;
    if (isLegume()) _oblicz = maks_azot_min;
    save({{"nawoz_oblicz_dawka_m", _oblicz}});
    if (tracing()) trace(S("============================"));
    if (tracing()) trace(S("Maksymalna dawka azotu: ") + N(_oblicz));
    if (tracing()) trace(S("_maks_azot_min-_pobranie_nat1-_pobranie_nat2-_gleba_azot-_prod_org:"));
    if (tracing()) trace(QStringList{N(maks_azot_min), N(nat1_.nat), N(nat2_.nat), N(_gleba_azot), N(org_.prod_org)}.join('-'));
    if (tracing()) trace(S("============================"));
    const double pow_m = area * _oblicz;
    save({{"nawoz_oblicz_pow_m", pow_m}});
    if (tracing()) trace(S("Maksymalna dawka azotu x pow.: ") + N(pow_m));
  }

  // pH and soil codes are compared as texts, character by character. Without a pH test no
  // lime dose is given: the table's first row would be the dose of the most acid soil.
  void lime() {
    if (text("odczyn").isEmpty()) {
      save({{"oblicz_dawka_cao", QVariant()}, {"oblicz_dawka1_cao", QVariant()}, {"oblicz_dawka2_cao", QVariant()}});
      r_.limeNote = kNoPhTest;
      if (tracing()) trace(S("Wapnowanie: ") + kNoPhTest);
      return;
    }
    QString ph = text("odczyn");
    ph.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString code = _kod_gleby;
    if (code <= QLatin1String("4") || code >= QLatin1String("9")) {
      const QString key = FromTable(kLimeArableKeys, code, code);
      ph = LimeArablePh(key, ph);
      const Lookup l(QStringLiteral("Select dawka, dawka1, dawka2 FROM vesk_dawka_wapna_go\nWHERE kat_gleby=?\nAND ph=?\nORDER BY Id"),
                     {key, ph}, options_.references);
      save({{"oblicz_dawka_cao", l.number(0)}, {"oblicz_dawka1_cao", l.number(1)}, {"oblicz_dawka2_cao", l.number(2)}});
    } else if (!text("corg").isEmpty()) {
      if (ph < QLatin1String(kLimeOrganicLowestPh)) ph = QLatin1String(kLimeOrganicLowestPh);
      const QString carbon = FromTable(kLimeOrganicCarbonClass, code, QString());
      const Lookup l(QStringLiteral("Select cao FROM vesk_dawka_wapna_tuz\nWHERE ph=?\nAND c=?\nORDER BY Id"), {ph, carbon},
                     options_.references);
      save({{"oblicz_dawka_cao", l.number(0)}, {"oblicz_dawka1_cao", QVariant()}, {"oblicz_dawka2_cao", QVariant()}});
    }
  }

  // The 170 kg N/ha limit of natural fertilisers and the dose of fertiliser I that keeps it.
  void naturalLimits() {
    const double natural = naturalN();
    if (natural > kNaturalNLimit) {
      QString line = S("Zmniejsz dawkę nawozu !!!  Przekroczenie>170 - nawóz naturalny 1+2 ") + N(natural) + S(" N kg/ha/rok ");
      if (!text("nawoz_nat1_dawka").isEmpty() && text("nawoz_nat2_dawka").isEmpty())
        line += S("(maks. dawka: ") + N(R2(number("nawoz_nat1_dawka") * kNaturalNLimit / nat1_.natb)) + ")";
      if (tracing()) trace(line);
    }

    double _dopuszczalna = 0;
    const bool entered = !text("nawoz_nat1_azot").isEmpty();
    const double perTonne = entered ? number("nawoz_nat1_azot") * _mnoznik : nat1_.zawartosc;
    if (perTonne != 0) _dopuszczalna = (kNaturalNLimit - nat2_.natb) / perTonne;
    r_.allowedDose = std::isfinite(_dopuszczalna) ? R2(_dopuszczalna) : 0;

    if (_oblicz_dawkaN < 0 && natural <= kNaturalNLimit && (natural > 0 || org_.prod_org > 0))
      if (tracing()) trace(S("Proszę zmniejszyć dawki nawozów naturalnych lub organicznych."));
    r_.hideWarningLabel = natural + org_.prod_org == 0;
  }

  void phosphorusSaturation() {
    const double alFe = number("glin") / 26.98 + number("zelazo") / 55.85;
    if (IsTrueText(text("mehlich")) && alFe != 0)
      save({{"psaturation", Round(10000 * (number("fosfor") / 30.97) / alFe) / 100}});
    else
      save({{"psaturation", QVariant()}});
    if (tracing()) trace(text("psaturation"));
  }

  PlanRow& f_;
  FieldPlanResult& r_;
  const FieldPlanOptions& options_;

  QString _gatunek, _kod_gleby;
  double _mnoznik = 0, _dzielnik = 0;  // content multiplier and divisor: 10 for %, 1 for kg/t
  CropStep crop_;
  PreviousCropsStep prev_;
  NaturalSupply nat1_, nat2_;
  double _gleba_azot = 0;           // soil mineral N counted for the crop
  OrganicStep org_;
  NutrientDosesStep doses_;
  double _oblicz = 0;               // the working N dose
  double _oblicz_dawkaN = 0;        // the N dose after the utilisation factor
};

}  // namespace

QString FieldPlanResult::allowedDoseText() const { return RealToText(allowedDose); }

QString NotComputedMessage(const QString& refused) { return S("Pole nie zostało przeliczone: %1.").arg(refused); }

namespace {

// Column names are ASCII; a name is found whatever the case of its letters, as SQL does.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

quint32 FoldedHash(QStringView name) {
  quint32 h = 2166136261u;  // FNV-1a
  for (const QChar c : name) {
    h ^= FoldAscii(c.unicode());
    h *= 16777619u;
  }
  return h;
}

bool FoldedEqual(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode())) return false;
  return true;
}

}  // namespace

PlanColumns::PlanColumns(const QStringList& columns) : names_(columns) {
  quint32 size = 16;
  while (size < quint32(names_.size()) * 4) size *= 2;
  slots_.fill(-1, int(size));
  mask_ = size - 1;
  for (int i = 0; i < names_.size(); ++i) {
    quint32 s = FoldedHash(names_[i]) & mask_;
    while (slots_[s] >= 0 && !FoldedEqual(names_[slots_[s]], names_[i])) s = (s + 1) & mask_;
    slots_[s] = i;  // a name given twice: the later column, as before
    const NumberRule rule = RuleOfColumn(kFieldTable, names_[i]);
    if (rule == NumberRule::Any) continue;
    checked_ << i;
    rules_ << int(rule);
  }
}

int PlanColumns::index(const QString& column) const {
  for (quint32 s = FoldedHash(column) & mask_;; s = (s + 1) & mask_) {
    const int i = slots_[s];
    if (i < 0) return -1;
    if (FoldedEqual(names_[i], column)) return i;
  }
}

PlanRow::PlanRow(const Dataset& fields, int row, std::shared_ptr<const PlanColumns> columns)
    : columns_(std::move(columns)) {
  const int n = columns_->names().size();
  stored_.resize(n);
  for (int c = 0; c < n; ++c) stored_[c] = fields.valueAt(row, c);
  values_ = stored_;
  isChanged_.fill(false, n);
}

QVariant PlanRow::value(const QString& column) const {
  const int c = columns_->index(column);
  return c < 0 ? QVariant() : values_[c];
}

void PlanRow::setValue(const QString& column, const QVariant& value) {
  const int c = columns_->index(column);
  if (c < 0) throw DbError(DatabaseMessage(QStringLiteral("brak kolumny %1 w danych").arg(column)));
  values_[c] = value;
  if (!isChanged_[c]) {
    isChanged_[c] = true;
    changed_ << c;
  }
}

std::optional<QString> PlanRow::refusedInput() const {
  const PlanColumns& p = *columns_;
  for (int i = 0; i < p.checked_.size(); ++i) {
    const int c = p.checked_[i];
    QString why;
    if (!CheckedNumber(values_[c], NumberRule(p.rules_[i]), &why)) return ColumnReason(p.names_[c], why);
  }
  return std::nullopt;
}

FieldPlanResult ComputeFieldPlan(PlanRow& row, const FieldPlanOptions& options) {
  FieldPlanResult result;
  result.ran = true;
  const PlanRow before = row;
  try {
    PlanRun(row, result, options).run();
  } catch (const RefusedNumber& refused) {
    // Found part-way (a reference cell, a stored result read back, a result out of range):
    // nothing of the run is kept.
    row = before;
    result = FieldPlanResult();
    result.ran = true;
    result.stoppedAtCheck = true;
    result.refused = refused.reason;
    result.messages << NotComputedMessage(refused.reason);
  }
  return result;
}

FieldPlanResult CalculateFieldPlan(Dataset& fields, const FieldPlanOptions& options) {
  FieldPlanResult result;
  if (fields.isEmpty() || fields.currentRow() < 0) return result;
  result.ran = true;
  if (fields.isEditing()) fields.tryPost();
  try {
    // Started before the row is read: the run computes from what another program wrote.
    Transaction transaction;
    PlanRow row(fields, fields.currentRow(), std::make_shared<PlanColumns>(fields.columns()));
    result = ComputeFieldPlan(row, options);
    // Once the soil is classified, typing no longer starts editing.
    if (result.refused.isEmpty()) fields.setAutoEdit(false);
    // One write of the row, when the whole run is known.
    for (int c : row.changed()) fields.setValue(row.columns().names()[c], row.valueAt(c));
    if (fields.isEditing()) fields.post();
    if (result.completed() && options.farmTotal)
      result.farmTotal = FarmMineralNTotal(options.rolnik.isEmpty() ? fields.text(QStringLiteral("rolnik")) : options.rolnik,
                                           options.rok.isEmpty() ? fields.text(QStringLiteral("rok")) : options.rok);
    transaction.commit();
    return result;
  } catch (const DbError& e) {
    result = FieldPlanResult();
    result.ran = true;
    result.error = e.message();
  }
  // Rolled back: the rows in memory must show the database as it is again.
  fields.cancel();
  try {
    fields.refresh();
  } catch (const DbError&) {
  }
  return result;
}

QString LimeArablePh(const QString& categoryKey, QString ph) {
  ph.replace(QLatin1Char(','), QLatin1Char('.'));
  const QString lowest = FromTable(kLimeArableLowestPh, categoryKey, QString());
  return !lowest.isEmpty() && ph < lowest ? lowest : ph;
}

QString FarmMineralNTotal(const QString& rolnik, const QString& rok) {
  return Dataset::ValueToText(Scalar(QStringLiteral("Select sum(nawoz_oblicz_pow)\nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\nAND Rolnik=?"),
                                     {rok, rolnik}));
}

bool NitrogenAboveMaximum(const QString& planned, const QString& maximum) {
  const std::optional<double> n = TextToReal(planned, false);
  const std::optional<double> m = TextToReal(maximum, false);
  return n && m && *n > *m;
}

std::optional<bool> NaturalNitrogenExceeded(const QString& pobrNatbN) {
  const std::optional<double> v = TextToReal(pobrNatbN, false);
  if (!v) return std::nullopt;
  return *v > kNaturalNLimit;
}

}  // namespace ravelta
