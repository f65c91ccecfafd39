#pragma once
// What the records screen shows beside its bindings: the columns of its two grids, the check
// of a plot against its plan in five read-only fields, and a crop chosen by its first letter.
#include <QVector>
#include <optional>

#include "plan/records.h"
#include "store/dataset_model.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace ravelta {

// The record list and the plot picker, column by column.
QVector<GridColumn> RecordGridColumns();
QVector<GridColumn> PlotPickerColumns();

// The grid's widths, widened where the header or a date would be cut off at the grid's font.
void FitGridHeaders(QTableView* grid, const DatasetModel* model);

// The fields of the check against the plan: the year's N, its mineral part, the other typed
// fertilisers, the planned and the maximum dose. The applied and mineral N turn red when the
// mineral N is over a dose; nothing empties them all.
struct PlanCheckFields {
  QLineEdit* applied = nullptr;
  QLineEdit* mineral = nullptr;
  QLineEdit* other = nullptr;
  QLineEdit* planned = nullptr;
  QLineEdit* maximum = nullptr;
};
void ShowPlanCheck(const PlanCheckFields& fields, const std::optional<PlanCheck>& check);

// A letter typed into a list that takes only its own entries: the first entry from it on is
// chosen and the list opens there. False when no entry starts there.
bool ChooseByLetter(QComboBox* combo, QChar typed);

}  // namespace ravelta
