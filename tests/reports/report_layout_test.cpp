// Laying out templates into pages: bands, page flow, expressions and variables.
#include <gtest/gtest.h>

#include "common/test_db.h"
#include "reports/report.h"
#include "reports/report_expression.h"
#include "reports/report_text.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

// A4, 10 mm margins, a 5 mm footer: see kFirstPageRows.
const char kListTemplate[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Lista" font="Calibri" size="8">
  <page size="A4" margins="10"/>
  <variable name="s_wersja">wer. szablonu</variable>
  <title height="20">
    <text left="0" top="0" width="190" height="6" bold="true" align="center">LISTA</text>
    <text left="0" top="8" width="90" height="5">Rok zbioru: [s_rok]</text>
    <text left="100" top="8" width="90" height="5">Opracowano w RAVELTA [s_wersja]</text>
  </title>
  <header height="10" frame="all" expressions="false">
    <text left="0" top="0" width="30" height="10">Nr pola</text>
    <text left="30" top="0" width="30" height="10">Ilość [t/m3]</text>
    <text left="60" top="0" width="30" height="10">P<sub>2</sub>O<sub>5</sub> m<sup>3</sup></text>
  </header>
  <data name="MasterData1" dataset="frxDBDataset1" height="10" frame="all">
    <text left="0" top="0" width="30" height="10">[frxDBDataset1."nr_pola"]</text>
    <text left="30" top="0" width="30" height="10">[frxDBDataset1."djp"]</text>
    <text left="60" top="0" width="10" height="10">[IIF(<frxDBDataset1."dane_wprow"> ='True','*',' ' )]</text>
    <text left="70" top="0" width="30" height="10">[x_nieznana]</text>
    <text left="100" top="0" width="90" height="10" size="6">[IIF(<frxDBDataset1."djp"> = 0,'zero',<frxDBDataset1."djp">]</text>
  </data>
  <summary height="10">
    <text left="0" top="0" width="30" height="10">Suma</text>
    <text left="30" top="0" width="30" height="10">[SUM(<frxDBDataset1."djp">,MasterData1)]</text>
  </summary>
  <footer height="5">
    <text left="100" top="0" width="90" height="5" align="right">Strona: [Page#] / [TotalPages#]</text>
  </footer>
</report>
)";

// Page 1: title 20 + header 10 leave 242 mm above the footer (297 - 10 - 5 - 10 - 30) for
// 24 rows; later pages: header 10 leaves 262 mm for 26 rows.
constexpr int kFirstPageRows = 24;
constexpr int kOtherPageRows = 26;

std::shared_ptr<TableReportDataset> Fields(int rows) {
  auto ds = std::make_shared<TableReportDataset>(QStringList{"nr_pola", "djp", "dane_wprow"});
  const QStringList flags{"True", "False", ""};
  for (int i = 1; i <= rows; ++i) ds->addRow({QString::number(i), RealToText(i * 0.1), flags[(i - 1) % 3]});
  return ds;
}

// Texts of a page that lie in the band starting at y (mm from the page top).
QStringList TextsAt(const ReportPage& page, double y) {
  QStringList out;
  for (const ReportItem& item : page.items)
    if (qAbs(item.rect.top() - y) < 1e-6) out << item.text;
  return out;
}

bool Contains(const ReportPage& page, const QString& text) { return page.texts().contains(text); }

class ListReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(report.loadXml(kListTemplate, "Lista.fr3"));
    report.setVariableCallback([this](const QString& name, QString& value) {
      asked << name;
      if (name != QLatin1String("s_rok")) return false;
      value = QStringLiteral("2025");
      return true;
    });
  }
  Report report;
  QStringList asked;
};

