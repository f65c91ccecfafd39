#include "reports/render_command.h"

#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>

#include "app/cli.h"
#include "reports/report.h"

namespace ravelta {

namespace {

const char kUsage[] =
    "Użycie: ravelta render SZABLON --pdf PLIK.pdf [--csv ZBIÓR=PLIK.csv ...] [--var NAZWA=WARTOŚĆ ...]";

// "NAME=VALUE" split at the first "="; false when there is no name.
bool SplitPair(const QString& pair, QString* name, QString* value) {
  const int eq = pair.indexOf(QLatin1Char('='));
  if (eq <= 0) return false;
  *name = pair.left(eq).trimmed();
  *value = pair.mid(eq + 1);
  return !name->isEmpty();
}

}  // namespace

int RunRenderCommand(QStringList args) {
  const QString pdf = TakeOption(args, QStringLiteral("--pdf"));
  const QStringList csvs = TakeOptions(args, QStringLiteral("--csv"));
  const QStringList vars = TakeOptions(args, QStringLiteral("--var"));
  if (args.size() != 1 || pdf.isEmpty() || args[0].startsWith(QLatin1String("--"))) {
    Err() << QString::fromUtf8(kUsage) << Qt::endl;
    return 1;
  }
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    Err() << "Polecenie render wymaga aplikacji graficznej Qt (QGuiApplication)." << Qt::endl;
    return 1;
  }

  Report report;
  const QString path = Report::FindTemplate(args[0]);
  if (path.isEmpty()) {
    Err() << "Nie znaleziono szablonu: " << args[0] << Qt::endl;
    return 1;
  }
  if (!report.load(path)) {
    for (const QString& p : report.problems()) Err() << p << Qt::endl;
    return 1;
  }

  for (const QString& csv : csvs) {
    QString name, file, error;
    if (!SplitPair(csv, &name, &file)) {
      Err() << "Błędny argument --csv „" << csv << "” (oczekiwano ZBIÓR=PLIK)." << Qt::endl;
      return 1;
    }
    auto dataset = ReadCsvReportDataset(file, &error);
    if (!dataset) {
      Err() << error << Qt::endl;
      return 1;
    }
    report.addDataset(name, dataset);
  }

  QHash<QString, QString> values;
  for (const QString& var : vars) {
    QString name, value;
    if (!SplitPair(var, &name, &value)) {
      Err() << "Błędny argument --var „" << var << "” (oczekiwano NAZWA=WARTOŚĆ)." << Qt::endl;
      return 1;
    }
    values.insert(name, value);
  }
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

}  // namespace ravelta
