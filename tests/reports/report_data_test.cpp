// What reports read: program datasets, CSV files in the export layout, and templates in the
// encoding they declare.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "common/test_db.h"
#include "reports/report.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

TEST(DatasetReportSource, ReadsRowsInOrderWithoutMovingOrClosingTheDataset) {
  test::TempDatabase db(test::TempDatabase::Fill::Schema);
  for (const auto& row : {QVariantList{"zboża", "niska", 12.5}, QVariantList{"rzepak", "średnia", 30.0},
                          QVariantList{"łąki", "wysoka", QVariant()}})
    Exec("INSERT INTO vesk_dawki_siarki (grupa_roslin, zawartosc, dawka) VALUES (?, ?, ?)", row);
  Dataset ds;
  ds.setSql("SELECT * FROM vesk_dawki_siarki ORDER BY Id DESC");
  ds.open();
  ds.setCurrentRow(1);

  Report report;
  ASSERT_TRUE(report.loadXml(R"(<report>
    <title height="10"><text width="50" height="5">Bieżąca: [siarka."grupa_roslin"]</text></title>
    <data dataset="siarka" height="5">
      <text width="50" height="5">[siarka."GRUPA_ROSLIN"]</text>
      <text left="50" width="50" height="5">[siarka."dawka"]</text>
    </data></report>)"));
  report.addDataset("siarka", &ds);
  report.prepare();

  ASSERT_EQ(report.pageCount(), 1);
  // The data band from the first row in the dataset's order; reals as the data layer reads
  // them, NULL as empty; outside the band the current row.
  EXPECT_EQ(report.pages()[0].texts(),
            (QStringList{"Bieżąca: rzepak", "łąki", "", "rzepak", "30", "zboża", "12,5"}));
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join("\n").toStdString();
  EXPECT_TRUE(ds.isOpen());
  EXPECT_EQ(ds.currentRow(), 1);

  // A row being edited prints as the screen shows it.
  ds.setText("dawka", "31,5");
  report.prepare();
  EXPECT_TRUE(report.pages()[0].texts().contains("31,5"));
  EXPECT_TRUE(ds.isEditing());
  ds.cancel();
}

TEST(DatasetReportSource, ADatasetGoneReadsAsEmpty) {
  auto ds = std::make_unique<Dataset>();
  DatasetReportSource source(ds.get());
  ds.reset();
  EXPECT_EQ(source.rowCount(), 0);
  EXPECT_EQ(source.value(0, "a"), "");
  EXPECT_EQ(source.currentRow(), -1);
}

class CsvFile : public ::testing::Test {
 protected:
  QString write(const QByteArray& bytes) {
    const QString path = dir.filePath("lista.csv");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(CsvFile, ReadsTheExportLayout) {
  // As exported: a header of column names, ";" between values, no quoting, a real with
  // the comma and an empty value for NULL; CRLF line ends and a closing ";" are tolerated.
  const QString path = write("nr_pola;gatunek_rosliny;djp;\r\n1;pszenica ozima;2,5;\r\n2;żyto;;\r\n\r\n");
  QString error;
  auto ds = ReadCsvReportDataset(path, &error);
  ASSERT_TRUE(ds) << error.toStdString();
  EXPECT_EQ(ds->columns(), (QStringList{"nr_pola", "gatunek_rosliny", "djp"}));
  ASSERT_EQ(ds->rowCount(), 2);
  EXPECT_EQ(ds->value(0, "DJP"), "2,5");
  EXPECT_EQ(ds->value(1, "gatunek_rosliny"), "żyto");
  EXPECT_EQ(ds->value(1, "djp"), "");
  EXPECT_FALSE(ds->hasColumn("brak"));
}

TEST_F(CsvFile, ReadsTheWindowsCodePageAndByteOrderMarks) {
  const QString text = QStringLiteral("gatunek\nŁąka ślężańska\n");
  QStringEncoder cp1250("windows-1250");
  if (cp1250.isValid()) {
    auto ds = ReadCsvReportDataset(write(cp1250(text)));
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->value(0, "gatunek"), "Łąka ślężańska");
  }
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  auto ds = ReadCsvReportDataset(write(utf16(text)));
  ASSERT_TRUE(ds);
  EXPECT_EQ(ds->columns(), QStringList{"gatunek"});
  EXPECT_EQ(ds->value(0, "gatunek"), "Łąka ślężańska");
}

TEST_F(CsvFile, QuotedFieldsHoldSemicolonsQuotesAndLineBreaks) {
  const struct {
    const char* line;  // one data line under the header "a;b;c"
    QStringList values;
  } cases[] = {
      {"\"Kowalski; Jan\";2,5;x", {"Kowalski; Jan", "2,5", "x"}},
      {"\"Gospodarstwo \"\"Pod Lasem\"\"\";;", {"Gospodarstwo \"Pod Lasem\"", "", ""}},
      {"\"\";\"\"\"\";\";\"", {"", "\"", ";"}},
      {"\"dwa\nwiersze\";1;2", {"dwa\nwiersze", "1", "2"}},
      {"\"z CRLF\"\r", {"z CRLF", "", ""}},
      {"cal 5\";\"a\"b;c", {"cal 5\"", "ab", "c"}},  // a quote inside an unquoted field is text
  };
  for (const auto& c : cases) {
    QString error;
    auto ds = ReadCsvReportDataset(write(QByteArray("a;b;c\n") + c.line + "\n"), &error);
    ASSERT_TRUE(ds) << c.line << ": " << error.toStdString();
    ASSERT_EQ(ds->rowCount(), 1) << c.line;
    EXPECT_EQ((QStringList{ds->value(0, "a"), ds->value(0, "b"), ds->value(0, "c")}), c.values) << c.line;
  }
  QString error;
  EXPECT_FALSE(ReadCsvReportDataset(write("a;b\n1;2\n3;\"bez końca\n4;5\n"), &error));
  EXPECT_TRUE(error.startsWith("Cudzysłów otwarty w wierszu 3 nie jest zamknięty")) << error.toStdString();
}

// Read as the imports read: CR-only line ends end lines, and a file mixing UTF-8 with another
// encoding is refused naming the line rather than read wholly as the code page.
TEST_F(CsvFile, ReadsCrLineEndsAndRefusesMixedEncodings) {
  auto ds = ReadCsvReportDataset(write("a;b\r1;\xC5\xBCyto\r2;x\r"));
  ASSERT_TRUE(ds);
  ASSERT_EQ(ds->rowCount(), 2);
  EXPECT_EQ(ds->value(0, "b"), "żyto");
  QString error;
  EXPECT_FALSE(ReadCsvReportDataset(write("a;b\n1;\xC5\xBCyto\n2;\xB3\n"), &error));
  EXPECT_TRUE(error.startsWith("Plik ma mieszane kodowanie znaków (wiersz 3).")) << error.toStdString();
}

TEST_F(CsvFile, MissingOrEmptyFileIsAnError) {
  QString error;
  EXPECT_FALSE(ReadCsvReportDataset(dir.filePath("nie_ma.csv"), &error));
  EXPECT_TRUE(error.startsWith("Nie można otworzyć pliku")) << error.toStdString();
  EXPECT_FALSE(ReadCsvReportDataset(write(""), &error));
  EXPECT_TRUE(error.startsWith("Plik nie ma wiersza nagłówka")) << error.toStdString();
}

// A template is read in the encoding its XML declaration names (UTF-8 when it names none);
// a byte-order mark wins over the declaration.
TEST(TemplateEncoding, DeclaredEncodingIsRead) {
  const QString body = QStringLiteral(
      R"(<report name="Łąki"><title height="5"><text width="90" height="5">Zażółć gęślą jaźń</text></title></report>)");
  const auto declared = [&](const char* encoding) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="%1"?>)").arg(encoding) + "\n" + body;
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"ISO-8859-2", QStringEncoder("ISO-8859-2")(declared("ISO-8859-2"))},
      {"windows-1250", QStringEncoder("windows-1250")(declared("windows-1250"))},
      {"single quotes", QStringEncoder("ISO-8859-2")(QString(declared("ISO-8859-2")).replace('"', '\''))},
      {"UTF-8", declared("UTF-8").toUtf8()},
      {"no declaration", body.toUtf8()},
      {"UTF-8 mark", "\xEF\xBB\xBF" + declared("ISO-8859-2").toUtf8()},
      {"UTF-16 mark", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(declared("UTF-16"))},
  };
  for (const auto& c : cases) {
    Report report;
    ASSERT_TRUE(report.loadXml(c.bytes, "Plik.fr3")) << c.name << ": " << report.problems().join("\n").toStdString();
    report.prepare();
    EXPECT_EQ(report.title(), "Łąki") << c.name;
    EXPECT_EQ(report.pages()[0].texts(), QStringList{"Zażółć gęślą jaźń"}) << c.name;
  }

  // An encoding no one knows, and bytes that are not UTF-8 in a file that declares nothing,
  // are template errors rather than garbled text.
  Report report;
  EXPECT_FALSE(report.loadXml(declared("KOI-MOJE").toUtf8(), "Plik.fr3"));
  EXPECT_EQ(report.problems(), QStringList{"Plik.fr3: Błąd szablonu w wierszu 1: nieznane kodowanie „KOI-MOJE”"});
  EXPECT_FALSE(report.loadXml("<report>\n" + QStringEncoder("ISO-8859-2")(body), "Plik.fr3"));
  ASSERT_EQ(report.problems().size(), 1);
  EXPECT_TRUE(report.problems()[0].startsWith("Plik.fr3: Błąd szablonu w wierszu 2: plik nie jest zapisany w kodowaniu UTF-8"))
      << report.problems()[0].toStdString();
}

}  // namespace
}  // namespace ravelta
