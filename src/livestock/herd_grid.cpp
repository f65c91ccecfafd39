/*
 * Gives the herd grid a height made of its header, five default rows, the horizontal scroll bar
 * and both frame edges, and shows DJP with three decimals.
 */
#include "livestock/herd_grid.h"

#include <QHeaderView>
#include <QScrollBar>

#include "store/numbers.h"

namespace ravelta {

QSize HerdGrid::sizeHint() const {
  QSize size = QTableView::sizeHint();
  size.setHeight(horizontalHeader()->sizeHint().height() + 5 * verticalHeader()->defaultSectionSize() +
                 horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
  return size;
}

QVariant HerdGridModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid() && gridColumns()[index.column()].column == QLatin1String("djp")) {
    const QString text = Dataset::ValueToText(dataset()->valueAt(index.row(), dataset()->columnIndex(QStringLiteral("djp"))));
    if (text.isEmpty()) return text;
    // An empty DJP stays empty rather than showing zero; otherwise a value of 1.5 shows as 1,500.
    // Other columns and roles go to DatasetModel.
    return QString::number(TextToRealOr0(text), 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
  }
  return DatasetModel::data(index, role);
}

}  // namespace ravelta
