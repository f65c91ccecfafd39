#include "app/app_context.h"

#include "app/screens.h"
#include "plan/field_saving.h"
#include "plan/plan_reports.h"

namespace ravelta {

AppContext::AppContext(DialogService* d, QObject* parent) : QObject(parent), dialogs(d) {
  // Bound as "ravelta report" binds it, so the preview and the command print alike.
  BindPlanReport(planReport, farms, fields, state);
  RegisterScreens(*this);
}

AppContext::~AppContext() { screens.closeAll(); }

bool AppContext::saveCurrentField() {
  return errors.runAndTell([this] { return SaveCurrentField(session); });
}

void AppContext::completeLogin() {
  run([this] { session.listFarms(); });
  emit state.loggedIn();
}

}  // namespace ravelta
