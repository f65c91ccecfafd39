/*
 * Runs the import and export commands from command-line words. Each command first checks its
 * arguments without touching the database: the kind word, a four-digit year and, for import, which
 * options belong to which kind. Only then, inside ReportingFailures, does it apply --db, open the
 * database and check the farm. It then calls the shared core (ImportFile, or OpenExportList,
 * ExportRecords and WriteCsvFile) and prints the result. Usage errors go through UsageError with
 * the command's own usage text.
 */
#include "exchange/exchange_command.h"

#include <QRegularExpression>

#include "exchange/exchange.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

// Each option name is used both in the Parse specs and in the flag and value lookups, so the two
// cannot drift apart.
const QString kFarm = QStringLiteral("--farm");
const QString kYear = QStringLiteral("--year");
const QString kPreviousCrop = QStringLiteral("--previous-crop");
const QString kFieldNo = QStringLiteral("--field-no");
const QString kCrop = QStringLiteral("--crop");
const QString kDate = QStringLiteral("--date");

}  // namespace

int RunImportCommand(const QStringList& args) {
  QString why;
  // Only --farm and --year are required, and --previous-crop is a bare switch that takes no value.
  // The 2 matches the two positionals read below: the kind at index 0 and the file at index 1.
  const auto parsed = CommandArgs::Parse(args,
                                         {{QStringLiteral("--db")},
                                          {.name = kFarm, .required = true},
                                          {.name = kYear, .required = true},
                                          {.name = kPreviousCrop, .takesValue = false},
                                          {kFieldNo},
                                          {kCrop},
                                          {kDate}},
                                         2, &why);
  if (!parsed) return UsageError(why, kImportUsage);
  static const QHash<QString, ImportKind> kinds{{QStringLiteral("arimr"), ImportKind::Arimr},
                                                {QStringLiteral("lab"), ImportKind::Lab},
                                                {QStringLiteral("irz"), ImportKind::Irz},
                                                {QStringLiteral("cc"), ImportKind::Cc}};
  const QString kindName = parsed->positional().at(0);
  // For example "import xyz plik.csv ..." stops here, with the unknown kind named in the message.
  if (!kinds.contains(kindName)) return UsageError(QStringLiteral("nieznany rodzaj importu „%1”").arg(kindName), kImportUsage);
  const ImportKind kind = kinds.value(kindName);
  const QString year = parsed->value(kYear);
  // A year such as "24" or "20245" is refused before the database is opened.
  if (!IsFourDigitYear(year)) return UsageError(QStringLiteral("rok musi mieć cztery cyfry: %1").arg(year), kImportUsage);
  // Each option belongs to one kind of file.
  const std::pair<QString, ImportKind> owners[] = {
      {kPreviousCrop, ImportKind::Arimr}, {kFieldNo, ImportKind::Lab}, {kCrop, ImportKind::Lab}, {kDate, ImportKind::Irz}};
  // Each option that was given must belong to the chosen kind, so "import lab f.csv
  // --previous-crop" fails because --previous-crop belongs to arimr. Options that were not given
  // are never checked.
  for (const auto& [option, owner] : owners)
    if (parsed->flag(option) && owner != kind)
      return UsageError(QStringLiteral("opcja %1 nie dotyczy importu „%2”").arg(option, kindName), kImportUsage);
  ImportOptions options;
  options.przedplon = parsed->flag(kPreviousCrop);
  // The two go together or not at all: --crop without --field-no is refused. When both are given,
  // uzupelnij is switched on and their values are used.
  if (parsed->flag(kFieldNo) != parsed->flag(kCrop))
    return UsageError(QStringLiteral("--field-no i --crop podaje się razem"), kImportUsage);
  options.uzupelnij = parsed->flag(kFieldNo);
  options.nrPola = parsed->value(kFieldNo);
  options.gatunekRosliny = parsed->value(kCrop);
  // The date is parsed only when it is given. "2024-13-01" or "1.05.2024" yields an invalid QDate
  // and a usage error.
  if (parsed->flag(kDate)) {
    options.stanNa = QDate::fromString(parsed->value(kDate), QStringLiteral("yyyy-MM-dd"));
    if (!options.stanNa.isValid())
      return UsageError(QStringLiteral("data musi mieć postać RRRR-MM-DD: %1").arg(parsed->value(kDate)), kImportUsage);
  }

  return ReportingFailures([&] {
    // The --db choice has to be applied before the database is opened.
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    const QString farm = parsed->value(kFarm);
    if (!FarmExists(farm)) return kExitFailure;
    // The registry's animals are added beside the list's positions: a second import of the same
    // file would count them twice.
    const bool registered = kind == ImportKind::Irz && YearHoldsRegistryPositions(year, farm);
    // No progress callback is passed, so the import runs to its end with no way to stop it.
    const ImportResult result = ImportFile(kind, parsed->positional().at(1), year, farm, options);
    if (registered)
      Err() << QStringLiteral("Uwaga: lista zwierząt roku %1 miała już pozycje z importu IRZ; jeśli to ten sam plik, "
                              "zwierzęta są policzone dwa razy.")
                   .arg(year)
            << Qt::endl;
    for (const QString& note : result.notes) Out() << note << Qt::endl;
    Out() << "Pozycji zaczytano: " << result.count << Qt::endl;
    return kExitOk;
  });
}

int RunExportCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(
      args, {{QStringLiteral("--db")}, {.name = kFarm, .required = true}, {.name = kYear, .required = true}}, 2, &why);
  if (!parsed) return UsageError(why, kExportUsage);
  static const QHash<QString, ExportKind> kinds{{QStringLiteral("gospodarstwo"), ExportKind::Gospodarstwo},
                                                {QStringLiteral("dzialki"), ExportKind::Dzialki},
                                                {QStringLiteral("zwierzeta"), ExportKind::Zwierzeta},
                                                {QStringLiteral("ewidencja"), ExportKind::Ewidencja}};
  const QString kindName = parsed->positional().at(0);
  if (!kinds.contains(kindName)) return UsageError(QStringLiteral("nieznany rodzaj eksportu „%1”").arg(kindName), kExportUsage);
  const QString year = parsed->value(kYear);
  if (!IsFourDigitYear(year)) return UsageError(QStringLiteral("rok musi mieć cztery cyfry: %1").arg(year), kExportUsage);

  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    const QString farm = parsed->value(kFarm);
    if (!FarmExists(farm)) return kExitFailure;
    Dataset list;
    OpenExportList(kinds.value(kindName), list, year, farm);
    const QStringList records = ExportRecords(list);
    // An empty list writes no file, yet still ends with success and a count of 0.
    if (records.isEmpty()) {
      Out() << "Lista jest pusta: plik nie został zapisany." << Qt::endl;
      Out() << "Wyeksportowano pozycji: 0" << Qt::endl;
      return kExitOk;
    }
    const QString path = WithCsvExtension(parsed->positional().at(1));
    WriteCsvFile(path, records);
    // One record is left out of the count, so five records report 4 positions.
    Out() << "Wyeksportowano pozycji: " << records.size() - 1 << Qt::endl;
    Out() << "Zapisano " << path << Qt::endl;
    return kExitOk;
  });
}

}  // namespace ravelta
