#include "plan/farm_summary_chart_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

namespace ravelta {

namespace {

// The category axis takes each label once; fields sharing a number (or a page's empty places)
// get invisible zero-width spaces to tell them apart.
QStringList DistinctLabels(const QStringList& categories, int places) {
  QStringList labels;
  QHash<QString, int> seen;
  for (int i = 0; i < places; ++i) {
    const QString label = categories.value(i);
    const int n = seen[label]++;
    labels << label + QString(n, QChar(0x200B));
  }
  return labels;
}

}  // namespace

SummaryChartView::SummaryChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::NoFocus);
}

void SummaryChartView::setData(const ChartData& data) {
  data_ = data;
  const int places = std::max<int>(data.slotCount, data.categories.size());
  auto* chart = new QChart;
  chart->setTitle(data.title);
  chart->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
  chart->setLocalizeNumbers(true);
  chart->setAnimationOptions(QChart::NoAnimation);
  // Three charts share a laptop screen's height: little room goes to anything but the bars.
  chart->setMargins(QMargins(2, 0, 2, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  QFont small = font();
  small.setPointSizeF(8);
  QFont titleFont = small;
  titleFont.setBold(true);
  chart->setTitleFont(titleFont);
  chart->legend()->setFont(small);
  chart->legend()->setAlignment(Qt::AlignBottom);

  bars_ = new QBarSeries;
  for (int s = 0; s < data.bars.size(); ++s) {
    auto* set = new QBarSet(data.seriesLabels.value(s));
    const QColor colour = QColor::fromRgba(data.seriesColours.value(s));
    set->setColor(colour);
    set->setBorderColor(colour);
    QList<int> marked;
    for (int c = 0; c < places; ++c) {
      const ChartBar bar = data.bars[s].value(c);
      set->append(bar.value.value_or(0));
      // A bar in another colour than its series' (over its limit) is drawn in that colour.
      if (bar.value && bar.colour != data.seriesColours.value(s)) {
        set->setSelectedColor(QColor::fromRgba(bar.colour));
        marked << c;
      }
    }
    set->selectBars(marked);
    bars_->append(set);
  }
  chart->addSeries(bars_);

  auto* categories = new QBarCategoryAxis;
  categories->append(DistinctLabels(data.categories, places));
  categories->setTitleText(data.categoryTitle);
  categories->setTitleFont(small);
  categories->setLabelsFont(small);
  auto* values = new QValueAxis;
  values->setRange(data.axis.min, data.axis.max);
  values->setTickCount(data.axis.ticks().size());
  values->setLabelFormat(QStringLiteral("%.6g"));  // localised labels need the precision written out
  values->setTitleText(data.valueTitle);
  values->setTitleFont(small);
  values->setLabelsFont(small);
  chart->addAxis(categories, Qt::AlignBottom);
  chart->addAxis(values, Qt::AlignLeft);
  bars_->attachAxis(categories);
  bars_->attachAxis(values);

  if (data.referenceLine) {
    auto* line = new QLineSeries;
    line->setName(data.referenceLabel);
    line->append(-0.5, *data.referenceLine);
    line->append(places - 0.5, *data.referenceLine);
    QPen pen(QColor::fromRgba(data.referenceColour));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    chart->addSeries(line);
    line->attachAxis(categories);
    line->attachAxis(values);
  }
  connect(bars_, &QBarSeries::clicked, this, [this](int index, QBarSet*) {
    if (index >= 0 && index < data_.categories.size()) emit categoryClicked(index);
  });

  QChart* old = this->chart();
  setChart(chart);  // the view takes the new chart; the old one is ours to delete
  delete old;
}

}  // namespace ravelta
