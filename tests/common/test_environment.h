#pragma once
// What every test program sets before Qt starts: the offscreen platform, the delivered
// templates wherever the binary runs from, and a settings file apart from the user's own.
#include <QByteArray>
#include <QtGlobal>

namespace ravelta::test {

inline void PrepareTestEnvironment() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("RAVELTA_TEMPLATES")) qputenv("RAVELTA_TEMPLATES", RAVELTA_SOURCE_DIR "/src/reports/templates");
  if (qEnvironmentVariableIsEmpty("RAVELTA_SETTINGS"))
    qputenv("RAVELTA_SETTINGS", QByteArray(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR")) + "/ravelta-test-settings.ini");
}

}  // namespace ravelta::test
