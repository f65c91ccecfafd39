/*
 * Finds files the program ships by searching an ordered folder list (the executable's folder and
 * ../share/ravelta when an application exists, then each generic data location's ravelta) and
 * returning the first match.
 */
#include "store/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ravelta {

QStringList DataFolders() {
  QStringList folders;
  if (QCoreApplication::instance()) {
    const QString exe = QCoreApplication::applicationDirPath();
    folders << exe << QDir::cleanPath(exe + QStringLiteral("/../share/ravelta"));
  }
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    folders << data + QStringLiteral("/ravelta");
  // Keeps each folder's first occurrence, so a folder listed twice is searched only once, at its
  // earlier place.
  folders.removeDuplicates();
  return folders;
}

QString FindDataFile(const QString& relative) {
  for (const QString& folder : DataFolders()) {
    const QFileInfo candidate(QDir(folder), relative);
    // isFile skips a folder that has the same name.
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return QString();
}

}  // namespace ravelta
