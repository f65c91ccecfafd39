#pragma once
// A chart of the farm summary on screen: the ChartData the report engine also prints (one
// description of each chart), turned into Qt Charts items. Bars whose data mark them over their
// limit take their red colour, a reference line crosses the chart, and a click on a bar tells
// which category (field) it belongs to. It decides no colour or axis of its own.
#include <QChartView>

#include "reports/report_chart.h"

class QBarSeries;

namespace ravelta {

class SummaryChartView : public QChartView {
  Q_OBJECT
 public:
  explicit SummaryChartView(QWidget* parent = nullptr);

  // Shows the data: a new chart replaces the one shown.
  void setData(const ChartData& data);
  const ChartData& data() const { return data_; }
  // The bars: one bar set per series of the data, one value per slot (a missing value is 0).
  QBarSeries* bars() const { return bars_; }

 signals:
  // A bar of the category at this index (of data().categories) was clicked.
  void categoryClicked(int index);

 private:
  ChartData data_;
  QBarSeries* bars_ = nullptr;
};

}  // namespace ravelta
