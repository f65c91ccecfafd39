/*
 * Turns the bytes of a report template into a ReportTemplate in three stages: DecodeTemplate picks
 * the encoding from a byte-order mark or the XML declaration, EscapeExpressionBrackets hides
 * expression brackets from the XML parser, and Reader walks the elements with a QXmlStreamReader.
 * Reader descends from the report to its bands and from a band to its texts and charts. The text
 * style and the expressions flag pass down by value, so an element's style attributes apply over
 * its parents' without reaching its siblings. Errors are thrown QString messages with a line
 * number, caught in Reader::read or ReadReportTemplate and turned into a false return and *error.
 */
#include "reports/report_template.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>

namespace ravelta {

namespace {

struct PaperSize {
  const char* name;
  double width, height;
};
// Sizes in millimetres, portrait; readPage matches the name without regard to case, so "a4" and
// "LETTER" are accepted.
constexpr PaperSize kPaperSizes[] = {
    {"A4", 210, 297}, {"Letter", 215.9, 279.4}, {"A5", 148, 210}, {"A3", 297, 420}};

// Attributes a report, a band and a text may carry to set the style of the texts inside.
const QStringList kStyleAttributes = {QStringLiteral("font"),  QStringLiteral("size"),   QStringLiteral("bold"),
                                      QStringLiteral("italic"), QStringLiteral("align"), QStringLiteral("valign"),
                                      QStringLiteral("wrap"),  QStringLiteral("frame"),  QStringLiteral("frameWidth"),
                                      QStringLiteral("expressions")};

// read consumes the stream it was built on, so one Reader serves one call.
class Reader {
 public:
  // The text is decoded already, so the reader ignores the declaration's encoding.
  explicit Reader(const QString& xml) : xml_(xml) {}

  // The template is reset before reading, so after a failure *out may hold a partly filled
  // template; only the return value tells success.
  bool read(ReportTemplate* out, QString* error) {
    try {
      readDocument(out);
    } catch (const QString& message) {
      if (error) *error = message;
      return false;
    }
    return true;
  }

 private:
  // Checks run while the reader still stands on the element they concern, so the line in the
  // message points at it.
  [[noreturn]] void fail(const QString& message) {
    throw QStringLiteral("Błąd szablonu w wierszu %1: %2").arg(xml_.lineNumber()).arg(message);
  }

  // An attribute outside the list is an error, so a misspelt name such as "heigth" fails instead
  // of being ignored.
  void checkAttributes(const QStringList& allowed) {
    for (const QXmlStreamAttribute& a : xml_.attributes()) {
      const QString name = a.name().toString();
      if (!allowed.contains(name)) fail(QStringLiteral("nieznany atrybut „%1” elementu <%2>").arg(name, xml_.name()));
    }
  }

  // A missing attribute gives an empty string, which number, boolean and the alignment checks
  // treat as not given.
  QString attribute(const QString& name) const { return xml_.attributes().value(name).toString(); }

  // Accepts a comma as the decimal mark, so "2,5" reads as 2.5; blank gives nullopt, while text
  // that is no number, or a negative value, fails.
  std::optional<double> number(const QString& name) {
    const QString text = attribute(name).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < 0) fail(QStringLiteral("atrybut „%1” musi być liczbą nieujemną, a jest „%2”").arg(name, text));
    return v;
  }

  // Case and surrounding blanks are ignored, so "True" and " 1 " mean true; any other word fails,
  // and fail never returns, so no path ends without a value.
  std::optional<bool> boolean(const QString& name) {
    const QString text = attribute(name).trimmed().toLower();
    if (text.isEmpty()) return std::nullopt;
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    fail(QStringLiteral("atrybut „%1” musi mieć wartość true albo false, a ma „%2”").arg(name, text));
  }

