#pragma once
// Charts of a printout, as plain data. A chart is described once (ChartDescription): which
// dataset columns give its categories and bars, the colours, the axis titles, a reference
// line and the rule that draws a bar in red. From a dataset's rows that description gives
// the ChartData both the report engine paints (a <chart> of a template, vector graphics in a
// PDF) and a screen turns into its chart widgets; neither decides a colour or an axis itself.
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace ravelta {

class ReportDataset;

struct ChartSeries {
  QString column;  // the dataset column of the bars' values; an empty value draws no bar
  QString label;   // in the legend
  QRgb colour = 0xff4472c4;
  // A bar above its limit is drawn in overColour: the limit is the value of limitColumn in the
  // same row (when that is a number), else `limit`.
  QString limitColumn;
  std::optional<double> limit;
  QRgb overColour = 0xffd00000;
};

struct ChartDescription {
  QString name;            // what a template's <chart name="..."> refers to
  QString title;
  QString categoryColumn;  // the label under each group of bars (the field number)
  QString categoryTitle;   // under the category axis ("Nr pola")
  QString valueTitle;      // beside the value axis ("kg N/ha")
  QVector<ChartSeries> series;
  std::optional<double> referenceLine;  // a line across the chart at this value (170)
  QString referenceLabel;
  QRgb referenceColour = 0xffd00000;
};

// The value axis: from `min` to `max` with a tick every `step`; zero is always on it.
struct ChartAxis {
  double min = 0;
  double max = 1;
  double step = 1;
  QVector<double> ticks() const;
};

// A "nice" axis over the values lo..hi (1, 2 or 5 times a power of ten per step, about
// `ticks` steps), taking zero in.
ChartAxis NiceChartAxis(double lo, double hi, int ticks = 5);

struct ChartBar {
  std::optional<double> value;  // none: the row has no value in the column
  QRgb colour = 0;
  bool over = false;  // above its limit
};

// What a chart shows over some rows of a dataset.
struct ChartData {
  QString title, categoryTitle, valueTitle;
  QStringList categories;           // one per row
  QStringList seriesLabels;         // one per series
  QVector<QRgb> seriesColours;      // legend colours
  QVector<QVector<ChartBar>> bars;  // [series][category]
  ChartAxis axis;
  std::optional<double> referenceLine;
  QString referenceLabel;
  QRgb referenceColour = 0;
  int slotCount = 0;  // places for groups of bars (a last page shorter than the others keeps the width)
};

// The chart of rows first..first+count-1 of `rows`; its axis spans every row of the dataset,
// so that the pages of a long list share their axes. Unknown columns read as empty.
ChartData BuildChartData(const ChartDescription& chart, const ReportDataset& rows, int first = 0, int count = -1,
                         int slotCount = 0);

}  // namespace ravelta
