/*
 * Tests for the CSV reading, import, export and command-line code. Each test creates a
 * TempDatabase, writes input bytes into its directory, calls ImportFile or the export functions,
 * and compares table contents through Rows, which renders every row as pipe-joined text. The
 * helpers build lines in the layouts each importer expects: parcel lines, herd-state lines and
 * whole CSV records. Exec and Rows take no database handle, so each test creates its TempDatabase
 * before using them. Refusals are checked twice, once by their Polish message and once by a
 * UserTables snapshot that must not change.
 */
#include "exchange/exchange.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "common/command_output.h"
#include "common/test_db.h"
#include "exchange/exchange_command.h"
#include "store/csv_text.h"
#include "store/database.h"
#include "store/dataset.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

// Year and farmer passed to every import and export; they reappear as "2025|Kowalski" in the
// expected rows.
const QString kRok = QStringLiteral("2025");
const QString kRolnik = QStringLiteral("Kowalski");

// Puts the bytes into a file of that name in the test database's directory and returns the full
// path. WriteOnly truncates, so tests can reuse names such as "zly.csv" or "plik.csv" from case to
// case.
QString WriteFile(const TempDatabase& db, const QString& name, const QByteArray& bytes) {
  const QString path = QDir(db.dir()).filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// Every row of a query as "a|b|c" texts.
QStringList Rows(const QString& sql, const QVariantList& values = {}) {
  // Each value goes through Dataset::ValueToText, which is why the expected rows show decimals
  // with a comma ("1,25") and booleans as "True"/"False".
  QStringList rows;
  QSqlQuery q = Exec(sql, values);
  while (q.next()) {
    QStringList r;
    for (int i = 0; i < q.record().count(); ++i) r << Dataset::ValueToText(q.value(i));
    rows << r.join(QLatin1Char('|'));
  }
  return rows;
}

// Everything the imports may touch, to show a refused file changed nothing.
QStringList UserTables() {
  // The three tables' rows are appended into one list in Id order. A change in any of them changes
  // the list, so a before/after equality covers all three.
  QStringList all;
  for (const char* t : {"vesk_plan_nawoz_azot", "vesk_irz", "vesk_prod_zwierzeca"})
    all << Rows(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(QLatin1String(t)));
  return all;
}

// Returns the DbError text, or an empty string when the action throws nothing; tests compare with
// "" to mean success. Other exception types are not caught and fail the test.
QString Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const DbError& e) {
    return e.message();
  }
  return QString();
}

// A parcel line: field number, area, crop, parcel identifier, as the agency's file lays them out.
QByteArray Parcel(const char* field, const char* area, const char* crop, const char* parcel) {
  // Twelve comma-separated fields: the field number in column 0, the area in 2, the crop in 3 and
  // the parcel in 10. For example, Parcel("1","1.25","kukurydza","PL.0001.12") gives
  // "1,A,1.25,kukurydza,x,x,x,x,x,x,PL.0001.12,N". Arguments are pasted raw, so a value holding a
  // comma must bring its own quotes.
  return QByteArray(field) + ",A," + area + "," + crop + ",x,x,x,x,x,x," + parcel + ",N\n";
}
const QByteArray kParcelHeader = "oznaczenie,grupa,pow,roslina,a,b,c,d,e,f,dzialka,g\n";

// A herd-state file: eight header lines, then the positions.
QByteArray HerdStates(const QByteArray& lines) {
  QByteArray header;
  for (int i = 1; i <= 8; ++i) header += "Naglowek " + QByteArray::number(i) + "\r\n";
  return header + lines;
}
// A herd-state line: category, the 13 movement fields from stan_poczatkowy, djp, wsp_djp.
QByteArray HerdLine(const QByteArray& category, const QByteArray& movements, const QByteArray& djp,
                    const QByteArray& wsp) {
  // The fields are "1", the category, the 13 movement fields, four empty fields, djp, wsp_djp and
  // a trailing empty field, ending in CRLF like the rest of the file.
  return "1;" + category + ";" + movements + ";;;;;" + djp + ";" + wsp + ";\r\n";
}

}  // namespace

// Every record of a file as CsvReader reads it.
QVector<CsvRecord> ReadRecords(const QByteArray& bytes, const CsvLimits& limits = {}) {
  // The file is closed before CsvReader opens it, so every byte is on disk. A CsvError thrown by
  // next() reaches the calling test, which is how the refusal cases below catch it. The temporary
  // directory is removed only on return, after reading is done.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plik.csv"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  f.close();
  CsvReader reader(path, QLatin1Char(';'), limits);
  QVector<CsvRecord> records;
  CsvRecord r;
  while (reader.next(r)) records << r;
  return records;
}

// The same text in four encodings must decode to one identical record. The Windows-1250 case
// carries that text as single bytes.
TEST(CsvText, DecodesEveryEncodingAndSplitsQuotedFieldsWithEveryLineEnd) {
  const QString expected = QStringLiteral("Bydło;„Jałówki; cielne”");
  QByteArray utf8 = expected.toUtf8();
  // UTF-16LE by hand: the FF FE byte-order mark, then each character's low byte followed by its
  // high byte.
  QByteArray utf16("\xFF\xFE");
  for (QChar c : expected) utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
               {"UTF-8", utf8},
               {"UTF-16 with BOM", utf16},
               {"Windows-1250", "Byd\xB3o;\x84Ja\xB3\xF3wki; cielne\x94"}};
  for (const Case& c : cases) {
    const QVector<CsvRecord> records = ReadRecords(c.bytes);
    ASSERT_EQ(records.size(), 1) << c.name;
    EXPECT_EQ(records[0].fields.join(QLatin1Char(';')), expected) << c.name;
  }
  // A code page this build cannot decode is refused, never read as Latin-1.
  try {
    // An unknown code page name must throw a DbError naming the code page, not fall back to
    // another decoding.
    DecodeCodePage(QByteArrayLiteral("Byd\xB3o"), "x-no-such-code-page");
    ADD_FAILURE() << "decoded without a decoder";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("nie ma dekodera kodowania x-no-such-code-page"))) << e.what();
  }

  // Every line end is tried separately: LF, CRLF and a lone CR.
  for (const char* end : {"\n", "\r\n", "\r"}) {
    // Record 1 is 'a;"b;c";"d ""e"""', a quoted separator and doubled quotes. Record 2 is
    // '"x<end>y";z', a line break inside quotes. Then comes a blank line, then "last" with no line
    // end after it.
    const QString text = QStringLiteral("a;\"b;c\";\"d \"\"e\"\"\"%1\"x%1y\";z%1%1last").arg(QLatin1String(end));
    const QVector<CsvRecord> records = ReadRecords(text.toUtf8());
    ASSERT_EQ(records.size(), 4) << end;
    EXPECT_EQ(records[0].fields, (QStringList{"a", "b;c", "d \"e\""}));
    EXPECT_EQ(records[1].fields, (QStringList{QStringLiteral("x%1y").arg(QLatin1String(end)), "z"}));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].line, 4);  // a blank line, after the quoted line break
    EXPECT_EQ(records[2].fields, QStringList{""});
    EXPECT_EQ(records[3].fields, QStringList{"last"});
  }
  try {
    ReadRecords("a\nb;\"never closed\n");
    ADD_FAILURE() << "an open quote was read";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.kind, CsvError::Kind::OpenQuote);
    EXPECT_EQ(e.line, 2);
  }
  // A record longer than the limit is refused even when its lines are short (a quoted field
  // running over them).
  CsvLimits small;
  small.maxLineBytes = 10;
  try {
    ReadRecords("a;b\n\"12345\n12345\n12345\";x\n", small);
    ADD_FAILURE() << "a long record was read";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.kind, CsvError::Kind::LongLine);
    EXPECT_EQ(e.line, 2);
  }
}

