/*
 * Keeps the liming screen's last inputs and results, and builds the printout variables with costs
 * computed from them and the cost screen's inputs.
 */
#include "calculators/liming_session.h"

namespace ravelta {

void LimingSession::setShown(const LimeInputs& inputs, const LimeResult& result) {
  inputs_ = inputs;
  result_ = result;
}

QHash<QString, QString> LimingSession::reportVariablesWithCosts(QString* why) const {
  const LimePrintoutCosts costs = LimeCostsOfPage(inputs_, result_, costInputs_);
  if (why) *why = costs.message;
  return LimeReportVariables(inputs_, result_, costs);
}

}  // namespace ravelta
