#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "common/test_db.h"
#include "store/database.h"
#include "store/schema.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

// "name type" of every column, in order, as the database reports it.
QStringList Layout(const QString& table) {
  // Each entry is "name type", for example "Id integer" for a column declared Id INTEGER PRIMARY
  // KEY. The type is lowercased so that declared "INTEGER" compares equal to the lowercase text in
  // kLayout.
  QStringList out;
  // The cid order is the order in which columns were declared or added, so a migration that adds a
  // column in a different place shows up as a mismatch, not just a missing name.
  QSqlQuery q = Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
  while (q.next()) out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString().toLower();
  return out;
}

// Every table of a created and migrated database, in creation order, with "column type" of its
// columns in order: what databases in users' hands hold, written out here so that a change of
// the layout in code shows as a failing test.
const std::pair<const char*, const char*> kLayout[] = {
    {"vesk_gospodarstwa",
     "rok int, data nvarchar(10), rolnik nvarchar(100), nr_armir nvarchar(20), powierz_gosp real, "
     "uprawa_intensywna nvarchar(10), djp real, plan_azot nvarchar(10), plan_azot_maks nvarchar(10), "
     "plan_nawozenia nvarchar(10), Id integer, zakup_nawozy_stale real, zakup_nawozy_plynne real, "
     "sprzedaz_nawozy_stale real, sprzedaz_nawozy_plynne real, obornik_zakup_azot real, "
     "obornik_zakup_potas real, obornik_zakup_fosfor real, obornik_zakup_magnez real, gnoj_zakup_azot real, "
     "gnoj_zakup_potas real, gnoj_zakup_fosfor real, gnoj_zakup_magnez real, inny_zakup_azot real, "
     "inny_zakup_potas real, inny_zakup_fosfor real, inny_zakup_magnez real, obornik_zakup2_azot real, "
     "obornik_zakup2_potas real, obornik_zakup2_fosfor real, obornik_zakup2_magnez real, "
     "gnoj_zakup2_azot real, gnoj_zakup2_potas real, gnoj_zakup2_fosfor real, gnoj_zakup2_magnez real, "
     "inny_zakup2_azot real, inny_zakup2_potas real, inny_zakup2_fosfor real, inny_zakup2_magnez real, "
     "zakup_procent nvarchar(10)"},
    {"vesk_nawozy_obrot",
     "rok int, data nvarchar(10), rolnik nvarchar(100), nr_armir nvarchar(20), zakup_nawozy_stale real, "
     "zakup_nawozy_plynne real, sprzedaz_nawozy_stale real, sprzedaz_nawozy_plynne real, Id integer"},
    {"vesk_plan_nawoz_azot",
     "rok int, data nvarchar(10), rolnik nvarchar(100), nr_armir nvarchar(20), powierz_gosp real, "
     "uprawa_intensywna nvarchar(10), djp real, plan_azot nvarchar(10), plan_azot_maks nvarchar(10), "
     "plan_nawozenia nvarchar(10), nr_dzialki nvarchar(100), nr_pola nvarchar(100), geogr_x nvarchar(20), "
     "geogr_y nvarchar(20), powierz_uprawy real, gatunek_rosliny nvarchar(100), prog_plon real, "
     "przyoranie nvarchar(10), gatunek_przedplon nvarchar(100), plon_przedplon real, "
     "przyorana_sloma nvarchar(10), obornik_przedplon nvarchar(10), dawka_n_przedplon real, "
     "produkt_uboczny nvarchar(10), gatunek_miedzyplon nvarchar(100), wiazanie_symbiot real, "
     "kat_agro_gleby nvarchar(30), tuz nvarchar(20), odczyn real, odczyn_zasob nvarchar(15), "
     "corg_zasob nvarchar(15), corg real, azot_zasob_gleba nvarchar(15), azot_gleba real, egner nvarchar(10), "
     "mehlich nvarchar(10), procent nvarchar(10), fosfor_zasob nvarchar(15), fosfor real, "
     "potas_zasob nvarchar(15), potas real, magnez_zasob nvarchar(15), magnez real, "
     "siarka_zasob nvarchar(15), siarka real, nawoz_nat1_system nvarchar(100), "
     "nawoz_nat1_zwierze nvarchar(100), nawoz_nat1_dawka real, nawoz_nat1_termin nvarchar(10), "
     "nawoz_nat2_system nvarchar(100), nawoz_nat2_zwierze nvarchar(100), nawoz_nat2_dawka real, "
     "nawoz_nat2_termin nvarchar(10), nawoz_org nvarchar(100), nawoz_org_dawka real, nawoz_org_azot real, "
     "nawoz_org_azot_ha real, nawoz_org_fosfor real, nawoz_org_fosfor_ha real, nawoz_org_potas real, "
     "nawoz_org_potaz_ha real, nawoz_org_magnez real, nawoz_org_magnez_ha real, nawoz_nat1 nvarchar(100), "
     "nawoz_nat1_azot real, nawoz_nat1_azot_ha real, nawoz_nat1_fosfor real, nawoz_nat1_fosfor_ha real, "
     "nawoz_nat1_potas real, nawoz_nat1_potaz_ha real, nawoz_nat1_magnez real, nawoz_nat1_magnez_ha real, "
     "nawoz_nat2 nvarchar(100), nawoz_nat2_azot real, nawoz_nat2_azot_ha real, nawoz_nat2_fosfor real, "
     "nawoz_nat2_fosfor_ha real, nawoz_nat2_potas real, nawoz_nat2_potaz_ha real, nawoz_nat2_magnez real, "
     "nawoz_nat2_magnez_ha real, nawoz_oblicz_dawka real, nawoz_oblicz_dawka1 real, nawoz_oblicz_dawka2 real, "
     "nawoz_oblicz_dawka3 real, nawoz_oblicz_dawka_m real, nawoz_oblicz_pow real, nawoz_oblicz_pow_m real, "
     "oblicz_dawka_cao real, oblicz_dawka1_cao real, oblicz_dawka2_cao real, oblicz_dawka_p2o5 real, "
     "oblicz_dawka_k20 real, oblicz_dawka_mgo real, oblicz_dawka_so4 real, pobr_n real, pobrb_n real, "
     "pobr_p2o5 real, pobr_k2o real, pobr_mgo real, pobrb_p2o5 real, pobrb_k2o real, pobrb_mgo real, "
     "pobr_natb_n real, pobr_natb_p2o5 real, pobr_natb_k2o real, pobr_natb_mgo real, prod_orgb_fosfor real, "
     "prod_orgb_potas real, prod_orgb_magnez real, bilans_azot real, bilans_fosfor real, bilans_potas real, "
     "bilans_magnez real, przyrost_azot real, przyrost_fosfor real, przyrost_potas real, "
     "przyrost_magnez real, dane_wprow nvarchar(10), Id integer, glin real, zelazo real, psaturation real"},
    {"vesk_azot_gleba",
     "kategoria_gleby varchar(30), kat_gleby int, gleba_azot real, Id integer"},
    {"vesk_prod_nawoz_natural",
     "system_utrzymania nvarchar(50), system_rodzaj nvarchar(50), gatunek_zwierzat nvarchar(50), "
     "rodzaj_zwierzat nvarchar(100), produkcja real, zawartosc real, wspolczynnik real, "
     "grupa_zwierze nvarchar(100), jesien real, wiosna real, p2o5 real, k2o real, mgo real, Id integer"},
    {"vesk_pobr_jedn_ravelta2",
     "grupa_roslin nvarchar(50), gatunek_rosliny nvarchar(50), bobowate nvarchar(5), n_po_bobowate real, "
     "rownowaznik real, n_produkt real, p2o5_produkt real, k2o_produkt real, mgo_produkt real, "
     "n_uboczny real, p2o5_uboczny real, k2o_uboczny real, mgo_uboczny real, n_glowny real, p2o5_glowny real, "
     "k2o_glowny real, mgo_glowny real, wiazanie_symbiot real, maks_azot_min real, maks_azot_nat real, "
     "n_dawka1 real, n_dawka2 real, n_dawka3 real, Id integer"},
    {"vesk_naw_mikro_metoda",
     "metoda nvarchar(50), gatunek_rosliny nvarchar(50), b nvarchar(20), cu nvarchar(20), fe nvarchar(20), "
     "mn nvarchar(20), zn nvarchar(20), Id integer"},
    {"vesk_naw_mikro_liczby",
     "metoda nvarchar(50), gatunek_rosliny nvarchar(50), pierwiastek nvarchar(50), cecha nvarchar(50), "
     "wartosc nvarchar(50), wart_min real, wart_max real, wartosc_do real, Id integer"},
    {"vesk_naw_mikro_zalec",
     "gatunek_rosliny nvarchar(50), pierwiastek nvarchar(50), sposob_nawozenia nvarchar(50), "
     "zalecenia nvarchar(1000), Id integer"},
    {"vesk_naw_mikro_zalec2",
     "gatunek_rosliny nvarchar(50), mikroelement nvarchar(50), nawozenie nvarchar(50), "
     "sposob_nawozenia nvarchar(50), zalecenia nvarchar(1000), Id integer"},
    {"vesk_ewidencja",
     "rok_zbioru int, nr_dzialki nvarchar(100), nr_pola nvarchar(100), rolnik nvarchar(100), "
     "data nvarchar(10), data_przor nvarchar(10), rodzaj_uprawy nvarchar(100), powierz_uprawy real, "
     "powierz_zastos real, rodzaj_nawozu nvarchar(100), dawka_nawozu_ha real, dawka_nawozu_pow real, "
     "Id integer, dawka_fosfor real, dawka_potas real, dawka_magnez real, dawka_wapn real, dawka_siarka real, "
     "nawoz_ilosc real"},
    {"vesk_dawka_wapna_go",
     "kat_gleby int, ph real, dawka real, dawka1 real, dawka2 real, Id integer"},
    {"vesk_dawka_wapna_tuz",
     "ph real, c nvarchar(10), cao real, Id integer"},
    {"vesk_nawozy",
     "nawoz_nazwa nvarchar(100), nawoz_typ nvarchar(100), azot real, fosfor real, potas real, magnez real, "
     "siarka real, Id integer, wapn real"},
    {"vesk_nawozy_dobor",
     "lp int, nawoz_nazwa nvarchar(100), Ilosc int, nawoz_typ nvarchar(100), azot real, fosfor real, "
     "potas real, magnez real, siarka real, Id integer, wapn real, rolnik nvarchar(100), rok int"},
    {"vesk_wspolczynniki_bilans",
     "pierwiastek nvarchar(10), zasobnosc nvarchar(15), wspolczynnik real, Id integer"},
    {"vesk_liczby_gran",
     "kat_gleby int, metoda nvarchar(15), skladnik nvarchar(15), zal1 nvarchar(15), zal1_min real, "
     "zal1_maks real, min real, maks real, wycena nvarchar(15), dawka real, Id integer"},
    {"vesk_djp",
     "gatunek_zwierzat nvarchar(50), rodzaj_zwierzat nvarchar(100), wsp_djp real, okres real, Id integer"},
    {"vesk_prod_zwierzeca",
     "id_gospodarstwa int, rolnik nvarchar(100), rok int, data nvarchar(10), system_utrzymania nvarchar(50), "
     "gatunek_zwierzat nvarchar(50), rodzaj_zwierzat nvarchar(100), wsp_djp real, "
     "nr_identyfikacyjny nvarchar(20), plec nvarchar(10), stan_poczatkowy int, urodzenia int, "
     "przychod_przeklas int, zakup int, przychod_razem int, rozchod_przeklas int, sprzedaz int, "
     "padniecia_uboj int, rozchod_razem int, stan_koncowy int, przelotowosc real, okres_przebywania real, "
     "okres_pastwiskowy real, stan_srednioroczny real, djp real, dawka real, dawka_P2O5 real, dawka_K2O real, "
     "dawka_Mg real, Id integer, dane_wprow nvarchar(10), nawozy_stale real, nawozy_plynne real"},
    {"vesk_dawki_siarki",
     "grupa_roslin nvarchar(50), zawartosc nvarchar(20), dawka real, Id integer"},
    {"vesk_haslo",
     "haslo varchar(30), Id integer"},
    {"vesk_uprawy",
     "gatunek_rosliny_irz nvarchar(50), gatunek_rosliny nvarchar(50), Id integer"},
    {"vesk_irz",
     "nr_dzialalnosci nvarchar(20), nr_producenta nvarchar(20), nr_identyfikacyjny nvarchar(20), "
     "gatunek nvarchar(50), data_przybycia nvarchar(10), data_wybycia nvarchar(10), plec nvarchar(10), "
     "rasa nvarchar(10), data_urodzenia nvarchar(10), wiek real, gatunek_zwierzat nvarchar(50), ilosc int, "
     "Id integer"},
    {"vesk_prod_zwierzeca_irz",
     "id_gospodarstwa int, rolnik nvarchar(100), rok int, data nvarchar(10), system_utrzymania nvarchar(50), "
     "gatunek_zwierzat nvarchar(50), rodzaj_zwierzat nvarchar(100), wsp_djp real, "
     "nr_identyfikacyjny nvarchar(20), plec nvarchar(10), stan_poczatkowy int, urodzenia int, "
     "przychod_przeklas int, zakup int, przychod_razem int, rozchod_przeklas int, sprzedaz int, "
     "padniecia_uboj int, rozchod_razem int, stan_koncowy int, przelotowosc real, okres_przebywania real, "
     "okres_pastwiskowy real, stan_srednioroczny real, djp real, dawka real, dawka_P2O5 real, dawka_K2O real, "
     "dawka_Mg real, Id integer"},
    {"vesk_zwierzeta",
     "gatunek_zwierzat_cc nvarchar(100), gatunek_zwierzat nvarchar(100), Id integer"},
    {"vesk_ogrodnictwo",
     "Rodzaj nvarchar(50), Gatunek_rosliny nvarchar(100), Jednostka nvarchar(50), SOM_N1_min real, "
     "SOM_N1_max real, SOM_N2_min real, SOM_N2_max real, SOM_N3_min real, SOM_N3_max real, SOM_N4_max real, "
     "P1_min real, P1_max real, P2_min real, P2_max real, P3_max real, K1_min_l real, K1_max_l real, "
     "K2_min_l real, K2_max_l real, K3_max_l real, K1_min_s real, K1_max_s real, K2_min_s real, "
     "K2_max_s real, K3_max_s real, K1_min_c real, K1_max_c real, K2_min_c real, K2_max_c real, "
     "K3_max_c real, Mg1_min_l real, Mg1_max_l real, Mg2_min_l real, Mg2_max_l real, Mg1_min_s real, "
     "Mg1_max_s real, Mg2_min_s real, Mg2_max_s real, Mg1_min_c real, Mg1_max_c real, Mg2_min_c real, "
     "Mg2_max_c real, Id integer"},
    {"vesk_koszty_wapn",
     "rolnik nvarchar(100), lp int, parametr nvarchar(20), wartosc nvarchar(20), Id integer"},
};

