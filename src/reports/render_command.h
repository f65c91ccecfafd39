#pragma once
#include <QStringList>

namespace ravelta {

// "ravelta render TEMPLATE --pdf OUT [--csv DATASET=FILE ...] [--var NAME=VALUE ...]":
// renders a template to PDF without a window, its datasets read from CSV files in the
// export layout. Problems of the template go to stderr; the PDF is written all the same.
// Needs a QGuiApplication (fonts).
int RunRenderCommand(QStringList args);

}  // namespace ravelta
