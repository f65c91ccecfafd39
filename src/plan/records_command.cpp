/*
 * Runs the window-less register command: it parses --db, --farm, --year and the required
 * --recompute flag, reopens the farm's record list for that year, recomputes every listed record
 * in one transaction and prints one semicolon-separated line per record. Bad arguments or a year
 * that is not four digits end in a usage error before the database is touched. A refused number or
 * a failing statement prints "Nic nie zapisano: " with its reason and returns kExitFailure.
 */
#include "plan/records_command.h"

#include <QRegularExpression>

#include "plan/records.h"
#include "store/checked_number.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {

int RunRecordsCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(args,
                                         {{QStringLiteral("--db")},
                                          {.name = QStringLiteral("--farm"), .required = true},
                                          {.name = QStringLiteral("--year"), .required = true},
                                          {.name = QStringLiteral("--recompute"), .takesValue = false, .required = true}},
                                         0, &why);
  if (!parsed) return UsageError(why, kRecordsUsage);
  const QString farm = parsed->value(QStringLiteral("--farm"));
  const QString year = parsed->value(QStringLiteral("--year"));
  if (!IsFourDigitYear(year))
    return UsageError(QStringLiteral("rok musi mieć cztery cyfry: %1").arg(year), kRecordsUsage);

  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    // An unknown farm ends the run with kExitFailure before any list is opened.
    if (!FarmExists(farm)) return kExitFailure;
    Dataset records;
    try {
      // Only year and farm are set, so the list covers every field, crop and fertiliser, in the
      // default "Data" order.
      RecordFilter filter;
      filter.rok = year;
      filter.rolnik = farm;
      OpenRecordList(records, filter);
      // RecomputeRecords saves all or nothing, so reaching either catch below means no record was
      // changed.
      RecomputeRecords(records);
    } catch (const RefusedNumber& refused) {
      Err() << "Nic nie zapisano: " << refused.reason << Qt::endl;
      return kExitFailure;
    } catch (const DbError& e) {
      Err() << "Nic nie zapisano: " << e.message() << Qt::endl;
      return kExitFailure;
    }
    const char* const columns[] = {"Id",          "nr_pola",      "nr_dzialki",   "rodzaj_nawozu",
                                   "dawka_nawozu_ha", "dawka_nawozu_pow", "dawka_fosfor", "dawka_potas",
                                   "dawka_magnez", "dawka_wapn",   "dawka_siarka"};
    // The printed rows are the list's rows as they stand after the recompute, in list order.
    for (int r = 0; r < records.rowCount(); ++r) {
      QStringList line;
      // Each column is looked up by name and written as the dataset's text. Fields are joined with
      // ';' and nothing is quoted.
      for (const char* c : columns) line << records.textAt(r, records.columnIndex(QLatin1String(c)));
      Out() << line.join(QLatin1Char(';')) << Qt::endl;
    }
    return kExitOk;
  });
}

}  // namespace ravelta
