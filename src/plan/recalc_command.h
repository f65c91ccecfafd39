#pragma once
// "ravelta recalc": the field plan of every field of a farm and year, without a window.
#include <QString>
#include <QStringList>
#include <functional>

namespace ravelta {

class Dataset;
struct FieldPlanResult;

// Runs what the field "Zapisz" runs (classification, then the plan) for every field of the
// farm and year, in the order of the field list, all in one transaction (each field its own
// savepoint, so a field whose run fails keeps nothing of it). onField sees each field's row
// after its run. Returns the number of fields. Throws DbError when the list cannot be read.
int RecalculateFarm(const QString& rolnik, const QString& rok,
                    const std::function<void(const Dataset& field, const FieldPlanResult& result)>& onField = {});

// recalc --db FILE --farm NAME --year YYYY [--trace]
int RunRecalcCommand(QStringList args);

}  // namespace ravelta