// Accepted forms are yyyy-MM-dd, dd.MM.yyyy and dd/MM/yyyy, with blanks around them trimmed and
// one-digit day and month allowed (" 4.3.2021 "). Refused are impossible dates (29 February 2021,
// month 13), mixed separators, year-first with slashes, day-first with dashes, an empty text and a
// two-digit year.
TEST(GetDate, ReadsThreeFormsWhateverTheLocaleAndRefusesImpossibleDates) {
  struct Case {
    const char* text;
    QDate date;
  } cases[] = {
      {"2021-03-04", QDate(2021, 3, 4)}, {"04.03.2021", QDate(2021, 3, 4)}, {"04/03/2021", QDate(2021, 3, 4)},
      {" 4.3.2021 ", QDate(2021, 3, 4)}, {"2020-02-29", QDate(2020, 2, 29)}, {"2021-02-29", QDate()},
      {"29.02.2021", QDate()},           {"2021-13-01", QDate()},           {"2021/03/04", QDate()},
      {"04-03-2021", QDate()},           {"04.03/2021", QDate()},           {"", QDate()},
      {"04.03.21", QDate()},
  };
  // GetDate returns an optional; value_or(QDate()) turns "no date" into an invalid QDate so both
  // outcomes compare against the table.
  for (const Case& c : cases) EXPECT_EQ(GetDate(QLatin1String(c.text)).value_or(QDate()), c.date) << c.text;
}

// Lines of one field number join into one row, with their parcels listed by comma. Each parcel
// keeps only its last dot-separated part ("PL.0001.12" gives "12"). The area is the one on the
// line that starts the row, so field 1 shows 1,25 and not 1,75. Known crops are mapped to the
// list's names; unknown ones are kept with "*" appended.
TEST(ParcelImport, JoinsAFieldsParcelsMapsCropsAndSkipsParcelsAlreadyRegistered) {
  TempDatabase db;
  // Field 2 of the farm already holds parcel 7.
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki) VALUES (2025, ?, '2', '5,7')"),
       {kRolnik});
  const QString path = WriteFile(
      db, QStringLiteral("dzialki.csv"),
      kParcelHeader + Parcel("1", "1.25", "kukurydza", "PL.0001.12") + Parcel("1", "0.5", "kukurydza", "PL.0001.13") +
          Parcel("2", "2", "\"burak, pastewny\"", "PL.0002.7") + Parcel("2", "2", "\"burak, pastewny\"", "PL.0002.8") +
          Parcel("3", "\"3,5\"", "Burak", "14") + Parcel("4", "", "nieznana roślina", "PL.9"));
  // The count is rows made (fields 1 to 4), not lines read. The skipped parcel 7 yields the single
  // note.
  const ImportResult r = ImportFile(ImportKind::Arimr, path, kRok, kRolnik);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.notes, QStringList{"Część działek jest już jest w systemie. Import dla nich został anulowany."});
  EXPECT_EQ(r.done, "Dane upraw zaczytano.");
  // Id>1 leaves out the row inserted first, so only the import's rows are compared. Each new row
  // gets egner True, mehlich False and procent True.
  EXPECT_EQ(Rows(QStringLiteral("SELECT nr_pola, nr_dzialki, powierz_uprawy, gatunek_rosliny, gatunek_przedplon, egner, "
                                "mehlich, procent FROM vesk_plan_nawoz_azot WHERE Id>1 ORDER BY Id")),
            (QStringList{"1|12,13|1,25|Kukurydza na ziarno||True|False|True",
                         // parcel 7 was there: the line of parcel 8 starts the new row
                         "2|8|2|burak, pastewny*||True|False|True", "3|14|3,5|Burak cukrowy||True|False|True",
                         "4|9||nieznana roślina*||True|False|True"}));

  // "przedplon": the crop goes to the previous crop only; the same file again adds nothing.
  Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot WHERE Id>1"));
  // Only the row inserted before the first import survives the delete, and it still holds parcel
  // 7. The second import therefore skips parcel 7 again.
  ImportOptions previous;
  previous.przedplon = true;
  ImportFile(ImportKind::Arimr, path, kRok, kRolnik, previous);
  EXPECT_EQ(Rows(QStringLiteral("SELECT gatunek_rosliny, gatunek_przedplon FROM vesk_plan_nawoz_azot WHERE nr_pola='1'")),
            QStringList{"|Kukurydza na ziarno"});
  // Every parcel is now registered, so nothing is added. The note is still one message, however
  // many parcels were skipped.
  const ImportResult again = ImportFile(ImportKind::Arimr, path, kRok, kRolnik, previous);
  EXPECT_EQ(again.count, 0);
  EXPECT_EQ(again.notes.size(), 1);
}

