#include <gtest/gtest.h>

#include <QStringList>

#include "common/test_db.h"
#include "store/database.h"
#include "store/database_setup.h"
#include "store/reference_data.h"
#include "store/schema.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

struct TextShape {
  int number;
  const char* table;
  int rows;
  int fields;
  bool refreshed;  // loaded again at every login
};

// Rows and fields per line of the sixteen texts, and which ones a login reloads.
const TextShape kShapes[] = {
    {1, "vesk_pobr_jedn_ravelta2", 154, 23, true},   {2, "vesk_naw_mikro_metoda", 28, 7, false},
    {3, "vesk_naw_mikro_liczby", 463, 8, false},     {4, "vesk_naw_mikro_zalec", 140, 4, false},
    {5, "vesk_dawka_wapna_go", 78, 7, false},        {6, "vesk_dawka_wapna_tuz", 92, 3, false},
    {7, "vesk_nawozy", 179, 8, true},                {8, "vesk_prod_nawoz_natural", 363, 13, true},
    {9, "vesk_azot_gleba", 12, 3, true},             {10, "vesk_wspolczynniki_bilans", 15, 3, false},
    {11, "vesk_liczby_gran", 187, 10, false},        {12, "vesk_djp", 99, 4, true},
    {13, "vesk_dawki_siarki", 35, 3, true},          {14, "vesk_uprawy", 856, 2, true},
    {15, "vesk_zwierzeta", 124, 2, true},            {16, "vesk_ogrodnictwo", 124, 42, true},
};

// The lines of the delivered texts that repeat an earlier line of the same text character for
// character: the loader stores each of them once.
const struct {
  int number;
  const char* line;
} kRepeatedLines[] = {
    {1, "Rośliny energetyczne;Inne energetyczne;;;0,9;5;1,5;8;1;0;0;0;0;5;1,5;8;1;;100;;1;;"},
    {11, "0;Makro;P2O5;;0;0;0;5,04;bardzo niska;0"},  // the second P2O5 block of category 0 starts
    {11, "0;Makro;P2O5;;0;0;5,05;10,04;niska;0"},     // as the first one does
    {16, "Warzywa;Szparag;kg/ha;60;100;;;;;;175;70;0;0;0;305;235;170;80;0;;;;;;;;;;;75;0;0;0;;;;;;;;0"},
};

// Rows a text leaves in its table.
int StoredRows(const TextShape& s) {
  int repeated = 0;
  for (const auto& r : kRepeatedLines) repeated += r.number == s.number;
  return s.rows - repeated;
}

void ExpectEveryTableLoaded(const char* when) {
  for (const TextShape& s : kShapes) EXPECT_EQ(RowCount(QLatin1String(s.table)), StoredRows(s)) << when << ": " << s.table;
}

// A scratch table of the three column kinds the loader distinguishes.
void CreateScratchTable() {
  Exec(QStringLiteral("CREATE TABLE scratch (nazwa nvarchar(50), ilosc real, kat int, uwagi nvarchar(50),"
                      " Id INTEGER PRIMARY KEY AUTOINCREMENT)"));
}

}  // namespace

TEST(ReferenceData, EveryTextHasItsRowsFieldsAndKnownRepeatedLines) {
  QStringList repeated;
  for (const TextShape& s : kShapes) {
    EXPECT_EQ(ReferenceTable(s.number), QLatin1String(s.table));
    const QString text = ReferenceText(s.number);
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n'))) << s.number;
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size() - 1, s.rows) << s.number;
    for (int i = 0; i < lines.size(); ++i) {
      const QString& line = lines[i];
      EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << s.number;
      EXPECT_EQ(line.count(QLatin1Char(';')) + 1, s.fields) << s.number << ": " << line.toStdString();
      if (i > 0 && lines.mid(1, i - 1).contains(line)) repeated << QStringLiteral("%1: %2").arg(s.number).arg(line);
    }
  }
  QStringList known;
  for (const auto& r : kRepeatedLines) known << QStringLiteral("%1: %2").arg(r.number).arg(QString::fromUtf8(r.line));
  EXPECT_EQ(repeated, known);
}

