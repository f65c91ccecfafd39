#pragma once
// Where the program's settings file lives; every part of the program that keeps a setting
// there (passwords, mail) reads it through this path.
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace ravelta {

// The key naming the database ("[baza]", "adres="): a postgresql:// address or a file; used when
// neither --db nor RAVELTA_DB names one.
inline const QString kDatabaseSettingKey = QStringLiteral("baza/adres");

// The program's settings file (user configuration folder). RAVELTA_SETTINGS overrides its
// path (tests).
QString SettingsPath();

// Makes sure the settings file exists and only its owner may read or write it (0600), creating
// its folder when needed. Returns "" or the reason in Polish.
QString PrepareSettingsFile();

// Writes settings ("group/key", value) through Qt's settings API, which quotes and escapes every
// value, so that any text (",", ";", quotes, backslashes, blanks at the ends) reads back as it
// was written; into the private file of PrepareSettingsFile. Returns "" or the reason in Polish.
QString WriteSettings(const QList<std::pair<QString, QVariant>>& values);

// A stored text as it was written. A value typed into the file by hand with an unquoted ","
// reads as a list; it is joined back.
QString SettingText(const QVariant& value);

}  // namespace ravelta
