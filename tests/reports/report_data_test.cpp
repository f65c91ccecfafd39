// What reports read: program datasets and CSV files in the export layout.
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

TEST_F(CsvFile, MissingOrEmptyFileIsAnError) {
  QString error;
  EXPECT_FALSE(ReadCsvReportDataset(dir.filePath("nie_ma.csv"), &error));
  EXPECT_TRUE(error.startsWith("Nie można otworzyć pliku")) << error.toStdString();
  EXPECT_FALSE(ReadCsvReportDataset(write(""), &error));
  EXPECT_TRUE(error.startsWith("Plik nie ma wiersza nagłówka")) << error.toStdString();
}

}  // namespace
}  // namespace ravelta