// kLayout is split on ", ", which works because no written type contains a comma followed by a
// space; "nvarchar(100)" has none.
QStringList Expected(const QString& table) {
  for (const auto& [name, columns] : kLayout)
    if (table == QLatin1String(name)) return QString::fromLatin1(columns).split(QStringLiteral(", "));
  // A table missing from kLayout is recorded as a test failure but does not abort. The empty list
  // returned next also makes the caller's comparison fail, so the table's name appears twice in
  // the output.
  ADD_FAILURE() << "no written layout of " << table.toStdString();
  return {};
}

// Interleaves each table name with that table's columns, so a column moving from one table to the
// next still changes the list. Tables are taken in kLayout order, so two snapshots always line up.
QStringList AllLayouts() {
  QStringList all;
  for (const auto& [name, columns] : kLayout) all << QLatin1String(name) << Layout(QLatin1String(name));
  return all;
}

}  // namespace

// The Schema fill gives a database that has been created and migrated but holds no reference data.
TEST(Schema, CreateAndMigrateGiveEveryTableItsColumnsInOrder) {
  TempDatabase db(TempDatabase::Fill::Schema);
  // Both counts are asserted first, so a table added in code without a written layout stops the
  // test here rather than later, on a lookup that fails.
  ASSERT_EQ(Tables().size(), 27u);
  ASSERT_EQ(std::size(kLayout), 27u);
  QStringList tables, written;
  // Ordering by rowid gives sqlite_master rows in creation order. sqlite_sequence is left out
  // because SQLite makes it itself for AUTOINCREMENT tables, and it is not part of the program's
  // layout.
  QSqlQuery q = Exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence' ORDER BY rowid"));
  while (q.next()) tables << q.value(0).toString();
  for (const auto& [name, columns] : kLayout) written << QLatin1String(name);
  EXPECT_EQ(tables, written);
  for (const auto& [name, columns] : kLayout) EXPECT_EQ(Layout(QLatin1String(name)), Expected(QLatin1String(name))) << name;
  // 54 steps with one statement each, plus a last step with four, gives 54 + 4 = 58.
  EXPECT_EQ(MigrationStatements().size(), 58);  // 55 migration steps, the last holding four statements
  const QStringList nawozy = Layout(QStringLiteral("vesk_nawozy"));
  // wapn must come directly after Id, where it lands when a migration appends it to the created
  // table. The reference loader fills columns by position and relies on that order.
  EXPECT_EQ(nawozy[nawozy.indexOf(QStringLiteral("Id integer")) + 1], QStringLiteral("wapn real"));
  // 10 columns before Id, Id itself, 28 purchase and sale columns (4 fertiliser totals plus six
  // groups of four nutrients), then zakup_procent: 40 in all, matching the written layout.
  EXPECT_EQ(Layout(QStringLiteral("vesk_gospodarstwa")).size(), 10 + 1 + 28 + 1);
}

