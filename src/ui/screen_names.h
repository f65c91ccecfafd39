#pragma once
// What each screen is called where the user reads it (its window title, the "Okna" list, the
// "Zapisać zmiany?" question) and the key its window position is kept under in the settings.
#include <QString>

#include "ui/screen_id.h"

namespace ravelta {

QString ScreenName(ScreenId id);
// "okna/<key>" in the settings file: ASCII, stable across versions.
QString ScreenSettingsKey(ScreenId id);

}  // namespace ravelta
