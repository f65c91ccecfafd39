#pragma once
#include <QStringList>

namespace ravelta {

inline const QString kRenderUsage =
    QStringLiteral("render SZABLON --pdf PLIK.pdf [--csv ZBIÓR=PLIK.csv ...] [--var NAZWA=WARTOŚĆ ...]");

// "ravelta render TEMPLATE --pdf OUT [--csv DATASET=FILE ...] [--var NAME=VALUE ...]":
// renders a template to PDF without a window, its datasets read from CSV files in the
// export layout; s_wersja is the program's own version unless --var gives it. Problems of the
// template go to stderr; the PDF is written all the same. Needs a QGuiApplication (fonts).
int RunRenderCommand(const QStringList& args);

}  // namespace ravelta
