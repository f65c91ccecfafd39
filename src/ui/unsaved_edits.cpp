#include "ui/unsaved_edits.h"

#include "store/dataset.h"
#include "ui/dialog_service.h"

namespace ravelta {

void UnsavedEdits::watch(QWidget* owner, Dataset* dataset, std::function<bool()> save) {
  watched_.append({owner, dataset, std::move(save)});
}

bool UnsavedEdits::resolve(QWidget* owner) {
  for (const Watched& w : std::as_const(watched_)) {
    if (owner && w.owner != owner) continue;
    if (!w.owner || !w.dataset->isEditing()) continue;
    switch (dialogs_->question(QStringLiteral("Zapisać zmiany?"))) {
      case DialogService::Reply::Yes:
        if (!w.save()) return false;
        break;
      case DialogService::Reply::No:
        w.dataset->cancel();
        break;
      case DialogService::Reply::Cancel:
        return false;
    }
  }
  return true;
}

}  // namespace ravelta