TEST_F(ListReport, RowsFlowOverThreePagesWithHeaderOnEachAndSummaryOnce) {
  const int rows = kFirstPageRows + kOtherPageRows + 10;
  report.addDataset("frxDBDataset1", Fields(rows));
  report.prepare();
  const auto& pages = report.pages();
  ASSERT_EQ(pages.size(), 3);

  // Title on page 1 only; the column header at the top of every page, below the title on 1.
  EXPECT_EQ(TextsAt(pages[0], 10).value(0), "LISTA");
  EXPECT_EQ(TextsAt(pages[0], 30), (QStringList{"Nr pola", "Ilość [t/m3]", "P2O5 m3"}));
  for (int p = 1; p < 3; ++p) {
    EXPECT_FALSE(Contains(pages[p], "LISTA"));
    EXPECT_EQ(TextsAt(pages[p], 10).value(0), "Nr pola");
  }
  // Rows in order from the first, split where a page is full.
  EXPECT_EQ(TextsAt(pages[0], 40).value(0), "1");
  EXPECT_EQ(TextsAt(pages[0], 40 + 10 * (kFirstPageRows - 1)).value(0), QString::number(kFirstPageRows));
  EXPECT_EQ(TextsAt(pages[1], 20).value(0), QString::number(kFirstPageRows + 1));
  EXPECT_EQ(TextsAt(pages[2], 20 + 10 * 9).value(0), QString::number(rows));
  // The footer on every page, at its bottom; the page count known on the first page.
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(TextsAt(pages[p], 282), QStringList{QStringLiteral("Strona: %1 / 3").arg(p + 1)});
  // The summary once, after the last row: 0,1 + 0,2 + ... + 6,0.
  EXPECT_FALSE(Contains(pages[0], "Suma"));
  EXPECT_FALSE(Contains(pages[1], "Suma"));
  EXPECT_EQ(TextsAt(pages[2], 20 + 10 * 10), (QStringList{"Suma", "183"}));
}

TEST_F(ListReport, SummaryThatDoesNotFitStartsANewPageWithTheHeader) {
  report.addDataset("frxDBDataset1", Fields(kFirstPageRows));
  report.prepare();
  ASSERT_EQ(report.pageCount(), 2);
  EXPECT_EQ(TextsAt(report.pages()[1], 20), (QStringList{"Suma", "30"}));
  EXPECT_EQ(TextsAt(report.pages()[1], 10).value(0), "Nr pola");
}

TEST_F(ListReport, ValuesIifVariablesAndWhatCannotBeEvaluated) {
  report.addDataset("frxDBDataset1", Fields(30));
  report.prepare();
  const ReportPage& page = report.pages()[0];
  // Row 1: "True"; row 2: "False"; row 3: "" -> "*" only for "True". Reals with the comma.
  const QString malformed = R"([IIF(<frxDBDataset1."djp"> = 0,'zero',<frxDBDataset1."djp">])";
  EXPECT_EQ(TextsAt(page, 40), (QStringList{"1", "0,1", "*", "[x_nieznana]", malformed}));
  EXPECT_EQ(TextsAt(page, 50).mid(0, 3), (QStringList{"2", "0,2", " "}));
  EXPECT_EQ(TextsAt(page, 60).mid(0, 3), (QStringList{"3", "0,3", " "}));
  // The callback answers s_rok; s_wersja falls back to the template's own definition.
  EXPECT_TRUE(Contains(page, "Rok zbioru: 2025"));
  EXPECT_TRUE(Contains(page, "Opracowano w RAVELTA wer. szablonu"));
  EXPECT_TRUE(asked.contains("s_wersja"));
  // An unknown variable and a malformed expression print as written and are reported once
  // each, though they stand in every one of 30 rows.
  const QStringList problems = report.problems();
  ASSERT_EQ(problems.size(), 2) << problems.join("\n").toStdString();
  EXPECT_TRUE(problems[0].contains("nieznana zmienna „x_nieznana”")) << problems[0].toStdString();
  EXPECT_TRUE(problems[0].startsWith("Lista.fr3, wiersz 19: "));
  EXPECT_TRUE(problems[1].contains("błędne wyrażenie " + malformed + ": brak „)”")) << problems[1].toStdString();
  report.loadXml(R"(<report><title height="5"><text width="50" height="5">a [IIF(1=1,'x'] b</text></title></report>)");
  report.prepare();
  EXPECT_EQ(report.pages()[0].texts(), QStringList{"a [IIF(1=1,'x'] b"});
  ASSERT_EQ(report.problems().size(), 1);
  EXPECT_TRUE(report.problems()[0].contains("błędne wyrażenie [IIF(1=1,'x']"));
}