// The header is the table's own column list, and each line fills those columns through CsvField,
// the layout of this table's export.
TEST(LaboratoryImport, ReadsTheFieldListLayoutKeepsTextAndDropsDuplicates) {
  TempDatabase db;
  const QStringList columns = TableColumns(QStringLiteral("vesk_plan_nawoz_azot"));
  // A line in the export layout: every column empty but those given.
  auto line = [&](const QHash<QString, QString>& values) {
    QStringList fields;
    for (const QString& c : columns) fields << CsvField(values.value(c));
    return fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
  };
  const QByteArray header = columns.join(QLatin1Char(';')).toUtf8() + "\r\n";
  const QString path = WriteFile(
      db, QStringLiteral("lab.csv"),
      header +
          line({{"nr_dzialki", "12.1"}, {"nr_pola", "1"}, {"gatunek_rosliny", "Kukurydza, z. m."}, {"data", "04.03.2021"},
                {"powierz_uprawy", "1.5"}, {"odczyn", "6,2"}, {"Id", "999"}, {"rolnik", "Obcy"}, {"rok", "1999"},
                {"bilans_azot", "-12.5"}}) +
          line({{"nr_dzialki", "12.1"}, {"nr_pola", "1"}, {"gatunek_rosliny", "Burak cukrowy"}}) +
          line({{"nr_dzialki", "13"}, {"nr_pola", "2"}, {"psaturation", "7.25"}}));
  const ImportResult r = ImportFile(ImportKind::Lab, path, kRok, kRolnik);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.notes, QStringList{"Nr działki/pola 12.1/1 już jest w systemie. Import anulowany."});
  // Text columns keep the file's text ("12.1" is not cut to its last part, and "04.03.2021" stays
  // as written). Numbers read with a dot or a comma: "1.5" gives 1,5 and "-12.5" gives -12,5. An
  // empty procent gives True.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Id<>999, rolnik, rok, procent, nr_dzialki, gatunek_rosliny, data, powierz_uprawy, "
                                "odczyn, bilans_azot, psaturation FROM vesk_plan_nawoz_azot ORDER BY Id")),
            (QStringList{"1|Kowalski|2025|True|12.1|Kukurydza, z. m.|04.03.2021|1,5|6,2|-12,5|",
                         "1|Kowalski|2025|True|13||||||7,25"}));

  // "uzupełnij": the typed field number and crop replace the file's.
  ImportOptions fill;
  // With uzupelnij, the typed field number and crop replace the file's: nr_pola "1" in the file is
  // stored as "9".
  fill.uzupelnij = true;
  fill.nrPola = QStringLiteral("9");
  fill.gatunekRosliny = QStringLiteral("Pszenica ozima");
  const QString one = WriteFile(db, QStringLiteral("one.csv"), header + line({{"nr_dzialki", "40"}, {"nr_pola", "1"}}));
  EXPECT_EQ(ImportFile(ImportKind::Lab, one, kRok, kRolnik, fill).count, 1);
  EXPECT_EQ(Rows(QStringLiteral("SELECT nr_pola, gatunek_rosliny FROM vesk_plan_nawoz_azot WHERE nr_dzialki='40'")),
            QStringList{"9|Pszenica ozima"});
}

// The age is "stan na" less the birth, in days; each bound of the categories on both sides.
TEST(RegistryImport, AgesAndCategoriesOfCattleGroupedIntoTheLivestockList) {
  // The boundaries are in days. Females: 0–182 calves, 183–365 heifers to 1 year, 366–759 over 1
  // year, 760–999 in-calf heifers, from 1000 suckler cows. Males: under 183 unclassed, 183–365 and
  // 366–759 fattening cattle, from 760 bulls. Category texts, trailing blanks included, must match
  // exactly.
  TempDatabase db;
  const QDate stanNa(2025, 1, 1);
  struct Animal {
    const char* gatunek;
    const char* plec;
    int days;  // born this many days before "stan na": the age
    const char* category;
  } animals[] = {
      {"bydło", "XX", 0, "Bydło / Cielęta do 6 miesiąca"},
      {"bydło", "XX", 182, "Bydło / Cielęta do 6 miesiąca"},
      {"bydło", "XX", 183, "Bydło / Jałówki od 6 miesiąca do 1 roku "},
      {"Bydło", "XX", 365, "Bydło / Jałówki od 6 miesiąca do 1 roku "},
      {"bydło", "XX", 366, "Bydło / Jałówki powyżej 1 roku "},
      {"bydło", "XX", 759, "Bydło / Jałówki powyżej 1 roku "},
      {"bydło", "XX", 760, "Bydło / Jałówki cielne"},
      {"bydło", "XX", 999, "Bydło / Jałówki cielne"},
      {"bydło", "XX", 1000, "Bydło / Krowy mamki"},
      {"bydło", "XY", 182, ""},
      {"bydło", "XY", 183, "Bydło / Bydło opasowe od 6 miesiąca do 1 roku"},
      {"bydło", "XY", 365, "Bydło / Bydło opasowe od 6 miesiąca do 1 roku"},
      {"bydło", "XY", 366, "Bydło / Bydło opasowe powyżej 1 roku"},
      {"bydło", "XY", 759, "Bydło / Bydło opasowe powyżej 1 roku"},
      {"bydło", "XY", 760, "Bydło / Buhaje"},
      {"owce", "XX", 1200, ""},
      {"świnie", "XY", 200, ""},
  };
  QByteArray file = "nr_dzialalnosci;nr_producenta;nr_id;gatunek;przybycie;wybycie;plec;rasa;urodzenie\n";
  int n = 0;
  for (const Animal& a : animals) {
    // n cycles through the date forms: n%3 is 1 for dotted, 2 for slashed, 0 for ISO, so each form
    // appears among the 17 animals.
    const QDate born = stanNa.addDays(-a.days);
    // Every form of date the registry writes.
    const QString date = born.toString(++n % 3 == 0   ? QStringLiteral("yyyy-MM-dd")
                                       : n % 3 == 1 ? QStringLiteral("dd.MM.yyyy")
                                                    : QStringLiteral("dd/MM/yyyy"));
    file += QStringLiteral("PL001;P1;PL%1;%2;01.02.2024;;%3;HF;%4\n")
                .arg(n)
                .arg(QString::fromUtf8(a.gatunek), QLatin1String(a.plec), date)
                .toUtf8();
  }
  // This line has no holding number; the count still equals the animals alone, so it adds no row.
  file += ";;;;;;;;\n";  // a closing line without a holding number
  // This row stands for an earlier registry import. After the import, vesk_irz holds exactly the
  // 17 new rows, so the earlier rows are replaced, not kept.
  Exec(QStringLiteral("INSERT INTO vesk_irz (nr_dzialalnosci) VALUES ('z poprzedniego pliku')"));
  ImportOptions o;
  o.stanNa = stanNa;
  EXPECT_FALSE(YearHoldsRegistryPositions(kRok, kRolnik));
  const ImportResult r = ImportFile(ImportKind::Irz, WriteFile(db, QStringLiteral("irz.csv"), file), kRok, kRolnik, o);
  const int total = int(std::size(animals));
  EXPECT_EQ(r.count, total);
  EXPECT_EQ(r.done, "Dane IRZ zaczytano.");
  // A young bull, a sheep and a pig are no position: the import says so.
  EXPECT_EQ(r.notes, QStringList{"Nie zaliczono: 1 × bydło, 1 × owce, 1 × świnie."});
  // Stored per animal: its age in days, its category (NULL becomes '' through ifnull), ilosc 1 and
  // the arrival date as text exactly as the file wrote it.
  const QStringList stored =
      Rows(QStringLiteral("SELECT wiek, ifnull(gatunek_zwierzat,''), ilosc, data_przybycia FROM vesk_irz ORDER BY Id"));
  ASSERT_EQ(stored.size(), total);
  for (int i = 0; i < total; ++i)
    EXPECT_EQ(stored[i],
              QStringLiteral("%1|%2|1|01.02.2024").arg(animals[i].days).arg(QString::fromUtf8(animals[i].category)))
        << i;
  // Only classed animals make positions, each marked as the registry's.
  EXPECT_EQ(Rows(QStringLiteral("SELECT rok, rolnik, rodzaj_zwierzat, stan_poczatkowy, nr_identyfikacyjny "
                                "FROM vesk_prod_zwierzeca ORDER BY Id")),
            (QStringList{"2025|Kowalski|Bydło / Buhaje|1|PL001",
                         "2025|Kowalski|Bydło / Bydło opasowe od 6 miesiąca do 1 roku|2|PL001",
                         "2025|Kowalski|Bydło / Bydło opasowe powyżej 1 roku|2|PL001",
                         "2025|Kowalski|Bydło / Cielęta do 6 miesiąca|2|PL001",
                         "2025|Kowalski|Bydło / Jałówki cielne|2|PL001",
                         "2025|Kowalski|Bydło / Jałówki od 6 miesiąca do 1 roku |2|PL001",
                         "2025|Kowalski|Bydło / Jałówki powyżej 1 roku |2|PL001",
                         "2025|Kowalski|Bydło / Krowy mamki|1|PL001"}));
  EXPECT_TRUE(YearHoldsRegistryPositions(kRok, kRolnik));
  EXPECT_FALSE(YearHoldsRegistryPositions(QStringLiteral("2026"), kRolnik));
  EXPECT_FALSE(YearHoldsRegistryPositions(kRok, QStringLiteral("Nowak")));
}