  // Applies the style attributes of the current element over the inherited style.
  void applyStyle(TextStyle& style, bool& expressions) {
    // Tested for presence, unlike the numeric and boolean attributes, whose empty value counts as
    // absent.
    if (xml_.attributes().hasAttribute(QStringLiteral("font"))) style.family = attribute(QStringLiteral("font"));
    if (auto v = number(QStringLiteral("size"))) style.size = *v;
    if (auto v = boolean(QStringLiteral("bold"))) style.bold = *v;
    if (auto v = boolean(QStringLiteral("italic"))) style.italic = *v;
    if (auto v = boolean(QStringLiteral("wrap"))) style.wrap = *v;
    if (auto v = boolean(QStringLiteral("expressions"))) expressions = *v;
    if (auto v = number(QStringLiteral("frameWidth"))) style.frameWidth = *v;
    // An empty or absent align keeps the inherited alignment; any word but the three fails.
    const QString align = attribute(QStringLiteral("align")).trimmed().toLower();
    if (align == QLatin1String("left")) style.align = HAlign::Left;
    else if (align == QLatin1String("center")) style.align = HAlign::Center;
    else if (align == QLatin1String("right")) style.align = HAlign::Right;
    else if (!align.isEmpty()) fail(QStringLiteral("align musi być left, center albo right, a jest „%1”").arg(align));
    const QString valign = attribute(QStringLiteral("valign")).trimmed().toLower();
    if (valign == QLatin1String("top")) style.valign = VAlign::Top;
    else if (valign == QLatin1String("center")) style.valign = VAlign::Center;
    else if (valign == QLatin1String("bottom")) style.valign = VAlign::Bottom;
    else if (!valign.isEmpty()) fail(QStringLiteral("valign musi być top, center albo bottom, a jest „%1”").arg(valign));
    // frame="" clears an inherited frame, because frame() returns kFrameNone for a text with no
    // words.
    if (xml_.attributes().hasAttribute(QStringLiteral("frame"))) style.frame = frame(attribute(QStringLiteral("frame")));
  }

  // Words split on blanks or commas are combined as bits from left to right, and "none" clears
  // what came before: "left top" gives 3, "all, none, bottom" gives 8.
  int frame(const QString& text) {
    int sides = kFrameNone;
    const QStringList words = text.toLower().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    for (const QString& w : words) {
      if (w == QLatin1String("all")) sides |= kFrameAll;
      else if (w == QLatin1String("none")) sides = kFrameNone;
      else if (w == QLatin1String("left")) sides |= kFrameLeft;
      else if (w == QLatin1String("top")) sides |= kFrameTop;
      else if (w == QLatin1String("right")) sides |= kFrameRight;
      else if (w == QLatin1String("bottom")) sides |= kFrameBottom;
      else fail(QStringLiteral("nieznana krawędź ramki „%1” (all, none, left, top, right, bottom)").arg(w));
    }
    return sides;
  }

  // Only the first start element is read; whatever follows the closing </report> is not looked at.
  void readDocument(ReportTemplate* out) {
    *out = ReportTemplate();
    while (!xml_.atEnd()) {
      xml_.readNext();
      if (xml_.isStartElement()) {
        if (xml_.name() != QLatin1String("report")) fail(QStringLiteral("szablon musi zaczynać się elementem <report>"));
        readReport(out);
        return;
      }
    }
    // Reaching the end without any start element means an XML error or an empty document; the
    // parser's own message is preferred.
    if (xml_.hasError()) fail(xml_.errorString());
    fail(QStringLiteral("brak elementu <report>"));
  }

  // The report's style attributes form the base style that every band inherits; <page> and
  // <variable> may stand between bands in any order.
  void readReport(ReportTemplate* out) {
    checkAttributes(QStringList{QStringLiteral("name")} + kStyleAttributes);
    out->name = attribute(QStringLiteral("name"));
    TextStyle style;
    bool expressions = true;
    applyStyle(style, expressions);
    while (xml_.readNextStartElement()) {
      const auto name = xml_.name();
      if (name == QLatin1String("page")) {
        readPage(out);
      } else if (name == QLatin1String("variable")) {
        checkAttributes({QStringLiteral("name")});
        const QString var = attribute(QStringLiteral("name")).trimmed();
        if (var.isEmpty()) fail(QStringLiteral("zmienna bez nazwy"));
        // A repeated variable name keeps the last value; readElementText takes the element's text
        // and leaves the reader on its end.
        out->variables.insert(var, xml_.readElementText());
      } else if (auto kind = bandKind(name.toString())) {
        // The band receives copies of style and expressions, so its attributes never change what
        // later bands inherit.
        out->bands.append(readBand(*kind, style, expressions));
      } else {
        fail(QStringLiteral("nieznany element <%1>").arg(name));
      }
    }
    // readNextStartElement stops at </report> or at an error; only the error case fails here.
    if (xml_.hasError()) fail(xml_.errorString());
  }

  // "header" is the column header and "footer" the page footer; any other name gives nullopt,
  // which readReport reports as an unknown element.
  static std::optional<BandKind> bandKind(const QString& name) {
    if (name == QLatin1String("title")) return BandKind::Title;
    if (name == QLatin1String("header")) return BandKind::ColumnHeader;
    if (name == QLatin1String("data")) return BandKind::Data;
    if (name == QLatin1String("summary")) return BandKind::Summary;
    if (name == QLatin1String("footer")) return BandKind::PageFooter;
    return std::nullopt;
  }

