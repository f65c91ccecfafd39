#pragma once
// What every screen is given: the shared state, the dialog service, the error reporter, the
// unsaved-edits guard, the navigator and the pick lists. Sessions a screen works on are
// given beside it, each screen taking only those it uses.
#include <functional>

#include "store/app_state.h"
#include "ui/dialog_service.h"
#include "ui/error_reporter.h"
#include "ui/navigator.h"
#include "ui/pick_list_source.h"
#include "ui/unsaved_edits.h"

namespace ravelta {

struct ScreenKit {
  AppState& state;
  DialogService* dialogs;
  const ErrorReporter& errors;
  UnsavedEdits& unsaved;
  Navigator& navigator;
  PickListSource& pickLists;

  // Runs an action of a screen; a data-layer error is shown and ends it. False when it failed.
  bool run(const std::function<void()>& action) const { return errors.run(action); }
};

}  // namespace ravelta
