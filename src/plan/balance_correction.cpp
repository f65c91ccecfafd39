#include "plan/balance_correction.h"

#include "store/dataset.h"

namespace ravelta {
namespace {

const QString kMark = QStringLiteral("dane_wprow");

bool HasRow(const Dataset& fields) { return fields.isOpen() && fields.currentRow() >= 0; }

void SetMark(Dataset& fields, bool on) {
  fields.edit();
  fields.setFlag(kMark, on);
  fields.post();
}

}  // namespace

const QStringList& CorrectedDoseColumns() {
  static const QStringList columns{QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("oblicz_dawka_p2o5"),
                                   QStringLiteral("oblicz_dawka_k20"), QStringLiteral("oblicz_dawka_mgo")};
  return columns;
}

bool StartFarmerCorrection(Dataset& fields) {
  if (!HasRow(fields)) return false;
  SetMark(fields, true);
  fields.edit();
  return true;
}

void StoreFarmerCorrection(Dataset& fields) {
  if (!fields.tryPost()) fields.cancel();
}

bool DropFarmerCorrection(Dataset& fields) {
  if (!HasRow(fields)) return false;
  SetMark(fields, false);
  return true;
}

}  // namespace ravelta
