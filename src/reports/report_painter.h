#pragma once
// Painting prepared pages: on any QPainter, into a PDF file, onto an image, and onto any
// paged device (a printer from the preview).
#include <QImage>
#include <QString>
#include <QVector>

class QPainter;
class QPagedPaintDevice;

namespace ravelta {

struct ReportPage;

// Paints a page with its top left corner at the painter's origin, dpi device pixels to the
// inch. Font sizes follow the same scale, whatever the device's own resolution.
void PaintReportPage(QPainter& painter, const ReportPage& page, double dpi);

// Pages from..to (0-based, inclusive) onto a paged device, one device page each, each sized
// as the report page with no margins. Returns false and sets *error when painting cannot start.
bool PaintReportPages(QPagedPaintDevice& device, const QVector<ReportPage>& pages, int from, int to,
                      QString* error = nullptr);

// Writes the pages as a PDF file (an empty report gives one blank A4 page). Succeeds only
// when the whole file is written: a regular file is replaced at once when complete, and a
// failed write (a full disk) leaves the file that was there, or none; a device or a pipe is
// written in place. Returns false and sets *error (Polish) otherwise.
bool WriteReportPdf(const QVector<ReportPage>& pages, const QString& path, const QString& title,
                    QString* error = nullptr);

// A white image of the page at dpi.
QImage RenderReportPage(const ReportPage& page, double dpi);

}  // namespace ravelta