// Migration is run again on every open database, so each step must detect that its column or table
// is already there. A second ADD COLUMN would fail, and a repeated step would change the layout.
TEST(Schema, MigratingTwiceChangesNothing) {
  TempDatabase db(TempDatabase::Fill::Schema);
  const QStringList before = AllLayouts();
  MigrateSchema();
  MigrateSchema();
  EXPECT_EQ(AllLayouts(), before);
}

TEST(Schema, OlderLayoutGainsMissingTablesAndColumns) {
  // The Empty fill leaves no tables, so only the five older tables created below exist when
  // migration starts.
  TempDatabase db(TempDatabase::Fill::Empty);
  // An older database: no vesk_irz, and tables without their added columns.
  for (const char* t : {"vesk_gospodarstwa", "vesk_ewidencja", "vesk_nawozy", "vesk_plan_nawoz_azot", "vesk_prod_zwierzeca"})
    Exec(CreateTableStatement(QLatin1String(t)));
  // The row exists before migration, so rok_zbioru has to be filled in for existing records, not
  // only for new ones; otherwise the check below would read NULL.
  Exec(QStringLiteral("INSERT INTO vesk_ewidencja (data) VALUES ('2019-04-02')"));
  MigrateSchema();
  // The last three tables were never created above, so their layouts come from migration alone.
  // The first five check that the added columns follow the base ones in order.
  for (const char* t : {"vesk_gospodarstwa", "vesk_ewidencja", "vesk_nawozy", "vesk_plan_nawoz_azot", "vesk_prod_zwierzeca",
                        "vesk_irz", "vesk_nawozy_obrot", "vesk_ogrodnictwo"}) {
    EXPECT_EQ(Layout(QLatin1String(t)), Expected(QLatin1String(t))) << t;
  }
  // The harvest year of old records comes from their date through year().
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rok_zbioru FROM vesk_ewidencja")).toInt(), 2019);
}

