#pragma once
// The farm screens' forms name the column each field shows in a property of the widget
// ("farmColumn", "fieldColumn", "column"); this binds every such widget to its dataset.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "ui/bindings.h"

namespace ravelta {

inline void BindFormColumns(QWidget* form, const char* property, Dataset* dataset, DialogService* dialogs) {
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString column = w->property(property).toString();
    if (column.isEmpty()) continue;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      BindEdit(edit, dataset, column, dialogs);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      BindCombo(combo, dataset, column, dialogs);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      BindCheck(check, dataset, column);
    }
  }
}

}  // namespace ravelta