  // Each <page> applies over the values set so far, starting from ReportTemplate's defaults of A4
  // and 10 mm margins.
  void readPage(ReportTemplate* out) {
    checkAttributes({QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("width"),
                     QStringLiteral("height"), QStringLiteral("margins"), QStringLiteral("left"), QStringLiteral("top"),
                     QStringLiteral("right"), QStringLiteral("bottom")});
    const QString size = attribute(QStringLiteral("size")).trimmed();
    if (!size.isEmpty()) {
      bool found = false;
      for (const PaperSize& p : kPaperSizes) {
        if (size.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
          out->pageSize = QSizeF(p.width, p.height);
          found = true;
        }
      }
      if (!found) fail(QStringLiteral("nieznany rozmiar strony „%1” (A4, Letter, A5, A3)").arg(size));
    }
    // Explicit width and height override the named size one side at a time, before orientation is
    // applied.
    if (auto w = number(QStringLiteral("width"))) out->pageSize.setWidth(*w);
    if (auto h = number(QStringLiteral("height"))) out->pageSize.setHeight(*h);
    const QString orientation = attribute(QStringLiteral("orientation")).trimmed().toLower();
    // Transposes only a portrait-shaped size, so A4 becomes 297 by 210, while a size already wider
    // than tall stays; portrait never transposes.
    if (orientation == QLatin1String("landscape")) {
      if (out->pageSize.width() < out->pageSize.height()) out->pageSize.transpose();
    } else if (!orientation.isEmpty() && orientation != QLatin1String("portrait")) {
      fail(QStringLiteral("orientation musi być portrait albo landscape, a jest „%1”").arg(orientation));
    }
    // margins sets all four sides first, then left, top, right and bottom override single sides,
    // whatever their order in the element.
    if (auto m = number(QStringLiteral("margins"))) out->margins = QMarginsF(*m, *m, *m, *m);
    if (auto v = number(QStringLiteral("left"))) out->margins.setLeft(*v);
    if (auto v = number(QStringLiteral("top"))) out->margins.setTop(*v);
    if (auto v = number(QStringLiteral("right"))) out->margins.setRight(*v);
    if (auto v = number(QStringLiteral("bottom"))) out->margins.setBottom(*v);
    // Checked after all overrides, so width="0" fails even when a named size was given.
    if (out->pageSize.width() <= 0 || out->pageSize.height() <= 0) fail(QStringLiteral("strona musi mieć wymiary"));
    // Any content of <page> is skipped unread.
    xml_.skipCurrentElement();
  }

  // style and expressions arrive by value, so this band's attributes and those of its texts change
  // only copies.
  TemplateBand readBand(BandKind kind, TextStyle style, bool expressions) {
    QStringList allowed = {QStringLiteral("name"), QStringLiteral("height")};
    // dataset and rows are allowed only on <data>, so for other kinds the dataset read below stays
    // empty.
    if (kind == BandKind::Data) allowed << QStringLiteral("dataset") << QStringLiteral("rows");
    checkAttributes(allowed + kStyleAttributes);
    TemplateBand band;
    band.kind = kind;
    band.name = attribute(QStringLiteral("name")).trimmed();
    band.dataset = attribute(QStringLiteral("dataset")).trimmed();
    const auto height = number(QStringLiteral("height"));
    // A height is required; zero is accepted, being the least height the band may grow from.
    if (!height) fail(QStringLiteral("pasmo <%1> bez wysokości (height)").arg(xml_.name()));
    band.height = *height;
    if (kind == BandKind::Data && band.dataset.isEmpty())
      fail(QStringLiteral("pasmo <data> musi wskazywać zbiór danych (dataset)"));
    if (const auto rows = number(QStringLiteral("rows"))) {
      // rows must be a whole number from 1: "3" and "3,0" give 3, while "2.5" or "0" fail.
      if (*rows < 1 || *rows != std::floor(*rows)) fail(QStringLiteral("atrybut „rows” musi być liczbą całkowitą od 1"));
      band.rowsPerBand = int(*rows);
    }
    // Applied after the band's own checks and before its children, which copy the band's finished
    // style.
    applyStyle(style, expressions);
    // Texts and charts go into separate lists, so their order relative to each other is not kept.
    while (xml_.readNextStartElement()) {
      if (xml_.name() == QLatin1String("text")) band.texts.append(readText(style, expressions));
      else if (xml_.name() == QLatin1String("chart")) band.charts.append(readChart(style, band));
      else fail(QStringLiteral("w paśmie może stać tylko <text> i <chart>, a stoi <%1>").arg(xml_.name()));
    }
    return band;
  }

