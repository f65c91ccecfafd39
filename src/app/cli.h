#pragma once
// The command line: "ravelta SUBCOMMAND ..." runs the core without a window.
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace ravelta {

// Output streams of a command (stdout and stderr as UTF-8).
QTextStream& Out();
QTextStream& Err();

// Removes "--name VALUE" from args and returns VALUE (empty when absent).
QString TakeOption(QStringList& args, const QString& name);
// Removes every "--name VALUE" and returns the values in order.
QStringList TakeOptions(QStringList& args, const QString& name);
// Removes "--name" and tells whether it was there.
bool TakeFlag(QStringList& args, const QString& name);

// Applies "--db FILE" (or RAVELTA_DB, or the default location) to the connection.
void ApplyDatabaseOption(QStringList& args);

// Whether argv names a subcommand (checked before any application object exists).
bool IsCommandLine(int argc, char** argv);

// Runs the subcommand in args[1] if there is one the program knows; returns its exit status
// in *status. Returns false when args name no subcommand (the window starts).
bool RunCommandLine(const QStringList& args, int* status);

}  // namespace ravelta