// Only the animals on the farm on "stan na" count: not those gone before it, nor those that
// came after it.
TEST(RegistryImport, CountsOnlyTheAnimalsOnTheFarmOnTheDay) {
  // Present on the day means arrived on or before it and not gone before it. An empty date counts
  // as no limit on that side.
  TempDatabase db;
  struct Case {
    const char* przybycie;
    const char* wybycie;
    bool counted;
  } cases[] = {
      {"", "", true},
      {"2024-12-31", "", true},
      {"2025-01-01", "", true},            // came that day
      {"2025-01-02", "", false},           // came after
      {"", "2024-12-31", false},           // gone before
      {"", "2025-01-01", true},            // left that day: still there
      {"01.06.2024", "02.01.2025", true},  // left later
      {"2024-06-01", "2024-09-01", false},
  };
  QByteArray file = "a;b;c;d;e;f;g;h;i\n";
  for (const Case& c : cases)
    file += QByteArray("PL1;P;ID;bydło;") + c.przybycie + ";" + c.wybycie + ";XX;HF;2023-01-01\n";
  ImportOptions o;
  o.stanNa = QDate(2025, 1, 1);
  const ImportResult r = ImportFile(ImportKind::Irz, WriteFile(db, QStringLiteral("irz.csv"), file), kRok, kRolnik, o);
  // Every line is stored whether counted or not; an animal not present gets a NULL ilosc.
  EXPECT_EQ(r.count, int(std::size(cases)));
  EXPECT_TRUE(r.notes.isEmpty()) << r.notes.join(" ").toStdString();
  const QStringList counted = Rows(QStringLiteral("SELECT ilosc IS NOT NULL FROM vesk_irz ORDER BY Id"));
  for (int i = 0; i < int(std::size(cases)); ++i)
    EXPECT_EQ(counted.value(i), cases[i].counted ? "1" : "0") << cases[i].przybycie << " " << cases[i].wybycie;
  // The five counted heifers, born 2023-01-01, are 731 days old on 2025-01-01 (2024 has 366 days).
  // That puts them in 366–759, giving one position of 5.
  EXPECT_EQ(Rows(QStringLiteral("SELECT rodzaj_zwierzat, stan_poczatkowy FROM vesk_prod_zwierzeca")),
            QStringList{"Bydło / Jałówki powyżej 1 roku |5"});
}

// Of the 13 movement fields, the 1st is stan_poczatkowy, the 6th padniecia_uboj, the 10th
// stan_koncowy, the 11th okres_przebywania, the 12th przelotowosc and the 13th stan_srednioroczny.
// A dot or a comma marks decimals.
TEST(HerdStateImport, StoresPositionsWithTheirAverageStockAndNeverTheTotalLine) {
  TempDatabase db;
  // Windows-1250 bytes, CRLF, the categories as the agency writes them ("tys." kept).
  const QByteArray cows = "Krowy mleczne o wydajno\x9C" "ci od 6 do 8 tys. l mleka";
  // The agency's long category name maps to the list's short one. An unknown category is kept with
  // "*". A line with no djp, a line with no category and the "Razem" total line are not stored,
  // which leaves a count of 2.
  const QString path = WriteFile(
      db, QStringLiteral("cc.csv"),
      HerdStates(HerdLine(cows, "10;2;1;0;13;-1;3;0;2;11;12;1.5;10.25", "10.25", "1") +
                 HerdLine("Nieznane zwierz\xEA", "1;;;;;;;;;;12;;1", "0,1", "0,1") +
                 HerdLine("Ja\xB3\xF3wki bez DJP", "1;;;;;;;;;;12;;1", "", "0,3") +  // no DJP: not kept
                 HerdLine("", "11;;;;;;;;;;;;11,25", "11,35", "") + HerdLine("Razem", "11;;;;;;;;;;;;11,25", "11,35", "1")));
  const ImportResult r = ImportFile(ImportKind::Cc, path, kRok, kRolnik);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.done, "Dane Stany_CC zaczytano.");
  EXPECT_EQ(Rows(QStringLiteral("SELECT rodzaj_zwierzat, dane_wprow, stan_poczatkowy, padniecia_uboj, stan_koncowy, "
                                "okres_przebywania, przelotowosc, stan_srednioroczny, djp, wsp_djp FROM vesk_prod_zwierzeca "
                                "ORDER BY Id")),
            (QStringList{"Bydło / Krowy mleczne 6-8 tys. l/rok|True|10|-1|11|12|1,5|10,25|10,25|1",
                         "Nieznane zwierzę*|True|1|||12||1|0,1|0,1"}));
}

