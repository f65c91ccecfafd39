#include "reports/report_painter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/report.h"

namespace ravelta {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPaddingX = 0.5;   // mm between a frame and its text
constexpr double kPaddingY = 0.25;  // mm
constexpr double kShiftedScale = 0.65;  // size of raised and lowered text

// Templates are designed in Calibri; Carlito has the same metrics and is free to install.
void RegisterFontSubstitutes() {
  static const bool done = [] {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    return true;
  }();
  Q_UNUSED(done);
}

class PagePainter {
 public:
  PagePainter(QPainter& painter, double dpi)
      : p_(painter), scale_(dpi / kMmPerInch),
        fontScale_(dpi / (painter.device() ? painter.device()->logicalDpiY() : dpi)) {
    RegisterFontSubstitutes();
  }

  void paint(const ReportPage& page) {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    p_.setPen(Qt::black);
    for (const ReportItem& item : page.items) paintItem(item);
    p_.restore();
  }

 private:
  QRectF toDevice(const QRectF& mm) const {
    return QRectF(mm.left() * scale_, mm.top() * scale_, mm.width() * scale_, mm.height() * scale_);
  }

  const QFont& font(const TextStyle& style, double sizeFactor = 1.0) {
    const QString key = style.family + QLatin1Char('|') + QString::number(style.size * sizeFactor) +
                        QLatin1Char(style.bold ? 'b' : '-') + QLatin1Char(style.italic ? 'i' : '-');
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      QFont f(style.family);
      f.setPointSizeF(std::max(0.5, style.size * sizeFactor * fontScale_));
      f.setBold(style.bold);
      f.setItalic(style.italic);
      f.setHintingPreference(QFont::PreferNoHinting);  // the same line breaks at every zoom
      // No ligatures: a PDF's "ti"/"fi" ligature glyph carries no text, so "Psaturation" would be
      // found, copied and read back as "Psatura on".
      f.setStyleStrategy(QFont::PreferNoShaping);
      it = fonts_.insert(key, f);
    }
    return it.value();
  }

  void paintFrame(const ReportItem& item, const QRectF& r) {
    const int sides = item.style.frame;
    if (!sides) return;
    QPen pen(Qt::black, std::max(item.style.frameWidth * scale_, 0.5));
    pen.setCapStyle(Qt::SquareCap);
    p_.setPen(pen);
    if (sides & kFrameLeft) p_.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & kFrameTop) p_.drawLine(r.topLeft(), r.topRight());
    if (sides & kFrameRight) p_.drawLine(r.topRight(), r.bottomRight());
    if (sides & kFrameBottom) p_.drawLine(r.bottomLeft(), r.bottomRight());
    p_.setPen(Qt::black);
  }

  static int flags(const TextStyle& style) {
    int f = 0;
    switch (style.align) {
      case HAlign::Left: f |= Qt::AlignLeft; break;
      case HAlign::Center: f |= Qt::AlignHCenter; break;
      case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (style.valign) {
      case VAlign::Top: f |= Qt::AlignTop; break;
      case VAlign::Center: f |= Qt::AlignVCenter; break;
      case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    if (style.wrap) f |= Qt::TextWordWrap;
    return f;
  }

  void paintItem(const ReportItem& item) {
    const QRectF r = toDevice(item.rect);
    paintFrame(item, r);
    if (item.text.isEmpty()) return;
    const QRectF inner = r.adjusted(kPaddingX * scale_, kPaddingY * scale_, -kPaddingX * scale_, -kPaddingY * scale_);
    if (!item.runs.isEmpty()) {
      paintRuns(item, inner);
      return;
    }
    p_.setFont(font(item.style));
    p_.drawText(inner, flags(item.style), item.text);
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
    const double lineHeight = metrics.lineSpacing();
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
        p_.setFont(f);
        p_.drawText(QPointF(x, baseline + shift), run.text);
        x += QFontMetricsF(f, p_.device()).horizontalAdvance(run.text);
      }
      y += lineHeight;
    }
  }

  const QFont& runFont(const TextStyle& style, const TextRun& run) {
    return font(style, run.shift == TextRun::Normal ? 1.0 : kShiftedScale);
  }

  QPainter& p_;
  double scale_;      // device pixels per mm
  double fontScale_;  // point sizes are resolved at the device's dpi; this brings them to ours
  QHash<QString, QFont> fonts_;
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
