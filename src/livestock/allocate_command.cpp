/*
 * Runs the allocate command: parses its options, opens an existing database, computes the farm's
 * allocation for the year and prints it as semicolon-separated lines. With --apply it also writes
 * the allocation, inside a transaction opened before the first read.
 */
#include "livestock/allocate_command.h"

#include <optional>

#include "livestock/allocation.h"
#include "store/command_line.h"
#include "store/database.h"

namespace ravelta {

int RunAllocateCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(args,
                                         {{QStringLiteral("--db")},
                                          {.name = QStringLiteral("--farm"), .required = true},
                                          {.name = QStringLiteral("--year"), .required = true},
                                          {.name = QStringLiteral("--apply"), .takesValue = false}},
                                         0, &why);
  // A parse failure prints the reason together with kAllocateUsage.
  if (!parsed) return UsageError(why, kAllocateUsage);
  const QString farm = parsed->value(QStringLiteral("--farm"));
  const QString year = parsed->value(QStringLiteral("--year"));
  const bool apply = parsed->flag(QStringLiteral("--apply"));
  if (!IsFourDigitYear(year))
    return UsageError(QStringLiteral("rok musi mieć cztery cyfry: %1").arg(year), kAllocateUsage);

  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    if (!FarmExists(farm)) return kExitFailure;
    Allocation allocation;
    int written = 0;
    try {
      // With --apply one transaction from the first read: what is saved is what was computed.
      std::optional<Transaction> transaction;
      if (apply) transaction.emplace();
      allocation = ComputeAllocation(farm, year);
      // A refusal prints its reason and fails before anything is written or committed.
      if (!allocation.refused.isEmpty()) {
        Err() << allocation.refused << Qt::endl;
        return kExitFailure;
      }
      if (apply) {
        written = ApplyAllocation(allocation, farm, year);
        transaction->commit();
      }
    } catch (const DbError& e) {
      // The "Nic nie zapisano" prefix appears only with --apply, where the uncommitted transaction
      // was open.
      Err() << (apply ? QStringLiteral("Nic nie zapisano: ") : QString()) << e.message() << Qt::endl;
      return kExitFailure;
    }
    // The lines are printed only once computing, and with --apply committing, have succeeded.
    for (const QString& line : AllocationLines(allocation)) Out() << line << '\n';
    // This line ends the output with the count of fields written.
    if (apply) Out() << "Zapisano;" << written << '\n';
    Out().flush();
    return kExitOk;
  });
}

}  // namespace ravelta
