// What leaves the engine: PDF files, the render command, the preview window; and where
// templates are found.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <sys/stat.h>
#include <unistd.h>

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

// Runs the external pdftotext tool with -layout and sends the text to stdout ("-"). On a 30-second
// timeout or a nonzero exit it returns a string starting "pdftotext failed:", so a following
// contains() check fails with that message in its output. The page-count check below expects one
// form feed per page in this text.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return "pdftotext failed: " + p.errorString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Fixture that gives each test its own QTemporaryDir, which is removed with the fixture. file()
// writes bytes under it and returns the full path.
class Output : public ::testing::Test {
 protected:
  // A name may include subfolders, but they must already exist, so tests call mkpath first. A
  // failed open is only a nonfatal expectation, and the path is still returned.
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
  // Every dawka is "1,5", written with a decimal comma, so 80 rows give the 120 that the summary
  // line must show.
  for (int i = 1; i <= 80; ++i) ds->addRow({QStringLiteral("Źrebięta łąkowe %1").arg(i), "1,5"});
  report.addDataset("frxDBDataset1", ds);
  // The callback fills value for any name but returns true only for s_rolnik. The expected
  // "Gospodarstwo:" line checks that this value reached the title.
  report.setVariableCallback([](const QString& name, QString& value) {
    // Letter pairs a font may join into one ligature glyph, which carries no text in a PDF.
    value = "Gęślą jaźń – ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ, Martin: Psaturation, fi fl ff";
    return name == "s_rolnik";
  });
  report.prepare();
  ASSERT_EQ(report.pageCount(), 2);

  const QString pdf = dir.filePath("raport.pdf");
  QString error;
  ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
  const QString text = PdfText(pdf);
  // The whole variable value must come back as text, ligature-prone pairs included, exactly as the
  // callback set it.
  EXPECT_TRUE(text.contains("Gospodarstwo: Gęślą jaźń – ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ, Martin: Psaturation, fi fl ff"))
      << text.left(2000).toStdString();
  EXPECT_TRUE(text.contains("PRODUKCJA NAWOZÓW NATURALNYCH"));
  EXPECT_TRUE(text.contains("Źrebięta łąkowe 80"));
  EXPECT_TRUE(text.contains("Strona: 2 / 2"));
  EXPECT_EQ(text.count("Rodzaj zwierząt"), 2);  // the header on both pages
  // \s+ because -layout pads the columns with spaces between the label and the sum.
  EXPECT_TRUE(QRegularExpression("Suma\\s+120").match(text).hasMatch());
  EXPECT_EQ(text.count(QChar('\f')), 2);  // two pages

  // A path under folders that do not exist must fail, and error must then start with the
  // write-failure prefix.
  EXPECT_FALSE(report.exportPdf(dir.filePath("nie/ma/takiego/katalogu.pdf"), &error));
  EXPECT_TRUE(error.startsWith("Nie można zapisać pliku")) << error.toStdString();
}

// A report of 40 pages, as large as a farm's plan gets.
void PrepareLongReport(Report& report) {
  // An ASSERT inside a void helper only returns from the helper, so a caller keeps running after a
  // failed load. Its later checks then fail instead.
  ASSERT_TRUE(report.loadXml(kPolishTemplate, "Produkcja.fr3"));
  auto ds = std::make_shared<TableReportDataset>(QStringList{"rodzaj_zwierzat", "dawka"});
  // 40 × 45 = 1800 rows, enough for the 40 pages checked below. That makes a PDF larger than the
  // 16 KiB disk in the full-disk test.
  for (int i = 1; i <= 40 * 45; ++i) ds->addRow({QStringLiteral("Źrebięta łąkowe %1").arg(i), "1,5"});
  report.addDataset("frxDBDataset1", ds);
  report.prepare();
  ASSERT_GE(report.pageCount(), 40);
}

