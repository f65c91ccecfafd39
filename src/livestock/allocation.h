#pragma once
// The farm's own natural fertiliser spread over its fields: how much of this year's manure,
// liquid manure and slurry each field gets so that the plan's mineral nitrogen falls as far as
// it can, with no field above 170 kg N/ha of natural N and none credited with more than its crop
// can use. The herd's output comes from the herd calculation and each field's need from the
// field plan, both run in memory. No widgets: the command and the allocation screen show what
// these return.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "livestock/herd.h"

namespace ravelta {

// The three kinds, always taken in this order.
enum class ManureKind { Obornik, Gnojowka, Gnojowica };

// One kind of the farm's own natural fertiliser that takes part.
struct AllocationKind {
  ManureKind kind = ManureKind::Obornik;
  QString system;         // what the fields get as `nawoz_natX_system`
  QString unit;           // "t" or "m3"
  QString caption;        // the screen's column: "Obornik [t/ha]", ...
  double amount = 0;      // this year's output of the herd
  double stock = 0;       // less what was sold and what skipped fields keep of it
  Nutrients contents;     // kg per t (m3); contents.n is the N the plan counts
  double spring = 0;      // the share of its N the plan credits in spring
  double remaining = 0;   // stock less what the fields get
};

// One field row of the farm and year, in the order the field list shows them.
struct AllocationField {
  qint64 id = 0;
  QString nrDzialki, nrPola, gatunekRosliny;
  double area = 0;          // ha
  QString skipped;          // why the field takes no part (its row is not touched); empty when it does
  bool procent = false;     // contents stored in percent
  int freeEntries = 0;      // natural-fertiliser entries the allocation may fill (0, 1, 2)
  double need = 0;          // kg N/ha of effective natural N that still replaces mineral N
  double limit = 0;         // kg N/ha of natural N left under 170 beside the kept entries
  double keptN = 0;         // kg N/ha of the entries kept as they are
  double utilisation = 0;   // the plan's utilisation factor of mineral N
  QVector<double> doses;    // per kind of Allocation::kinds, t or m3 per ha, rounded down
  double naturalN = 0;      // kg N/ha in the doses
  double effectiveN = 0;    // kg N/ha the plan credits for them
  double replacedN = 0;     // kg of mineral N replaced on the whole field
  bool takesPart() const { return skipped.isEmpty(); }
};

struct Allocation {
  QString refused;                  // why nothing can be allocated; nothing else is set then
  QVector<AllocationKind> kinds;    // the kinds that take part
  QVector<AllocationField> fields;  // every field row, skipped ones included
  double replacedN = 0;             // kg of mineral N replaced on the farm
  int solves = 0;                   // solver runs it took
  int fieldsTakingPart() const;
};

// Called after each field: (fields done, fields in all). A long run shows it.
using AllocationProgress = std::function<void(int done, int total)>;

// Computes the allocation for the farm and year. Nothing in the database changes: the herd
// positions and the fields' plans are computed in memory. A refusal is returned in `refused`
// with the text shown to the farmer. Throws DbError when a statement fails.
Allocation ComputeAllocation(const QString& rolnik, const QString& rok, const AllocationProgress& progress = {});

// "Zapisz w polach": writes each taking-part field's doses into its free natural-fertiliser
// entries (the farm's own entries there are replaced, bought ones kept) and recomputes its plan,
// all in one transaction. Returns the number of fields written. Throws DbError; then nothing is
// saved.
int ApplyAllocation(const Allocation& allocation, const QString& rolnik, const QString& rok,
                    const AllocationProgress& progress = {});

// The allocation as the command prints it, one item a line (without "Zapisano").
QStringList AllocationLines(const Allocation& allocation);

// ---- The programme itself, without the database ----

struct AllocationProblem {
  struct Kind {
    double content = 0;  // kg N per t (m3)
    double spring = 0;   // effective share of that N
    double stock = 0;    // t (m3)
  };
  struct Field {
    double area = 0, utilisation = 0, need = 0, limit = 0;
    int freeEntries = 0;
  };
  QVector<Kind> kinds;
  QVector<Field> fields;
};

struct AllocationSolution {
  QString error;                    // the solver failed: why
  QVector<QVector<double>> doses;   // [field][kind], unrounded
  double objective = 0;             // kg of mineral N replaced
  int solves = 0;
};

// Incremental: binaries only on the fields whose entries the previous solve broke.
// EveryField: binaries from the start on every field with fewer entries than kinds, which is
// the whole mixed-integer programme at once.
enum class EntriesRule { Incremental, EveryField };
AllocationSolution SolveAllocation(const AllocationProblem& problem, EntriesRule rule = EntriesRule::Incremental);

}  // namespace ravelta
