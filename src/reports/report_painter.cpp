#include "reports/report_painter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <map>
#include <algorithm>
#include <cmath>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/report.h"
#include "reports/report_text.h"
#include "store/numbers.h"

namespace ravelta {

namespace {

constexpr double kMmPerInch = 25.4;

// Frame lines of a page, gathered so that the edge two cells share is drawn once and the
// edges of a row or a column of cells join into one line: far fewer strokes in a PDF.
class FrameLines {
 public:
  void add(const QRectF& r, int sides, double width) {
    auto& group = groups_[width];
    if (sides & kFrameTop) group.horizontal.append({r.top(), r.left(), r.right()});
    if (sides & kFrameBottom) group.horizontal.append({r.bottom(), r.left(), r.right()});
    if (sides & kFrameLeft) group.vertical.append({r.left(), r.top(), r.bottom()});
    if (sides & kFrameRight) group.vertical.append({r.right(), r.top(), r.bottom()});
  }

  // In mm; scale turns them into device units.
  void paint(QPainter& p, double scale) {
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
      QPen pen(Qt::black, std::max(it.key() * scale, 0.5));
      pen.setCapStyle(Qt::SquareCap);
      p.setPen(pen);
      QVector<QLineF> lines;
      for (const Segment& s : Merged(it->horizontal)) lines.append(QLineF(s.from * scale, s.at * scale, s.to * scale, s.at * scale));
      for (const Segment& s : Merged(it->vertical)) lines.append(QLineF(s.at * scale, s.from * scale, s.at * scale, s.to * scale));
      p.drawLines(lines);
    }
    p.setPen(Qt::black);
  }

 private:
  struct Segment {
    double at, from, to;  // a line at `at` (y of a horizontal, x of a vertical) from..to
  };
  struct Group {
    QVector<Segment> horizontal, vertical;
  };

  static QVector<Segment> Merged(QVector<Segment> segments) {
    constexpr double kEpsilon = 1e-3;  // mm
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
      if (std::abs(a.at - b.at) > kEpsilon) return a.at < b.at;
      return a.from < b.from;
    });
    QVector<Segment> out;
    for (const Segment& s : segments) {
      if (!out.isEmpty() && std::abs(out.last().at - s.at) <= kEpsilon && s.from <= out.last().to + kEpsilon)
        out.last().to = std::max(out.last().to, s.to);
      else
        out.append(s);
    }
    return out;
  }

  QMap<double, Group> groups_;
};

class PagePainter {
 public:
  PagePainter(QPainter& painter, double dpi)
      : p_(painter), scale_(dpi / kMmPerInch),
        fontScale_(dpi / (painter.device() ? painter.device()->logicalDpiY() : dpi)) {}

  void paint(const ReportPage& page) {
    p_.save();
    currentFont_ = nullptr;
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    p_.setPen(Qt::black);
    FrameLines frames;
    for (const ReportItem& item : page.items)
      if (item.style.frame && !item.chart) frames.add(item.rect, item.style.frame, item.style.frameWidth);
    frames.paint(p_, scale_);
    for (const ReportItem& item : page.items) {
      if (item.chart) paintChart(item);
      else paintItem(item);
    }
    p_.restore();
  }

 private:
  QRectF toDevice(const QRectF& mm) const {
    return QRectF(mm.left() * scale_, mm.top() * scale_, mm.width() * scale_, mm.height() * scale_);
  }

  const QFont& font(const TextStyle& style, double sizeFactor = 1.0) {
    if (lastFont_ && sizeFactor == lastFactor_ && style.size == lastStyle_.size && style.bold == lastStyle_.bold &&
        style.italic == lastStyle_.italic && style.family == lastStyle_.family)
      return *lastFont_;
    const QString key = style.family + QLatin1Char('|') + QString::number(style.size * sizeFactor) +
                        QLatin1Char(style.bold ? 'b' : '-') + QLatin1Char(style.italic ? 'i' : '-');
    auto it = fonts_.find(key);
    if (it == fonts_.end()) it = fonts_.emplace(key, ReportFont(style, sizeFactor * fontScale_)).first;
    lastStyle_ = style;
    lastFactor_ = sizeFactor;
    lastFont_ = &it->second;
    return it->second;
  }

  void setFont(const QFont& f) {
    if (&f == currentFont_) return;
    p_.setFont(f);
    currentFont_ = &f;
  }

