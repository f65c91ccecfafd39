#include "reports/report_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <memory>

namespace ravelta {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMeasureDpi = 1200;  // as the PDF is written

// Templates are designed in Calibri; Carlito has the same metrics and is free to install.
void RegisterFontSubstitutes() {
  static const bool done = [] {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    return true;
  }();
  Q_UNUSED(done);
}

// Texts are measured on an image of the PDF's resolution, so that a point is as many dots
// there as where the text is painted.
QPaintDevice* MeasureDevice() {
  static QImage image = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
    i.setDotsPerMeterX(dotsPerMeter);
    i.setDotsPerMeterY(dotsPerMeter);
    return i;
  }();
  return &image;
}

constexpr double kMmPerDot = kMmPerInch / kMeasureDpi;

struct Face {
  explicit Face(const QFont& f) : font(f), metrics(f, MeasureDevice()) {}
  QFont font;
  QFontMetricsF metrics;
  QHash<QString, double> widths;  // dots; values repeat down a column
};

QString FaceKey(const TextStyle& style, double scale) {
  return style.family + QLatin1Char('|') + QString::number(style.size * scale) + QLatin1Char(style.bold ? 'b' : '-') +
         QLatin1Char(style.italic ? 'i' : '-');
}

Face& FaceOf(const TextStyle& style, double scale = 1.0) {
  // Neighbouring texts mostly share a style: the last face is checked before the table.
  static TextStyle lastStyle;
  static double lastScale = -1;
  static Face* last = nullptr;
  if (last && scale == lastScale && style.size == lastStyle.size && style.bold == lastStyle.bold &&
      style.italic == lastStyle.italic && style.family == lastStyle.family)
    return *last;
  static QHash<QString, std::shared_ptr<Face>> faces;
  std::shared_ptr<Face>& face = faces[FaceKey(style, scale)];
  if (!face) face = std::make_shared<Face>(ReportFont(style, scale));
  lastStyle = style;
  lastScale = scale;
  last = face.get();
  return *last;
}

double WidthDots(Face& face, const QString& text) {
  auto it = face.widths.constFind(text);
  if (it != face.widths.constEnd()) return *it;
  const double w = face.metrics.horizontalAdvance(text);
  if (face.widths.size() < 20000) face.widths.insert(text, w);
  return w;
}

// The pieces a line may end after: a run of blanks, a comma or semicolon (a parcel list
// "123/4,125/1,126/2" breaks between parcels), a hyphen after a letter.
QStringList BreakablePieces(const QString& text) {
  QStringList pieces;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool last = i + 1 == text.size();
    bool end = false;
    if (c == QLatin1Char(' ')) end = last || text[i + 1] != QLatin1Char(' ');
    else if (c == QLatin1Char(',') || c == QLatin1Char(';')) end = !last && text[i + 1] != QLatin1Char(' ');
    else if (c == QLatin1Char('-')) end = i > 0 && text[i - 1].isLetter() && !last && text[i + 1] != QLatin1Char(' ');
    if (end) {
      pieces << text.mid(start, i + 1 - start);
      start = i + 1;
    }
  }
  if (start < text.size()) pieces << text.mid(start);
  return pieces;
}

QString WithoutTrailingBlanks(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// Breaks one paragraph (no line breaks in it) that is wider than the box: as many pieces on
// a line as fit; a piece wider than the box alone goes character by character.
void BreakParagraph(Face& face, const QString& text, double widthDots, QStringList* lines) {
  const auto fits = [&](const QString& s) { return face.metrics.horizontalAdvance(WithoutTrailingBlanks(s)) <= widthDots; };
  QString line;
  for (QString piece : BreakablePieces(text)) {
    if (fits(line + piece)) {
      line += piece;
      continue;
    }
    if (!line.isEmpty()) *lines << WithoutTrailingBlanks(line);
    line.clear();
    while (!fits(piece)) {
      qsizetype n = 1;
      while (n < piece.size() && fits(piece.left(n + 1))) ++n;
      if (n < piece.size() && piece[n - 1].isHighSurrogate()) ++n;  // never split a character
      *lines << piece.left(n);
      piece = piece.mid(n);
    }
    line = piece;
  }
  if (!line.isEmpty()) *lines << WithoutTrailingBlanks(line);
}

}  // namespace

QFont ReportFont(const TextStyle& style, double scale) {
  RegisterFontSubstitutes();
  QFont f(style.family);
  f.setPointSizeF(std::max(0.5, style.size * scale));
  f.setBold(style.bold);
  f.setItalic(style.italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

double ReportLineHeight(const TextStyle& style) { return FaceOf(style).metrics.lineSpacing() * kMmPerDot; }

double ReportAscent(const TextStyle& style) { return FaceOf(style).metrics.ascent() * kMmPerDot; }

double ReportTextWidth(const TextStyle& style, const QString& text) { return WidthDots(FaceOf(style), text) * kMmPerDot; }

QStringList BreakReportText(const TextStyle& style, const QString& text, double widthMm) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  Face& face = FaceOf(style);
  const double widthDots = std::max(widthMm, 0.0) / kMmPerDot;
  const auto add = [&](const QString& paragraph) {
    // Most cells hold one short value: measured once, never laid out.
    if (!style.wrap || paragraph.isEmpty() || WidthDots(face, paragraph) <= widthDots) lines << paragraph;
    else BreakParagraph(face, paragraph, widthDots, &lines);
  };
  if (!text.contains(QLatin1Char('\n'))) {
    add(text);
    return lines;
  }
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) add(paragraph);
  return lines;
}

}  // namespace ravelta