TEST(ReferenceData, CreationLoadsEveryTextAndLoginsKeepTheCounts) {
  TempDatabase db(TempDatabase::Fill::Empty);
  CreateDatabase();
  ExpectEveryTableLoaded("after creation");
  EXPECT_EQ(RowCount(QStringLiteral("vesk_azot_gleba")), 12);  // the header line is never a row

  RefreshReferenceData();
  ExpectEveryTableLoaded("after a login");
  RefreshReferenceData();
  ExpectEveryTableLoaded("after two logins");
}

// No reference table holds two rows equal in every column: a list read from it offers each
// entry once, and the first of equal rows was the one every lookup found anyway.
TEST(ReferenceData, NoTableHoldsARowTwice) {
  TempDatabase db;
  for (const TextShape& s : kShapes) {
    QStringList columns;
    const TableDef& t = Table(QLatin1String(s.table));
    for (const auto* part : {&t.columns, &t.added})
      for (const Column& c : *part) columns << c.name;
    const int distinct =
        Scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT %1 FROM %2)").arg(columns.join(QLatin1Char(',')), QLatin1String(s.table)))
            .toInt();
    EXPECT_EQ(distinct, RowCount(QLatin1String(s.table))) << s.table;
  }
  const QString asparagus = QStringLiteral("SELECT count(*) FROM vesk_ogrodnictwo WHERE Rodzaj=? AND Gatunek_rosliny=?");
  EXPECT_EQ(Scalar(asparagus, {QStringLiteral("Warzywa"), QStringLiteral("Szparag")}).toInt(), 1);
}

TEST(ReferenceData, LoaderKeepsTheFirstOfIdenticalLines) {
  TempDatabase db(TempDatabase::Fill::Empty);
  CreateScratchTable();
  // Equal text is what counts: "1,0" and a trailing blank make other lines.
  EXPECT_EQ(LoadReferenceText(QStringLiteral("scratch"), QStringLiteral("nazwa;ilosc;kat;uwagi\n"
                                                                        "A;1;;x\nB;2;;y\nA;1;;x\r\nA;1,0;;x\nA;1;;x \nB;2;;y\n")),
            4);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(nazwa || ilosc || uwagi || '|', '') FROM (SELECT * FROM scratch ORDER BY Id)"))
                .toString(),
            QStringLiteral("A1.0x|B2.0y|A1.0x|A1.0x |"));
}

TEST(ReferenceData, LimeContentIsStoredAtCreation) {
  TempDatabase db(TempDatabase::Fill::Empty);
  CreateDatabase();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT wapn FROM vesk_nawozy WHERE nawoz_nazwa=? ORDER BY Id"), {QStringLiteral("Wapno tlenkowe")})
                .toDouble(),
            40.0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_nawozy WHERE wapn IS NOT NULL")).toInt(), 20);
  // Id comes from the database, never from the eighth field: consecutive, one per row.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT max(Id)-min(Id) FROM vesk_nawozy")).toInt(), 178);
}

// A database made before creation loaded texts 14 to 16 holds them only after its first login:
// it is opened, and the login fills them.
TEST(ReferenceData, OlderDatabaseWithoutTheImportDictionariesIsOpenedAndFilledAtLogin) {
  TempDatabase db;
  for (const char* t : {"vesk_uprawy", "vesk_zwierzeta", "vesk_ogrodnictwo"}) Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  CloseDatabase();
  PrepareDatabaseForLogin();
  ExpectEveryTableLoaded("after the login");
}

