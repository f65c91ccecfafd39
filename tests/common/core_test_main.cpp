#include <gtest/gtest.h>

#include <QGuiApplication>

// Core tests run without widgets: linking them without the screens proves the core needs none.
// QGuiApplication (not QApplication) because reports lay out text with fonts.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("RAVELTA_TEMPLATES")) qputenv("RAVELTA_TEMPLATES", RAVELTA_SOURCE_DIR "/src/reports/templates");
  if (qEnvironmentVariableIsEmpty("RAVELTA_SETTINGS"))
    qputenv("RAVELTA_SETTINGS", QByteArray(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR")) + "/ravelta-test-settings.ini");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
