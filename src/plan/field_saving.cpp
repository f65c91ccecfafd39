/*
 * Posts any pending edit, runs the session's save, and returns its messages with the error placed
 * last.
 */
#include "plan/field_saving.h"

#include "plan/field_session.h"

namespace ravelta {

QStringList SaveCurrentField(FieldSession& session) {
  if (session.editing()) session.fields().post();
  const FieldPlanResult result = session.saveField();
  QStringList told = result.messages;
  if (!result.error.isEmpty()) told << result.error;
  return told;
}

}  // namespace ravelta
