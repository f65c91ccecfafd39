#pragma once
// The unsaved-edits guard: rows that may be left in editing when a window closes.
#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace ravelta {

class Dataset;
class DialogService;

class UnsavedEdits {
 public:
  explicit UnsavedEdits(DialogService* dialogs);
  ~UnsavedEdits();

  // `save` stores the row with the screen's usual checks and returns false when it could not.
  void watch(QWidget* owner, Dataset* dataset, std::function<bool()> save);
  // Asks "Zapisać zmiany?", naming the row and the screen, once for every watched row that holds
  // changes (those of `owner`, or all when it is null): Tak saves, Nie drops the typing. A row
  // several screens watch is asked about once; a row put back into editing unchanged (after a
  // save in "tryb edycji") is not asked about. False when the user chose Anuluj or a save
  // failed: the window stays open.
  bool resolve(QWidget* owner = nullptr);

  // "Zapisać zmiany? Pole 2 (Kukurydza na ziarno) na ekranie Dane wejściowe": the current row
  // of `dataset` in the farmer's words and the screen's name (without either when unknown).
  static QString Question(const Dataset& dataset, const QString& screen);
  // What the user calls the current row: "Pole 2 (Kukurydza na ziarno)", "Gospodarstwo Nowak",
  // "Pozycja 3 (Krowy mleczne)", "Zabieg z dnia 2025-04-02 (pole 2)"; "" for any other row.
  static QString RowDescription(const Dataset& dataset);

 private:
  struct Watched {
    QPointer<QWidget> owner;
    QPointer<Dataset> dataset;
    std::function<bool()> save;
  };
  bool holdsChanges(Dataset* dataset) const;
  void follow(Dataset* dataset);

  DialogService* dialogs_;
  QList<Watched> watched_;
  QHash<const Dataset*, bool> unchanged_;  // in editing since it was followed, nothing written
  QSet<const Dataset*> followed_;
  std::unique_ptr<QObject> context_;       // the connections end with the guard
};

}  // namespace ravelta
