#pragma once
// What the program shares, owned in one place and handed out in parts: the state, the error
// reporter, the unsaved-edits guard, the pick lists, the navigator (the screen registry) and
// the sessions the screens show. A screen is given its parts (the ScreenKit and the sessions
// it uses), never this object.
#include <QObject>
#include <functional>
#include <memory>

#include "app/screen_registry.h"
#include "calculators/liming_session.h"
#include "livestock/herd_session.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "plan/records_session.h"
#include "reports/report.h"
#include "store/app_state.h"
#include "ui/dialog_service.h"
#include "ui/error_reporter.h"
#include "ui/pick_list_source.h"
#include "ui/screen_kit.h"
#include "ui/unsaved_edits.h"

namespace ravelta {

class AppContext : public QObject {
  Q_OBJECT
 public:
  // Registers every screen of the program; each is created the first time it is needed.
  explicit AppContext(DialogService* dialogs, QObject* parent = nullptr);
  ~AppContext() override;

  AppState state;
  DialogService* dialogs;
  ErrorReporter errors{dialogs};
  UnsavedEdits unsaved{dialogs};
  PickListSource pickLists;
  ScreenRegistry screens;

  // Sessions.
  FieldSession session{state};         // the farm list, the field list, the current field
  Dataset& farms = session.farms();
  Dataset& fields = session.fields();
  PlanIndicators planIndicators{fields, state};  // of the current farm's current field
  HerdSession herd;                    // the current farm's livestock list of the year
  RecordsSession records;              // the fertiliser register as listed
  LimingSession liming;                // the liming shown and its costs
  // The report object the plan screens and the input-data printout share: the field list as
  // "frxDBDataset1" (and "pola"), the farm list as "gospodarstwa", s_rok, s_rolnik, s_wersja.
  Report planReport;

  ScreenKit kit() { return {state, dialogs, errors, unsaved, screens, pickLists}; }

  bool run(const std::function<void()>& action) const { return errors.run(action); }
  void setPickLists(std::shared_ptr<PickLists> lists) { pickLists.set(std::move(lists)); }
  void setResponsive(bool on) { screens.setResponsive(on); }

  // "Zapisz" of the current field as every screen showing it runs it (stores it, computes its
  // plan, tells what the computation says). False when the row could not be stored.
  bool saveCurrentField();

  // The login succeeded: the farms and fields are listed and the screens are told.
  void completeLogin();

  // A screen by its class (its kId), for the app and its tests.
  template <class T>
  T* screen() { return qobject_cast<T*>(screens.screen(T::kId)); }
  template <class T>
  T* existingScreen() const { return qobject_cast<T*>(screens.existingScreen(T::kId)); }
  template <class T>
  T* showScreen() { return qobject_cast<T*>(screens.show(T::kId)); }
};

}  // namespace ravelta
