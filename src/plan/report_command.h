#pragma once
// "ravelta report": what a screen's "Wydruk" previews, written to PDF without a window.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "store/dataset.h"
#include "store/app_state.h"

namespace ravelta {

class Report;

inline const QString kReportUsage = QStringLiteral(
    "report RODZAJ [--db PLIK] --farm NAZWA --year RRRR --pdf PLIK.pdf | "
    "report RODZAJ [--db PLIK] --all-farms --year RRRR --pdf FOLDER");

// One printout of a farm and year being filled. A kind's fill binds its datasets and variables
// to `report`; datasets it makes with dataset() live until the file is written.
struct ReportJob {
  ReportJob(Report& r, const QString& farm, const QString& year);
  Report& report;
  QString rolnik, rok;
  AppState state;         // s_rok, s_rolnik and s_wersja as the screens give them
  QStringList warnings;   // printed on stderr as "Uwaga: ..."; the file is written
  QStringList refusal;    // when not empty: no file, these lines on stderr, exit 1
  Dataset& dataset();

 private:
  std::vector<std::unique_ptr<Dataset>> held_;
};

// A kind of printout: its name on the command line, the template its screen loads and how its
// screen fills it.
struct ReportKind {
  QString name;
  QString templateFile;
  std::function<void(ReportJob&)> fill;
};
const QList<ReportKind>& ReportKinds();

// "ravelta report KIND ...": one PDF of a farm, or with --all-farms one PDF per farm with
// fields in the year into a folder. Needs a QGuiApplication (fonts). Returns the exit status.
int RunReportCommand(const QStringList& args);

}  // namespace ravelta