  void paintItem(const ReportItem& item) {
    if (item.text.isEmpty()) return;
    const QRectF inner = item.rect.adjusted(kTextPaddingX, kTextPaddingY, -kTextPaddingX, -kTextPaddingY);
    if (!item.runs.isEmpty()) {
      paintRuns(item, toDevice(inner));
      return;
    }
    // The lines as the layout broke them, each placed by the style's alignment.
    const double lineHeight = ReportLineHeight(item.style);
    const double ascent = ReportAscent(item.style);
    double y = inner.top();
    const double height = lineHeight * item.lines.size();
    if (item.style.valign == VAlign::Center) y += (inner.height() - height) / 2;
    else if (item.style.valign == VAlign::Bottom) y += inner.height() - height;
    setFont(font(item.style));
    for (const QString& line : item.lines) {
      double x = inner.left();
      if (item.style.align != HAlign::Left) {
        const double width = ReportTextWidth(item.style, line);
        x += item.style.align == HAlign::Center ? (inner.width() - width) / 2 : inner.width() - width;
      }
      if (!line.isEmpty()) p_.drawText(QPointF(x * scale_, (y + ascent) * scale_), line);
      y += lineHeight;
    }
  }

  // Texts with raised or lowered parts: broken only at line breaks.
  void paintRuns(const ReportItem& item, const QRectF& inner) {
    QVector<QVector<TextRun>> lines(1);
    for (const TextRun& run : item.runs) {
      const QStringList pieces = run.text.split(QLatin1Char('\n'));
      for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0) lines.append(QVector<TextRun>());
        if (!pieces[i].isEmpty()) lines.last().append(TextRun{pieces[i], run.shift});
      }
    }
    const QFont& normal = font(item.style);
    const QFontMetricsF metrics(normal, p_.device());
    const double lineHeight = ReportLineHeight(item.style) * scale_;
    const double height = lineHeight * lines.size();
    double y = inner.top();
    if (item.style.valign == VAlign::Center) y += (inner.height() - height) / 2;
    else if (item.style.valign == VAlign::Bottom) y += inner.height() - height;
    for (const QVector<TextRun>& line : lines) {
      double width = 0;
      for (const TextRun& run : line) width += QFontMetricsF(runFont(item.style, run), p_.device()).horizontalAdvance(run.text);
      double x = inner.left();
      if (item.style.align == HAlign::Center) x += (inner.width() - width) / 2;
      else if (item.style.align == HAlign::Right) x += inner.width() - width;
      const double baseline = y + metrics.ascent();
      for (const TextRun& run : line) {
        const QFont& f = runFont(item.style, run);
        double shift = 0;
        if (run.shift == TextRun::Superscript) shift = -metrics.ascent() * 0.38;
        else if (run.shift == TextRun::Subscript) shift = metrics.ascent() * 0.22;
        setFont(f);
        p_.drawText(QPointF(x, baseline + shift), run.text);
        x += QFontMetricsF(f, p_.device()).horizontalAdvance(run.text);
      }
      y += lineHeight;
    }
  }

  const QFont& runFont(const TextStyle& style, const TextRun& run) {
    return font(style, run.shift == TextRun::Normal ? 1.0 : kShiftedTextScale);
  }

  // A text at a point in mm: `anchor` says which of its corners or edges lies there.
  void text(const TextStyle& style, const QString& s, QPointF at, Qt::Alignment anchor, double angle = 0) {
    if (s.isEmpty()) return;
    const double width = ReportTextWidth(style, s);
    const double ascent = ReportAscent(style);
    const double height = ReportLineHeight(style);
    double dx = 0, dy = ascent;
    if (anchor & Qt::AlignHCenter) dx = -width / 2;
    else if (anchor & Qt::AlignRight) dx = -width;
    if (anchor & Qt::AlignVCenter) dy = ascent - height / 2;
    else if (anchor & Qt::AlignBottom) dy = ascent - height;
    setFont(font(style));
    p_.setPen(Qt::black);
    if (angle == 0) {
      p_.drawText(QPointF((at.x() + dx) * scale_, (at.y() + dy) * scale_), s);
      return;
    }
    p_.save();
    p_.translate(at.x() * scale_, at.y() * scale_);
    p_.rotate(angle);
    p_.drawText(QPointF(dx * scale_, dy * scale_), s);
    p_.restore();
    currentFont_ = nullptr;  // restore() brought back the painter's earlier font
  }

  // A bar chart: title, legend, value axis with grid, groups of bars per category, an
  // optional reference line, category labels and axis titles; all vector drawing.
  void paintChart(const ReportItem& item) {
    const ChartData& c = *item.chart;
    const QRectF r = item.rect;
    TextStyle label = item.style;
    label.bold = false;
    label.align = HAlign::Left;
    TextStyle title = label;
    title.bold = true;
    title.size = label.size + 2;
    const double lh = ReportLineHeight(label);

    double top = r.top();
    text(title, c.title, QPointF(r.center().x(), top), Qt::AlignHCenter | Qt::AlignTop);
    top += ReportLineHeight(title);

    // Legend: a square of each series' colour and its label; the reference line's sample.
    double x = r.left() + lh * 2;
    const double box = lh * 0.7;
    p_.setPen(Qt::NoPen);
    for (int s = 0; s < c.seriesLabels.size(); ++s) {
      p_.setBrush(QColor::fromRgba(c.seriesColours.value(s)));
      p_.drawRect(QRectF((x) * scale_, (top + (lh - box) / 2) * scale_, box * scale_, box * scale_));
      text(label, c.seriesLabels[s], QPointF(x + box + 1, top), Qt::AlignLeft | Qt::AlignTop);
      x += box + 1 + ReportTextWidth(label, c.seriesLabels[s]) + 4;
    }
    p_.setBrush(Qt::NoBrush);
    if (c.referenceLine) {
      QPen pen(QColor::fromRgba(c.referenceColour), 0.4 * scale_, Qt::DashLine);
      p_.setPen(pen);
      p_.drawLine(QPointF(x * scale_, (top + lh / 2) * scale_), QPointF((x + 6) * scale_, (top + lh / 2) * scale_));
      text(label, c.referenceLabel, QPointF(x + 7, top), Qt::AlignLeft | Qt::AlignTop);
    }
    p_.setPen(Qt::black);
    top += lh + 1;

    const QVector<double> ticks = c.axis.ticks();
    double tickWidth = 0;
    for (double t : ticks) tickWidth = std::max(tickWidth, ReportTextWidth(label, RealToText(t)));
    const int slotCount = std::max(c.slotCount, 1);
    const double left = r.left() + lh + 0.5 + tickWidth + 1;
    const double right = r.right() - 1;
    const double slot = (right - left) / slotCount;
    double labelWidth = 0;
    for (const QString& cat : c.categories) labelWidth = std::max(labelWidth, ReportTextWidth(label, cat));
    const bool upright = labelWidth > slot * 0.95;  // too wide to lie: stand them up
    const double labelHeight = upright ? std::min(labelWidth, 20.0) + 0.5 : lh;
    const double bottom = r.bottom() - lh - labelHeight - 0.5;
    if (bottom <= top) return;
    const auto yOf = [&](double v) { return bottom - (v - c.axis.min) / (c.axis.max - c.axis.min) * (bottom - top); };

    // Grid and value labels.
    QPen grid(QColor(0xd0, 0xd0, 0xd0), 0.15 * scale_);
    for (double t : ticks) {
      p_.setPen(grid);
      p_.drawLine(QPointF(left * scale_, yOf(t) * scale_), QPointF(right * scale_, yOf(t) * scale_));
      text(label, RealToText(t), QPointF(left - 1, yOf(t)), Qt::AlignRight | Qt::AlignVCenter);
    }
    text(label, c.valueTitle, QPointF(r.left(), (top + bottom) / 2), Qt::AlignHCenter | Qt::AlignTop, -90);

    // Bars.
    const int series = std::max(int(c.bars.size()), 1);
    const double group = std::min(slot * 0.8, 6.0 * series);  // a few fields: bars of a usual width
    const double barWidth = group / series;
    p_.setPen(Qt::NoPen);
    for (int s = 0; s < c.bars.size(); ++s)
      for (int i = 0; i < c.bars[s].size(); ++i) {
        const ChartBar& bar = c.bars[s][i];
        if (!bar.value) continue;
        const double x0 = left + i * slot + (slot - group) / 2 + s * barWidth;
        const double y0 = yOf(0), y1 = yOf(*bar.value);
        p_.setBrush(QColor::fromRgba(bar.colour));
        p_.drawRect(QRectF(QPointF(x0 * scale_, std::min(y0, y1) * scale_),
                           QPointF((x0 + barWidth) * scale_, std::max(y0, y1) * scale_)));
      }
    p_.setBrush(Qt::NoBrush);

    // Axes, the zero line and the reference line over the bars.
    QPen axis(Qt::black, 0.25 * scale_);
    p_.setPen(axis);
    p_.drawLine(QPointF(left * scale_, top * scale_), QPointF(left * scale_, bottom * scale_));
    p_.drawLine(QPointF(left * scale_, bottom * scale_), QPointF(right * scale_, bottom * scale_));
    p_.drawLine(QPointF(left * scale_, yOf(0) * scale_), QPointF(right * scale_, yOf(0) * scale_));
    if (c.referenceLine && *c.referenceLine >= c.axis.min && *c.referenceLine <= c.axis.max) {
      QPen pen(QColor::fromRgba(c.referenceColour), 0.4 * scale_, Qt::DashLine);
      p_.setPen(pen);
      const double y = yOf(*c.referenceLine);
      p_.drawLine(QPointF(left * scale_, y * scale_), QPointF(right * scale_, y * scale_));
    }
    p_.setPen(Qt::black);

    // Category labels and the category axis title.
    for (int i = 0; i < c.categories.size(); ++i) {
      const double cx = left + (i + 0.5) * slot;
      if (upright) text(label, c.categories[i], QPointF(cx, bottom + 0.5), Qt::AlignRight | Qt::AlignVCenter, -90);
      else text(label, c.categories[i], QPointF(cx, bottom + 0.3), Qt::AlignHCenter | Qt::AlignTop);
    }
    text(label, c.categoryTitle, QPointF((left + right) / 2, r.bottom() - lh), Qt::AlignHCenter | Qt::AlignTop);
  }

  QPainter& p_;
  double scale_;      // device pixels per mm
  double fontScale_;  // point sizes are resolved at the device's dpi; this brings them to ours
  std::map<QString, QFont> fonts_;  // nodes stay put: lastFont_ and currentFont_ point into it
  TextStyle lastStyle_;
  double lastFactor_ = -1;
  const QFont* lastFont_ = nullptr;
  const QFont* currentFont_ = nullptr;  // the painter's font
};

