/*
 * Turns a chart description and a dataset's rows into plain chart data. NiceChartAxis picks a
 * value axis that always takes in zero. BuildChartData first scans every row of the dataset to
 * find the axis range, then fills categories and bars only for the requested window of rows,
 * marking each bar that is over its limit.
 */
#include "reports/report_chart.h"

#include <cmath>

#include "reports/report_dataset.h"
#include "store/numbers.h"

namespace ravelta {

namespace {

// Blank text, text TextToReal rejects, and infinite or NaN results all give no value, so such
// cells draw no bar and never widen the axis.
std::optional<double> Number(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> v = TextToReal(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace

QVector<double> ChartAxis::ticks() const {
  QVector<double> out;
  if (step <= 0) return out;
  // Rounding the step count keeps floating drift from dropping the last tick: min 0, max 200, step
  // 50 gives n = 4 and ticks 0, 50, 100, 150, 200.
  const int n = int(std::llround((max - min) / step));
  for (int i = 0; i <= n; ++i) out << min + i * step;
  return out;
}

ChartAxis NiceChartAxis(double lo, double hi, int ticks) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  // Equal bounds, as when every value is zero, give the axis 0..1 instead of zero width.
  if (hi - lo < 1e-9) hi = lo + 1;
  const double raw = (hi - lo) / std::max(ticks, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  // Example: lo 0, hi 173, ticks 5 gives raw 34.6 and power 10; the first m with m*10 >= 34.6 is
  // 5, so step is 50, min 0 and max ceil(3.46)*50 = 200.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * power >= raw - 1e-12) {
      step = m * power;
      break;
    }
  ChartAxis axis;
  axis.step = step;
  // The small epsilon keeps a bound already on a multiple of step from being pushed one step
  // further out.
  axis.min = std::floor(lo / step + 1e-9) * step;
  axis.max = std::ceil(hi / step - 1e-9) * step;
  if (axis.max <= axis.min) axis.max = axis.min + step;
  return axis;
}

ChartData BuildChartData(const ChartDescription& chart, const ReportDataset& rows, int first, int count, int slotCount) {
  ChartData data;
  data.title = chart.title;
  data.categoryTitle = chart.categoryTitle;
  data.valueTitle = chart.valueTitle;
  data.referenceLine = chart.referenceLine;
  data.referenceLabel = chart.referenceLabel;
  data.referenceColour = chart.referenceColour;
  const int total = rows.rowCount();
  first = std::clamp(first, 0, total);
  const int last = count < 0 ? total : std::min(total, first + count);

  double lo = 0, hi = 0;
  // The reference line counts toward the range so that it always falls inside the axis.
  if (chart.referenceLine) hi = std::max(hi, *chart.referenceLine);
  for (const ChartSeries& s : chart.series) {
    data.seriesLabels << s.label;
    data.seriesColours << s.colour;
    // All rows are scanned, not only first..last, so every page of a long list gets the same axis.
    for (int r = 0; r < total; ++r)
      if (const auto v = Number(rows.value(r, s.column))) {
        lo = std::min(lo, *v);
        hi = std::max(hi, *v);
      }
  }
  data.axis = NiceChartAxis(lo, hi);

  for (int r = first; r < last; ++r) data.categories << rows.value(r, chart.categoryColumn);
  for (const ChartSeries& s : chart.series) {
    QVector<ChartBar> bars;
    for (int r = first; r < last; ++r) {
      ChartBar bar;
      bar.value = Number(rows.value(r, s.column));
      // With neither a numeric limitColumn value nor a fixed limit, the bar is never marked over.
      std::optional<double> limit = s.limitColumn.isEmpty() ? std::nullopt : Number(rows.value(r, s.limitColumn));
      if (!limit) limit = s.limit;
      bar.over = bar.value && limit && *bar.value > *limit;
      bar.colour = bar.over ? s.overColour : s.colour;
      bars << bar;
    }
    data.bars << bars;
  }
  // The slot count is never fewer than the number of categories shown.
  data.slotCount = std::max(slotCount, int(data.categories.size()));
  return data;
}

}  // namespace ravelta