// Checks the header and the final %%EOF marker, so a file cut short fails. trimmed() allows the
// newline after the marker.
bool IsPdf(const QByteArray& bytes) { return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"); }

// Returns an empty array when the file cannot be opened, so a missing file never equals any
// expected content.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file that cannot be written whole is a failure: "render" ends with status 1 and leaves no
// truncated file. A regular file is replaced only by a complete one; a device or a pipe is
// written in place and stays what it is.
TEST_F(Output, PdfIsWrittenWholeOrNotAtAll) {
  Report report;
  PrepareLongReport(report);
  QString error;

  // A device that is always full.
  EXPECT_FALSE(report.exportPdf("/dev/full", &error));
  // The message must name the path, say the write was interrupted, and end with the
  // not-written-whole phrase.
  EXPECT_TRUE(error.startsWith("Nie można zapisać pliku /dev/full: zapis przerwany")) << error.toStdString();
  EXPECT_TRUE(error.endsWith("plik nie został zapisany w całości.")) << error.toStdString();
  // /dev/full must still be a device afterwards, not replaced by a regular file.
  EXPECT_FALSE(QFileInfo("/dev/full").isFile());
  const QString tmpl = file("Produkcja.fr3", kPolishTemplate);
  // The command-line path must report the same failure, as status 1.
  EXPECT_EQ(RunRenderCommand({tmpl, "--pdf", "/dev/full"}), 1);

  // A pipe: written in place, still a pipe afterwards.
  const QString fifo = dir.filePath("potok");
  // Creates a named pipe with owner-only permissions, and a cat process copies what it reads into
  // z_potoku.pdf.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess reader;
  reader.setStandardOutputFile(dir.filePath("z_potoku.pdf"));
  // The reader starts before exportPdf because opening a pipe for writing blocks until a reader
  // has it open.
  reader.start("cat", {fifo});
  ASSERT_TRUE(reader.waitForStarted());
  EXPECT_TRUE(report.exportPdf(fifo, &error)) << error.toStdString();
  // cat ends only when the writer closes the pipe, so its finishing shows exportPdf closed it.
  ASSERT_TRUE(reader.waitForFinished(30000));
  EXPECT_TRUE(IsPdf(Read(dir.filePath("z_potoku.pdf"))));
  EXPECT_FALSE(QFileInfo(fifo).isFile());
  EXPECT_TRUE(QFileInfo(fifo).exists());

  // A regular file: replaced whole, nothing left beside it.
  QDir().mkpath(dir.filePath("wyniki"));
  // plan.pdf starts with old text. After export the folder, hidden entries included, must hold
  // only plan.pdf, so no temporary file remains beside it.
  const QString pdf = file("wyniki/plan.pdf", "stara treść");
  EXPECT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
  EXPECT_TRUE(IsPdf(Read(pdf)));
  EXPECT_EQ(QDir(dir.filePath("wyniki")).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.pdf"});

  // A folder is not a file.
  EXPECT_FALSE(report.exportPdf(dir.filePath("wyniki"), &error));
  EXPECT_TRUE(error.startsWith("Nie można zapisać pliku")) << error.toStdString();
}

// A disk that fills up during the write: a small file system mounted for this test only,
// which needs root (skipped otherwise).
TEST_F(Output, FullDiskLeavesTheOldFileOrNone) {
  // Size of the tmpfs in bytes. The reference export below must be bigger than this, so the write
  // has to run out of space.
  constexpr int kDiskBytes = 16 * 1024;
  Report report;
  PrepareLongReport(report);
  // Reference export to the ordinary temporary folder, used only to measure the PDF's size.
  ASSERT_TRUE(report.exportPdf(dir.filePath("wzor.pdf")));
  ASSERT_GT(QFileInfo(dir.filePath("wzor.pdf")).size(), kDiskBytes);  // the PDF cannot fit

  const QString disk = dir.filePath("dysk");
  QDir().mkpath(disk);
  // Needs an effective root user and a successful tmpfs mount. Otherwise the test is skipped
  // before anything is written to the disk folder.
  if (geteuid() != 0 ||
      QProcess::execute("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(kDiskBytes), "tmpfs", disk}) != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Guard whose destructor unmounts the tmpfs when the test body ends, including after a failed
  // ASSERT. This lets the temporary folder be removed.
  struct Unmount {
    QString path;
    ~Unmount() { QProcess::execute("umount", {path}); }
  } unmount{disk};

  // The old file is written in its own scope so QFile closes it before the export tries to replace
  // it.
  const QString old = disk + "/stary.pdf";
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("poprzedni wydruk");
  }
  QString error;
  // Replacing an existing file on the full disk must fail and keep the old content unchanged.
  EXPECT_FALSE(report.exportPdf(old, &error));
  EXPECT_TRUE(error.contains("plik nie został zapisany")) << error.toStdString();
  EXPECT_EQ(Read(old), "poprzedni wydruk");
  // Creating a new file there must fail too.
  EXPECT_FALSE(report.exportPdf(disk + "/nowy.pdf", &error));
  const QString tmpl = file("Produkcja.fr3", kPolishTemplate);
  // A semicolon-separated CSV with a header line and 1800 identical rows, as large as the long
  // report. This way the render command also runs out of space.
  const QString csv = file("lista.csv", QByteArray("rodzaj_zwierzat;dawka\n") + QByteArray("Krowy mleczne;12,5\n").repeated(40 * 45));
  EXPECT_EQ(RunRenderCommand({tmpl, "--pdf", disk + "/nowy.pdf", "--csv", "frxDBDataset1=" + csv}), 1);
  // Only the old file may remain: no partial nowy.pdf and no hidden leftover.
  EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"stary.pdf"});
}

TEST_F(Output, CalibriIsServedByCarlito) {
  Report report;  // registers the substitution when painting
  ASSERT_TRUE(report.loadXml(R"(<report><title height="5"><text width="50" height="5">x</text></title></report>)"));
  report.prepare();
  EXPECT_FALSE(report.pageImage(0, 50).isNull());
  // Checked only after a page was painted, since the substitution is expected to be registered
  // then. Carlito must be installed for QFontInfo to resolve to it.
  EXPECT_EQ(QFontInfo(QFont("Calibri")).family(), "Carlito");
}

TEST_F(Output, RenderCommandWritesAPdfFromCsvFiles) {
  const QString tmpl = file("Produkcja.fr3", kPolishTemplate);
  // Semicolon-separated, with a header row naming the columns and decimal commas. 12,5 + 3 = 15,5
  // is the expected sum.
  const QString csv = file("lista.csv", "rodzaj_zwierzat;dawka\nKrowy mleczne;12,5\nCielęta;3\n");
  const QString pdf = dir.filePath("wynik.pdf");
  // --csv binds a file to a dataset name with "name=path", and --var sets a template variable the
  // same way.
  ASSERT_EQ(RunRenderCommand({tmpl, "--pdf", pdf, "--csv", "frxDBDataset1=" + csv, "--var", "s_rolnik=Kowalski Jan"}), 0);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("Gospodarstwo: Kowalski Jan")) << text.toStdString();
  EXPECT_TRUE(text.contains("Cielęta"));
  EXPECT_TRUE(QRegularExpression("Suma\\s+15,5").match(text).hasMatch()) << text.toStdString();

  // Errors say what is wrong and end with status 1; wrong arguments with 2.
  EXPECT_EQ(RunRenderCommand({tmpl}), 2);
  // A missing template, a missing CSV file and an unknown element are errors (1). A missing --pdf
  // or a --csv value without "name=" are argument errors (2).
  EXPECT_EQ(RunRenderCommand({dir.filePath("brak.fr3"), "--pdf", pdf}), 1);
  EXPECT_EQ(RunRenderCommand({tmpl, "--pdf", pdf, "--csv", "bez_nazwy"}), 2);
  EXPECT_EQ(RunRenderCommand({tmpl, "--pdf", pdf, "--csv", "d=" + dir.filePath("brak.csv")}), 1);
  EXPECT_EQ(RunRenderCommand({file("zly.fr3", "<report><oops/></report>"), "--pdf", pdf}), 1);
}

