#pragma once
// "ravelta recalc": the field plan of every field of a farm and year, without a window.
#include <QString>
#include <QStringList>
#include <functional>

namespace ravelta {

class Dataset;
struct FieldPlanResult;

inline const QString kRecalcUsage = QStringLiteral("recalc [--db PLIK] --farm NAZWA --year RRRR [--trace]");

// Runs what the field "Zapisz" runs (classification, then the plan) for every field of the
// farm and year, in the order of the field list, all in one transaction. A field whose input
// is refused is left as it was and the run goes on; a failing statement ends the run, rolls all
// of it back and throws DbError (so does a failed commit, and reading the list): a run is
// saved whole or not at all. onField sees each field's row after its run. Returns the number
// of fields.
int RecalculateFarm(const QString& rolnik, const QString& rok,
                    const std::function<void(const Dataset& field, const FieldPlanResult& result)>& onField = {});

// recalc [--db FILE] --farm NAME --year YYYY [--trace]. The result lines are printed only once
// the run is saved; when it is not, stderr says "Nic nie zapisano: ..." and nothing else.
int RunRecalcCommand(const QStringList& args);

}  // namespace ravelta
