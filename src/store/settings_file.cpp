/*
 * Locates the settings file and keeps it readable and writable only by its owner around every
 * write. SettingsPath picks the location, and PrepareSettingsFile creates the folder and file or
 * tightens an existing file's permissions. WriteSettings calls PrepareSettingsFile before and
 * after QSettings writes. Failures come back as Polish messages and success as an empty string.
 */
#include "store/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace ravelta {

QString SettingsPath() {
  const QByteArray env = qgetenv("RAVELTA_SETTINGS");
  // An empty RAVELTA_SETTINGS counts as unset and falls through to the configuration folder.
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir + QStringLiteral("/ravelta/ravelta.ini");
}

QString PrepareSettingsFile() {
  const QString path = SettingsPath();
  const QByteArray name = QFile::encodeName(path);
  const auto failed = [&](const QString& why) {
    return QStringLiteral("Nie można zapisać pliku ustawień \u201E%1\u201D: %2.").arg(QDir::toNativeSeparators(path), why);
  };
  struct stat st;
  // For an existing file, any group or other bit is cleared: mode 0644 becomes 0644 & 0700 = 0600,
  // and a file that is already private is left untouched.
  if (::stat(name.constData(), &st) == 0) {
    // Passwords are kept there: nobody but the owner reads the file.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), st.st_mode & 0700) != 0)
      return failed(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
  }
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir(folder).exists() && !QDir().mkpath(folder)) return failed(QStringLiteral("nie można utworzyć folderu"));
  // O_EXCL creates only a missing file, and EEXIST from a file appearing meanwhile is not treated
  // as an error. The umask can strip bits from 0600, so fchmod sets the mode exactly.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno != EEXIST) return failed(QString::fromLocal8Bit(std::strerror(errno)));
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  return QString();
}

QString WriteSettings(const QList<std::pair<QString, QVariant>>& values) {
  if (const QString why = PrepareSettingsFile(); !why.isEmpty()) return why;
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  for (const auto& [key, value] : values) settings.setValue(key, value);
  // sync writes at once, so status reports the outcome of this write.
  settings.sync();
  if (settings.status() != QSettings::NoError)
    return QStringLiteral("Nie można zapisać pliku ustawień \u201E%1\u201D.").arg(QDir::toNativeSeparators(SettingsPath()));
  // The file is written anew; it stays the owner's alone.
  return PrepareSettingsFile();
}

QString SettingText(const QVariant& value) {
  // A list of values is joined with a bare comma: ["a", "b"] becomes "a,b".
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

}  // namespace ravelta
