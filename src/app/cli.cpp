#include "app/cli.h"

#include <QMap>
#include <functional>

#include "calculators/calc_command.h"
#include "exchange/exchange_command.h"
#include "livestock/allocate_command.h"
#include "livestock/herd_command.h"
#include "plan/recalc_command.h"
#include "plan/report_command.h"
#include "plan/records_command.h"
#include "reports/render_command.h"
#include "store/command_line.h"
#include "app/create_db_command.h"
#include "app/backup_command.h"
#include "store/database.h"
#include "app/refresh_command.h"
#include "store/version.h"

namespace ravelta {
namespace {

struct Subcommand {
  QString usage;
  QString summary;
  std::function<int(const QStringList&)> run;
};

const QMap<QString, Subcommand>& Subcommands() {
  static const QMap<QString, Subcommand> commands{
      {QStringLiteral("create-db"),
       {kCreateDbUsage, QStringLiteral("zakłada nową bazę (bez hasła aplikacji); stara trafia do kopii .bak"),
        RunCreateDbCommand}},
      {QStringLiteral("refresh"),
       {kRefreshUsage, QStringLiteral("to, co logowanie robi z danymi: odświeżenie tabel referencyjnych"),
        RunRefreshCommand}},
      {QStringLiteral("recalc"),
       {kRecalcUsage, QStringLiteral("przeliczenie planu wszystkich pól gospodarstwa w roku"), RunRecalcCommand}},
      {QStringLiteral("herd"),
       {kHerdUsage, QStringLiteral("produkcja zwierzęca i nawozy naturalne gospodarstwa"), RunHerdCommand}},
      {QStringLiteral("allocate"), {kAllocateUsage, QStringLiteral("przydział własnych nawozów naturalnych na pola gospodarstwa (z --apply zapis w polach)"), RunAllocateCommand}},
      {QStringLiteral("records"), {kRecordsUsage, QStringLiteral("przeliczenie dawek ewidencji nawożenia gospodarstwa w roku"), RunRecordsCommand}},
      {QStringLiteral("calc"),
       {kCalcUsage, QStringLiteral("kalkulatory (wapnowanie, mikroelementy, dobór nawozów, ogrodnictwo) bez ekranów"),
        RunCalcCommand}},
      {QStringLiteral("import"),
       {kImportUsage, QStringLiteral("import pliku CSV (działki ARiMR, dane laboratorium, IRZ, stany CC) do gospodarstwa"),
        RunImportCommand}},
      {QStringLiteral("export"),
       {kExportUsage, QStringLiteral("eksport listy (gospodarstwo, działki, zwierzęta, ewidencja) do pliku CSV"),
        RunExportCommand}},
      {QStringLiteral("report"),
       {kReportUsage, QStringLiteral("wydruk planu, bilansu lub produkcji zwierzęcej gospodarstwa do PDF bez ekranów"),
        RunReportCommand}},
      {QStringLiteral("render"), {kRenderUsage, QStringLiteral("wydruk szablonu do PDF bez ekranów"), RunRenderCommand}},
      {QStringLiteral("backup"), {kBackupUsage, QStringLiteral("sprawdzona kopia zapasowa bazy do nowego pliku"), RunBackupCommand}},
      {QStringLiteral("restore"), {kRestoreUsage, QStringLiteral("przywrócenie bazy z kopii (obecna baza zostaje jako kopia .bak)"), RunRestoreCommand}},
  };
  return commands;
}

bool IsHelp(const QString& arg) {
  return arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("help");
}

}  // namespace

QString CommandLineUsage() {
  QString text = QStringLiteral("Użycie: ravelta [--db PLIK]          (okno programu)\n");
  for (auto it = Subcommands().begin(); it != Subcommands().end(); ++it)
    text += QStringLiteral("       ravelta %1\n         %2\n").arg(it->usage, it->summary);
  text += QStringLiteral("       ravelta --version | --help | help\n"
                         "Bez --db: zmienna RAVELTA_DB, adres z grupy [baza] pliku ustawień albo %1.\n"
                         "Baza PostgreSQL: --db postgresql://UŻYTKOWNIK[:HASŁO]@SERWER[:PORT]/BAZA.\n"
                         "Kod wyjścia: 0 wykonano, 1 błąd, 2 błędne argumenty.\n")
              .arg(QStringLiteral("$XDG_DATA_HOME/") + kDatabaseFileName);
  return text;
}

bool IsCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  const QString first = QString::fromLocal8Bit(argv[1]);
  return !first.startsWith(QLatin1Char('-')) || IsHelp(first) || first == QLatin1String("--version");
}

bool CommandDraws(int argc, char** argv) {
  if (argc < 2) return false;
  const QString first = QString::fromLocal8Bit(argv[1]);
  return first == QLatin1String("report") || first == QLatin1String("render");
}

int RunCommandLine(const QStringList& all) {
  const QString name = all.value(1);
  const QStringList rest = all.mid(2);
  int status = kExitOk;
  if (IsHelp(name)) {
    if (!rest.isEmpty()) return UsageError(QStringLiteral("nieoczekiwany argument „%1”").arg(rest.first()), QStringLiteral("--help"));
    Out() << CommandLineUsage();
  } else if (name == QLatin1String("--version")) {
    if (!rest.isEmpty()) return UsageError(QStringLiteral("nieoczekiwany argument „%1”").arg(rest.first()), QStringLiteral("--version"));
    Out() << "RAVELTA " << kVersion << Qt::endl;
  } else if (const auto it = Subcommands().find(name); it != Subcommands().end()) {
    // Each command reports its own failures; this is the last net for anything it let through.
    status = ReportingFailures([&] { return it->run(rest); });
  } else {
    Err() << "ravelta: nieznane polecenie „" << name << "”" << Qt::endl << CommandLineUsage();
    status = kExitUsage;
  }
  Out().flush();
  Err().flush();
  return status;
}

}  // namespace ravelta
