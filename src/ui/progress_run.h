#pragma once
// Long work under a modal progress dialog with "Przerwij": nothing else can write meanwhile,
// and the user can stop it.
#include <QString>
#include <functional>

class QWidget;

namespace ravelta {

// Told after each step (steps done, all steps); returns false once the user has stopped.
using ProgressReport = std::function<bool(int done, int total)>;

// Runs `work`, giving it the report to call; the dialog closes when `work` returns.
void RunWithProgress(QWidget* parent, const QString& title, const QString& label,
                     const std::function<void(const ProgressReport&)>& work);

}  // namespace ravelta
