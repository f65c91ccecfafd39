#pragma once
// Leaving the current field while it is being edited goes through "Zapisz" or asks first, from
// whichever screen moves away from it: a click or a key in the field list, "◀ ▶" of the
// field-data screen, a recalculation of the whole farm.
#include <QObject>

#include "ui/screen_kit.h"

class QTableView;

namespace ravelta {

class FieldSession;

class FieldLeaving : public QObject {
  Q_OBJECT
 public:
  FieldLeaving(const ScreenKit& kit, FieldSession& session, QObject* parent = nullptr);

  // True when the current field may be left: it was not being edited, nothing was changed in
  // it, or the user answered "Zapisać zmiany w polu 2?" with Tak (the field was saved and
  // computed, its messages shown) or Nie (what was typed is dropped). False for Anuluj and
  // when the save failed: the field stays current, with what was typed.
  bool mayLeave();

  // A grid showing the field list: a click on another row, or a key that moves, asks first.
  void guard(QTableView* grid);

  // The previous (-1) or next (+1) listed field becomes current, after mayLeave(). False when
  // there is none that way or the user stayed.
  bool step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ScreenKit kit_;
  FieldSession& session_;
  QTableView* grid_ = nullptr;
};

}  // namespace ravelta
