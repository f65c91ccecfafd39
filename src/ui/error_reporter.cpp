/*
 * Runs a screen's action and catches DbError only, showing its message through the dialog service
 * and returning false; other exceptions pass on.
 */
#include "ui/error_reporter.h"

#include "store/database.h"
#include "ui/dialog_service.h"

namespace ravelta {

bool ErrorReporter::run(const std::function<void()>& action) const {
  try {
    action();
    return true;
  } catch (const DbError& e) {
    dialogs_->message(e.message());
    return false;
  }
}

bool ErrorReporter::runAndTell(const std::function<QStringList()>& action) const {
  QStringList told;
  // Texts are shown only after the whole action has returned.
  if (!run([&] { told = action(); })) return false;
  for (const QString& text : std::as_const(told)) dialogs_->message(text);
  return true;
}

}  // namespace ravelta
