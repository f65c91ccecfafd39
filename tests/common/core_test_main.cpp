#include <gtest/gtest.h>

#include <QGuiApplication>

#include "common/test_environment.h"

// Core tests run without widgets: linking them without the screens proves the core needs none.
// QGuiApplication (not QApplication) because reports lay out text with fonts.
int main(int argc, char** argv) {
  ravelta::test::PrepareTestEnvironment();
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
