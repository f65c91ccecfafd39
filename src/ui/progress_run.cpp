/*
 * Runs long work under a modal progress dialog that the work itself updates through the report
 * callback.
 */
#include "ui/progress_run.h"

#include <QProgressDialog>

namespace ravelta {

void RunWithProgress(QWidget* parent, const QString& title, const QString& label,
                     const std::function<void(const ProgressReport&)>& work) {
  // A range of 0 to 0 shows a busy bar until the first report sets the real maximum.
  QProgressDialog progress(label, QStringLiteral("Przerwij"), 0, 0, parent);
  progress.setWindowTitle(title);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.setAutoReset(false);
  // Closes the dialog on the way out, also when work throws.
  struct Closing {
    QProgressDialog& dialog;
    ~Closing() { dialog.close(); }
  } closing{progress};
  work([&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);  // a modal dialog takes the "Przerwij" click here
    return !progress.wasCanceled();
  });
}

}  // namespace ravelta