// A line that cannot be read stops the import: the message names its line and field, and the
// database keeps what it held, the registry's earlier animals included.
TEST(ImportRefusal, ABadLineNamesLineAndFieldAndChangesNothing) {
  // Both tables hold a row before any case, so each refusal must leave existing data intact, not
  // merely add nothing.
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_irz (nr_dzialalnosci, wiek) VALUES ('stary', 5)"));
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki) VALUES (2025, ?, '1', '1')"),
       {kRolnik});
  const QByteArray irzHeader = "a;b;c;d;e;f;g;h;i\n";
  const QByteArray good = "PL1;P;ID;bydło;;;XX;HF;2024-01-01\n";
  struct Case {
    ImportKind kind;
    QByteArray file;
    const char* message;
  } cases[] = {
      {ImportKind::Arimr, kParcelHeader + Parcel("2", "1.5", "burak", "PL.3") + Parcel("3", "1x5", "burak", "PL.4"),
       "Wiersz 3, pole powierz_uprawy: „1x5” nie jest liczbą. Nic nie zaczytano."},
      {ImportKind::Arimr, kParcelHeader + "1,2,3\n", "Wiersz 2: 3 pól, potrzeba co najmniej 11"},
      {ImportKind::Irz, irzHeader + good + good + "PL1;P;ID;bydło;;;XX;HF;2021-02-29\n",
       "Wiersz 4, pole data_urodzenia: „2021-02-29” nie jest datą"},
      {ImportKind::Irz, irzHeader + good + "PL1;P;ID;bydło;;;XX;HF\n", "Wiersz 3, pole data_urodzenia: „”"},
      {ImportKind::Cc, HerdStates(HerdLine("Cielęta", "2,5;;;;;;;;;;;;1", "1", "1")),
       "Wiersz 9, pole stan_poczatkowy: „2,5” nie jest liczbą całkowitą."},
      {ImportKind::Cc, HerdStates(HerdLine("Cielęta", "1;;;;;;;;;;;;1", "1", "1") + HerdLine("Cielęta", "1;;;;;;;;;;;;1", "1.234,5", "1")),
       "Wiersz 10, pole djp: „1.234,5” nie jest liczbą."},
      {ImportKind::Lab, "nr_dzialki;nr_pola\n1;2\n\"3;4\n", "Wiersz 3: cudzysłów nie został zamknięty."},
      {ImportKind::Irz, irzHeader + good + "PL1;P;ID;bydło;;;XX;HF;2999-01-01\n",
       "Wiersz 3, pole data_urodzenia: „2999-01-01” jest późniejsza niż stan na "},
      {ImportKind::Irz, irzHeader + "PL1;P;ID;bydło;;wczoraj;XX;HF;2024-01-01\n", "Wiersz 2, pole data_wybycia: „wczoraj” nie jest datą"},
  };
  const QStringList before = UserTables();
  for (const Case& c : cases) {
    const QString path = WriteFile(db, QStringLiteral("zly.csv"), c.file);
    const QString message = Message([&] { ImportFile(c.kind, path, kRok, kRolnik); });
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_EQ(UserTables(), before) << c.message;
  }
  // A path that does not exist is refused before any reading.
  EXPECT_EQ(Message([&] { ImportFile(ImportKind::Cc, QDir(db.dir()).filePath("brak.csv"), kRok, kRolnik); }),
            "Brak pliku o tej nazwie.");
  // A stop asked for while reading is a refusal too.
  const QString path = WriteFile(db, QStringLiteral("dobry.csv"), irzHeader + good);
  // A progress callback returning false stops the import with the same all-or-nothing outcome; the
  // table snapshot afterwards is unchanged.
  EXPECT_EQ(Message([&] { ImportFile(ImportKind::Irz, path, kRok, kRolnik, {}, [](int, int) { return false; }); }),
            "Import przerwany. Nic nie zaczytano.");
  EXPECT_EQ(UserTables(), before);
}

