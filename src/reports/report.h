#pragma once
// A report object: a template filled from datasets and variables, laid out into pages of
// plain positioned texts, painted to PDF, to an image or (through the preview of the screen
// toolkit, ui/report_preview.h) a printer. It holds no widgets.
//
// Every "Wydruk" runs, on the screen's report object:
//   report.load("Plan_nawozenia.fr3");        // a missing file leaves the report empty, silently
//   report.prepare();                           // lays out pages (two passes for TotalPages#)
//   ShowReport(report, this, kit_.dialogs);     // modal preview: print, PDF, zoom, pages
// after binding, once: report.addDataset("frxDBDataset1", &fieldList) and
// report.setVariableCallback([&](const QString& name, QString& value) { ... return known; }).
#include <QDate>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "reports/report_chart.h"
#include "reports/report_dataset.h"
#include "reports/report_template.h"

namespace ravelta {

// One text or chart on a prepared page: its rectangle in millimetres from the page's top left
// corner, the text as it prints and the style to print it with.
struct ReportItem {
  QRectF rect;
  QString text;           // the whole text, raised and lowered parts included ("P2O5")
  QVector<TextRun> runs;  // set only when parts of the text are raised or lowered
  QStringList lines;      // plain texts: the lines as they break inside the rectangle
  TextStyle style;
  std::shared_ptr<const ChartData> chart;  // a chart, painted in the rectangle
};

struct ReportPage {
  QSizeF size;  // mm
  QVector<ReportItem> items;
  // Texts of the page from top to bottom, left to right (tests and searching).
  QStringList texts() const;
};

class Report {
 public:
  // Answers a variable the template names: sets value and returns true for the names the
  // screen knows; false leaves the name to the template's own definition.
  using VariableCallback = std::function<bool(const QString& name, QString& value)>;

  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Discards the template held before, then reads fileName: an absolute path as it is, a
  // relative one from the working directory, then from <executable folder>/templates, then
  // from each folder in RAVELTA_TEMPLATES. A missing file leaves the report empty and is not
  // an error (returns false, problems() empty); a file that is not a valid template leaves
  // it empty too and says why in problems().
  bool load(const QString& fileName);
  bool loadXml(const QByteArray& xml, const QString& name = QString());
  void clear();
  bool isEmpty() const;           // no template held
  QString templatePath() const;   // the file last loaded ("" when none)
  QString title() const;          // the template's name, else its file name

  // Where load() finds fileName; "" when it is nowhere.
  static QString FindTemplate(const QString& fileName);

  // Binds a dataset to the name the template uses. Binding never opens, closes or moves a
  // program dataset. Bindings and the callback stay across load().
  void addDataset(const QString& name, std::shared_ptr<const ReportDataset> dataset);
  void addDataset(const QString& name, const Dataset* dataset);
  void removeDataset(const QString& name);
  // A chart a template places by its name (<chart name="...">).
  void addChart(const ChartDescription& chart);
  void setVariableCallback(VariableCallback callback);
  // The date "[Date]" prints (today unless set).
  void setDate(const QDate& date);

  // Lays out the pages, replacing those of an earlier run.
  void prepare();
  const QVector<ReportPage>& pages() const;
  int pageCount() const { return int(pages().size()); }
  // What went wrong in the last load and prepare, each problem once, in Polish: malformed
  // expressions (they print as written), unknown variables, datasets and columns.
  QStringList problems() const;

  // Writes the pages as PDF; false, with *error (Polish), unless the whole file was written
  // (a failed write leaves no truncated file: see WriteReportPdf).
  bool exportPdf(const QString& path, QString* error = nullptr) const;
  QImage pageImage(int page, double dpi) const;

  struct Private;  // implementation (report.cpp)

 private:
  std::unique_ptr<Private> d;
};

}  // namespace ravelta
