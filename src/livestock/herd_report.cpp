/*
 * Maps the printout's variables to the shared state's year, farmer and version and to the DJP sum,
 * which stays empty while no position was totalled.
 */
#include "livestock/herd_report.h"

#include "store/app_state.h"
#include "store/numbers.h"

namespace ravelta {

QHash<QString, QString> HerdReportVariables(const AppState& state, const HerdTotals& totals) {
  return {{QStringLiteral("s_rok"), state.s_rok},
          {QStringLiteral("s_rolnik"), state.s_rolnik},
          {QStringLiteral("s_wersja"), state.s_wersja},
          {QStringLiteral("s_djp"), totals.positions > 0 ? RealToText(totals.sumaDjp) : QString()}};
}

}  // namespace ravelta
