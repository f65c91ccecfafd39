/*
 * Runs the herd command without a window: it parses --db, --farm and --year, opens the existing
 * database, then computes and stores the farm's livestock list through RunHerdList. It then prints
 * one line per position, followed by the totals and the natural fertiliser left to use. A position
 * the computation refused prints its message in place of its values. The rest is still printed,
 * but any refused position or a refused balance makes the exit status a failure.
 */
#include "livestock/herd_command.h"

#include <QRegularExpression>
#include <algorithm>

#include "livestock/herd.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

// Prints the four nutrients in a fixed order, each formatted through RealToText, for the two
// totals lines.
QString NutrientsText(const Nutrients& n) {
  return QStringLiteral("N %1, P2O5 %2, K2O %3, Mg %4")
      .arg(RealToText(n.n), RealToText(n.p2o5), RealToText(n.k2o), RealToText(n.mg));
}

}  // namespace

int RunHerdCommand(const QStringList& args) {
  QString why;
  const auto parsed =
      CommandArgs::Parse(args,
                         {{QStringLiteral("--db")},
                          {.name = QStringLiteral("--farm"), .required = true},
                          {.name = QStringLiteral("--year"), .required = true}},
                         0, &why);
  // A parse failure ends with a usage error that carries the parser's reason from why.
  if (!parsed) return UsageError(why, kHerdUsage);
  const QString farm = parsed->value(QStringLiteral("--farm"));
  const QString year = parsed->value(QStringLiteral("--year"));
  // The year is checked before any database work, so a malformed year never opens the database.
  if (!IsFourDigitYear(year))
    return UsageError(QStringLiteral("rok musi mieć cztery cyfry: %1").arg(year), kHerdUsage);

  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    // An unknown farm fails before anything is computed or saved.
    if (!FarmExists(farm)) return kExitFailure;

    Dataset list, trade;
    HerdRun run;
    try {
      // A DbError here is reported as nothing saved and ends with failure; printing below happens
      // only after a complete run.
      run = RunHerdList(list, trade, year, farm);
    } catch (const DbError& e) {
      Err() << "Nic nie zapisano: " << e.message() << Qt::endl;
      return kExitFailure;
    }
    if (list.isEmpty()) Out() << "Brak pozycji produkcji zwierzęcej." << Qt::endl;
    const HerdTotals& h = run.totals;
    for (int i = 0; i < list.rowCount(); ++i) {
      // A position left out says why in place of the results it does not have.
      const auto refused = std::find_if(h.refused.begin(), h.refused.end(), [i](const auto& r) { return r.row == i; });
      if (refused != h.refused.end()) {
        Out() << refused->message << Qt::endl;
        continue;
      }
      // Reads row i's cell by column name as text; the column index is looked up again for each
      // cell.
      const auto t = [&](const char* column) { return list.textAt(i, list.columnIndex(QString::fromLatin1(column))); };
      Out() << t("rodzaj_zwierzat") << "; " << t("system_utrzymania") << "; stan średnioroczny "
            << t("stan_srednioroczny") << "; DJP " << t("djp") << "; nawozy stałe " << t("nawozy_stale")
            << " t; nawozy płynne " << t("nawozy_plynne") << " m3; N " << t("dawka") << " kg" << Qt::endl;
    }
    Out() << "Suma DJP: " << RealToText(h.sumaDjp) << Qt::endl;
    Out() << "Nawozy stałe: " << RealToText(h.nawozyStale) << " t; zawartość " << NutrientsText(h.staleZawartosc)
          << " kg/t" << Qt::endl;
    Out() << "Nawozy płynne: " << RealToText(h.nawozyPlynne) << " m3; zawartość " << NutrientsText(h.plynneZawartosc)
          << " kg/m3" << Qt::endl;
    // A refused balance prints only its message, in place of both amounts to use.
    if (!run.balance.refused.isEmpty()) {
      Out() << run.balance.refused << Qt::endl;
    } else {
      Out() << "Do WYKORZYSTANIA stałe: " << RealToText(run.balance.doWykorzystaniaStale) << " t" << Qt::endl;
      Out() << "Do WYKORZYSTANIA płynne: " << RealToText(run.balance.doWykorzystaniaPlynne) << " m3" << Qt::endl;
    }
    // The exit is OK only when neither a position nor the balance was refused.
    return h.refused.isEmpty() && run.balance.refused.isEmpty() ? kExitOk : kExitFailure;
  });
}

}  // namespace ravelta
