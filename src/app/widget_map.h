#pragma once
// For the end-to-end test only (RAVELTA_WIDGET_MAP=FILE): the program writes, ten times a second,
// where its windows and their buttons, fields and messages are on the screen, so that a script
// can click and type on them by caption, accessible name or object name with the real mouse and
// keyboard, and when each window was first painted (CLOCK_MONOTONIC, ms). Off unless set.
#include <QString>

namespace ravelta {

void StartWidgetMap(const QString& file);

}  // namespace ravelta
