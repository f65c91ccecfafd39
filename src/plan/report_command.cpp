/*
 * Runs the "report" command: each printout kind pairs a name with a template and a fill function
 * that binds datasets and variables to a Report for one farm and year. RunReportCommand checks the
 * arguments, the GUI application and the template, opens the database, then prints one farm or
 * loops over every farm with fields in the year. A fill may add warnings, which are printed while
 * the file is still written, or a refusal, which stops that farm with failure. Datasets made
 * during a fill belong to the ReportJob, so they outlive the fill until the PDF is written.
 */
#include "plan/report_command.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "livestock/herd.h"
#include "livestock/herd_report.h"
#include "plan/farm_summary.h"
#include "plan/plan_reports.h"
#include "plan/recalc_command.h"
#include "plan/records.h"
#include "reports/report.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/numbers.h"

namespace ravelta {

ReportJob::ReportJob(Report& r, const QString& farm, const QString& year) : report(r), rolnik(farm), rok(year) {
  // state carries the year and the farm the way the screens' report variables read them.
  state.s_rok = year;
  state.s_rolnik = farm;
}

Dataset& ReportJob::dataset() {
  // Each dataset is a separate heap object held by a unique_ptr, so a returned reference stays
  // valid when later calls grow the vector.
  held_.push_back(std::make_unique<Dataset>());
  return *held_.back();
}

namespace {

// Wraps the text in Polish low and high double quotes for messages.
QString Quoted(const QString& text) { return QStringLiteral("\u201E") + text + QStringLiteral("\u201D"); }

// The farm row and field list of the farm and year, as the plan screens print them.
Dataset& FillFromFieldList(ReportJob& job) {
  Dataset& farms = job.dataset();
  Dataset& fields = job.dataset();
  OpenPlanReportData(farms, fields, job.rolnik, job.rok);
  BindPlanReport(job.report, farms, fields, job.state);
  // An empty field list still binds and prints; it only adds a warning.
  if (fields.isEmpty())
    job.warnings << QStringLiteral("gospodarstwo %1 nie ma pól w roku %2.").arg(Quoted(job.rolnik), job.rok);
  return fields;
}

std::function<void(ReportJob&)> FieldListPrintout() {
  return [](ReportJob& job) { FillFromFieldList(job); };
}

// A plan printout says which fields it holds an outdated or incomplete plan for, and prints.
void WarnOfOutdatedPlans(ReportJob& job) {
  const QString outdated = OutdatedPlanMessage(OutdatedOrIncompleteFields(job.rolnik, job.rok));
  if (!outdated.isEmpty()) job.warnings << outdated;
}

std::function<void(ReportJob&)> PlanPrintout() {
  return [](ReportJob& job) {
    FillFromFieldList(job);
    WarnOfOutdatedPlans(job);
  };
}

// The plan prints only while no printed field's natural-fertiliser nitrogen is above the limit.
void FillPlan(ReportJob& job) {
  const Dataset& fields = FillFromFieldList(job);
  // A non-empty gate result becomes the refusal, so no PDF is written; the outdated-plan warning
  // is added only when printing goes ahead.
  job.refusal = PlanPrintGate(fields);
  if (job.refusal.isEmpty()) WarnOfOutdatedPlans(job);
}

// As the livestock screen prints after it is opened: "Lista" computes and saves the list
// first, and "Suma DJP" is its total.
void FillLivestock(ReportJob& job) {
  Dataset& list = job.dataset();
  Dataset& trade = job.dataset();
  // The herd list and trade are computed into two job-owned datasets; refused totals and a refused
  // balance become warnings, not a refusal.
  const HerdRun run = RunHerdList(list, trade, job.rok, job.rolnik);
  for (const HerdTotals::Refused& r : run.totals.refused) job.warnings << r.message;
  if (!run.balance.refused.isEmpty()) job.warnings << run.balance.refused;
  job.report.addDataset(QStringLiteral("frxDBDataset1"), &list);
  // state is captured by reference and read when the report asks during prepare(), which runs
  // while the job still lives in PrintFarm; the totals are copied.
  job.report.setVariableCallback([&state = job.state, totals = run.totals](const QString& name, QString& value) {
    const QHash<QString, QString> variables = HerdReportVariables(state, totals);
    // A name the map lacks returns false, so the report looks further, e.g. in the template's own
    // variables.
    if (!variables.contains(name)) return false;
    value = variables.value(name);
    return true;
  });
}

// The fertiliser register as its screen prints it for the year: "Filtr N" (rows with an N
// dose, 0 included) or "Kpl." (every row).
std::function<void(ReportJob&)> RecordsPrintout(bool onlyN) {
  return [onlyN](ReportJob& job) {
    Dataset& records = job.dataset();
    RecordFilter filter;
    filter.rok = job.rok;
    filter.rolnik = job.rolnik;
    // true for "records" and false for "records-full" in ReportKinds.
    filter.onlyN = onlyN;
    OpenRecordList(records, filter);
    BindRecordsReport(job.report, records, StateVariables(job.state));
    if (records.isEmpty())
      job.warnings << QStringLiteral("gospodarstwo %1 nie ma zabiegów w ewidencji w roku %2.").arg(Quoted(job.rolnik), job.rok);
  };
}

}  // namespace

const QList<ReportKind>& ReportKinds() {
  // Built once, on the first call, as a function-local static; names should stay unique because
  // FindKind returns the first match.
  static const QList<ReportKind> kinds{
      {QStringLiteral("input"), PlanReportTemplate(PlanReportKind::Input), FieldListPrintout()},
      {QStringLiteral("plan-n"), PlanReportTemplate(PlanReportKind::NitrogenPlan), PlanPrintout()},
      {QStringLiteral("max-n"), PlanReportTemplate(PlanReportKind::MaximumDose), PlanPrintout()},
      {QStringLiteral("plan"), PlanReportTemplate(PlanReportKind::Plan), FillPlan},
      {QStringLiteral("balance"), PlanReportTemplate(PlanReportKind::Balance), PlanPrintout()},
      {QStringLiteral("livestock"), kHerdReportTemplate, FillLivestock},
      {QStringLiteral("records"), kRecordsTemplateN, RecordsPrintout(true)},
      {QStringLiteral("records-full"), kRecordsTemplateFull, RecordsPrintout(false)},
      {QStringLiteral("farm-summary"), kFarmSummaryTemplate, FillFarmSummaryReport},
  };
  return kinds;
}

namespace {

const ReportKind* FindKind(const QString& name) {
  for (const ReportKind& k : ReportKinds())
    if (k.name == name) return &k;
  return nullptr;
}

QStringList KindNames() {
  QStringList names;
  for (const ReportKind& k : ReportKinds()) names << k.name;
  return names;
}

// Writes one farm's printout; the exit status of that farm.
int PrintFarm(const ReportKind& kind, const QString& templatePath, const QString& rolnik, const QString& rok,
              const QString& pdf) {
  Report report;
  // On failure, report.problems() holds any read or parse error of the template.
  if (!report.load(templatePath)) {
    for (const QString& p : report.problems()) Err() << p << Qt::endl;
    return kExitFailure;
  }
  ReportJob job(report, rolnik, rok);
  // The fill must bind everything before prepare(), which lays out the pages from what is bound.
  kind.fill(job);
  for (const QString& w : std::as_const(job.warnings)) Err() << "Uwaga: " << w << Qt::endl;
  if (!job.refusal.isEmpty()) {
    for (const QString& line : std::as_const(job.refusal)) Err() << line << Qt::endl;
    return kExitFailure;
  }
  // Problems found while laying out are only warnings; the farm still gets its file.
  report.prepare();
  for (const QString& p : report.problems()) Err() << "Uwaga: " << p << Qt::endl;
  QString error;
  if (!report.exportPdf(pdf, &error)) {
    Err() << error << Qt::endl;
    return kExitFailure;
  }
  Out() << "Zapisano " << pdf << " (stron: " << report.pageCount() << ")" << Qt::endl;
  return kExitOk;
}

// "Plan_nawozenia_2025_Jan Kowalski.pdf": the template's name, the year and the farm, with the
// characters no file name may hold replaced.
QString FarmFileName(const QString& templateFile, const QString& rok, const QString& rolnik) {
  // Backslash, slash, colon, star, question mark, quote, angle brackets, bar and control
  // characters 0x00–0x1F each become an underscore.
  static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  QString farm = rolnik;
  farm.replace(forbidden, QStringLiteral("_"));
  // Only the first dot is replaced, so the name never starts with a dot.
  if (farm.startsWith(QLatin1Char('.'))) farm.replace(0, 1, QLatin1Char('_'));
  // E.g. template "Plan_nawozenia.xml", year 2025 and farm "A/B" give
  // "Plan_nawozenia_2025_A_B.pdf".
  return QFileInfo(templateFile).completeBaseName() + QLatin1Char('_') + rok + QLatin1Char('_') + farm +
         QStringLiteral(".pdf");
}

int PrintAllFarms(const ReportKind& kind, const QString& templatePath, const QString& rok, const QString& dir) {
  QStringList farms;
  // Farms with a non-empty name in the year's nitrogen plan, sorted; when there are none, the
  // command fails before any folder is made.
  QSqlQuery q = Exec(QStringLiteral("SELECT DISTINCT rolnik FROM vesk_plan_nawoz_azot WHERE Rok=? AND rolnik<>'' ORDER BY rolnik"),
                     {rok});
  while (q.next()) farms << q.value(0).toString();
  if (farms.isEmpty()) {
    Err() << "Brak pól w roku " << rok << "." << Qt::endl;
    return kExitFailure;
  }
  // Here --pdf names a folder; mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(dir)) {
    Err() << "Nie można utworzyć folderu " << Quoted(dir) << "." << Qt::endl;
    return kExitFailure;
  }
  int status = kExitOk;
  QSet<QString> used;
  for (const QString& rolnik : std::as_const(farms)) {
    QString name = FarmFileName(kind.templateFile, rok, rolnik);
    // Two names that differ only in replaced characters keep a file each.
    for (int n = 2; used.contains(name.toLower()); ++n)
      name = FarmFileName(kind.templateFile, rok, rolnik + QStringLiteral(" (%1)").arg(n));
    used.insert(name.toLower());
    // A failed farm is reported and makes the overall status a failure, but the loop goes on with
    // the remaining farms.
    if (PrintFarm(kind, templatePath, rolnik, rok, QDir(dir).filePath(name)) != kExitOk) {
      Err() << "Nie zapisano wydruku gospodarstwa " << Quoted(rolnik) << "." << Qt::endl;
      status = kExitFailure;
    }
  }
  return status;
}

}  // namespace