  // Of the style attributes only font and size are allowed, so applyStyle can change nothing else
  // here; the expressions flag it fills is discarded.
  TemplateChart readChart(TextStyle style, const TemplateBand& band) {
    checkAttributes({QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"), QStringLiteral("height"),
                     QStringLiteral("name"), QStringLiteral("dataset"), QStringLiteral("font"), QStringLiteral("size")});
    TemplateChart chart;
    chart.line = int(xml_.lineNumber());
    const auto left = number(QStringLiteral("left")), top = number(QStringLiteral("top"));
    const auto width = number(QStringLiteral("width")), height = number(QStringLiteral("height"));
    if (!width || !height) fail(QStringLiteral("<chart> musi mieć szerokość i wysokość (width, height)"));
    // left and top default to 0, the band's top left corner; width and height are required.
    chart.rect = QRectF(left.value_or(0), top.value_or(0), *width, *height);
    chart.name = attribute(QStringLiteral("name")).trimmed();
    if (chart.name.isEmpty()) fail(QStringLiteral("<chart> musi wskazywać wykres (name)"));
    // In a data band the chart always takes the band's dataset, and a dataset attribute on the
    // chart is then ignored.
    chart.dataset = band.kind == BandKind::Data ? band.dataset : attribute(QStringLiteral("dataset")).trimmed();
    if (chart.dataset.isEmpty()) fail(QStringLiteral("<chart> poza pasmem danych musi wskazywać zbiór danych (dataset)"));
    bool expressions = true;
    applyStyle(style, expressions);
    chart.style = style;
    xml_.skipCurrentElement();
    return chart;
  }

  // line records the line of the <text> start, for messages about its content raised later.
  TemplateText readText(TextStyle style, bool expressions) {
    checkAttributes(QStringList{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"),
                                QStringLiteral("height")} + kStyleAttributes);
    TemplateText text;
    text.line = int(xml_.lineNumber());
    const auto left = number(QStringLiteral("left")), top = number(QStringLiteral("top"));
    const auto width = number(QStringLiteral("width")), height = number(QStringLiteral("height"));
    if (!width || !height) fail(QStringLiteral("<text> musi mieć szerokość i wysokość (width, height)"));
    text.rect = QRectF(left.value_or(0), top.value_or(0), *width, *height);
    // Styles stack as report, then band, then this text, each applied over the one before.
    applyStyle(style, expressions);
    text.style = style;
    text.expressions = expressions;
    // Reads the mixed content up to </text>, leaving the reader on that end element for readBand's
    // next readNextStartElement.
    readRuns(&text.runs, TextRun::Normal);
    return text;
  }

  // Mixed content: plain text, <sup>, <sub> and <br/>.
  void readRuns(QVector<TextRun>* runs, TextRun::Shift shift) {
    // Empty text adds nothing, and text with the same shift as the last run joins it:
    // "a<sup>2</sup>b" gives three runs, but "a<br/>b" gives one run "a\nb".
    auto add = [&](const QString& s, TextRun::Shift sh) {
      if (s.isEmpty()) return;
      if (!runs->isEmpty() && runs->last().shift == sh) runs->last().text += s;
      else runs->append(TextRun{s, sh});
    };
    while (!xml_.atEnd()) {
      xml_.readNext();
      if (xml_.isCharacters()) {
        add(xml_.text().toString(), shift);
      } else if (xml_.isStartElement()) {
        const auto name = xml_.name();
        if (name == QLatin1String("br")) {
          // A line break is always a Normal run, even inside <sup>, so it splits the raised text
          // into two runs.
          add(QStringLiteral("\n"), TextRun::Normal);
          // Leaves the reader on the end of <br>, so the next readNext moves past it instead of
          // this loop taking it for the end of the run list.
          xml_.skipCurrentElement();
        } else if ((name == QLatin1String("sup") || name == QLatin1String("sub")) && shift == TextRun::Normal) {
          // Only one level of shifting is allowed: <sup> inside <sub> or <sup> reaches the error
          // below. The nested call returns on its own end element, and this loop goes on after it.
          readRuns(runs, name == QLatin1String("sup") ? TextRun::Superscript : TextRun::Subscript);
        } else {
          fail(QStringLiteral("w tekście może stać tylko <sup>, <sub> i <br/>, a stoi <%1>").arg(name));
        }
      } else if (xml_.isEndElement()) {
        // The first end element met ends this level: </text> at the top, </sup> or </sub> in a
        // nested call.
        return;
      }
    }
    // Reaching the end without an end element means the document broke off or the parser found an
    // error.
    if (xml_.hasError()) fail(xml_.errorString());
  }

