#pragma once
// The liming shared by "Wapnowanie" and "Kalkulator kosztów wapnowania": the last liming the
// liming screen computed (its inputs and its results), the cost screen's inputs and costs, and
// the cost screen's request to print the liming with its costs. No widgets.
#include <QHash>
#include <QObject>
#include <QStringList>

#include "calculators/lime.h"
#include "calculators/lime_cost.h"

namespace ravelta {

class LimingSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The last liming computed, with the inputs it was computed from.
  const LimeInputs& inputs() const { return inputs_; }
  const LimeResult& result() const { return result_; }
  // x_koszt1 ... x_koszt8 as the cost screen shows them; empty until it exists.
  const QStringList& costs() const { return costs_; }
  // The cost screen's prices, years and spreading choices as they stand.
  const LimeCostInputs& costInputs() const { return costInputs_; }

  // The liming screen, after "Oblicz" and whenever a result it shows is emptied.
  void setShown(const LimeInputs& inputs, const LimeResult& result);
  // The cost screen, whenever its costs change.
  void setCosts(const QStringList& costs) { costs_ = costs; }
  // The cost screen, whenever one of its inputs changes.
  void setCostInputs(const LimeCostInputs& in) { costInputs_ = in; }

  // The variables of the printout without costs.
  QHash<QString, QString> reportVariables() const { return LimeReportVariables(inputs_, result_, costs_); }
  // The printout with costs: the costs of the liming computed, with the cost screen's prices
  // (rows "nie obliczono" when they cannot be computed; `why` then says why).
  QHash<QString, QString> reportVariablesWithCosts(QString* why = nullptr) const;

  // "Wydruk" of the cost screen: the liming screen prints with "koszty wap." ticked.
  void requestPrintWithCosts() { emit printWithCostsRequested(); }

 signals:
  void printWithCostsRequested();

 private:
  LimeInputs inputs_;
  LimeResult result_;
  QStringList costs_;
  LimeCostInputs costInputs_;
};

}  // namespace ravelta
