#pragma once
// "Zapisz" of the current field, the same from every screen that shows it. No widgets.
#include <QStringList>

namespace ravelta {

class FieldSession;

// Posts the field being edited, classifies its soil and computes its plan; returns what the
// user is told (the computation's messages, then its error). Throws DbError when the row
// cannot be stored: it stays in editing with what was typed.
QStringList SaveCurrentField(FieldSession& session);

}  // namespace ravelta