// After CreateSchema and then MigrateSchema, a table that held a user's row holds none. Creation
// rebuilds the tables rather than keeping their contents.
TEST(Schema, CreateSchemaEmptiesUserTables) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {QStringLiteral("Kowalski")});
  CreateSchema();
  MigrateSchema();
  EXPECT_EQ(ravelta::test::RowCount(QStringLiteral("vesk_gospodarstwa")), 0);
}

TEST(Schema, FileThatIsNotADatabaseGivesAMessageNamingIt) {
  QTemporaryDir dir;
  // The name zly.db is checked in the message below, so the error must carry the file path and not
  // a generic text.
  const QString path = dir.path() + QStringLiteral("/zly.db");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' do not start with the SQLite file header, so opening or reading the file as
  // a database fails.
  f.write(QByteArray(4096, 'x'));
  f.close();
  SetDatabasePath(path);
  try {
    OpenDatabase();
    // FAIL returns from the test at once, so the checks after the catch run only when the open
    // threw.
    FAIL() << "opened a file that is not a database";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("zly.db"))) << e.what();
    // The message starts with the fixed Polish text and also names the file, so a user can tell
    // which file was refused.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie można otworzyć bazy danych"))) << e.what();
  }
  // After the failure no connection stays open, so later queries cannot run against the bad file.
  EXPECT_FALSE(IsDatabaseOpen());
  QFile check(path);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  // The file is byte for byte unchanged: the failed open neither wrote a schema into it nor
  // replaced its contents.
  EXPECT_EQ(check.readAll(), QByteArray(4096, 'x'));
}

