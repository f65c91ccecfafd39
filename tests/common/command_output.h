#pragma once
// What tests of a subcommand share: its exit status and what it printed, and the text of a PDF
// it wrote, as an adviser's script would read them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

#include "store/command_line.h"

namespace ravelta::test {

struct CommandOutcome {
  int status;
  QString out, err;
};

// Runs a subcommand's entry point (RunReportCommand, ...) in this process with its output captured.
inline CommandOutcome RunCaptured(const std::function<int(const QStringList&)>& command, const QStringList& args) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = command(args);
  Out().flush();
  Err().flush();
  return {status, QString::fromStdString(testing::internal::GetCapturedStdout()),
          QString::fromStdString(testing::internal::GetCapturedStderr())};
}

// The text of a PDF as "pdftotext -layout" reads it; "pdftotext failed: ..." when it cannot.
inline QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("pdftotext failed: ") + p.errorString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace ravelta::test
