#pragma once
// Drop-downs that take no typed text: the list filters and the catch crop ignore typed
// characters; in the crop and previous-crop lists a typed letter chooses an entry (while the
// field is edited) and opens the list there.
#include <QObject>

class QComboBox;

namespace ravelta {

class Dataset;

class TypedChoice : public QObject {
  Q_OBJECT
 public:
  TypedChoice(Dataset& fields, QObject* parent);
  void ignoreTyping(QComboBox* combo);
  // `skipped`: the entries at the top a letter never chooses (the empty one, "Ugór").
  void chooseByLetter(QComboBox* combo, int skipped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Dataset& fields_;
};

}  // namespace ravelta