TEST_F(Output, TemplatesAreFoundInTheWorkingDirectoryFirstThenBesideTheProgram) {
  const QString work = dir.filePath("praca"), extra = dir.filePath("szablony");
  QDir().mkpath(work);
  QDir().mkpath(extra);
  // Builds a one-text template, so the first page's texts tell which copy was loaded.
  const auto one = [](const char* text) {
    return QByteArray("<report><title height=\"5\"><text width=\"50\" height=\"5\">") + text + "</text></title></report>";
  };
  file("szablony/Wspolny.fr3", one("z katalogu szablonów"));
  file("szablony/Tylko.fr3", one("tylko w szablonach"));
  file("praca/Wspolny.fr3", one("z katalogu roboczego"));
  // Saves the working folder and RAVELTA_TEMPLATES. Only EXPECT checks follow, so the restore at
  // the end always runs.
  const QString savedDir = QDir::currentPath();
  const QByteArray savedEnv = qgetenv("RAVELTA_TEMPLATES");
  QDir::setCurrent(work);
  // The extra template folder is named through RAVELTA_TEMPLATES. The working folder is made
  // current just above.
  qputenv("RAVELTA_TEMPLATES", extra.toUtf8());

  Report report;
  // Wspolny.fr3 exists in both folders, and the working-folder copy must win.
  EXPECT_TRUE(report.load("Wspolny.fr3"));
  report.prepare();
  EXPECT_EQ(report.pages()[0].texts(), QStringList{"z katalogu roboczego"});
  // Tylko.fr3 exists only in the extra folder, so lookup must fall back to it.
  EXPECT_TRUE(report.load("Tylko.fr3"));
  report.prepare();
  EXPECT_EQ(report.pages()[0].texts(), QStringList{"tylko w szablonach"});
  // A name found nowhere yields an empty path.
  EXPECT_EQ(Report::FindTemplate("Nie_ma.fr3"), "");

  QDir::setCurrent(savedDir);
  qputenv("RAVELTA_TEMPLATES", savedEnv);
}

