#pragma once
// The unsaved-edits guard: rows that may be left in editing when a window closes.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ravelta {

class Dataset;
class DialogService;

class UnsavedEdits {
 public:
  explicit UnsavedEdits(DialogService* dialogs) : dialogs_(dialogs) {}

  // `save` stores the row with the screen's usual checks and returns false when it could not.
  void watch(QWidget* owner, Dataset* dataset, std::function<bool()> save);
  // Asks "Zapisać zmiany?" for every watched row being edited (those of `owner`, or all when
  // it is null): Tak saves, Nie drops the typing. False when the user chose Anuluj or a save
  // failed: the window stays open.
  bool resolve(QWidget* owner = nullptr);

 private:
  struct Watched {
    QPointer<QWidget> owner;
    Dataset* dataset;
    std::function<bool()> save;
  };
  DialogService* dialogs_;
  QList<Watched> watched_;
};

}  // namespace ravelta
