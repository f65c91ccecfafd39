#pragma once
// The liming shared by "Wapnowanie" and "Kalkulator kosztów wapnowania": what the liming
// screen shows (its inputs and its results), the costs the cost screen shows for the
// printout, and the cost screen's request to print the liming with its costs. No widgets.
#include <QHash>
#include <QObject>
#include <QStringList>

#include "calculators/lime.h"

namespace ravelta {

class LimingSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const LimeInputs& inputs() const { return inputs_; }
  const LimeResult& result() const { return result_; }
  // x_koszt1 ... x_koszt8 as the cost screen shows them; empty until it exists.
  const QStringList& costs() const { return costs_; }

  // The liming screen, whenever what it shows changes.
  void setShown(const LimeInputs& inputs, const LimeResult& result);
  // The cost screen, whenever its costs change.
  void setCosts(const QStringList& costs) { costs_ = costs; }

  // The variables of both liming printouts.
  QHash<QString, QString> reportVariables() const { return LimeReportVariables(inputs_, result_, costs_); }

  // "Wydruk" of the cost screen: the liming screen prints with "koszty wap." ticked.
  void requestPrintWithCosts() { emit printWithCostsRequested(); }

 signals:
  void printWithCostsRequested();

 private:
  LimeInputs inputs_;
  LimeResult result_;
  QStringList costs_;
};

}  // namespace ravelta
