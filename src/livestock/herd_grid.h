#pragma once
// The livestock list of "Produkcja zwierzęca": a grid that asks for five rows' height (the
// editor above it takes the rest of a laptop screen) and shows DJP with three decimals.
#include <QTableView>

#include "store/dataset_model.h"

namespace ravelta {

class HerdGrid : public QTableView {
 public:
  using QTableView::QTableView;
  QSize sizeHint() const override;
};

class HerdGridModel : public DatasetModel {
 public:
  using DatasetModel::DatasetModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace ravelta
