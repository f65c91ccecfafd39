/*
 * Holds the farm list, the field list of the current farm and year, and the plan result last
 * computed for the current field, and signals screens when edit mode, the current field or a
 * computed plan changes. listFarms reads every farm and then rereads the fields for whichever farm
 * row is current. saveField posts the row, computes its plan, ties the result to the row's Id and,
 * with s_edycja, puts the row back into editing.
 */
#include "plan/field_session.h"

#include "store/app_state.h"

namespace ravelta {

FieldSession::FieldSession(AppState& state, QObject* parent) : QObject(parent), state_(state) {
  // Both lists are edited only after "Popraw" (or "Dodaj"): typing alone never starts it.
  farms_.setAutoEdit(false);
  fields_.setAutoEdit(false);
  filter_.sort = FieldSortOrders().first();
  connect(&fields_, &Dataset::stateChanged, this, [this] { emit editModeChanged(fields_.isEditing()); });
  connect(&fields_, &Dataset::reset, this, [this] { emit editModeChanged(fields_.isEditing()); });
  connect(&fields_, &Dataset::currentRowChanged, this, [this] {
    const QVariant id = fields_.currentRow() >= 0 ? fields_.value(QStringLiteral("Id")) : QVariant();
    // A row change that lands on the field last computed keeps lastPlan_, so a reread of the list
    // after a save does not wipe that field's result.
    if (id.isValid() && id == lastPlanId_) return;  // the same field, read again
    lastPlan_ = FieldPlanResult();
    lastPlanId_ = QVariant();
    emit currentFieldChanged();
  });
}

void FieldSession::listFarms() {
  farms_.setSql(QStringLiteral("SELECT * \nFROM vesk_gospodarstwa\nORDER BY rolnik, rok"));
  farms_.open();
  listFields();
}

void FieldSession::listFields() {
  state_.s_rolnik = farms_.currentRow() >= 0 ? farms_.text(QStringLiteral("rolnik")) : QString();
  OpenFieldList(fields_, {state_.s_rok, state_.s_rolnik, filter_.nrPola, filter_.crop, filter_.sort});
  emit state_.changed();
}

QString FieldSession::farmProblem() const {
  if (farms_.isEmpty() || farms_.currentRow() < 0) return QStringLiteral("Zarejestruj gospodarstwo.");
  if (farms_.text(QStringLiteral("rolnik")).isEmpty()) return QStringLiteral("Brak nazwy Rolnika/gospodarstwa");
  return QString();
}

void FieldSession::editField() {
  if (fields_.isEmpty() || fields_.currentRow() < 0) return;
  fields_.edit();
}

void FieldSession::cancelField() { fields_.cancel(); }

FieldPlanResult FieldSession::saveField() {
  fields_.tryPost();
  if (fields_.currentRow() < 0) return FieldPlanResult();
  const FieldPlanResult result = CalculateFieldPlan(fields_, {state_.s_rok, state_.s_rolnik});
  // Checked again because the run may roll back and reread the list, leaving no current row;
  // otherwise the result is stored against the Id of the row it was computed for.
  if (fields_.currentRow() >= 0) {
    lastPlan_ = result;
    lastPlanId_ = fields_.value(QStringLiteral("Id"));
  }
  emit planComputed(result);
  if (state_.s_edycja) editField();
  return result;
}

}  // namespace ravelta