// What each reader makes of lines without data, encodings, line ends and sizes: the fields or
// animals it counts, or the refusal (and then nothing changed).
TEST(ImportReading, JunkLinesEncodingsLineEndsAndSizes) {
  TempDatabase db;
  const QByteArray irzHeader = "a;b;c;d;e;f;g;h;i\n";
  const QByteArray cow = "PL1;P;ID;bydło;;;XX;HF;2020-01-01\n";
  const QByteArray labHeader = "rok;data;rolnik;nr_armir;powierz_gosp;uprawa_intensywna;djp;plan_azot;plan_azot_maks;"
                               "plan_nawozenia;nr_dzialki;nr_pola\n";
  const QByteArray labLine = ";;;;;;;;;;12;1\n";
  QByteArray binary;
  for (int i = 0; i < 4096; ++i) binary += char(i % 256);
  // One field of 70 KB, past the 64 KB line limit named in the message.
  QByteArray tooLong = irzHeader + "PL1;" + QByteArray(70 * 1024, 'x') + "\n";
  QByteArray tooLarge = HerdStates("");
  while (tooLarge.size() <= 5 * 1024 * 1024) tooLarge += HerdLine("Cielęta", "1;;;;;;;;;;;;1", "1", "1");
  struct Case {
    const char* what;
    ImportKind kind;
    QByteArray bytes;
    int count;            // when read
    const char* refusal;  // the start of the message when refused
  } cases[] = {
      {"parcels: commas only, no crop, the total line, a blank line", ImportKind::Arimr,
       kParcelHeader + Parcel("1", "2", "burak", "PL.1") + ",,,,,,,,,,,\n" + Parcel("2", "1", "", "PL.5") +
           "Suma,,3,,,,,,,,,\n\n" + Parcel("1", "2", "", "PL.2"),
       1, nullptr},
      {"laboratory: separator-only lines", ImportKind::Lab, labHeader + labLine + ";;;;;;\n;;\r\n", 1, nullptr},
      {"registry: Windows-1250 throughout", ImportKind::Irz, irzHeader + "PL1;P;ID;byd\xB3o;;;XX;HF;2020-01-01\n", 1, nullptr},
      {"registry: CR-only line ends", ImportKind::Irz, QByteArray(irzHeader + cow + cow + cow).replace('\n', '\r'), 3, nullptr},
      {"registry: UTF-8 with a BOM, CRLF", ImportKind::Irz,
       "\xEF\xBB\xBF" + QByteArray(irzHeader + cow).replace("\n", "\r\n"), 1, nullptr},
      {"UTF-8 with one Windows-1250 byte", ImportKind::Irz, irzHeader + cow + cow + cow + "PL1;P;ID;byd\xB3o;;;XX;HF;2020-01-01\n",
       0, "Plik ma mieszane kodowanie znaków (wiersz 5)."},
      {"a BOM and a Windows-1250 byte", ImportKind::Irz, "\xEF\xBB\xBF" + irzHeader + "PL1;P;ID;byd\xB3o;;;XX;HF;2020-01-01\n",
       0, "Plik ma mieszane kodowanie znaków (wiersz 2)."},
      {"an empty file", ImportKind::Irz, "", 0, "Plik nie zawiera danych do zaczytania."},
      {"a header alone", ImportKind::Lab, labHeader, 0, "Plik nie zawiera danych do zaczytania."},
      {"blank lines only", ImportKind::Arimr, kParcelHeader + ",,,\n\n  \n", 0, "Plik nie zawiera danych do zaczytania."},
      {"all NUL bytes", ImportKind::Irz, QByteArray(1000, '\0'), 0, "Plik nie zawiera danych do zaczytania."},
      {"NUL lines", ImportKind::Cc, HerdStates(QByteArray(5, '\0') + "\n" + QByteArray(5, '\0')), 0,
       "Plik nie zawiera danych do zaczytania."},
      {"a NUL in a field", ImportKind::Irz, irzHeader + QByteArray("PL1;P;I\0D;bydło;;;XX;HF;2020-01-01\n", 35), 0,
       "Wiersz 2: znak NUL w tekście"},
      {"a binary file", ImportKind::Lab, binary, 0, "Wiersz 3: znak NUL w tekście"},
      {"a line too long", ImportKind::Irz, tooLong, 0, "Wiersz 2 jest za długi (ponad 64 KB)"},
      {"a file too large for its kind", ImportKind::Cc, tooLarge, 0, "Plik ma 5 MB, a plik tego rodzaju najwyżej 4 MB"},
  };
  for (const Case& c : cases) {
    // The two tables are emptied so each case starts alike; rows left by an earlier case would
    // count as already registered.
    Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot"));
    Exec(QStringLiteral("DELETE FROM vesk_prod_zwierzeca"));
    const QStringList before = UserTables();
    const QString path = WriteFile(db, QStringLiteral("plik.csv"), c.bytes);
    ImportResult r;
    // The result is assigned inside the lambda, so r is only meaningful when no message came back.
    const QString message = Message([&] { r = ImportFile(c.kind, path, kRok, kRolnik); });
    if (c.refusal) {
      EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.refusal))) << c.what << ": " << message.toStdString();
      EXPECT_EQ(UserTables(), before) << c.what;
      continue;
    }
    EXPECT_EQ(message, "") << c.what;
    EXPECT_EQ(r.count, c.count) << c.what;
  }
  // Windows-1250 read as such: the animal is classed.
  const QString path = WriteFile(db, QStringLiteral("cp.csv"), irzHeader + "PL1;P;ID;byd\xB3o;;;XX;HF;2020-01-01\n");
  ImportFile(ImportKind::Irz, path, kRok, kRolnik);
  EXPECT_EQ(Rows(QStringLiteral("SELECT gatunek, gatunek_zwierzat FROM vesk_irz")), QStringList{"bydło|Bydło / Krowy mamki"});
  // The parcel file's lines without a crop: the one of field 1 joins it, the others add nothing.
  const QString parcels = WriteFile(db, QStringLiteral("p.csv"), cases[0].bytes);
  Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot"));
  const ImportResult read = ImportFile(ImportKind::Arimr, parcels, kRok, kRolnik);
  EXPECT_EQ(Rows(QStringLiteral("SELECT nr_pola, nr_dzialki, gatunek_rosliny FROM vesk_plan_nawoz_azot")),
            QStringList{"1|1,2|Burak cukrowy"});
  // The header plus six lines, the blank one included, are returned unchanged for display.
  EXPECT_EQ(read.lines.size(), 7);  // the text panel shows the file as it is
}

// Parcel identifiers with a trailing blank or dot are the parcels already registered.
TEST(ParcelImport, ComparesAndStoresParcelsTrimmed) {
  // Blanks and a trailing dot are trimmed before the last part is taken. "PL.0001.12 " and
  // "PL.0001.12." both become 12, already in field 1, and are skipped. " 2 " becomes field 2,
  // holding 13 and 14.
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki) VALUES (2025, ?, '1', '12')"),
       {kRolnik});
  const QString path = WriteFile(db, QStringLiteral("p.csv"),
                                 kParcelHeader + Parcel("1", "2", "burak", "PL.0001.12 ") + Parcel("1", "2", "burak", "PL.0001.12.") +
                                     Parcel(" 2 ", "1", "burak", " PL.0001.13. ") + Parcel("2", "1", "burak", "PL.0001.14 "));
  const ImportResult r = ImportFile(ImportKind::Arimr, path, kRok, kRolnik);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.notes.size(), 1);
  EXPECT_EQ(Rows(QStringLiteral("SELECT nr_pola, nr_dzialki FROM vesk_plan_nawoz_azot ORDER BY Id")),
            (QStringList{"1|12", "2|13,14"}));
  // The same parcels again, however they are written, add nothing.
  EXPECT_EQ(ImportFile(ImportKind::Arimr, path, kRok, kRolnik).count, 0);
}

// A field kept in kg/t exported and read back stays in kg/t: the file's unit is kept; a file
// without one gives a new field's, %; the laboratory's own lines likewise.
TEST(LaboratoryImport, KeepsTheUnitOfTheFile) {
  // procent False marks a field kept in kg/t and True one kept in %. Both rows go through export
  // and the laboratory import into 2026 with their unit and value unchanged.
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki, procent, nawoz_nat1_azot) "
                      "VALUES (2025, ?, '1', '12', 'False', 5), (2025, ?, '2', '13', 'True', 0.5)"),
       {kRolnik, kRolnik});
  Dataset fields;
  OpenExportList(ExportKind::Dzialki, fields, kRok, kRolnik);
  const QString path = QDir(db.dir()).filePath(QStringLiteral("pola.csv"));
  WriteCsvFile(path, ExportRecords(fields));
  ImportFile(ImportKind::Lab, path, QStringLiteral("2026"), kRolnik);
  EXPECT_EQ(Rows(QStringLiteral("SELECT nr_pola, procent, nawoz_nat1_azot FROM vesk_plan_nawoz_azot WHERE rok=2026 ORDER BY Id")),
            (QStringList{"1|False|5", "2|True|0,5"}));

  // This file has no procent column at all, so the row gets True.
  const QString noUnit = WriteFile(db, QStringLiteral("lab.csv"), "rok;data;rolnik;nr_armir;powierz_gosp\n;;;;1\n");
  ImportFile(ImportKind::Lab, noUnit, QStringLiteral("2027"), kRolnik);
  EXPECT_EQ(Rows(QStringLiteral("SELECT procent FROM vesk_plan_nawoz_azot WHERE rok=2027")), QStringList{"True"});

  // A unit that is neither is refused, not read as kg/t.
  QStringList columns = TableColumns(QStringLiteral("vesk_plan_nawoz_azot"));
  QStringList values;
  // Every column empty except procent, which is "tak".
  for (const QString& c : columns) values << (c == "procent" ? QStringLiteral("tak") : QString());
  const QString odd = WriteFile(db, QStringLiteral("odd.csv"), (columns.join(';') + "\n" + values.join(';') + "\n").toUtf8());
  EXPECT_TRUE(Message([&] { ImportFile(ImportKind::Lab, odd, QStringLiteral("2028"), kRolnik); })
                  .contains(QStringLiteral("pole procent: „tak” nie jest wartością True ani False")));
}

