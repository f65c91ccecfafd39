#include <QApplication>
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
    // Subcommands run without a window and without a display; reports still lay out text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication headless(argc, argv);
    return ravelta::RunCommandLine(QGuiApplication::arguments());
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
