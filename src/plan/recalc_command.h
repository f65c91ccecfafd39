#pragma once
// "ravelta recalc": the field plan of every field of a farm and year, without a window; and
// the list of fields whose stored plan no longer follows from their data.
#include <QString>
#include <QStringList>
#include <functional>

namespace ravelta {

class FieldRow;
struct FieldPlanResult;

inline const QString kRecalcUsage = QStringLiteral("recalc [--db PLIK] --farm NAZWA --year RRRR [--trace]");

struct RecalcOptions {
  bool trace = true;  // false: the fields' traces are not written (nothing prints them)
  // Told after each field (fields done, all fields); returning false cancels the run, which
  // is then rolled back whole.
  std::function<bool(int done, int total)> progress;
};

// Runs what the field "Zapisz" runs (classification, then the plan) for every field of the
// farm and year, in the order of the field list, all in one transaction ("Przelicz wszystkie
// pola"). A field whose input is refused is left as it was and the run goes on; a failing
// statement ends the run, rolls all of it back and throws DbError (so does a failed commit,
// and reading the list): a run is saved whole or not at all. onField sees each field's row
// after its run. Returns the number of fields, or -1 when the run was cancelled (nothing saved).
int RecalculateFarm(const QString& rolnik, const QString& rok,
                    const std::function<void(const FieldRow& field, const FieldPlanResult& result)>& onField = {},
                    const RecalcOptions& options = {});

// The fields of the farm and year that a printout must not be trusted for, named as the list
// names them (`nr_pola`, else `nr_dzialki`), each once, in the list's order: those whose stored
// plan is older than their data (computing them again would change what is stored, a change of
// the reference tables included) and those that cannot be computed (no crop, soil category or
// yield, a refused number, a check that stops the plan). Writes nothing. Throws DbError.
QStringList OutdatedOrIncompleteFields(const QString& rolnik, const QString& rok);

// "Plan nieaktualny lub niepełny dla pól: 2, 7."; empty for no fields. The screens ask it with
// " Przeliczyć?" after it; `ravelta report` prints it as a warning.
QString OutdatedPlanMessage(const QStringList& fields);

// recalc [--db FILE] --farm NAME --year YYYY [--trace]. The result lines are printed only once
// the run is saved; when it is not, stderr says "Nic nie zapisano: ..." and nothing else.
int RunRecalcCommand(const QStringList& args);

}  // namespace ravelta