  QXmlStreamReader xml_;
};

// Expressions are written as in the rest of the program, "[IIF(<ds."col"> <> 'x', ...)]",
// whose angle brackets XML does not allow in text. Both forms ("<name."col">" and "<>")
// can never be markup, so they are escaped before the XML is read; line numbers stay.
QString EscapeExpressionBrackets(QString text) {
  // Matches a column reference such as <ds."Col">, with optional blanks around the dot and before
  // the closing bracket; the quoted part may hold no quote or angle bracket, and \1 keeps it
  // between &lt; and &gt;.
  static const QRegularExpression column(QStringLiteral("<([\\w]+\\s*\\.\\s*\"[^\"<>]*\")\\s*>"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  text.replace(column, QStringLiteral("&lt;\\1&gt;"));
  // Catches the comparison operator: "<ds."a"> <> 'x'" becomes "&lt;ds."a"&gt; &lt;&gt; 'x'"; no
  // newline is added or removed, so later error lines still match the file.
  text.replace(QStringLiteral("<>"), QStringLiteral("&lt;&gt;"));
  return text;
}

// The encoding an XML declaration names ("<?xml version="1.0" encoding="ISO-8859-2"?>").
QByteArray DeclaredEncoding(const QByteArray& xml) {
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
  // Only the first 256 bytes are searched, read as Latin-1 so each byte maps to one character and
  // the ASCII declaration is found whatever the file's real encoding.
  const auto match = declaration.match(QString::fromLatin1(xml.left(256)));
  // Empty when there is no declaration or it names no encoding; the name is returned as written,
  // for QStringDecoder to resolve.
  return match.hasMatch() ? match.captured(1).trimmed().toLatin1() : QByteArray();
}

// The template's text: a byte-order mark decides, then the encoding the declaration names,
// else UTF-8 as XML has it. Bytes that are not text in that encoding are an error rather
// than question marks in the printout.
QString DecodeTemplate(const QByteArray& xml) {
  QByteArray encoding;
  // encodingForData recognises a byte-order mark; when there is one, the declaration is not
  // consulted.
  std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(xml);
  QStringDecoder decoder;
  if (bom) {
    decoder = QStringDecoder(*bom);
  } else {
    encoding = DeclaredEncoding(xml);
    if (encoding.isEmpty()) encoding = "UTF-8";
    decoder = QStringDecoder(encoding.constData());
    if (!decoder.isValid())
      throw QStringLiteral("Błąd szablonu w wierszu 1: nieznane kodowanie „%1”").arg(QString::fromLatin1(encoding));
  }
  QString text = decoder(xml);
  if (decoder.hasError()) {
    const qsizetype bad = text.indexOf(QChar::ReplacementCharacter);
    const qsizetype line = bad < 0 ? 1 : text.left(bad).count(QLatin1Char('\n')) + 1;
    // The message names the encoding actually used: the one from the mark, the declared one, or
    // UTF-8.
    throw QStringLiteral("Błąd szablonu w wierszu %1: plik nie jest zapisany w kodowaniu %2 (inne kodowanie "
                         "trzeba podać w deklaracji <?xml … encoding=\"…\"?>)")
        .arg(line)
        .arg(bom ? QString::fromLatin1(QStringConverter::nameForEncoding(*bom)) : QString::fromLatin1(encoding));
  }
  // The decoded text may start with U+FEFF from the mark; removing it leaves the XML declaration
  // first for the stream reader.
  if (text.startsWith(QChar::ByteOrderMark)) text.remove(0, 1);
  return text;
}

}  // namespace

// A decoding failure leaves *out untouched; a parse failure leaves it reset and possibly partly
// filled.
bool ReadReportTemplate(const QByteArray& xml, ReportTemplate* out, QString* error) {
  QString text;
  try {
    text = DecodeTemplate(xml);
  } catch (const QString& message) {
    if (error) *error = message;
    return false;
  }
  // Escaping runs on decoded text, so the patterns see characters, not the bytes of a multi-byte
  // encoding.
  return Reader(EscapeExpressionBrackets(text)).read(out, error);
}

}  // namespace ravelta
