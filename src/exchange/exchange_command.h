#pragma once
// "ravelta import" and "ravelta export": the import/export screen's actions without a window.
#include <QStringList>

namespace ravelta {

inline const QString kImportUsage = QStringLiteral(
    "import arimr|lab|irz|cc PLIK [--db PLIK] --farm NAZWA --year RRRR [--previous-crop] "
    "[--field-no TEKST --crop NAZWA] [--date RRRR-MM-DD]");
inline const QString kExportUsage =
    QStringLiteral("export gospodarstwo|dzialki|zwierzeta|ewidencja PLIK [--db PLIK] --farm NAZWA --year RRRR");

// Reads a file into the farm's year as the screen's import buttons do and prints
// "Pozycji zaczytano: N". Returns the exit status.
int RunImportCommand(const QStringList& args);
// Writes a list as the screen's export buttons do and prints "Wyeksportowano pozycji: N".
int RunExportCommand(const QStringList& args);

}  // namespace ravelta
