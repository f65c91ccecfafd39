#pragma once
// The login's pick lists as the screens' drop-downs follow them: set at each login.
#include <QObject>
#include <memory>

#include "store/pick_lists.h"

namespace ravelta {

class PickListSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const PickLists* lists() const { return lists_.get(); }
  void set(std::shared_ptr<PickLists> lists) {
    lists_ = std::move(lists);
    emit changed();
  }

 signals:
  void changed();

 private:
  std::shared_ptr<PickLists> lists_;
};

}  // namespace ravelta
