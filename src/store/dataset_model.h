#pragma once
// Grid adapter: shows chosen columns of a dataset with headers and widths; numbers
// right-aligned with the decimal comma; every cell's whole text as its tooltip.
#include <QAbstractTableModel>
#include <QPointer>

#include "store/dataset.h"

namespace ravelta {

struct GridColumn {
  QString column;  // dataset column name
  QString header;
  int width = 80;  // pixels
};

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  DatasetModel(Dataset* dataset, QVector<GridColumn> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  Dataset* dataset() const { return dataset_; }
  const QVector<GridColumn>& gridColumns() const { return columns_; }

 private:
  QPointer<Dataset> dataset_;
  QVector<GridColumn> columns_;
};

}  // namespace ravelta
