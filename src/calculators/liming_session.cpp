#include "calculators/liming_session.h"

namespace ravelta {

void LimingSession::setShown(const LimeInputs& inputs, const LimeResult& result) {
  inputs_ = inputs;
  result_ = result;
}

}  // namespace ravelta
