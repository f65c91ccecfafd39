#pragma once
// What the calculator screen tests share to check a printout: "Wydruk" clicked with the
// delivered templates, its preview closed as soon as it shows, and the PDF read back as lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include "common/screen_test.h"
#include "reports/report.h"

namespace ravelta::test {

// Clicks "Wydruk" on the screen with the templates of the source tree; the modal preview is
// closed as soon as it shows.
inline void PrintFromSourceTemplates(QWidget* screen) {
  const QByteArray saved = qgetenv("RAVELTA_TEMPLATES");
  qputenv("RAVELTA_TEMPLATES", RAVELTA_SOURCE_DIR "/src/reports/templates");
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  Click(screen, QStringLiteral("Wydruk"));
  qputenv("RAVELTA_TEMPLATES", saved);
}

// The prepared report written to a PDF and read back by pdftotext, one line of the page per
// entry, blanks between words collapsed.
inline QStringList PdfLines(const Report& report, const QString& pdf) {
  EXPECT_TRUE(report.exportPdf(pdf));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("pdftotext failed")};
  QStringList lines;
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (!l.simplified().isEmpty()) lines << l.simplified();
  return lines;
}

// The first line starting with `start`, or a line saying there is none.
inline QString LineStartingWith(const QStringList& lines, const QString& start) {
  for (const QString& l : lines)
    if (l.startsWith(start)) return l;
  return QStringLiteral("<brak wiersza ") + start + QLatin1Char('>');
}

}  // namespace ravelta::test
