#pragma once
// The program's settings file, private to one test: RAVELTA_SETTINGS names a file in a fresh
// temporary folder for the fixture's life and what it named before afterwards.
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtGlobal>

namespace ravelta::test {

class TempSettingsFile {
 public:
  // `name` is relative to the temporary folder and may name a folder not made yet.
  explicit TempSettingsFile(const QString& name = QStringLiteral("ravelta.ini"))
      : wasSet_(qEnvironmentVariableIsSet("RAVELTA_SETTINGS")), saved_(qgetenv("RAVELTA_SETTINGS")),
        path_(dir_.filePath(name)) {
    qputenv("RAVELTA_SETTINGS", path_.toLocal8Bit());
  }
  ~TempSettingsFile() {
    if (wasSet_)
      qputenv("RAVELTA_SETTINGS", saved_);
    else
      qunsetenv("RAVELTA_SETTINGS");
  }
  TempSettingsFile(const TempSettingsFile&) = delete;
  TempSettingsFile& operator=(const TempSettingsFile&) = delete;

  QString path() const { return path_; }
  // Writes one value ("group/key") as a user editing the file would leave it.
  void set(const QString& key, const QVariant& value) const {
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(key, value);
  }

 private:
  QTemporaryDir dir_;
  bool wasSet_;
  QByteArray saved_;
  QString path_;
};

}  // namespace ravelta::test
