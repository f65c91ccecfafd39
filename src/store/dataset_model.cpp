/*
 * Shows a Dataset as a flat Qt table whose columns are the chosen GridColumns, in their order,
 * each mapped by name to a dataset column on every read. Cells come from the dataset's valueAt and
 * are shown as ValueToText gives them. The dataset's reset signal rebuilds the whole view, while
 * rowValuesChanged repaints only one row. The dataset is held through a QPointer, so once it is
 * destroyed the model reports no rows and empty cells.
 */
#include "store/dataset_model.h"

#include <QSize>

namespace ravelta {

DatasetModel::DatasetModel(Dataset* dataset, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns)) {
  connect(dataset, &Dataset::reset, this, [this] {
    // Rows appended, removed or reloaded change the row count, so views must drop every index they
    // hold and count again.
    beginResetModel();
    endResetModel();
  });
  connect(dataset, &Dataset::rowValuesChanged, this, [this](int row) {
    // A row of -1 (no current row) is ignored; otherwise every grid column of that row, first to
    // last, repaints.
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  });
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
  // A valid parent has no children in a flat table; a destroyed dataset leaves the grid empty.
  return parent.isValid() || !dataset_ ? 0 : dataset_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !dataset_) return QVariant();
  // The grid column's name is looked up on each call, so the grid follows the dataset's own column
  // order after a reopen.
  const int c = dataset_->columnIndex(columns_[index.column()].column);
  const QVariant v = dataset_->valueAt(index.row(), c);
  switch (role) {
    case Qt::DisplayRole:
      return Dataset::ValueToText(v);
    case Qt::ToolTipRole: {
      // The whole text, for a cell too narrow to show it (a long crop or fertiliser name).
      const QString text = Dataset::ValueToText(v);
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole: {
      // Only cells holding Double, LongLong or Int are right-aligned; numbers stored as text stay
      // left.
      const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
      return QVariant();
  }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
    if (role == Qt::DisplayRole) return columns_[section].header;
    // Width comes from the GridColumn; height is fixed at 24 pixels.
    if (role == Qt::SizeHintRole) return QSize(columns_[section].width, 24);
  }
  // Rows are numbered from 1 in the vertical header.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
  return QVariant();
}

}  // namespace ravelta
