#pragma once
// Runs a screen's action: a data-layer error is shown in a message box and ends the action.
#include <QStringList>
#include <functional>

namespace ravelta {

class DialogService;

class ErrorReporter {
 public:
  explicit ErrorReporter(DialogService* dialogs) : dialogs_(dialogs) {}

  // False when the action failed (its DbError was shown).
  bool run(const std::function<void()>& action) const;
  // The same for an action that returns what the user is told: each text is shown in turn
  // when it succeeded.
  bool runAndTell(const std::function<QStringList()>& action) const;

 private:
  DialogService* dialogs_;
};

}  // namespace ravelta