// Values containing the separator, quotes or line breaks are quoted and doubled as CSV requires.
// Decimals are written with a comma. The file starts with a UTF-8 BOM and ends each record with
// CRLF.
TEST(Export, QuotesOnlyWhatNeedsItWritesBomAndCrlfAndRoundTripsThroughTheLaboratoryImport) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik, nr_armir, powierz_gosp) VALUES (2024, ?, '1;2', 12.5)"),
       {kRolnik});
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2020, 'Inny')"));
  Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy) "
                      "VALUES (2025, ?, '1', '12', 'Kukurydza; \"z. m.\"', 0.1), (2025, ?, '2', '13', 'Burak\ncukrowy', 2)"),
       {kRolnik, kRolnik});

  // The farm: its one row, whatever the year.
  Dataset farm;
  // 2031 is asked for, yet the farm's 2024 row comes back, and the other farmer's row does not.
  // The farm export ignores the year but keeps the farmer.
  OpenExportList(ExportKind::Gospodarstwo, farm, QStringLiteral("2031"), kRolnik);
  const QStringList farmRecords = ExportRecords(farm);
  ASSERT_EQ(farmRecords.size(), 2);
  EXPECT_TRUE(farmRecords[0].startsWith("rok;data;rolnik;nr_armir;powierz_gosp;"));
  // "1;2" is quoted for its separator, and 12.5 is written as 12,5.
  EXPECT_TRUE(farmRecords[1].startsWith("2024;;Kowalski;\"1;2\";12,5;"));

  Dataset fields;
  OpenExportList(ExportKind::Dzialki, fields, kRok, kRolnik);
  // A name without an extension gets ".csv".
  const QString path = WithCsvExtension(QDir(db.dir()).filePath(QStringLiteral("dzialki")));
  EXPECT_TRUE(path.endsWith(QStringLiteral("dzialki.csv")));
  const QStringList records = ExportRecords(fields);
  ASSERT_EQ(records.size(), 3);
  WriteCsvFile(path, records);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "rok;data;rolnik;"));
  EXPECT_TRUE(bytes.contains(";\"Kukurydza; \"\"z. m.\"\"\";"));
  EXPECT_TRUE(bytes.contains(";\"Burak\ncukrowy\";"));  // a line break inside a value stays as stored
  EXPECT_TRUE(bytes.contains(";0,1;"));
  // Exactly three CRLFs, one per record (header and two rows). The line break stored inside
  // "Burak\ncukrowy" is written as a bare LF inside quotes, so it adds none.
  EXPECT_EQ(bytes.count("\r\n"), 3);
  EXPECT_TRUE(bytes.endsWith("\r\n"));

  // Read back into another year, the values come back whole.
  ImportFile(ImportKind::Lab, path, QStringLiteral("2026"), kRolnik);
  EXPECT_EQ(Rows(QStringLiteral("SELECT gatunek_rosliny, powierz_uprawy FROM vesk_plan_nawoz_azot WHERE rok=2026 ORDER BY Id")),
            (QStringList{"Kukurydza; \"z. m.\"|0,1", "Burak\ncukrowy|2"}));

  // An empty list has no records to write.
  Dataset none;
  OpenExportList(ExportKind::Zwierzeta, none, kRok, kRolnik);
  // No rows means no records at all, not even a header; the command test relies on this to write
  // no file.
  EXPECT_TRUE(ExportRecords(none).isEmpty());
}

// An export replaces only a regular file or makes a new one; anything else is refused in
// Polish and left as it was.
TEST(Export, WritesOnlyARegularFileOrANewOne) {
  TempDatabase db;
  const QDir dir(db.dir());
  ASSERT_TRUE(dir.mkdir(QStringLiteral("folder")));
  const QString fifo = dir.filePath(QStringLiteral("potok"));
  // A named pipe, made with POSIX mkfifo, is a path that exists but is not a regular file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString old = WriteFile(db, QStringLiteral("stary.csv"), "stary");
  struct Case {
    const char* what;
    QString chosen;
    const char* refusal;  // nullptr: written
  } cases[] = {
      {"a new name", dir.filePath(QStringLiteral("nowy")), nullptr},
      {"a regular file", old, nullptr},
      {"a pipe", fifo, "to nie jest zwykły plik."},
      {"a device", QStringLiteral("/dev/null"), "to nie jest zwykły plik."},
      {"a folder", dir.filePath(QStringLiteral("folder")), "to jest folder."},
      {"a folder's name with a slash", dir.filePath(QStringLiteral("folder/")), "to jest folder."},
      {"a missing folder", dir.filePath(QStringLiteral("brak/plik.csv")), "brak folderu."},
  };
  for (const Case& c : cases) {
    // The pipe, device and folder cases expect refusals for those very paths, and "folder.csv"
    // must not appear. So WithCsvExtension must return names that already exist unchanged and add
    // ".csv" only to a new name such as "nowy".
    const QString path = WithCsvExtension(c.chosen);
    const QString message = Message([&] { WriteCsvFile(path, {QStringLiteral("a;b"), QStringLiteral("1;2")}); });
    if (!c.refusal) {
      EXPECT_EQ(message, "") << c.what;
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
      EXPECT_EQ(f.readAll(), "\xEF\xBB\xBF" "a;b\r\n1;2\r\n") << c.what;
      continue;
    }
    // The refusal quotes the path after WithCsvExtension, followed by the reason.
    EXPECT_EQ(message, QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(path, QString::fromUtf8(c.refusal))) << c.what;
  }
  // After all cases, the pipe is still a pipe, the folder is still empty and no file was made
  // beside it.
  EXPECT_FALSE(QFileInfo(fifo).isFile());
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("folder.csv"))));
}

