// What leaves the engine: PDF files, the render command, the preview window; and where
// templates are found.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "ui/dialog_service.h"
#include "common/test_db.h"
#include "reports/render_command.h"
#include "reports/report.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

const char kPolishTemplate[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Zażółć" font="Calibri" size="10">
  <page size="A4" margins="10"/>
  <title height="15">
    <text width="190" height="8" bold="true" align="center">PRODUKCJA NAWOZÓW NATURALNYCH</text>
    <text top="8" width="190" height="6">Gospodarstwo: [s_rolnik]</text>
  </title>
  <header height="8" frame="all" expressions="false">
    <text width="60" height="8">Rodzaj zwierząt</text>
    <text left="60" width="40" height="8">Produkcja [t/m<sup>3</sup>]</text>
  </header>
  <data name="MasterData1" dataset="frxDBDataset1" height="6" frame="all">
    <text width="60" height="6">[frxDBDataset1."rodzaj_zwierzat"]</text>
    <text left="60" width="40" height="6" align="right">[frxDBDataset1."dawka"]</text>
  </data>
  <summary height="6">
    <text width="60" height="6">Suma</text>
    <text left="60" width="40" height="6" align="right">[SUM(<frxDBDataset1."dawka">,MasterData1)]</text>
  </summary>
  <footer height="5">
    <text width="190" height="5" align="right">Strona: [Page#] / [TotalPages#]</text>
  </footer>
</report>
)";

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return "pdftotext failed: " + p.errorString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class Output : public ::testing::Test {
 protected:
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(Output, PdfCarriesThePolishTextOfEveryPage) {
  Report report;
  ASSERT_TRUE(report.loadXml(kPolishTemplate));
  auto ds = std::make_shared<TableReportDataset>(QStringList{"rodzaj_zwierzat", "dawka"});
  for (int i = 1; i <= 80; ++i) ds->addRow({QStringLiteral("Źrebięta łąkowe %1").arg(i), "1,5"});
  report.addDataset("frxDBDataset1", ds);
  report.setVariableCallback([](const QString& name, QString& value) {
    value = "Gęślą jaźń – ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    return name == "s_rolnik";
  });
  report.prepare();
  ASSERT_EQ(report.pageCount(), 2);

  const QString pdf = dir.filePath("raport.pdf");
  QString error;
  ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("Gospodarstwo: Gęślą jaźń – ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ")) << text.left(2000).toStdString();
  EXPECT_TRUE(text.contains("PRODUKCJA NAWOZÓW NATURALNYCH"));
  EXPECT_TRUE(text.contains("Źrebięta łąkowe 80"));
  EXPECT_TRUE(text.contains("Strona: 2 / 2"));
  EXPECT_EQ(text.count("Rodzaj zwierząt"), 2);  // the header on both pages
  EXPECT_TRUE(QRegularExpression("Suma\\s+120").match(text).hasMatch());
  EXPECT_EQ(text.count(QChar('\f')), 2);  // two pages

  EXPECT_FALSE(report.exportPdf(dir.filePath("nie/ma/takiego/katalogu.pdf"), &error));
  EXPECT_TRUE(error.startsWith("Nie można zapisać pliku")) << error.toStdString();
}

TEST_F(Output, CalibriIsServedByCarlito) {
  Report report;  // registers the substitution when painting
  ASSERT_TRUE(report.loadXml(R"(<report><title height="5"><text width="50" height="5">x</text></title></report>)"));
  report.prepare();
  EXPECT_FALSE(report.pageImage(0, 50).isNull());
  EXPECT_EQ(QFontInfo(QFont("Calibri")).family(), "Carlito");
}

TEST_F(Output, RenderCommandWritesAPdfFromCsvFiles) {
  const QString tmpl = file("Produkcja.fr3", kPolishTemplate);
  const QString csv = file("lista.csv", "rodzaj_zwierzat;dawka\nKrowy mleczne;12,5\nCielęta;3\n");
  const QString pdf = dir.filePath("wynik.pdf");
  ASSERT_EQ(RunRenderCommand({tmpl, "--pdf", pdf, "--csv", "frxDBDataset1=" + csv, "--var", "s_rolnik=Kowalski Jan"}), 0);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("Gospodarstwo: Kowalski Jan")) << text.toStdString();
  EXPECT_TRUE(text.contains("Cielęta"));
  EXPECT_TRUE(QRegularExpression("Suma\\s+15,5").match(text).hasMatch()) << text.toStdString();

  // Errors say what is wrong and end with status 1; wrong arguments with 2.
  EXPECT_EQ(RunRenderCommand({tmpl}), 2);
  EXPECT_EQ(RunRenderCommand({dir.filePath("brak.fr3"), "--pdf", pdf}), 1);
  EXPECT_EQ(RunRenderCommand({tmpl, "--pdf", pdf, "--csv", "bez_nazwy"}), 2);
  EXPECT_EQ(RunRenderCommand({tmpl, "--pdf", pdf, "--csv", "d=" + dir.filePath("brak.csv")}), 1);
  EXPECT_EQ(RunRenderCommand({file("zly.fr3", "<report><oops/></report>"), "--pdf", pdf}), 1);
}

