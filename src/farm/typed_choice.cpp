/*
 * Filters key presses on combo boxes and consumes every single printable character. Only on combos
 * registered by chooseByLetter(), while the field list is being edited, does a character choose an
 * entry through KeyboardChoice and open the popup there. The skipped count is kept in a dynamic
 * property on the combo.
 */
#include "farm/typed_choice.h"

#include <QComboBox>
#include <QKeyEvent>

#include "farm/farms.h"
#include "store/dataset.h"

namespace ravelta {
namespace {
const char kSkipped[] = "typedChoiceSkipped";
}

TypedChoice::TypedChoice(Dataset& fields, QObject* parent) : QObject(parent), fields_(fields) {}

void TypedChoice::ignoreTyping(QComboBox* combo) { combo->installEventFilter(this); }

void TypedChoice::chooseByLetter(QComboBox* combo, int skipped) {
  combo->setProperty(kSkipped, skipped);
  combo->installEventFilter(this);
}

bool TypedChoice::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  // Keys with no text or several characters, such as arrows, Enter or Escape, pass on to the
  // combo.
  if (text.size() != 1 || !text[0].isPrint()) return QObject::eventFilter(watched, event);
  auto* combo = qobject_cast<QComboBox*>(watched);
  const QVariant skipped = watched->property(kSkipped);
  // A combo without the property, or one outside an edit, still swallows the character, so nothing
  // gets typed into it.
  if (!combo || !skipped.isValid() || !fields_.isEditing()) return true;
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
  const int index = KeyboardChoice(entries, text[0], skipped.toInt());
  if (index >= 0) {
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit textActivated, so it is emitted here by hand.
    emit combo->textActivated(combo->currentText());  // chosen as with the mouse
    combo->showPopup();
  }
  return true;
}

}  // namespace ravelta
