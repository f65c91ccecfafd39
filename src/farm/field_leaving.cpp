/*
 * Guards the current field of the session's list while it is being edited. mayLeave() decides
 * whether the field may be left. step() moves one row, but only after mayLeave() agrees. The event
 * filter installed by guard() swallows grid clicks on another row, and moving keys, when the user
 * chooses to stay. All three read the editing state and the current row from the same Dataset of
 * the session. The filter does nothing until guard() has set grid_.
 */
#include "farm/field_leaving.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include "farm/farms.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"

namespace ravelta {

FieldLeaving::FieldLeaving(const ScreenKit& kit, FieldSession& session, QObject* parent)
    : QObject(parent), kit_(kit), session_(session) {}

bool FieldLeaving::mayLeave() {
  Dataset& fields = session_.fields();
  // With no edit under way nothing can be lost, so the field is left without a question.
  if (!fields.isEditing()) return true;
  bool changed = false;
  // What is typed in a bound field but not yet written goes into the row first.
  if (!kit_.run([&] {
        emit fields.aboutToPost();
        changed = FieldRowChanged(fields);
      }))
    return false;
  // An edit that changed nothing is dropped silently, so an untouched field never asks.
  if (!changed) {
    fields.cancel();
    return true;
  }
  const QString name = FieldName(fields);
  const QString question = name.isEmpty() ? QStringLiteral("Zapisać zmiany w polu?")
                                          : QStringLiteral("Zapisać zmiany w polu %1?").arg(name);
  switch (kit_.dialogs->question(question)) {
    case DialogService::Reply::Yes:
      // Leaving follows the save: when SaveCurrentField fails, mayLeave() returns false and the
      // field stays current.
      return kit_.errors.runAndTell([this] { return SaveCurrentField(session_); });
    case DialogService::Reply::No:
      session_.cancelField();
      return true;
    case DialogService::Reply::Cancel:
      break;
  }
  return false;
}

void FieldLeaving::guard(QTableView* grid) {
  grid_ = grid;
  grid->installEventFilter(this);
  grid->viewport()->installEventFilter(this);
}

bool FieldLeaving::step(int delta) {
  Dataset& fields = session_.fields();
  const int target = fields.currentRow() + delta;
  // With no current row, or a target outside 0..rowCount()-1, the step is refused before any
  // question; e.g. row 0 with delta -1 gives target -1.
  if (fields.currentRow() < 0 || target < 0 || target >= fields.rowCount()) return false;
  if (!mayLeave()) return false;
  fields.setCurrentRow(target);
  return true;
}

bool FieldLeaving::eventFilter(QObject* watched, QEvent* event) {
  // Outside an edit, every event goes on unchanged.
  if (!grid_ || !session_.fields().isEditing()) return QObject::eventFilter(watched, event);
  const int current = session_.fields().currentRow();
  if (watched == grid_->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    // rowAt gives -1 below the last row, so a click on empty space is let through.
    const int row = grid_->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    // Returning true consumes the press, so the selection never reaches the other row.
    if (row >= 0 && row != current && !mayLeave()) return true;
  } else if (watched == grid_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        if (!mayLeave()) return true;
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ravelta
