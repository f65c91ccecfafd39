/*
 * The environment is set first so the offscreen platform applies to this QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "common/test_environment.h"

int main(int argc, char** argv) {
  ravelta::test::PrepareTestEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
