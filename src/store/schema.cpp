/*
 * Describes the 27 tables of the database as data and derives all table SQL from that one
 * description: creation statements for SQLite and PostgreSQL, the SQLite migration steps and
 * PostgreSQL's access rules. BuildTables assembles each TableDef from small column-list helpers,
 * and Tables caches the result once so every other function reads the same list. Each TableDef
 * splits its columns into those before Id and those added after it. From that split, one
 * definition gives both the old SQLite layout plus its migrations and the full PostgreSQL layout.
 * FarmDataTables decides which tables get an owner column and per-row policies on PostgreSQL.
 */
#include "store/schema.h"

#include <QHash>

namespace ravelta {
namespace {

using Cols = std::vector<Column>;

// Every name becomes a column of declared type "real", in the order given; Reals({"ph", "dawka"})
// yields ph real, then dawka real.
Cols Reals(std::initializer_list<const char*> names) {
  Cols cols;
  for (const char* n : names) cols.push_back({n, "real"});
  return cols;
}

// Concatenates the lists in order, so a part's position among the arguments fixes where its
// columns fall in the table, and CreateTableStatement keeps that order as written.
Cols Join(std::initializer_list<Cols> parts) {
  Cols out;
  for (const Cols& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Yields the 28 bought-in columns: four totals, then 24 names built set-major, kind next, nutrient
// fastest, so obornik_zakup_azot to obornik_zakup_magnez come first and obornik_zakup2_azot only
// after all twelve of the first set. Changing the loop order reorders the columns and the matching
// ALTER statements in MigrationStatements.
Cols FarmPurchaseColumns() {
  Cols cols = Reals({"zakup_nawozy_stale", "zakup_nawozy_plynne", "sprzedaz_nawozy_stale", "sprzedaz_nawozy_plynne"});
  for (const char* set : {"", "2"}) {
    for (const char* kind : {"obornik", "gnoj", "inny"}) {
      for (const char* nutrient : {"azot", "potas", "fosfor", "magnez"}) {
        cols.push_back({QStringLiteral("%1_zakup%2_%3").arg(QLatin1String(kind), QLatin1String(set), QLatin1String(nutrient)), "real"});
      }
    }
  }
  return cols;
}

// Eight real columns for one fertiliser slot, each named prefix, "_", suffix; FieldPlanColumns
// calls it with nawoz_org, nawoz_nat1 and nawoz_nat2, giving for example nawoz_nat1_azot_ha.
Cols NaturalFertiliserContent(const char* prefix) {
  Cols cols;
  for (const char* n : {"azot", "azot_ha", "fosfor", "fosfor_ha", "potas", "potaz_ha", "magnez", "magnez_ha"})
    cols.push_back({QStringLiteral("%1_%2").arg(QLatin1String(prefix), QLatin1String(n)), "real"});
  return cols;
}

// Shared by vesk_prod_zwierzeca and vesk_prod_zwierzeca_irz, so both begin with the same 29
// columns; only the first gets added columns. The mixed-case dawka_P2O5, dawka_K2O and dawka_Mg
// are the names DeclaredColumnName restores from lower case.
Cols LivestockColumns() {
  return {{"id_gospodarstwa", "int"}, {"rolnik", "nvarchar(100)"}, {"rok", "int"}, {"data", "nvarchar(10)"},
          {"system_utrzymania", "nvarchar(50)"}, {"gatunek_zwierzat", "nvarchar(50)"}, {"rodzaj_zwierzat", "nvarchar(100)"},
          {"wsp_djp", "real"}, {"nr_identyfikacyjny", "nvarchar(20)"}, {"plec", "nvarchar(10)"},
          {"stan_poczatkowy", "int"}, {"urodzenia", "int"}, {"przychod_przeklas", "int"}, {"zakup", "int"},
          {"przychod_razem", "int"}, {"rozchod_przeklas", "int"}, {"sprzedaz", "int"}, {"padniecia_uboj", "int"},
          {"rozchod_razem", "int"}, {"stan_koncowy", "int"}, {"przelotowosc", "real"}, {"okres_przebywania", "real"},
          {"okres_pastwiskowy", "real"}, {"stan_srednioroczny", "real"}, {"djp", "real"}, {"dawka", "real"},
          {"dawka_P2O5", "real"}, {"dawka_K2O", "real"}, {"dawka_Mg", "real"}};
}

// The nawoz_org content follows nawoz_org_dawka directly, while for nawoz_nat1 and nawoz_nat2 the
// name column comes just before its eight contents; computed doses, uptakes and balances follow,
// and dane_wprow closes the list.
Cols FieldPlanColumns() {
  return Join({
      {{"rok", "int"}, {"data", "nvarchar(10)"}, {"rolnik", "nvarchar(100)"}, {"nr_armir", "nvarchar(20)"},
       {"powierz_gosp", "real"}, {"uprawa_intensywna", "nvarchar(10)"}, {"djp", "real"},
       {"plan_azot", "nvarchar(10)"}, {"plan_azot_maks", "nvarchar(10)"}, {"plan_nawozenia", "nvarchar(10)"},
       {"nr_dzialki", "nvarchar(100)"}, {"nr_pola", "nvarchar(100)"}, {"geogr_x", "nvarchar(20)"}, {"geogr_y", "nvarchar(20)"},
       {"powierz_uprawy", "real"}, {"gatunek_rosliny", "nvarchar(100)"}, {"prog_plon", "real"}, {"przyoranie", "nvarchar(10)"},
       {"gatunek_przedplon", "nvarchar(100)"}, {"plon_przedplon", "real"}, {"przyorana_sloma", "nvarchar(10)"},
       {"obornik_przedplon", "nvarchar(10)"}, {"dawka_n_przedplon", "real"}, {"produkt_uboczny", "nvarchar(10)"},
       {"gatunek_miedzyplon", "nvarchar(100)"}, {"wiazanie_symbiot", "real"}, {"kat_agro_gleby", "nvarchar(30)"},
       {"tuz", "nvarchar(20)"}, {"odczyn", "real"}, {"odczyn_zasob", "nvarchar(15)"}, {"corg_zasob", "nvarchar(15)"},
       {"corg", "real"}, {"azot_zasob_gleba", "nvarchar(15)"}, {"azot_gleba", "real"}, {"egner", "nvarchar(10)"},
       {"mehlich", "nvarchar(10)"}, {"procent", "nvarchar(10)"}, {"fosfor_zasob", "nvarchar(15)"}, {"fosfor", "real"},
       {"potas_zasob", "nvarchar(15)"}, {"potas", "real"}, {"magnez_zasob", "nvarchar(15)"}, {"magnez", "real"},
       {"siarka_zasob", "nvarchar(15)"}, {"siarka", "real"},
       {"nawoz_nat1_system", "nvarchar(100)"}, {"nawoz_nat1_zwierze", "nvarchar(100)"}, {"nawoz_nat1_dawka", "real"},
       {"nawoz_nat1_termin", "nvarchar(10)"},
       {"nawoz_nat2_system", "nvarchar(100)"}, {"nawoz_nat2_zwierze", "nvarchar(100)"}, {"nawoz_nat2_dawka", "real"},
       {"nawoz_nat2_termin", "nvarchar(10)"},
       {"nawoz_org", "nvarchar(100)"}, {"nawoz_org_dawka", "real"}},
      NaturalFertiliserContent("nawoz_org"),
      {{"nawoz_nat1", "nvarchar(100)"}},
      NaturalFertiliserContent("nawoz_nat1"),
      {{"nawoz_nat2", "nvarchar(100)"}},
      NaturalFertiliserContent("nawoz_nat2"),
      Reals({"nawoz_oblicz_dawka", "nawoz_oblicz_dawka1", "nawoz_oblicz_dawka2", "nawoz_oblicz_dawka3",
             "nawoz_oblicz_dawka_m", "nawoz_oblicz_pow", "nawoz_oblicz_pow_m",
             "oblicz_dawka_cao", "oblicz_dawka1_cao", "oblicz_dawka2_cao", "oblicz_dawka_p2o5", "oblicz_dawka_k20",
             "oblicz_dawka_mgo", "oblicz_dawka_so4",
             "pobr_n", "pobrb_n", "pobr_p2o5", "pobr_k2o", "pobr_mgo", "pobrb_p2o5", "pobrb_k2o", "pobrb_mgo",
             "pobr_natb_n", "pobr_natb_p2o5", "pobr_natb_k2o", "pobr_natb_mgo",
             "prod_orgb_fosfor", "prod_orgb_potas", "prod_orgb_magnez",
             "bilans_azot", "bilans_fosfor", "bilans_potas", "bilans_magnez",
             "przyrost_azot", "przyrost_fosfor", "przyrost_potas", "przyrost_magnez"}),
      {{"dane_wprow", "nvarchar(10)"}},
  });
}

// Three text columns first, then the 39 limit columns as reals appended after them, so every limit
// sits at a later position than the texts.
Cols OgrodnictwoColumns() {
  Cols cols{{"Rodzaj", "nvarchar(50)"}, {"Gatunek_rosliny", "nvarchar(100)"}, {"Jednostka", "nvarchar(50)"}};
  const Cols limits = Reals({"SOM_N1_min", "SOM_N1_max", "SOM_N2_min", "SOM_N2_max", "SOM_N3_min", "SOM_N3_max", "SOM_N4_max",
                             "P1_min", "P1_max", "P2_min", "P2_max", "P3_max",
                             "K1_min_l", "K1_max_l", "K2_min_l", "K2_max_l", "K3_max_l",
                             "K1_min_s", "K1_max_s", "K2_min_s", "K2_max_s", "K3_max_s",
                             "K1_min_c", "K1_max_c", "K2_min_c", "K2_max_c", "K3_max_c",
                             "Mg1_min_l", "Mg1_max_l", "Mg2_min_l", "Mg2_max_l",
                             "Mg1_min_s", "Mg1_max_s", "Mg2_min_s", "Mg2_max_s",
                             "Mg1_min_c", "Mg1_max_c", "Mg2_min_c", "Mg2_max_c"});
  cols.insert(cols.end(), limits.begin(), limits.end());
  return cols;
}

// Each entry is {name, columns, added}. The entry order is the creation order and also the order
// of PostgresAccessStatements' output. The loader's declared contract puts a reference text's i-th
// field into the i-th column, so reordering the columns of a reference table would place its data
// in the wrong columns.
std::vector<TableDef> BuildTables() {
  return {
      {"vesk_gospodarstwa",
       {{"rok", "int"}, {"data", "nvarchar(10)"}, {"rolnik", "nvarchar(100)"}, {"nr_armir", "nvarchar(20)"},
        {"powierz_gosp", "real"}, {"uprawa_intensywna", "nvarchar(10)"}, {"djp", "real"}, {"plan_azot", "nvarchar(10)"},
        {"plan_azot_maks", "nvarchar(10)"}, {"plan_nawozenia", "nvarchar(10)"}},
       Join({FarmPurchaseColumns(),
             // The unit the bought-in compositions above were entered in ("True": %, "False": kg/t).
             {{"zakup_procent", "nvarchar(10)"}}})},
      {"vesk_nawozy_obrot",
       {{"rok", "int"}, {"data", "nvarchar(10)"}, {"rolnik", "nvarchar(100)"}, {"nr_armir", "nvarchar(20)"},
        {"zakup_nawozy_stale", "real"}, {"zakup_nawozy_plynne", "real"}, {"sprzedaz_nawozy_stale", "real"},
        {"sprzedaz_nawozy_plynne", "real"}},
       {}},
      {"vesk_plan_nawoz_azot", FieldPlanColumns(), Reals({"glin", "zelazo", "psaturation"})},
      {"vesk_azot_gleba", {{"kategoria_gleby", "varchar(30)"}, {"kat_gleby", "int"}, {"gleba_azot", "real"}}, {}},
      {"vesk_prod_nawoz_natural",
       {{"system_utrzymania", "nvarchar(50)"}, {"system_rodzaj", "nvarchar(50)"}, {"gatunek_zwierzat", "nvarchar(50)"},
        {"rodzaj_zwierzat", "nvarchar(100)"}, {"produkcja", "real"}, {"zawartosc", "real"}, {"wspolczynnik", "real"},
        {"grupa_zwierze", "nvarchar(100)"}, {"jesien", "real"}, {"wiosna", "real"}, {"p2o5", "real"}, {"k2o", "real"},
        {"mgo", "real"}},
       {}},
      {"vesk_pobr_jedn_ravelta2",
       Join({{{"grupa_roslin", "nvarchar(50)"}, {"gatunek_rosliny", "nvarchar(50)"}, {"bobowate", "nvarchar(5)"}},
             Reals({"n_po_bobowate", "rownowaznik", "n_produkt", "p2o5_produkt", "k2o_produkt", "mgo_produkt", "n_uboczny",
                    "p2o5_uboczny", "k2o_uboczny", "mgo_uboczny", "n_glowny", "p2o5_glowny", "k2o_glowny", "mgo_glowny",
                    "wiazanie_symbiot", "maks_azot_min", "maks_azot_nat", "n_dawka1", "n_dawka2", "n_dawka3"})}),
       {}},
      {"vesk_naw_mikro_metoda",
       {{"metoda", "nvarchar(50)"}, {"gatunek_rosliny", "nvarchar(50)"}, {"b", "nvarchar(20)"}, {"cu", "nvarchar(20)"},
        {"fe", "nvarchar(20)"}, {"mn", "nvarchar(20)"}, {"zn", "nvarchar(20)"}},
       {}},
      {"vesk_naw_mikro_liczby",
       {{"metoda", "nvarchar(50)"}, {"gatunek_rosliny", "nvarchar(50)"}, {"pierwiastek", "nvarchar(50)"},
        {"cecha", "nvarchar(50)"}, {"wartosc", "nvarchar(50)"}, {"wart_min", "real"}, {"wart_max", "real"},
        {"wartosc_do", "real"}},
       {}},
      {"vesk_naw_mikro_zalec",
       {{"gatunek_rosliny", "nvarchar(50)"}, {"pierwiastek", "nvarchar(50)"}, {"sposob_nawozenia", "nvarchar(50)"},
        {"zalecenia", "nvarchar(1000)"}},
       {}},
      {"vesk_naw_mikro_zalec2",
       {{"gatunek_rosliny", "nvarchar(50)"}, {"mikroelement", "nvarchar(50)"}, {"nawozenie", "nvarchar(50)"},
        {"sposob_nawozenia", "nvarchar(50)"}, {"zalecenia", "nvarchar(1000)"}},
       {}},
      {"vesk_ewidencja",
       {{"rok_zbioru", "int"}, {"nr_dzialki", "nvarchar(100)"}, {"nr_pola", "nvarchar(100)"}, {"rolnik", "nvarchar(100)"},
        {"data", "nvarchar(10)"}, {"data_przor", "nvarchar(10)"}, {"rodzaj_uprawy", "nvarchar(100)"},
        {"powierz_uprawy", "real"}, {"powierz_zastos", "real"}, {"rodzaj_nawozu", "nvarchar(100)"},
        {"dawka_nawozu_ha", "real"}, {"dawka_nawozu_pow", "real"}},
       Reals({"dawka_fosfor", "dawka_potas", "dawka_magnez", "dawka_wapn", "dawka_siarka", "nawoz_ilosc"})},
      {"vesk_dawka_wapna_go", Join({{{"kat_gleby", "int"}}, Reals({"ph", "dawka", "dawka1", "dawka2"})}), {}},
      {"vesk_dawka_wapna_tuz", {{"ph", "real"}, {"c", "nvarchar(10)"}, {"cao", "real"}}, {}},
      {"vesk_nawozy",
       Join({{{"nawoz_nazwa", "nvarchar(100)"}, {"nawoz_typ", "nvarchar(100)"}},
             Reals({"azot", "fosfor", "potas", "magnez", "siarka"})}),
       Reals({"wapn"})},
      {"vesk_nawozy_dobor",
       Join({{{"lp", "int"}, {"nawoz_nazwa", "nvarchar(100)"}, {"Ilosc", "int"}, {"nawoz_typ", "nvarchar(100)"}},
             Reals({"azot", "fosfor", "potas", "magnez", "siarka"})}),
       {{"wapn", "real"}, {"rolnik", "nvarchar(100)"}, {"rok", "int"}}},
      {"vesk_wspolczynniki_bilans", {{"pierwiastek", "nvarchar(10)"}, {"zasobnosc", "nvarchar(15)"}, {"wspolczynnik", "real"}}, {}},
      {"vesk_liczby_gran",
       {{"kat_gleby", "int"}, {"metoda", "nvarchar(15)"}, {"skladnik", "nvarchar(15)"}, {"zal1", "nvarchar(15)"},
        {"zal1_min", "real"}, {"zal1_maks", "real"}, {"min", "real"}, {"maks", "real"}, {"wycena", "nvarchar(15)"},
        {"dawka", "real"}},
       {}},
      {"vesk_djp", {{"gatunek_zwierzat", "nvarchar(50)"}, {"rodzaj_zwierzat", "nvarchar(100)"}, {"wsp_djp", "real"}, {"okres", "real"}}, {}},
      {"vesk_prod_zwierzeca", LivestockColumns(), {{"dane_wprow", "nvarchar(10)"}, {"nawozy_stale", "real"}, {"nawozy_plynne", "real"}}},
      {"vesk_dawki_siarki", {{"grupa_roslin", "nvarchar(50)"}, {"zawartosc", "nvarchar(20)"}, {"dawka", "real"}}, {}},
      {"vesk_haslo", {{"haslo", "varchar(30)"}}, {}},
      {"vesk_uprawy", {{"gatunek_rosliny_irz", "nvarchar(50)"}, {"gatunek_rosliny", "nvarchar(50)"}}, {}},
      {"vesk_irz",
       {{"nr_dzialalnosci", "nvarchar(20)"}, {"nr_producenta", "nvarchar(20)"}, {"nr_identyfikacyjny", "nvarchar(20)"},
        {"gatunek", "nvarchar(50)"}, {"data_przybycia", "nvarchar(10)"}, {"data_wybycia", "nvarchar(10)"},
        {"plec", "nvarchar(10)"}, {"rasa", "nvarchar(10)"}, {"data_urodzenia", "nvarchar(10)"}, {"wiek", "real"},
        {"gatunek_zwierzat", "nvarchar(50)"}, {"ilosc", "int"}},
       {}},
      {"vesk_prod_zwierzeca_irz", LivestockColumns(), {}},
      {"vesk_zwierzeta", {{"gatunek_zwierzat_cc", "nvarchar(100)"}, {"gatunek_zwierzat", "nvarchar(100)"}}, {}},
      {"vesk_ogrodnictwo", OgrodnictwoColumns(), {}},
      {"vesk_koszty_wapn", {{"rolnik", "nvarchar(100)"}, {"lp", "int"}, {"parametr", "nvarchar(20)"}, {"wartosc", "nvarchar(20)"}}, {}},
  };
}

}  // namespace

// Built on the first call and kept for the program's life. C++ initialises a function-local static
// once, even if several threads call first, so every caller gets the same vector and references
// into it stay valid.
const std::vector<TableDef>& Tables() {
  static const std::vector<TableDef> tables = BuildTables();
  return tables;
}

// Linear search by exact, case-sensitive name. An unknown name gets a static empty TableDef, with
// no name and no columns, rather than a dangling reference; CreateTableStatement then produces a
// table holding only Id.
const TableDef& Table(const QString& name) {
  for (const TableDef& t : Tables())
    if (t.name == name) return t;
  static const TableDef none;
  return none;
}

QString DeclaredColumnName(const QString& table, const QString& name) {
  // Built once: one map per table from lower-cased name to declared name, plus a shared map under
  // the empty key holding the first declaration in Tables order. "ilosc" is declared "Ilosc" in
  // vesk_nawozy_dobor and "ilosc" in vesk_irz. vesk_irz's own map gives "ilosc", but any other
  // table gets "Ilosc" because vesk_nawozy_dobor comes first.
  static const QHash<QString, QHash<QString, QString>> byTable = [] {
    QHash<QString, QHash<QString, QString>> out;
    QHash<QString, QString>& any = out[QString()];
    for (const TableDef& t : Tables()) {
      QHash<QString, QString>& own = out[t.name];
      // Id is appended by CreateTableStatement and is in neither column list, so it is entered
      // here; being first, only a declared column whose lower-cased name is id could replace it.
      own.insert(QStringLiteral("id"), QStringLiteral("Id"));
      for (const auto* part : {&t.columns, &t.added})
        for (const Column& c : *part) {
          own.insert(c.name.toLower(), c.name);
          // The first declaration wins: a later table spelling the same name in other case does
          // not replace it in the shared map.
          if (!any.contains(c.name.toLower())) any.insert(c.name.toLower(), c.name);
        }
    }
    // Entered after the loop so the shared map answers "Id" whatever a column may have put under
    // id.
    any.insert(QStringLiteral("id"), QStringLiteral("Id"));
    return out;
  }();
  const QString lower = name.toLower();
  // The keys are the declared table names, all lower case, so lower-casing the argument lets a
  // table name in any case match.
  const auto own = byTable.constFind(table.toLower());
  if (own != byTable.constEnd() && own->contains(lower)) return own->value(lower);
  // Falls back to the shared map, then to the name as given. DeclaredColumnName("vesk_haslo",
  // "dawka_p2o5") returns "dawka_P2O5" from vesk_prod_zwierzeca, and "foo" comes back unchanged.
  return byTable.value(QString()).value(lower, name);
}

QString CreateTableStatement(const QString& name, Engine engine) {
  const TableDef& t = Table(name);
  // PostgreSQL compares and orders texts by the database's locale unless told otherwise; SQLite
  // by their bytes. Every text column orders bytewise, so that lists, printouts and output lines
  // come in the same order on both engines (and lower() folds only A-Z, as SQLite's does).
  const auto column = [engine](const Column& c) {
    const QString type = EngineColumnType(c.type, engine);
    // Only a column whose engine type is exactly text gets the collation; other types, and every
    // SQLite column, pass through unchanged.
    const bool text = engine == Engine::Postgres && type == QLatin1String("text");
    return c.name + QLatin1Char(' ') + type + (text ? QStringLiteral(" COLLATE \"C\"") : QString());
  };
  QStringList parts;
  for (const Column& c : t.columns) parts << column(c);
  // SQLite gets the layout new databases always had, columns then Id. Its added columns come from
  // the migrations, whose ALTER statements append them after Id, so every SQLite database ends
  // with the same column order.
  if (engine == Engine::Sqlite) {
    parts << QStringLiteral("Id INTEGER PRIMARY KEY AUTOINCREMENT");
  } else {
    // BY DEFAULT lets an insert that names Id keep its value, while inserts without it get the
    // next identity number.
    parts << QStringLiteral("Id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    for (const Column& c : t.added) parts << column(c);
    // Last column: the server fills it with the session's role when an insert omits it, and the
    // policies of PostgresAccessStatements compare it with current_user.
    if (FarmDataTables().contains(name)) parts << kOwnerColumn + QStringLiteral(" text NOT NULL DEFAULT current_user");
  }
  return QStringLiteral("CREATE TABLE %1 (%2);").arg(name, parts.join(QStringLiteral(", ")));
}

// Membership is tested with exact-case contains in CreateTableStatement and
// PostgresAccessStatements, so only these spellings get the owner column and the policies.
const QStringList& FarmDataTables() {
  static const QStringList tables{
      QStringLiteral("vesk_gospodarstwa"),   QStringLiteral("vesk_nawozy_obrot"),   QStringLiteral("vesk_plan_nawoz_azot"),
      QStringLiteral("vesk_naw_mikro_zalec2"), QStringLiteral("vesk_ewidencja"),    QStringLiteral("vesk_nawozy_dobor"),
      QStringLiteral("vesk_prod_zwierzeca"), QStringLiteral("vesk_haslo"),          QStringLiteral("vesk_irz"),
      QStringLiteral("vesk_prod_zwierzeca_irz"), QStringLiteral("vesk_koszty_wapn")};
  return tables;
}

// Goes through the tables in Tables order. A farm-data table gets three statements: enable
// row-level security, a policy named after the table whose USING hides other advisers' rows and
// whose WITH CHECK refuses writing a row owned by anyone else, and the four data grants. Every
// other table gets one SELECT grant, so 11 farm tables and 16 others give 49 statements. The
// policy names the owner column, so the tables must first be created with the PostgreSQL form of
// CreateTableStatement.
QStringList PostgresAccessStatements() {
  QStringList s;
  for (const TableDef& t : Tables()) {
    if (FarmDataTables().contains(t.name)) {
      s << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t.name)
        << QStringLiteral("CREATE POLICY %1_doradca ON %1 USING (%2 = current_user) WITH CHECK (%2 = current_user)")
               .arg(t.name, kOwnerColumn)
        << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(t.name, kAdvisersRole);
    } else {
      s << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(t.name, kAdvisersRole);
    }
  }
  return s;
}

QStringList MigrationStatements(Engine engine) {
  QStringList s;
  if (engine == Engine::Postgres) return s;
  for (const char* c : {"dawka_fosfor", "dawka_potas", "dawka_magnez", "dawka_wapn", "dawka_siarka", "nawoz_ilosc"})
    s << QStringLiteral("alter table vesk_ewidencja add column %1 real").arg(QLatin1String(c));
  // The rok_zbioru column is added before the update that fills it from data, and the update
  // touches only rows where it is still NULL.
  s << QStringLiteral("alter table vesk_ewidencja add column rolnik nvarchar(100)")
    << QStringLiteral("alter table vesk_ewidencja add column rok_zbioru int")
    << QStringLiteral("update vesk_ewidencja SET rok_zbioru=year(data) where rok_zbioru IS NULL")
    << QStringLiteral("alter table vesk_nawozy add column wapn real")
    << QStringLiteral("alter table vesk_nawozy_dobor add column wapn real")
    << QStringLiteral("alter table vesk_nawozy_dobor add column rolnik nvarchar(100)")
    << QStringLiteral("alter table vesk_nawozy_dobor add column rok int")
    << QStringLiteral("alter table vesk_plan_nawoz_azot add column glin real")
    << QStringLiteral("alter table vesk_plan_nawoz_azot add column zelazo real")
    << QStringLiteral("alter table vesk_plan_nawoz_azot add column psaturation real")
    << QStringLiteral("alter table vesk_prod_zwierzeca add dane_wprow nvarchar(10)")
    << QStringLiteral("alter table vesk_prod_zwierzeca add nawozy_stale real")
    << QStringLiteral("alter table vesk_prod_zwierzeca add nawozy_plynne real");
  // Taken from the TableDef: the 28 purchase columns and zakup_procent, each with its declared
  // type rather than EngineColumnType's. The migration and the PostgreSQL creation therefore list
  // the same columns in the same order.
  for (const Column& c : Table(QStringLiteral("vesk_gospodarstwa")).added)
    s << QStringLiteral("alter table vesk_gospodarstwa add %1 %2").arg(c.name, c.type);
  // Tables older databases lack are created with the SQLite form of CreateTableStatement. None of
  // the seven tables this function creates has added columns, so that form leaves nothing of their
  // TableDef out.
  s << CreateTableStatement(QStringLiteral("vesk_nawozy_obrot")) << CreateTableStatement(QStringLiteral("vesk_uprawy"))
    << CreateTableStatement(QStringLiteral("vesk_irz")) << QStringLiteral("alter table vesk_irz add wiek real")
    << QStringLiteral("alter table vesk_irz add gatunek_zwierzat nvarchar(50)")
    << QStringLiteral("alter table vesk_irz add ilosc int");
  // These four creations come last, after every ALTER of the existing tables.
  for (const char* t : {"vesk_prod_zwierzeca_irz", "vesk_zwierzeta", "vesk_ogrodnictwo", "vesk_koszty_wapn"})
    s << CreateTableStatement(QLatin1String(t));
  return s;
}

}  // namespace ravelta