TEST(ReferenceData, FertiliserRowsKeepNullsAndSpaces) {
  TempDatabase db;
  QSqlQuery q = Exec(QStringLiteral("SELECT nawoz_typ, azot, fosfor, potas, magnez, siarka, wapn FROM vesk_nawozy WHERE nawoz_nazwa=?"),
                     {QStringLiteral("Azofoska")});
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.value(0).isNull());
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 13.6);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 6.4);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 19.1);
  EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 4.5);
  EXPECT_TRUE(q.value(5).isNull());
  EXPECT_TRUE(q.value(6).isNull());

  const QString count = QStringLiteral("SELECT count(*) FROM vesk_nawozy WHERE nawoz_nazwa=?");
  EXPECT_EQ(Scalar(count, {QStringLiteral("Canwil ")}).toInt(), 1);
  EXPECT_EQ(Scalar(count, {QStringLiteral("Canwil")}).toInt(), 0);
  EXPECT_EQ(Scalar(count, {QStringLiteral("Amofoska  3-16-18")}).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_naw_mikro_metoda WHERE gatunek_rosliny=?"), {QStringLiteral("Kukurydza ")})
                .toInt(),
            2);
}

TEST(ReferenceData, ArableLimeTableEndsAtDawka2) {
  TempDatabase db;
  // The two empty trailing fields of text 5 reach neither Id nor anything else.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_dawka_wapna_go WHERE Id NOT BETWEEN 1 AND 78")).toInt(), 0);
  QSqlQuery q = Exec(QStringLiteral("SELECT kat_gleby, ph, dawka, dawka1, dawka2 FROM vesk_dawka_wapna_go WHERE kat_gleby=? AND ph=?"),
                     {2, 4.3});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4.5);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 3.5);
  EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 1.0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_dawka_wapna_go WHERE kat_gleby=1 AND (dawka1 IS NOT NULL OR dawka2 IS NOT NULL)"))
                .toInt(),
            0);
}

TEST(ReferenceData, LoginEmptiesTheAnimalRegistryTables) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_irz (nr_identyfikacyjny) VALUES (?)"), {QStringLiteral("PL123")});
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca_irz (rolnik) VALUES (?)"), {QStringLiteral("Kowalski")});
  Exec(QStringLiteral("INSERT INTO vesk_liczby_gran (kat_gleby) VALUES (?)"), {99});  // not refreshed: kept
  RefreshReferenceData();
  EXPECT_EQ(RowCount(QStringLiteral("vesk_irz")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca_irz")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_liczby_gran")), 185 + 1);
}

TEST(ReferenceData, RefreshOnAMissingTableLeavesEveryTableAsItWas) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_irz (nr_identyfikacyjny) VALUES (?)"), {QStringLiteral("PL123")});
  Exec(QStringLiteral("DELETE FROM vesk_djp WHERE Id > (SELECT min(Id) FROM vesk_djp)"));
  // The last of the deletes fails, after ten tables have been emptied inside the transaction.
  Exec(QStringLiteral("DROP TABLE vesk_ogrodnictwo"));
  try {
    RefreshReferenceData();
    FAIL() << "the refresh must fail";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("vesk_ogrodnictwo"))) << e.message().toStdString();
  }
  EXPECT_EQ(RowCount(QStringLiteral("vesk_irz")), 1);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_djp")), 1);
  for (const TextShape& s : kShapes) {
    if (s.number != 12 && s.number != 16) {
      EXPECT_EQ(RowCount(QLatin1String(s.table)), StoredRows(s)) << s.table;
    }
  }

  // A statement failing late in the loading (texts 1 to 14 already in) rolls back just as well.
  Exec(CreateTableStatement(QStringLiteral("vesk_ogrodnictwo")));
  Exec(QStringLiteral("CREATE TRIGGER blokada BEFORE INSERT ON vesk_zwierzeta BEGIN SELECT RAISE(ABORT, 'blokada'); END"));
  try {
    RefreshReferenceData();
    ADD_FAILURE() << "the refresh must fail";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("blokada"))) << e.message().toStdString();
  }
  EXPECT_EQ(RowCount(QStringLiteral("vesk_irz")), 1);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_djp")), 1);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_zwierzeta")), 124);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_pobr_jedn_ravelta2")), 153);
}

