#pragma once
// Where the program's settings file lives; every part of the program that keeps a setting
// there (passwords, mail) reads it through this path.
#include <QString>

namespace ravelta {

// The program's settings file (user configuration folder). RAVELTA_SETTINGS overrides its
// path (tests).
QString SettingsPath();

}  // namespace ravelta
