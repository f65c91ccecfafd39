/*
 * Keeps the herd list and trade row and stores what the herd functions return. A full listing
 * replaces both the totals and the balance; Oblicz replaces only the totals; the farm-use step
 * reopens the trade row and replaces the balance.
 */
#include "livestock/herd_session.h"

namespace ravelta {

HerdSession::HerdSession(QObject* parent) : QObject(parent) {
  list_.setAutoEdit(false);
  trade_.setAutoEdit(false);
}

void HerdSession::listPositions(const QString& rok, const QString& rolnik) {
  const HerdRun run = RunHerdList(list_, trade_, rok, rolnik);
  totals_ = run.totals;
  balance_ = run.balance;
}

void HerdSession::calculate() { totals_ = CalculateHerd(list_); }

void HerdSession::useOnFarm(const QString& rok, const QString& rolnik) {
  OpenTradeRow(trade_, rok, rolnik, false);
  balance_ = CalculateBalance(rok, rolnik, totals_.nawozyStale, totals_.nawozyPlynne);
}

}  // namespace ravelta