QPageLayout PageLayoutFor(const QSizeF& mm) {
  const QPageSize size(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void PaintReportPage(QPainter& painter, const ReportPage& page, double dpi) { PagePainter(painter, dpi).paint(page); }

bool PaintReportPages(QPagedPaintDevice& device, const QVector<ReportPage>& pages, int from, int to, QString* error) {
  from = std::max(from, 0);
  to = std::min(to, int(pages.size()) - 1);
  if (from <= to) device.setPageLayout(PageLayoutFor(pages[from].size));
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("Nie można rozpocząć drukowania.");
    return false;
  }
  const double dpi = device.logicalDpiX();
  PagePainter pagePainter(painter, dpi);
  for (int i = from; i <= to; ++i) {
    if (i > from) {
      device.setPageLayout(PageLayoutFor(pages[i].size));
      device.newPage();
    }
    pagePainter.paint(pages[i]);
  }
  painter.end();
  return true;
}

namespace {

// Writes until every byte is taken or a write fails. A short write is retried, so that a
// full disk ends in a failed write that carries the system's reason.
bool WriteAll(QFileDevice& file, const QByteArray& bytes) {
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Puts the finished bytes at path. A regular file (or a new one) is written to a temporary
// file beside it and renamed into place only when every byte is on disk, so a full disk
// leaves the old file (or none) rather than a truncated one. Anything else (a device, a
// pipe) cannot be replaced and is written in place, each write checked.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, why);
    return false;
  };
  const QFileInfo target(path);
  if (target.isDir()) return fail(QStringLiteral("to jest folder."));
  if (!target.exists() || target.isFile()) {
    QSaveFile file(path);
    // Unbuffered: a failed write reports at once, with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
    if (!WriteAll(file, bytes)) {
      const QString why = file.errorString();
      file.cancelWriting();
      return fail(QStringLiteral("zapis przerwany (%1), plik nie został zapisany.").arg(why));
    }
    if (!file.commit()) return fail(QStringLiteral("zapis przerwany (%1), plik nie został zapisany.").arg(file.errorString()));
    return true;
  }
  QFile device(path);
  if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(device.errorString());
  if (!WriteAll(device, bytes) || !device.flush())
    return fail(QStringLiteral("zapis przerwany (%1), plik nie został zapisany w całości.").arg(device.errorString()));
  device.close();
  if (device.error() != QFileDevice::NoError)
    return fail(QStringLiteral("zapis przerwany (%1), plik nie został zapisany w całości.").arg(device.errorString()));
  return true;
}

}  // namespace

bool WriteReportPdf(const QVector<ReportPage>& pages, const QString& path, const QString& title, QString* error) {
  // The whole document is made in memory first: QPdfWriter does not report failed writes,
  // and nothing at path is touched until it is complete.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("RAVELTA"));
    writer.setTitle(title);
    if (pages.isEmpty()) {
      writer.setPageLayout(PageLayoutFor(QSizeF(210, 297)));
      QPainter blank(&writer);
    } else if (!PaintReportPages(writer, pages, 0, int(pages.size()) - 1, error)) {
      if (error) *error = QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, *error);
      return false;
    }
  }
  return WriteWhole(path, buffer.data(), error);
}

QImage RenderReportPage(const ReportPage& page, double dpi) {
  const QSize size(qRound(page.size.width() * dpi / kMmPerInch), qRound(page.size.height() * dpi / kMmPerInch));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  const int dotsPerMeter = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter painter(&image);
  PaintReportPage(painter, page, dpi);
  return image;
}

}  // namespace ravelta
