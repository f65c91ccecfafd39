#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QIcon>

#include "app/app_context.h"
#include "app/cli.h"
#include "app/main_screen.h"
#include "app/widget_map.h"
#include "ui/qt_dialog_service.h"
#include "store/command_line.h"
#include "store/database.h"

int main(int argc, char** argv) {
  if (ravelta::IsCommandLine(argc, argv)) {
    if (ravelta::CommandDraws(argc, argv)) {
      // Printouts lay out text and paint PDFs: fonts need the GUI part of Qt, but no display.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      QGuiApplication drawing(argc, argv);
      return ravelta::RunCommandLine(QGuiApplication::arguments());
    }
    // Everything else reads and writes data only: no platform plug-in, no display.
    QCoreApplication headless(argc, argv);
    return ravelta::RunCommandLine(QCoreApplication::arguments());
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("RAVELTA"));
  // Ties the windows to the menu entry (ravelta.desktop) and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("ravelta"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ravelta"), QIcon(QStringLiteral(":/app/ravelta-128.png"))));
  ravelta::InstallPolishTranslations();
  ravelta::StartWidgetMap(qEnvironmentVariable("RAVELTA_WIDGET_MAP"));
  QStringList args = QApplication::arguments();
  ravelta::ApplyDatabaseOption(args);

  ravelta::QtDialogService dialogs;
  ravelta::AppContext ctx(&dialogs);
  ravelta::MainScreen main(ctx);
  dialogs.setParentWidget(&main);
  main.show();
  main.initialize();
  return app.exec();
}