// The example in the format's README is a working template.
TEST_F(Output, ReadmeExampleIsAValidTemplate) {
  // RAVELTA_SOURCE_DIR comes from the build, so the README is read from the source tree.
  QFile readme(QStringLiteral(RAVELTA_SOURCE_DIR "/src/reports/templates/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  // The lazy match with DotMatchesEverything takes only the first ```xml block, up to its closing
  // fence.
  const auto match = QRegularExpression("```xml\\n(.*?)```", QRegularExpression::DotMatchesEverythingOption).match(text);
  ASSERT_TRUE(match.hasMatch());
  Report report;
  ASSERT_TRUE(report.loadXml(match.captured(1).toUtf8())) << report.problems().join("\n").toStdString();
  auto ds = std::make_shared<TableReportDataset>(QStringList{"nr_pola", "gatunek_rosliny", "powierz_uprawy", "dane_wprow"});
  ds->addRow({"1", "pszenica ozima", "2,5", "True"});
  ds->addRow({"2", "rzepak", "1,25", "False"});
  report.addDataset("frxDBDataset1", ds);
  // Returns true for every name: s_rok and s_rolnik get their own values, and any other name gets
  // the third string.
  report.setVariableCallback([](const QString& name, QString& value) {
    value = name == "s_rok" ? "2025" : name == "s_rolnik" ? "Jan Kowalski" : "wer. 1.330";
    return true;
  });
  report.prepare();
  ASSERT_EQ(report.pageCount(), 1);
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join("\n").toStdString();
  const QStringList texts = report.pages()[0].texts();
  // 3,75 equals 2,5 + 1,25, the two powierz_uprawy values given above.
  EXPECT_TRUE(texts.contains("3,75")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains("*"));
}

TEST_F(Output, PreviewPagesZoomsAndSavesPdf) {
  Report report;
  ASSERT_TRUE(report.loadXml(kPolishTemplate, "Produkcja.fr3"));
  auto ds = std::make_shared<TableReportDataset>(QStringList{"rodzaj_zwierzat", "dawka"});
  // 100 rows, each with dawka "1", fill the three pages asserted below.
  for (int i = 1; i <= 100; ++i) ds->addRow({QString::number(i), "1"});
  report.addDataset("frxDBDataset1", ds);
  ScriptedDialogService dialogs;
  dialogs.files << dir.filePath("podglad");  // saved with ".pdf" added
  report.prepare();
  ASSERT_EQ(report.pageCount(), 3);

  ReportPreview preview(report, &dialogs);
  preview.show();
  EXPECT_EQ(preview.pageText(), "Strona 1 z 3");
  // Finds a tool button by its accessible name. When none matches, it records a nonfatal failure
  // and returns null.
  auto button = [&](const char* name) {
    for (QToolButton* b : preview.findChildren<QToolButton*>())
      if (b->accessibleName() == QString::fromUtf8(name)) return b;
    ADD_FAILURE() << name;
    return static_cast<QToolButton*>(nullptr);
  };
  QTest::mouseClick(button("Następna strona"), Qt::LeftButton);
  EXPECT_EQ(preview.pageText(), "Strona 2 z 3");
  // Next on the last page leaves the preview on page 3.
  QTest::mouseClick(button("Ostatnia strona"), Qt::LeftButton);
  QTest::mouseClick(button("Następna strona"), Qt::LeftButton);
  EXPECT_EQ(preview.pageText(), "Strona 3 z 3");
  // The spin box counts pages from 1, while currentPage() counts from 0.
  preview.findChild<QSpinBox*>()->setValue(1);
  EXPECT_EQ(preview.currentPage(), 0);

  // Zoom moves in steps of 0.25 from 1.0: one zoom-in gives 1.25, and two zoom-outs give 0.75.
  preview.setZoom(1.0);
  const int width = preview.pageImage().width();
  QTest::mouseClick(button("Powiększ"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
  EXPECT_GT(preview.pageImage().width(), width);
  QTest::mouseClick(button("Pomniejsz"), Qt::LeftButton);
  QTest::mouseClick(button("Pomniejsz"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(preview.zoom(), 0.75);

  // The save uses the scripted file name. Exactly one confirmation message must be recorded.
  QTest::mouseClick(button("Zapisz raport jako plik PDF"), Qt::LeftButton);
  EXPECT_TRUE(PdfText(dir.filePath("podglad.pdf")).contains("Strona: 3 / 3"));
  EXPECT_EQ(dialogs.messages, QStringList{"Zapisano plik „" + dir.filePath("podglad.pdf") + "”."});

  QTest::mouseClick(button("Zamknij podgląd"), Qt::LeftButton);
  EXPECT_FALSE(preview.isVisible());
}

// A file box that says where it was asked to start.
class RecordingDialogs : public ScriptedDialogService {
 public:
  // Records each suggested path before delegating, so the test can check where every save box
  // started.
  QString saveFile(const QString& caption, const QString& filter, const QString& suggested) override {
    suggestions << suggested;
    return ScriptedDialogService::saveFile(caption, filter, suggested);
  }
  QStringList suggestions;
};

// The save-PDF box starts in the documents folder, then where the last PDF went; ".pdf" is
// added when the name lacks it; the user is told where the file went, or why it did not.
TEST_F(Output, PreviewSavesPdfWhereTheUserLastSavedOne) {
  // Points HOME at a temporary folder and unsets XDG_CONFIG_HOME, so the documents folder is
  // resolved inside the temporary directory.
  const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", dir.filePath("dom").toUtf8());
  qunsetenv("XDG_CONFIG_HOME");
  QDir().mkpath(dir.filePath("dom/Documents"));
  QDir().mkpath(dir.filePath("wydruki"));
  // Clears the remembered PDF folder, so the first suggestion falls back to Documents.
  ReportPreview::setPdfFolder(QString());

  Report report;
  ASSERT_TRUE(report.load(file("Produkcja.fr3", kPolishTemplate)));
  report.prepare();
  RecordingDialogs dialogs;
  ReportPreview preview(report, &dialogs);
  const QString existing = file("wydruki/plan.2025.pdf", "poprzedni");
  // File answers are consumed one per savePdf call, in this order.
  dialogs.files << dir.filePath("wydruki/plan.2025")   // -> plan.2025.pdf, which exists
                << dir.filePath("wydruki/plan.2025")   // asked again, now replaced
                << dir.filePath("wydruki/Plan.PDF")    // kept as it is
                << dir.filePath("nie/ma/folderu.pdf");
  // The first replace question is declined and the second accepted. The test confirms this by the
  // first save failing and the second succeeding.
  dialogs.answers << ScriptedDialogService::Answer{false, {}} << ScriptedDialogService::Answer{true, {}};

  // A declined replacement returns false and keeps the old file. The question text recorded in
  // inputs uses native separators.
  EXPECT_FALSE(preview.savePdf());
  EXPECT_EQ(Read(existing), "poprzedni");
  EXPECT_EQ(dialogs.inputs.value(0),
            "Zapisz jako PDF | Plik „" + QDir::toNativeSeparators(existing) + "” już istnieje. Zastąpić go? | ");
  EXPECT_TRUE(preview.savePdf());
  EXPECT_TRUE(IsPdf(Read(existing)));
  EXPECT_TRUE(preview.savePdf());
  EXPECT_TRUE(IsPdf(Read(dir.filePath("wydruki/Plan.PDF"))));
  // A folder that does not exist makes the save fail, with a message that names the path.
  EXPECT_FALSE(preview.savePdf());
  // The second suggestion is already wydruki, though the first save was declined, so the folder
  // follows the chosen path. The name is always the template's base name with .pdf.
  EXPECT_EQ(dialogs.suggestions, (QStringList{dir.filePath("dom/Documents/Produkcja.pdf"), dir.filePath("wydruki/Produkcja.pdf"),
                                              dir.filePath("wydruki/Produkcja.pdf"), dir.filePath("wydruki/Produkcja.pdf")}));
  // Three messages: one per successful save and one for the failure, none for the declined save.
  ASSERT_EQ(dialogs.messages.size(), 3);
  EXPECT_EQ(dialogs.messages[0], "Zapisano plik „" + existing + "”.");
  EXPECT_EQ(dialogs.messages[1], "Zapisano plik „" + dir.filePath("wydruki/Plan.PDF") + "”.");
  EXPECT_TRUE(dialogs.messages[2].startsWith("Nie można zapisać pliku " + dir.filePath("nie/ma/folderu.pdf")))
      << dialogs.messages[2].toStdString();

  qputenv("HOME", savedHome);
  // XDG_CONFIG_HOME is set again only if it had a value before, and the remembered folder is
  // cleared for later tests.
  if (!savedConfig.isNull()) qputenv("XDG_CONFIG_HOME", savedConfig);
  ReportPreview::setPdfFolder(QString());
}

TEST_F(Output, PreviewOfAnEmptyReportShowsNothing) {
  Report report;
  // The load result is ignored. Preparing a report with no template must still allow a preview.
  report.load("Nie_ma.fr3");
  report.prepare();
  // Built without a dialog service. It must show zero of zero pages and a null image.
  ReportPreview preview(report);
  EXPECT_EQ(preview.pageText(), "Strona 0 z 0");
  EXPECT_TRUE(preview.pageImage().isNull());
}

}  // namespace
}  // namespace ravelta
