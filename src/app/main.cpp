#include <QApplication>
#include <QCoreApplication>

#include "app/cli.h"

int main(int argc, char** argv) {
  {
    // Subcommands run without a window (and without a display).
    QCoreApplication core(argc, argv);
    int status = 0;
    if (ravelta::RunCommandLine(QCoreApplication::arguments(), &status)) return status;
  }
  QApplication app(argc, argv);
  return 0;
}
