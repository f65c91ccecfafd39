#pragma once
// A report template as read from its XML file (the format is described in
// reports/templates/README.md). Positions and sizes are millimetres; font sizes points.
#include <QHash>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace ravelta {

enum FrameSide { kFrameNone = 0, kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8, kFrameAll = 15 };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
  QString family = QStringLiteral("Calibri");
  double size = 8;  // points
  bool bold = false;
  bool italic = false;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;     // break long lines at word boundaries (plain texts)
  int frame = kFrameNone;
  double frameWidth = 0.2;  // mm
  bool operator==(const TextStyle&) const = default;
};

// A piece of a text printed normally, raised (m³) or lowered (P₂O₅).
struct TextRun {
  enum Shift { Normal = 0, Superscript = 1, Subscript = -1 };
  QString text;
  Shift shift = Normal;
  bool operator==(const TextRun&) const = default;
};

struct TemplateText {
  QRectF rect;  // relative to the band's top left corner
  QVector<TextRun> runs;
  TextStyle style;
  bool expressions = true;  // false: "[...]" prints as written (headers such as "[t/m3]")
  int line = 0;             // line in the template file, for messages
};

// A chart placed like a text: the chart the report is given under `name` (Report::addChart),
// drawn from the rows of `dataset` (in a data band: the band's dataset and rows).
struct TemplateChart {
  QRectF rect;  // relative to the band's top left corner
  QString name;
  QString dataset;
  TextStyle style;  // font and size of its labels
  int line = 0;
};

enum class BandKind { Title, ColumnHeader, Data, Summary, PageFooter };

struct TemplateBand {
  BandKind kind = BandKind::Title;
  QString name;     // "MasterData1": SUM(..., name) refers to a data band by it
  QString dataset;  // data bands: the dataset whose rows repeat the band
  double height = 0;  // the least height: a text that needs more makes its band grow
  int rowsPerBand = 1;  // data bands: rows printed by one band (a chart of 40 fields)
  QVector<TemplateText> texts;
  QVector<TemplateChart> charts;
};

struct ReportTemplate {
  QString name;
  QSizeF pageSize{210, 297};
  QMarginsF margins{10, 10, 10, 10};
  QHash<QString, QString> variables;  // the template's own values, used when the screen has none
  QVector<TemplateBand> bands;        // in file order
};

// Reads a template. On failure returns false and sets *error to a Polish message with the
// line of the file.
bool ReadReportTemplate(const QByteArray& xml, ReportTemplate* out, QString* error);

}  // namespace ravelta
