#pragma once
// The current field, shared by every screen that works on it: the farm list, the field list of
// the current farm and year with its filters, the edit mode of the current field, the save that
// classifies the soil and computes the plan, and what the last computation gave for the current
// row. Screens are views of it; none of them owns it. No widgets.
#include <QObject>
#include <QString>

#include "farm/farms.h"
#include "plan/field_plan.h"
#include "store/dataset.h"

namespace ravelta {

class AppState;

class FieldSession : public QObject {
  Q_OBJECT
 public:
  explicit FieldSession(AppState& state, QObject* parent = nullptr);

  Dataset& farms() { return farms_; }    // vesk_gospodarstwa, the farm list
  Dataset& fields() { return fields_; }  // vesk_plan_nawoz_azot, the field list

  // The field list's narrowing: "Pole:", "Gatunek rośliny:" and "Sort.". The year is the
  // shared state's s_rok, the farm the current farm row.
  struct ListFilter {
    QString nrPola;
    QString crop;
    QString sort;
  };
  const ListFilter& filter() const { return filter_; }
  void setFilter(const ListFilter& filter) { filter_ = filter; }

  // "Lista": every farm, then the field list of the current one. Throws DbError.
  void listFarms();
  // "Lista pól": s_rolnik follows the current farm row and the list is read for s_rok.
  void listFields();

  // A message why no field can be added to (or livestock kept for) the current farm; empty
  // when the farm row is there and named.
  QString farmProblem() const;

  // The current field's edit mode ("Popraw" enters it, "Zapisz" leaves it).
  bool editing() const { return fields_.isEditing(); }
  void editField();    // nothing when the list has no current row
  void cancelField();  // drops what is typed into the current field

  // "Zapisz": posts the current field, classifies its soil and computes its plan (the farm
  // total over the current farm's fields of the year, whatever the filter). Returns what the
  // computation gave (the screen shows its messages); with s_edycja the row goes back into
  // editing.
  FieldPlanResult saveField();

  // What the last computation gave for the current row; not completed() when the current row
  // has not been computed since it became current.
  const FieldPlanResult& lastPlan() const { return lastPlan_; }

 signals:
  void planComputed(const ravelta::FieldPlanResult& result);
  void editModeChanged(bool editing);
  void currentFieldChanged();

 private:
  AppState& state_;
  Dataset farms_;
  Dataset fields_;
  ListFilter filter_;
  FieldPlanResult lastPlan_;
  QVariant lastPlanId_;  // the row lastPlan_ belongs to
};

}  // namespace ravelta
