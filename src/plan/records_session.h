#pragma once
// The fertiliser register as "Ewidencja nawożenia" lists it: the record list and the filter
// it was read with. The import/export screen exports this list. No widgets.
#include <QObject>

#include "plan/records.h"
#include "store/dataset.h"

namespace ravelta {

class RecordsSession : public QObject {
  Q_OBJECT
 public:
  explicit RecordsSession(QObject* parent = nullptr);

  Dataset& records() { return records_; }  // vesk_ewidencja as listed
  const RecordFilter& filter() const { return filter_; }

  // Reads the register with `filter` (year, farm, plot, crop, order). Throws DbError.
  void list(const RecordFilter& filter);

 private:
  Dataset records_;
  RecordFilter filter_;
};

}  // namespace ravelta