TEST_F(Output, TemplatesAreFoundInTheWorkingDirectoryFirstThenBesideTheProgram) {
  const QString work = dir.filePath("praca"), extra = dir.filePath("szablony");
  QDir().mkpath(work);
  QDir().mkpath(extra);
  const auto one = [](const char* text) {
    return QByteArray("<report><title height=\"5\"><text width=\"50\" height=\"5\">") + text + "</text></title></report>";
  };
  file("szablony/Wspolny.fr3", one("z katalogu szablonów"));
  file("szablony/Tylko.fr3", one("tylko w szablonach"));
  file("praca/Wspolny.fr3", one("z katalogu roboczego"));
  const QString savedDir = QDir::currentPath();
  const QByteArray savedEnv = qgetenv("RAVELTA_TEMPLATES");
  QDir::setCurrent(work);
  qputenv("RAVELTA_TEMPLATES", extra.toUtf8());

  Report report;
  EXPECT_TRUE(report.load("Wspolny.fr3"));
  report.prepare();
  EXPECT_EQ(report.pages()[0].texts(), QStringList{"z katalogu roboczego"});
  EXPECT_TRUE(report.load("Tylko.fr3"));
  report.prepare();
  EXPECT_EQ(report.pages()[0].texts(), QStringList{"tylko w szablonach"});
  EXPECT_EQ(Report::FindTemplate("Nie_ma.fr3"), "");

  QDir::setCurrent(savedDir);
  qputenv("RAVELTA_TEMPLATES", savedEnv);
}

// The example in the format's README is a working template.
TEST_F(Output, ReadmeExampleIsAValidTemplate) {
  QFile readme(QStringLiteral(RAVELTA_SOURCE_DIR "/src/reports/templates/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const auto match = QRegularExpression("```xml\\n(.*?)```", QRegularExpression::DotMatchesEverythingOption).match(text);
  ASSERT_TRUE(match.hasMatch());
  Report report;
  ASSERT_TRUE(report.loadXml(match.captured(1).toUtf8())) << report.problems().join("\n").toStdString();
  auto ds = std::make_shared<TableReportDataset>(QStringList{"nr_pola", "gatunek_rosliny", "powierz_uprawy", "dane_wprow"});
  ds->addRow({"1", "pszenica ozima", "2,5", "True"});
  ds->addRow({"2", "rzepak", "1,25", "False"});
  report.addDataset("frxDBDataset1", ds);
  report.setVariableCallback([](const QString& name, QString& value) {
    value = name == "s_rok" ? "2025" : name == "s_rolnik" ? "Jan Kowalski" : "wer. 1.330";
    return true;
  });
  report.prepare();
  ASSERT_EQ(report.pageCount(), 1);
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join("\n").toStdString();
  const QStringList texts = report.pages()[0].texts();
  EXPECT_TRUE(texts.contains("3,75")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains("*"));
}

TEST_F(Output, PreviewPagesZoomsAndSavesPdf) {
  Report report;
  ASSERT_TRUE(report.loadXml(kPolishTemplate, "Produkcja.fr3"));
  auto ds = std::make_shared<TableReportDataset>(QStringList{"rodzaj_zwierzat", "dawka"});
  for (int i = 1; i <= 100; ++i) ds->addRow({QString::number(i), "1"});
  report.addDataset("frxDBDataset1", ds);
  ScriptedDialogService dialogs;
  dialogs.files << dir.filePath("podglad");  // saved with ".pdf" added
  report.setDialogService(&dialogs);
  report.prepare();
  ASSERT_EQ(report.pageCount(), 3);

  ReportPreview preview(report);
  preview.show();
  EXPECT_EQ(preview.pageText(), "Strona 1 z 3");
  auto button = [&](const char* name) {
    for (QToolButton* b : preview.findChildren<QToolButton*>())
      if (b->accessibleName() == QString::fromUtf8(name)) return b;
    ADD_FAILURE() << name;
    return static_cast<QToolButton*>(nullptr);
  };
  QTest::mouseClick(button("Następna strona"), Qt::LeftButton);
  EXPECT_EQ(preview.pageText(), "Strona 2 z 3");
  QTest::mouseClick(button("Ostatnia strona"), Qt::LeftButton);
  QTest::mouseClick(button("Następna strona"), Qt::LeftButton);
  EXPECT_EQ(preview.pageText(), "Strona 3 z 3");
  preview.findChild<QSpinBox*>()->setValue(1);
  EXPECT_EQ(preview.currentPage(), 0);

  preview.setZoom(1.0);
  const int width = preview.pageImage().width();
  QTest::mouseClick(button("Powiększ"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
  EXPECT_GT(preview.pageImage().width(), width);
  QTest::mouseClick(button("Pomniejsz"), Qt::LeftButton);
  QTest::mouseClick(button("Pomniejsz"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(preview.zoom(), 0.75);

  QTest::mouseClick(button("Zapisz raport jako plik PDF"), Qt::LeftButton);
  EXPECT_TRUE(PdfText(dir.filePath("podglad.pdf")).contains("Strona: 3 / 3"));
  EXPECT_TRUE(dialogs.messages.isEmpty());

  QTest::mouseClick(button("Zamknij podgląd"), Qt::LeftButton);
  EXPECT_FALSE(preview.isVisible());
}

TEST_F(Output, PreviewOfAnEmptyReportShowsNothing) {
  Report report;
  report.load("Nie_ma.fr3");
  report.prepare();
  ReportPreview preview(report);
  EXPECT_EQ(preview.pageText(), "Strona 0 z 0");
  EXPECT_TRUE(preview.pageImage().isNull());
}

}  // namespace
}  // namespace ravelta
