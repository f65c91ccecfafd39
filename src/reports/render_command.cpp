/*
 * Runs the "render" command: prints any template to PDF, with datasets read from CSV files and
 * variables from name=value pairs. RunRenderCommand checks every --csv and --var pair before
 * Render runs, so Render splits them without checking again. Render loads the template, binds the
 * datasets, installs a variable callback and prepares the pages; template problems are printed as
 * warnings and the PDF is still written.
 */
#include "reports/render_command.h"

#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>

#include "reports/report.h"
#include "store/command_line.h"
#include "store/version.h"

namespace ravelta {

namespace {

// "NAME=VALUE" split at the first "="; false when there is no name.
bool SplitPair(const QString& pair, QString* name, QString* value) {
  // Split at the first "=": "n=a=b" gives name "n" and value "a=b"; "=x" or "x" fail because eq is
  // 0 or -1.
  const int eq = pair.indexOf(QLatin1Char('='));
  if (eq <= 0) return false;
  *name = pair.left(eq).trimmed();
  *value = pair.mid(eq + 1);
  // A name of only spaces trims to empty and fails, e.g. " =x".
  return !name->isEmpty();
}

int Render(const QString& templateName, const QString& pdf, const QStringList& csvs, const QStringList& vars) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    Err() << "Polecenie render wymaga aplikacji graficznej Qt (QGuiApplication)." << Qt::endl;
    return 1;
  }

  Report report;
  const QString path = Report::FindTemplate(templateName);
  if (path.isEmpty()) {
    Err() << "Nie znaleziono szablonu: " << templateName << Qt::endl;
    return 1;
  }
  if (!report.load(path)) {
    for (const QString& p : report.problems()) Err() << p << Qt::endl;
    return 1;
  }

  for (const QString& csv : csvs) {
    QString name, file, error;
    SplitPair(csv, &name, &file);  // checked with the arguments
    // A file that cannot be read stops the run with status 1 and the reader's message.
    auto dataset = ReadCsvReportDataset(file, &error);
    if (!dataset) {
      Err() << error << Qt::endl;
      return 1;
    }
    // addDataset stores the name in lower case, so the template's dataset names match whatever
    // case is used here.
    report.addDataset(name, dataset);
  }

  // Printed as the program prints it unless the caller says otherwise.
  QHash<QString, QString> values{{QStringLiteral("s_wersja"), QStringLiteral("wer. ") + kVersion}};
  for (const QString& var : vars) {
    QString name, value;
    SplitPair(var, &name, &value);  // checked with the arguments
    values.insert(name, value);
  }
  // values is captured by reference; it lives on because prepare() runs before Render returns.
  report.setVariableCallback([&values](const QString& name, QString& value) {
    if (!values.contains(name)) return false;
    value = values.value(name);
    return true;
  });

  // The problems are printed below; the engine's own log would repeat them.
  QLoggingCategory::setFilterRules(QStringLiteral("ravelta.reports.warning=false"));
  report.prepare();
  for (const QString& p : report.problems()) Err() << "Uwaga: " << p << Qt::endl;
  QString error;
  if (!report.exportPdf(pdf, &error)) {
    Err() << error << Qt::endl;
    return 1;
  }
  Out() << "Zapisano " << pdf << " (stron: " << report.pageCount() << ")" << Qt::endl;
  return 0;
}

}  // namespace

int RunRenderCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(
      args,
      {{.name = QStringLiteral("--pdf"), .required = true},
       {.name = QStringLiteral("--csv"), .repeatable = true},
       {.name = QStringLiteral("--var"), .repeatable = true}},
      1, &why);
  if (!parsed) return UsageError(why, kRenderUsage);
  const QString pdf = parsed->value(QStringLiteral("--pdf"));
  for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--var")}) {
    for (const QString& pair : parsed->values(option)) {
      QString name, value;
      // Each pair is checked here so a bad --csv or --var is a usage error before any template is
      // loaded.
      if (!SplitPair(pair, &name, &value))
        return UsageError(QStringLiteral("błędna wartość %1 „%2” (oczekiwano %3)")
                              .arg(option, pair, option == QLatin1String("--csv") ? QStringLiteral("ZBIÓR=PLIK")
                                                                                  : QStringLiteral("NAZWA=WARTOŚĆ")),
                          kRenderUsage);
    }
  }
  return ReportingFailures([&] { return Render(parsed->positional().first(), pdf, parsed->values(QStringLiteral("--csv")),
                                               parsed->values(QStringLiteral("--var"))); });
}

}  // namespace ravelta
