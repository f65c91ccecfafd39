#include "store/settings_file.h"

#include <QStandardPaths>

namespace ravelta {

QString SettingsPath() {
  const QByteArray env = qgetenv("RAVELTA_SETTINGS");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir + QStringLiteral("/ravelta/ravelta.ini");
}

}  // namespace ravelta
