#pragma once
// Files the program delivers beside its code (report templates, the help document): next to
// the executable in a build tree, under PREFIX/share/ravelta when installed. Never looked up
// through the working folder alone.
#include <QString>
#include <QStringList>

namespace ravelta {

// The folders searched, in order: the executable's folder, ../share/ravelta from it, then the
// desktop's data folders (XDG_DATA_DIRS …/ravelta). Empty entries when no application exists.
QStringList DataFolders();

// The absolute path of `relative` (e.g. "templates/Plan_nawozenia.fr3") in the first data folder
// that holds it; empty when none does.
QString FindDataFile(const QString& relative);

}  // namespace ravelta