TEST(ReferenceData, LoaderReadsFieldsByPosition) {
  TempDatabase db(TempDatabase::Fill::Empty);
  CreateScratchTable();
  struct Case {
    const char* line;
    QVariantList expected;  // nazwa, ilosc, kat, uwagi
  };
  const Case cases[] = {
      {"Owies;4,5;3;tak", {QStringLiteral("Owies"), 4.5, 3, QStringLiteral("tak")}},
      {" Owies  jary ;;;", {QStringLiteral(" Owies  jary "), QVariant(), QVariant(), QVariant()}},
      {";0,25", {QVariant(), 0.25, QVariant(), QVariant()}},
      {"Żyto;12;;", {QStringLiteral("Żyto"), 12.0, QVariant(), QVariant()}},
      {"a;1;2;b;99;x", {QStringLiteral("a"), 1.0, 2, QStringLiteral("b")}},  // fields at Id and beyond: dropped
      {";;;\"x;y\"", {QVariant(), QVariant(), QVariant(), QStringLiteral("\"x")}},  // no quoting
  };
  for (const Case& c : cases) {
    Exec(QStringLiteral("DELETE FROM scratch"));
    // "1;2" in the header would be a number: the header must never be read as data.
    EXPECT_EQ(LoadReferenceText(QStringLiteral("scratch"), QStringLiteral("nazwa;1;2;uwagi\n") + QString::fromUtf8(c.line) + QLatin1Char('\n')), 1)
        << c.line;
    QSqlQuery q = Exec(QStringLiteral("SELECT nazwa, ilosc, kat, uwagi, Id FROM scratch"));
    ASSERT_TRUE(q.next()) << c.line;
    for (int i = 0; i < 4; ++i) {
      if (c.expected[i].isNull()) {
        EXPECT_TRUE(q.value(i).isNull()) << c.line << " column " << i;
      } else if (i == 0 || i == 3) {
        EXPECT_EQ(q.value(i).toString(), c.expected[i].toString()) << c.line << " column " << i;
      } else {
        EXPECT_DOUBLE_EQ(q.value(i).toDouble(), c.expected[i].toDouble()) << c.line << " column " << i;
      }
    }
    EXPECT_NE(q.value(4).toInt(), 99) << c.line;
  }
}

TEST(ReferenceData, LoaderEdgesOfTheWholeText) {
  TempDatabase db(TempDatabase::Fill::Empty);
  CreateScratchTable();
  EXPECT_EQ(LoadReferenceText(QStringLiteral("scratch"), QString()), 0);
  EXPECT_EQ(LoadReferenceText(QStringLiteral("scratch"), QStringLiteral("nazwa;ilosc\n")), 0);
  EXPECT_EQ(LoadReferenceText(QStringLiteral("scratch"), QStringLiteral("nazwa;ilosc\r\nA;1\r\nB;2")), 2);  // no final line break
  EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(nazwa || '=' || ilosc, ' ') FROM scratch")).toString(),
            QStringLiteral("A=1.0 B=2.0"));

  // A malformed number stops the load; the transaction around it decides what stays.
  EXPECT_THROW(LoadReferenceText(QStringLiteral("scratch"), QStringLiteral("nazwa;ilosc\nC;1.5\n")), DbError);
  EXPECT_THROW(LoadReferenceText(QStringLiteral("brak_tabeli"), QStringLiteral("a\nb\n")), DbError);
}

// The texts fill columns by position: a table with a column dropped would take every later
// value into the wrong column. Refused with the table's name, nothing deleted or loaded.
TEST(ReferenceData, RefreshRefusesATableWhoseColumnsDifferFromTheProgram) {
  const struct {
    const char* table;
    const char* column;
  } cases[] = {{"vesk_djp", "okres"}, {"vesk_pobr_jedn_ravelta2", "bobowate"}, {"vesk_nawozy", "wapn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    TempDatabase db;
    const int rows = RowCount(QLatin1String(c.table));
    Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(c.table), QLatin1String(c.column)));
    try {
      RefreshReferenceData();
      ADD_FAILURE() << "refreshed";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String(c.table) + QStringLiteral(" ma inny układ kolumn"))) << e.what();
      EXPECT_TRUE(e.message().contains(QLatin1String(c.column))) << e.what();
    }
    EXPECT_EQ(RowCount(QLatin1String(c.table)), rows);
    EXPECT_EQ(RowCount(QStringLiteral("vesk_uprawy")), 856);
  }
}