// Exit code 0 means done, with the message on stdout. 1 means the operation itself failed (missing
// file, bad value, unknown farm, folder target, crop not on the list). 2 means the arguments were
// wrong (unknown kind, option of another kind, missing option value, date form, stray argument,
// year). On any non-zero code stdout stays empty.
TEST(ExchangeCommands, ExitCodesAndWhatTheyPrint) {
  TempDatabase db;
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, ?)"), {kRolnik});
  // Two 2025 records of the farmer (April, then March) plus one of another farmer and one from
  // 2024. The records export should count only the first two.
  Exec(QStringLiteral("INSERT INTO vesk_ewidencja (rok_zbioru, rolnik, data, nr_pola) VALUES (2025, ?, '2025-04-01', '1'), "
                      "(2025, ?, '2025-03-01', '2'), (2025, 'Inny', '2025-03-01', '3'), (2024, ?, '2024-03-01', '4')"),
       {kRolnik, kRolnik, kRolnik});
  const QString parcels = WriteFile(db, QStringLiteral("p.csv"), kParcelHeader + Parcel("1", "2", "burak", "PL.1"));
  const QString bad = WriteFile(db, QStringLiteral("bad.csv"), kParcelHeader + Parcel("1", "dwa", "burak", "PL.1"));
  const QString out = QDir(db.dir()).filePath(QStringLiteral("wynik"));
  const QStringList common{"--db", db.path(), "--farm", kRolnik, "--year", kRok};
  struct Case {
    const char* name;
    bool import;
    QStringList args;
    int status;
    const char* printed;  // on stdout for 0, on stderr otherwise
  } cases[] = {
      {"import", true, QStringList{"arimr", parcels, "--previous-crop"} + common, 0, "Pozycji zaczytano: 1"},
      {"missing file", true, QStringList{"cc", out} + common, 1, "Brak pliku o tej nazwie."},
      {"bad value", true, QStringList{"arimr", bad} + common, 1, "Wiersz 2, pole powierz_uprawy: „dwa”"},
      {"unknown farm", true, {"arimr", parcels, "--db", db.path(), "--farm", "Nikt", "--year", kRok}, 1,
       "Nie ma gospodarstwa"},
      {"unknown kind", true, QStringList{"xml", parcels} + common, 2, "nieznany rodzaj importu"},
      {"option of another kind", true, QStringList{"arimr", parcels, "--date", "2025-01-01"} + common, 2,
       "opcja --date nie dotyczy"},
      {"option without value", true, QStringList{"irz", parcels} + common + QStringList{"--date"}, 2, "--date"},
      {"bad date", true, QStringList{"irz", parcels, "--date", "1.1.2025"} + common, 2, "RRRR-MM-DD"},
      {"stray argument", true, QStringList{"lab", parcels, "more"} + common, 2, "Użycie"},
      {"export", false, QStringList{"dzialki", out} + common, 0, "Wyeksportowano pozycji: 1"},
      {"records export", false, QStringList{"ewidencja", out + ".txt"} + common, 0, "Wyeksportowano pozycji: 2"},
      {"empty export", false, QStringList{"zwierzeta", out + "2"} + common, 0, "Wyeksportowano pozycji: 0"},
      {"export into a folder", false, QStringList{"dzialki", db.dir() + "/"} + common, 1, "to jest folder."},
      {"unknown export", false, QStringList{"pola", out} + common, 2, "nieznany rodzaj eksportu"},
      {"a year with a line break", true, {"arimr", parcels, "--db", db.path(), "--farm", kRolnik, "--year", "2025\n"}, 2,
       "rok musi mieć cztery cyfry"},
      {"a year in other digits", false, {"dzialki", out, "--db", db.path(), "--farm", kRolnik, "--year", "２０２５"}, 2,
       "rok musi mieć cztery cyfry"},
      {"a crop off the list", true, QStringList{"lab", parcels, "--field-no", "1", "--crop", "Kapusta z Marsa"} + common, 1,
       "Gatunku rośliny „Kapusta z Marsa” nie ma na liście upraw."},
  };
  for (const Case& c : cases) {
    const auto [status, stdOut, stdErr] = test::RunCaptured(c.import ? RunImportCommand : RunExportCommand, c.args);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_TRUE((c.status == 0 ? stdOut : stdErr).contains(QString::fromUtf8(c.printed))) << c.name << ": " << stdOut.toStdString() << stdErr.toStdString();
    if (c.status != 0) {
      EXPECT_TRUE(stdOut.isEmpty()) << c.name;
    }
  }
  // The registry's file twice: the second time the command warns that the animals are there.
  const QString irz = WriteFile(db, QStringLiteral("irz.csv"), "a;b;c;d;e;f;g;h;i\nPL1;P;ID;bydło;;;XX;HF;2020-01-01\n");
  for (const bool second : {false, true}) {
    // Run twice: both runs succeed. Only the second, once registry positions exist for 2025,
    // prints the warning on stderr.
    const auto [status, stdOut, stdErr] = test::RunCaptured(RunImportCommand, QStringList{"irz", irz} + common);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(stdOut.contains("Pozycji zaczytano: 1")) << stdOut.toStdString();
    EXPECT_EQ(stdErr.contains(QStringLiteral("Uwaga: lista zwierząt roku 2025 miała już pozycje z importu IRZ")), second)
        << stdErr.toStdString();
  }
  Exec(QStringLiteral("DELETE FROM vesk_prod_zwierzeca"));
  // What the commands did: one field from the good file (as the previous crop), the list
  // exported beside it, and no file for the empty list.
  OpenExistingDatabase();
  // Only the good parcel file made a row, and --previous-crop put its crop into gatunek_przedplon.
  // The refused bad-value and off-list-crop runs added nothing.
  EXPECT_EQ(Rows(QStringLiteral("SELECT nr_pola, gatunek_przedplon FROM vesk_plan_nawoz_azot")), QStringList{"1|Burak cukrowy"});
  EXPECT_TRUE(QFile::exists(out + ".csv"));
  // The empty animal list exported 0 records and created no file.
  EXPECT_FALSE(QFile::exists(out + "2.csv"));
  // The record list as its screen shows it: the farm's year, by date.
  QFile records(out + ".txt");
  ASSERT_TRUE(records.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = records.readAll().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[1].contains(";2025-03-01;"));
  EXPECT_TRUE(lines[2].contains(";2025-04-01;"));
}