TEST_F(ListReport, CallbackOverridesTemplateVariable) {
  report.setVariableCallback([](const QString& name, QString& value) {
    value = "cb:" + name;
    return true;
  });
  report.prepare();
  EXPECT_TRUE(Contains(report.pages()[0], "Opracowano w RAVELTA cb:s_wersja"));
}

TEST_F(ListReport, UnboundDatasetPrintsNoRowsAndSaysSo) {
  report.prepare();
  ASSERT_EQ(report.pageCount(), 1);
  EXPECT_EQ(TextsAt(report.pages()[0], 40), (QStringList{"Suma", "0"}));
  ASSERT_FALSE(report.problems().isEmpty());
  EXPECT_TRUE(report.problems()[0].contains("„frxDBDataset1”"));
}

TEST_F(ListReport, PrepareAgainReplacesPages) {
  report.addDataset("frxDBDataset1", Fields(60));
  report.prepare();
  ASSERT_EQ(report.pageCount(), 3);
  report.addDataset("frxDBDataset1", Fields(2));
  report.prepare();
  EXPECT_EQ(report.pageCount(), 1);
  EXPECT_TRUE(Contains(report.pages()[0], "Strona: 1 / 1"));
}

// A SUM in a data band or a footer prints the whole band's total on every row and page (it
// is computed once a run), follows the data into the next run, and a SUM of the page number
// still differs from page to page.
TEST(Report, SumOutsideTheSummaryIsTheTotalOfEveryRow) {
  Report report;
  ASSERT_TRUE(report.loadXml(R"(<report>
    <data name="Pozycje" dataset="d" height="100">
      <text width="20" height="5">[d."a"]</text>
      <text left="20" width="20" height="5">[SUM(<d."a">, Pozycje)]</text>
    </data>
    <footer height="5">
      <text width="20" height="5">[SUM(<d."a">, Pozycje)]</text>
      <text left="20" width="20" height="5">[SUM(Page#, Pozycje)]</text>
      <text left="40" width="20" height="5">[SUM(<d."a">, Brak)]</text>
    </footer></report>)",
                             "Udzialy.fr3"));
  auto rows = [](QStringList values) {
    auto ds = std::make_shared<TableReportDataset>(QStringList{"a"});
    for (const QString& v : values) ds->addRow({v});
    return ds;
  };
  report.addDataset("d", rows({"1", "2,5", "tekst", "4"}));  // a text counts as 0
  report.prepare();
  ASSERT_EQ(report.pageCount(), 2);  // two 100 mm rows a page
  EXPECT_EQ(TextsAt(report.pages()[0], 10), (QStringList{"1", "7,5"}));
  EXPECT_EQ(TextsAt(report.pages()[1], 110), (QStringList{"4", "7,5"}));
  EXPECT_EQ(TextsAt(report.pages()[0], 282).mid(0, 2), (QStringList{"7,5", "4"}));  // 4 rows x page 1
  EXPECT_EQ(TextsAt(report.pages()[1], 282).mid(0, 2), (QStringList{"7,5", "8"}));  // 4 rows x page 2
  ASSERT_EQ(report.problems().size(), 1);
  EXPECT_TRUE(report.problems()[0].contains("nieznane pasmo danych „Brak”"));

  report.addDataset("d", rows({"10"}));
  report.prepare();
  EXPECT_EQ(TextsAt(report.pages()[0], 10), (QStringList{"10", "10"}));
}

TEST(Report, MissingTemplateGivesAnEmptyReportWithoutAProblem) {
  Report report;
  ASSERT_TRUE(report.loadXml(kListTemplate));
  EXPECT_FALSE(report.load("Nie_ma_takiego_szablonu.fr3"));  // discards the one held before
  EXPECT_TRUE(report.isEmpty());
  report.prepare();
  EXPECT_EQ(report.pageCount(), 0);
  EXPECT_TRUE(report.problems().isEmpty());
}

TEST(Report, BandTallerThanAPageIsPrintedOnceNotForever) {
  Report report;
  ASSERT_TRUE(report.loadXml(R"(<report><page size="Letter"/>
    <data dataset="d" height="300"><text width="10" height="5">[d."a"]</text></data></report>)"));
  auto ds = std::make_shared<TableReportDataset>(QStringList{"a"});
  ds->addRow({"x"});
  ds->addRow({"y"});
  report.addDataset("D", ds);  // names match without regard to case
  report.prepare();
  ASSERT_EQ(report.pageCount(), 2);
  EXPECT_EQ(report.pages()[1].texts(), QStringList{"y"});
  EXPECT_EQ(report.pages()[0].size, QSizeF(215.9, 279.4));
}

// A parcel list as the agency import writes it and the longest crop name, in narrow cells:
// every character is printed, on as many lines as it takes, each line inside its cell; the
// row's cells grow together and the next row starts below them. Cells stacked in two rows
// of one band (fertilisers 1 and 2) keep to their rows.
TEST(Report, LongTextsWrapInsideTheirCellsAndTheirRowGrows) {
  Report report;
  ASSERT_TRUE(report.loadXml(R"(<report size="7"><page size="A4" margins="10"/>
    <data dataset="d" height="8" frame="all" valign="center">
      <text left="0" width="8" height="8">[d."nr"]</text>
      <text left="8" width="12" height="8">[d."dzialki"]</text>
      <text left="20" width="19" height="8">[d."uprawa"]</text>
      <text left="39" width="20" height="4">[d."nawoz1"]</text>
      <text left="59" width="8" height="4">[d."dawka1"]</text>
      <text left="39" top="4" width="20" height="4">[d."nawoz2"]</text>
      <text left="59" top="4" width="8" height="4">[d."dawka2"]</text>
    </data></report>)"));
  auto ds = std::make_shared<TableReportDataset>(QStringList{"nr", "dzialki", "uprawa", "nawoz1", "dawka1", "nawoz2", "dawka2"});
  const QString parcels = "123/4,125/1,126/2,130/7";
  const QString crop = "Mieszanki bobowate z trawami, z. m. na paszę ";
  ds->addRow({"1", parcels, crop, "Obornik z głębokiej ściółki bydła", "20", "Gnojowica", "15"});
  ds->addRow({"2", "7/1", "Żyto", "", "", "", ""});
  report.addDataset("d", ds);
  report.prepare();
  ASSERT_EQ(report.pageCount(), 1);
  const QVector<ReportItem>& items = report.pages()[0].items;
  ASSERT_EQ(items.size(), 14);

  const auto noSpaces = [](QString t) { return t.remove(' '); };
  for (int i = 0; i < 7; ++i) {
    const ReportItem& item = items[i];
    EXPECT_EQ(noSpaces(item.lines.join("")), noSpaces(item.text)) << item.text.toStdString();
    for (const QString& line : item.lines)
      EXPECT_LE(ReportTextWidth(item.style, line), item.rect.width() - 2 * kTextPaddingX + 1e-6) << line.toStdString();
    EXPECT_GE(item.rect.height() + 1e-6, item.lines.size() * ReportLineHeight(item.style)) << item.text.toStdString();
  }
  ASSERT_GT(items[1].lines.size(), 1);  // the parcels break between parcels
  for (const QString& line : items[1].lines.mid(0, items[1].lines.size() - 1)) EXPECT_TRUE(line.endsWith(',')) << line.toStdString();
  EXPECT_GT(items[2].lines.size(), 2);  // the crop between words
  // One row: the full-height cells end together, below the second row of fertilisers.
  const double bottom = items[0].rect.bottom();
  EXPECT_GT(bottom, 10 + 8);
  for (int i : {1, 2, 5, 6}) EXPECT_DOUBLE_EQ(items[i].rect.bottom(), bottom) << i;
  // Fertiliser 1 grew: its neighbour grew with it, fertiliser 2 moved below both.
  EXPECT_GT(items[3].rect.height(), 4);
  EXPECT_DOUBLE_EQ(items[4].rect.bottom(), items[3].rect.bottom());
  EXPECT_DOUBLE_EQ(items[5].rect.top(), items[3].rect.bottom());
  EXPECT_DOUBLE_EQ(items[6].rect.top(), items[3].rect.bottom());
  // The second row is as designed, right below the first.
  EXPECT_DOUBLE_EQ(items[7].rect.top(), bottom);
  EXPECT_DOUBLE_EQ(items[7].rect.height(), 8);
}

TEST(Report, TemplateErrorsNameTheLine) {
  Report report;
  EXPECT_FALSE(report.loadXml("<report>\n<title height=\"5\">\n<text width=\"5\">x</text></title></report>", "Zly.fr3"));
  ASSERT_EQ(report.problems().size(), 1);
  EXPECT_EQ(report.problems()[0], "Zly.fr3: Błąd szablonu w wierszu 3: <text> musi mieć szerokość i wysokość (width, height)");
  EXPECT_TRUE(report.isEmpty());
  EXPECT_FALSE(report.loadXml("<report><title height=\"5\"><tekst/></title></report>"));
  EXPECT_FALSE(report.loadXml("<report><title height=\"5\" heigth=\"3\"/></report>"));
  EXPECT_FALSE(report.loadXml("<report><title height=\"5\">"));
}

// Expressions by themselves: a table of source, expected value (or error).
class FixedScope : public ExpressionScope {
 public:
  bool column(const QString& ds, const QString& col, QString* value, QString* error) const override {
    if (ds != "d") return *error = "ds", false;
    *value = col == "a" ? "2,50" : col == "flag" ? "True" : "";
    return true;
  }
  bool variable(const QString& name, QString* value, QString* error) const override {
    if (name != "s_rok") return *error = "var " + name, false;
    *value = "2025";
    return true;
  }
  bool sum(const ExprNode&, const QString&, double* total, QString*) const override { return *total = 1.5, true; }
  int page() const override { return 2; }
  int totalPages() const override { return 7; }
  QString date() const override { return "2025-03-01"; }
};

TEST(Expression, EvaluatesTheFormsTemplatesUse) {
  const struct {
    const char* source;
    const char* value;  // nullptr: an error
  } cases[] = {
      {"d.\"a\"", "2,50"},
      {"<d.\"a\">", "2,50"},
      {"s_rok", "2025"},
      {"Page#", "2"},
      {"TotalPages#", "7"},
      {"Date", "2025-03-01"},
      {"IIF(<d.\"a\"> = 2.5, 'tak', 'nie')", "tak"},       // numbers compare as numbers
      {"IIF(<d.\"a\"> = '2,5', 'tak', 'nie')", "tak"},
      {"IIF(<d.\"a\"> <> 2.5, 'tak', 'nie')", "nie"},
      {"IIF(<d.\"flag\"> = 'True', '*', ' ')", "*"},
      {"IIF(<d.\"flag\"> = 'true', '*', ' ')", " "},       // texts compare exactly
      {"IIF(<d.\"flag\">, 'a', 'b')", "a"},
      {"IIF(<d.\"empty\"> = 0, 'a', 'b')", "b"},          // an empty value is not the number 0
      {"IIF(<d.\"empty\"> = '', 'a', 'b')", "a"},
      {"SUM(<d.\"a\">, MasterData1)", "1,5"},
      {"<d.\"a\"> * 3", "7,5"},                           // a dose per hectare times the area
      {"<d.\"a\"> * 1.015", "2,54"},                      // to two places
      {"<d.\"empty\"> * 3", ""},                          // no dose: nothing, not 0
      {"IIF(<d.\"a\"> * 2 = 5, 'tak', 'nie')", "tak"},
      {"'It''s'", "It's"},
      {"IIF(1 = 1, s_nieznana, 'b')", nullptr},
      {"IIF(1 = 2, s_nieznana, 'b')", "b"},               // only the chosen branch is evaluated
  };
  const FixedScope scope;
  for (const auto& c : cases) {
    QString error, value;
    const ExprPtr e = ParseExpression(c.source, &error);
    ASSERT_TRUE(e) << c.source << ": " << error.toStdString();
    const bool ok = Evaluate(*e, scope, &value, &error);
    if (c.value) {
      EXPECT_TRUE(ok) << c.source << ": " << error.toStdString();
      EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.source;
    } else {
      EXPECT_FALSE(ok) << c.source;
    }
  }
}

TEST(Expression, MalformedSourcesAreRefused) {
  for (const char* source : {"", "IIF(1,2)", "IIF(1,2,3", "'abc", "SUM(<d.\"a\">)", "d.", "a b", "Strona#", "<d.\"a\""}) {
    QString error;
    EXPECT_FALSE(ParseExpression(source, &error)) << source;
    EXPECT_FALSE(error.isEmpty()) << source;
  }
}

TEST(Expression, TextSplitsAtBracketsOutsideQuotes) {
  const QVector<TextPart> parts = CompileText("Rok: [s_rok] [IIF(a = ']', '[', 'x')] [bez końca");
  ASSERT_EQ(parts.size(), 6);
  EXPECT_EQ(parts[0].literal, "Rok: ");
  EXPECT_TRUE(parts[1].expr);
  EXPECT_TRUE(parts[3].expr);
  EXPECT_EQ(parts[3].source, "[IIF(a = ']', '[', 'x')]");
  EXPECT_FALSE(parts[5].expr);
  EXPECT_EQ(parts[5].literal, "[bez końca");
  EXPECT_FALSE(parts[5].error.isEmpty());
}

// Nesting is limited well above real templates: deeper sources are refused with a message
// instead of exhausting the stack.
TEST(Expression, NestingDepthIsLimited) {
  const auto parens = [](int n) { return QString(n, '(') + "1" + QString(n, ')'); };
  const auto angles = [](int n) { return QString(n, '<') + "d.\"a\"" + QString(n, '>'); };
  const auto iifs = [](int n) { return QString("IIF(1 = 1, ").repeated(n) + "'x'" + QString(", 'y')").repeated(n); };
  const auto sums = [](int n) { return QString("SUM(").repeated(n) + "1" + QString(", D)").repeated(n); };
  const struct {
    QString source;
    const char* value;  // nullptr: refused
  } cases[] = {
      {parens(1000), "1"},       {angles(1000), "2,50"},  {iifs(1000), "x"}, {sums(1000), "1,5"},
      {parens(20000), nullptr},  {angles(20000), nullptr}, {iifs(20000), nullptr}, {sums(12000), nullptr},
  };
  const FixedScope scope;
  for (const auto& c : cases) {
    QString error, value;
    const ExprPtr e = ParseExpression(c.source, &error);
    if (!c.value) {
      EXPECT_FALSE(e) << c.source.left(20).toStdString();
      EXPECT_EQ(error, "wyrażenie zagnieżdżone zbyt głęboko (więcej niż 2000 poziomów)") << error.toStdString();
      continue;
    }
    ASSERT_TRUE(e) << c.source.left(20).toStdString() << ": " << error.toStdString();
    EXPECT_TRUE(Evaluate(*e, scope, &value, &error)) << error.toStdString();
    EXPECT_EQ(value, c.value) << c.source.left(20).toStdString();
  }

  // In a template: printed as written, reported once, and the message does not quote the
  // whole source.
  Report report;
  const QString deep = parens(20000);
  ASSERT_TRUE(report.loadXml(QStringLiteral(R"(<report><title height="5"><text width="50" height="5">[%1]</text></title></report>)")
                                 .arg(deep)
                                 .toUtf8(),
                             "Gleboki.fr3"));
  report.prepare();
  EXPECT_EQ(report.pages()[0].texts(), QStringList{"[" + deep + "]"});
  ASSERT_EQ(report.problems().size(), 1);
  EXPECT_TRUE(report.problems()[0].startsWith("Gleboki.fr3, wiersz 1: błędne wyrażenie [((((")) << report.problems()[0].left(200).toStdString();
  EXPECT_TRUE(report.problems()[0].endsWith("…: wyrażenie zagnieżdżone zbyt głęboko (więcej niż 2000 poziomów)"));
  EXPECT_LT(report.problems()[0].size(), 200);
}

}  // namespace
}  // namespace ravelta