int RunReportCommand(const QStringList& args) {
  QString why;
  // One positional argument, the kind; --year and --pdf are required and --all-farms takes no
  // value.
  const auto parsed = CommandArgs::Parse(args,
                                         {{QStringLiteral("--db")},
                                          {QStringLiteral("--farm")},
                                          {.name = QStringLiteral("--all-farms"), .takesValue = false},
                                          {.name = QStringLiteral("--year"), .required = true},
                                          {.name = QStringLiteral("--pdf"), .required = true}},
                                         1, &why);
  if (!parsed) return UsageError(why, kReportUsage);
  const ReportKind* kind = FindKind(parsed->positional().first());
  if (!kind)
    return UsageError(QStringLiteral("nieznany rodzaj wydruku %1 (możliwe: %2)")
                          .arg(Quoted(parsed->positional().first()), KindNames().join(QStringLiteral(", "))),
                      kReportUsage);
  const bool allFarms = parsed->flag(QStringLiteral("--all-farms"));
  const QString rolnik = parsed->value(QStringLiteral("--farm"));
  // Exactly one of --farm and --all-farms is accepted: both or neither is a usage error.
  if (allFarms == !parsed->values(QStringLiteral("--farm")).isEmpty())
    return UsageError(QStringLiteral("podaj --farm NAZWA albo --all-farms"), kReportUsage);
  const QString rok = parsed->value(QStringLiteral("--year"));
  // E.g. "2025" passes and "25" is refused, before any database is opened.
  if (!IsFourDigitYear(rok))
    return UsageError(QStringLiteral("rok musi mieć cztery cyfry: %1").arg(rok), kReportUsage);
  const QString pdf = parsed->value(QStringLiteral("--pdf"));

  // PDF fonts need a QGuiApplication; under a plain core application the command fails here.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    Err() << "Polecenie report wymaga aplikacji graficznej Qt (QGuiApplication)." << Qt::endl;
    return kExitFailure;
  }
  const QString templatePath = Report::FindTemplate(kind->templateFile);
  if (templatePath.isEmpty()) {
    Err() << "Nie znaleziono szablonu: " << kind->templateFile << Qt::endl;
    return kExitFailure;
  }
  // The database work runs inside ReportingFailures, whose result is the exit status.
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    // The problems are printed with the farm's output; the engine's own log would repeat them.
    QLoggingCategory::setFilterRules(QStringLiteral("ravelta.reports.warning=false"));
    if (allFarms) return PrintAllFarms(*kind, templatePath, rok, pdf);
    // An unknown farm ends with failure before any template is filled.
    if (!FarmExists(rolnik)) return kExitFailure;
    return PrintFarm(*kind, templatePath, rolnik, rok, pdf);
  });
}

}  // namespace ravelta
