#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The delivered templates, wherever the test binary runs from.
  if (qEnvironmentVariableIsEmpty("RAVELTA_TEMPLATES")) qputenv("RAVELTA_TEMPLATES", RAVELTA_SOURCE_DIR "/src/reports/templates");
  // Settings (password hashes) of the tests never touch the user's own file.
  if (qEnvironmentVariableIsEmpty("RAVELTA_SETTINGS"))
    qputenv("RAVELTA_SETTINGS", QByteArray(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR")) + "/ravelta-test-settings.ini");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