TEST(Schema, ReadOnlyFileIsRefused) {
  // The superuser can write files regardless of their mode bits, so the refusal cannot be observed
  // under root.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDatabase db(TempDatabase::Fill::Schema);
  // The database is closed before its permissions change, so OpenDatabase below must open the file
  // fresh and meet the read-only mode.
  CloseDatabase();
  // Owner read is the only permission left, so any attempt to open the file for writing is denied
  // by the file system.
  QFile::setPermissions(db.path(), QFile::ReadOwner);
  EXPECT_THROW(OpenDatabase(), DbError);
}

TEST(Schema, BackupHoldsTheOldData) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES (?)"), {QStringLiteral("Nowak")});
  // The backup is taken while the Nowak row is in the database, so that row must appear in the
  // backup.
  const QString backup = BackupDatabaseFile();
  ASSERT_TRUE(QFile::exists(backup));
  // The backup name is the database file name followed by a suffix that ends in ".bak", so backups
  // sit next to the database and sort by that prefix.
  EXPECT_TRUE(QFileInfo(backup).fileName().startsWith(QStringLiteral("Baza_vesk2.db.")));
  EXPECT_TRUE(backup.endsWith(QStringLiteral(".bak")));
  // Emptying the live database first shows that the Nowak row read below comes from the backup
  // file and not from the live one.
  CreateSchema();
  // With the path switched, the query below runs against the backup file.
  SetDatabasePath(backup);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa")).toString(), QStringLiteral("Nowak"));
  // The path is pointed back at the temporary database so that the rest of the test and
  // TempDatabase's cleanup act on the file it created.
  SetDatabasePath(db.path());
}
