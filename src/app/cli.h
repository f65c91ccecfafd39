#pragma once
// The command line: "ravelta SUBCOMMAND ..." runs the core without a window. Each subcommand
// lives beside its core (*_command.cpp); this is only the dispatcher.
#include <QStringList>

namespace ravelta {

// Whether argv asks for the command line rather than the window: a first argument that is not
// an option (a subcommand, known or not), or --help / --version. Checked before any
// application object exists; "ravelta" and "ravelta --db FILE" start the window.
bool IsCommandLine(int argc, char** argv);

// Whether the subcommand paints (printouts to PDF): only those start the GUI part of Qt.
bool CommandDraws(int argc, char** argv);

// Runs the command line for args (args[0] is the program) and returns its exit status:
// 0 done, 1 failed, 2 wrong arguments (the usage is printed on stderr).
int RunCommandLine(const QStringList& args);

// The usage of every subcommand, as "ravelta --help" prints it.
QString CommandLineUsage();

}  // namespace ravelta
