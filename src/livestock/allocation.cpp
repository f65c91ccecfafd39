#include "livestock/allocation.h"

#include <glpk.h>

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

#include "plan/field_plan.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/vocabulary.h"

namespace ravelta {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const double kNaturalNLimit = 170;
// Less natural N than this on a field counts as none of that kind (solver noise).
const double kPlacedN = 1e-6;
// A dose the solver found a hair under a hundredth (23.2699999...) is that hundredth.
const double kHundredthSnap = 1e-6;
// Slack of the model's own constraints when they are checked on the rounded doses.
const double kSlack = 1e-9;

struct KindDef {
  ManureKind kind;
  QStringList systems;  // the herd's production rows of the kind; the first wins a tie
  const char* unit;
  const char* caption;
};

const QVector<KindDef>& Kinds() {
  static const QVector<KindDef> kinds{
      {ManureKind::Obornik, {kObornikGlebokaSciolka, kObornikPlytkaSciolka}, "t", "Obornik [t/ha]"},
      {ManureKind::Gnojowka, {kGnojowkaPlytkaSciolka}, "m3", "Gnojówka [m3/ha]"},
      {ManureKind::Gnojowica, {kGnojowicaPomiot}, "m3", "Gnojowica [m3/ha]"},
  };
  return kinds;
}

// The kind (0, 1, 2) of an own-production system, -1 for anything else.
int KindOfSystem(const QString& system) {
  for (int k = 0; k < Kinds().size(); ++k)
    if (Kinds()[k].systems.contains(system)) return k;
  return -1;
}

// The twelve columns of a natural-fertiliser entry (1 or 2).
QStringList EntryColumns(int entry) {
  static const char* const names[] = {"system", "zwierze", "dawka",   "termin",    "azot",      "fosfor",
                                      "potas",  "magnez",  "azot_ha", "fosfor_ha", "potaz_ha", "magnez_ha"};
  QStringList columns;
  for (const char* name : names) columns << QStringLiteral("nawoz_nat%1_%2").arg(entry).arg(QLatin1String(name));
  return columns;
}

QString EntryColumn(int entry, const char* name) {
  return QStringLiteral("nawoz_nat%1_%2").arg(entry).arg(QLatin1String(name));
}

// Entries the allocation may fill: empty ones and the farm's own manure. Bought and other
// fertilisers stay as they are.
template <typename Row>  // a PlanRow or a Dataset's current row
QVector<int> FreeEntries(const Row& field) {
  QVector<int> free;
  for (int entry : {1, 2}) {
    const QString system = field.text(EntryColumn(entry, "system"));
    if (system.isEmpty() || KindOfSystem(system) >= 0) free << entry;
  }
  return free;
}

void EmptyEntry(FieldRow& field, int entry) {
  for (const QString& column : EntryColumns(entry)) field.setValue(column, QVariant());
}

// The field list's order, as recalc takes it.
void OpenFieldList(Dataset& fields, const QString& rok, const QString& rolnik) {
  fields.setSql(QStringLiteral("SELECT * \nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\nAND Rolnik=?\nORDER BY Nr_pola, nr_dzialki, Id"),
                {rok, rolnik});
  fields.setUpdateTable(QStringLiteral("vesk_plan_nawoz_azot"));
  fields.open();
}

Allocation Refused(const QString& why) {
  Allocation a;
  a.refused = why;
  return a;
}

// What the herd produces of each kind this year, added up as "Oblicz" adds its totals.
struct HerdOutput {
  double amount[3] = {};
  Nutrients nutrients[3];
  QHash<QString, double> bySystem;
};

HerdOutput OutputOf(const HerdPositions& herd) {
  HerdOutput out;
  for (const PositionResult& position : herd.results) {
    double amount[3] = {};
    Nutrients nutrients[3];
    for (const FertiliserTerm& term : position.terms) {
      const int k = KindOfSystem(term.systemRodzaj);
      if (k < 0) continue;
      amount[k] += term.amount;
      nutrients[k] += term.nutrients;
      out.bySystem[term.systemRodzaj] += term.amount;
    }
    for (int k = 0; k < 3; ++k) {
      out.amount[k] += amount[k];
      out.nutrients[k] += nutrients[k];
    }
  }
  return out;
}

// Contents per t (m3), as the herd's totals give them.
Nutrients ContentsOf(const Nutrients& total, double amount) {
  if (amount == 0) return {};
  const double per = 1 / amount;
  return {R2(total.n * per), R2(total.p2o5 * per), R2(total.k2o * per), R2(total.mg * per)};
}

// The natural fertiliser sold this year, from the farm's first trade row: solid off obornik,
// liquid off gnojówka and gnojowica in proportion to their amounts.
void TakeOffSales(const QString& rok, const QString& rolnik, const HerdOutput& out, double sold[3]) {
  QSqlQuery q = Exec(QStringLiteral("SELECT sprzedaz_nawozy_stale, sprzedaz_nawozy_plynne\nFROM vesk_nawozy_obrot\n"
                                    "WHERE Rok=?\nAND Rolnik=?\nORDER BY Id"),
                     {rok, rolnik});
  if (!q.next()) return;
  const QString table = QStringLiteral("vesk_nawozy_obrot");
  sold[0] = CheckedCell(table, QStringLiteral("sprzedaz_nawozy_stale"), q.value(0), QString(), NumberRule::NonNegative);
  const double liquid =
      CheckedCell(table, QStringLiteral("sprzedaz_nawozy_plynne"), q.value(1), QString(), NumberRule::NonNegative);
  const double both = out.amount[1] + out.amount[2];
  if (both > 0) {
    sold[1] = liquid * out.amount[1] / both;
    sold[2] = liquid * out.amount[2] / both;
  }
}

// The share of a kind's N the plan credits in spring, for the entry the allocation writes
// ("Mieszane" with the farm's own contents).
double SpringCoefficient(const QString& system) {
  QSqlQuery q = Exec(QStringLiteral("Select wiosna FROM vesk_prod_nawoz_natural\n"
                                    "WHERE (system_rodzaj=?)\nAND (grupa_zwierze=?)\nORDER BY Id"),
                     {system, QStringLiteral("Mieszane / Mieszane")});
  if (!q.next()) return 0;
  return CheckedCell(QStringLiteral("vesk_prod_nawoz_natural"), QStringLiteral("wiosna"), q.value(0), QString(),
                     NumberRule::NonNegative);
}

// One field: its plan computed in memory with its free entries emptied, and what the
// allocation takes from it. Own manure a skipped field keeps is added to `kept`.
AllocationField PlanField(PlanRow& row, const FieldPlanOptions& options, double kept[3]) {
  AllocationField f;
  f.id = row.value(QStringLiteral("Id")).toLongLong();
  f.nrDzialki = row.text(QStringLiteral("nr_dzialki"));
  f.nrPola = row.text(QStringLiteral("nr_pola"));
  f.gatunekRosliny = row.text(QStringLiteral("gatunek_rosliny"));
  f.procent = IsTrueText(row.text(QStringLiteral("procent")));
  const bool entered = row.text(QStringLiteral("dane_wprow")) == QLatin1String("True");
  // An area or a dose that is not a number stops the plan, and the field is skipped for it.
  const auto number = [&](const QString& column) {
    return CheckedNumber(row.value(column), NumberRule::NonNegative).value_or(0.0);
  };
  const double area = number(QStringLiteral("powierz_uprawy"));

  struct Own {
    int kind;
    double dose;
  };
  QVector<Own> own;
  const QVector<int> free = FreeEntries(row);
  for (int entry : free) {
    const int k = KindOfSystem(row.text(EntryColumn(entry, "system")));
    if (k >= 0) own.push_back({k, number(EntryColumn(entry, "dawka"))});
  }
  f.freeEntries = free.size();
  for (int entry : free) EmptyEntry(row, entry);

  const FieldPlanResult plan = ComputeFieldPlan(row, options);
  if (plan.stoppedAtCheck)
    f.skipped = plan.messages.value(0);
  else if (entered)
    f.skipped = S("Dawki wprowadzone ręcznie");
  else if (!(area > 0))
    f.skipped = S("Brak powierzchni pola");
  if (!f.takesPart()) {
    for (const Own& o : own) kept[o.kind] += o.dose * area;
    return f;
  }
  f.area = area;
  // Natural N on a legume replaces nothing: its dose is its maximum whatever it is given.
  f.need = plan.legume ? 0 : std::max(plan.nitrogenNeed, 0.0);
  f.keptN = CheckedNumber(row.value(QStringLiteral("pobr_natb_n")), NumberRule::Any).value_or(0.0);
  f.limit = std::max(kNaturalNLimit - f.keptN, 0.0);
  f.utilisation = plan.utilisationFactor;
  return f;
}

// The content a field stores for a kind: in percent when the field keeps percent.
double StoredContent(double perTonne, bool procent) { return procent ? perTonne / 10 : perTonne; }

double RoundDown(double dose) { return std::max(0.0, std::floor(dose * 100 + kHundredthSnap) / 100); }

double OneHundredthLess(double dose) { return std::max(0.0, (std::round(dose * 100) - 1) / 100); }

// Whether the rounded doses of a field keep its limit and its need, and the 170 kg N/ha as the
// plan will add up the entries as stored.
bool FieldHolds(const AllocationField& f, const QVector<AllocationKind>& kinds) {
  const double mnoznik = f.procent ? 10 : 1;
  double planN = 0, natural = 0, effective = 0;
  for (int k = 0; k < kinds.size(); ++k) {
    const double d = f.doses[k];
    if (d <= 0) continue;
    planN += d * StoredContent(kinds[k].contents.n, f.procent) * mnoznik;
    natural += d * kinds[k].contents.n;
    effective += d * kinds[k].spring * kinds[k].contents.n;
  }
  return planN + f.keptN <= kNaturalNLimit && natural <= f.limit + kSlack && effective <= f.need + kSlack;
}

double Used(const QVector<AllocationField>& fields, int k) {
  double used = 0;
  for (const AllocationField& f : fields)
    if (f.takesPart()) used += f.area * f.doses[k];
  return used;
}

// Doses rounded down to hundredths; where the rounding of a number in binary still leaves a
// constraint a hair over, a hundredth more comes off.
void RoundDoses(Allocation& a, const AllocationSolution& solution, const QVector<int>& solved) {
  const int kinds = a.kinds.size();
  for (int i = 0; i < solved.size(); ++i) {
    AllocationField& f = a.fields[solved[i]];
    for (int k = 0; k < kinds; ++k) {
      const double x = solution.doses[i][k];
      f.doses[k] = x * a.kinds[k].contents.n > kPlacedN ? RoundDown(x) : 0;
    }
    while (!FieldHolds(f, a.kinds)) {
      int largest = 0;
      for (int k = 1; k < kinds; ++k)
        if (f.doses[k] * a.kinds[k].contents.n > f.doses[largest] * a.kinds[largest].contents.n) largest = k;
      f.doses[largest] = OneHundredthLess(f.doses[largest]);
    }
  }
  for (int k = 0; k < kinds; ++k) {
    for (int i = solved.size() - 1; i >= 0 && Used(a.fields, k) > a.kinds[k].stock + kSlack; --i) {
      double& d = a.fields[solved[i]].doses[k];
      while (d > 0 && Used(a.fields, k) > a.kinds[k].stock + kSlack) d = OneHundredthLess(d);
    }
  }
}

void Summarise(Allocation& a) {
  a.replacedN = 0;
  for (AllocationField& f : a.fields) {
    if (!f.takesPart()) continue;
    f.naturalN = f.effectiveN = 0;
    for (int k = 0; k < a.kinds.size(); ++k) {
      f.naturalN += f.doses[k] * a.kinds[k].contents.n;
      f.effectiveN += f.doses[k] * a.kinds[k].spring * a.kinds[k].contents.n;
    }
    f.replacedN = f.area / f.utilisation * f.effectiveN;
    a.replacedN += f.replacedN;
  }
  for (int k = 0; k < a.kinds.size(); ++k) a.kinds[k].remaining = a.kinds[k].stock - Used(a.fields, k);
}

// ---- GLPK ----

struct ProblemDeleter {
  void operator()(glp_prob* p) const { glp_delete_prob(p); }
};
using Lp = std::unique_ptr<glp_prob, ProblemDeleter>;

class Programme {
 public:
  explicit Programme(const AllocationProblem& p) : p_(p), lp_(glp_create_prob()), k_(p.kinds.size()) {
    glp_prob* lp = lp_.get();
    glp_set_obj_dir(lp, GLP_MAX);
    const int fields = p.fields.size();
    // Rows: the stock of each kind, then each field's limit and need.
    glp_add_rows(lp, k_ + 2 * fields);
    for (int k = 0; k < k_; ++k) glp_set_row_bnds(lp, k + 1, GLP_UP, 0, p.kinds[k].stock);
    for (int f = 0; f < fields; ++f) {
      glp_set_row_bnds(lp, limitRow(f), GLP_UP, 0, p.fields[f].limit);
      glp_set_row_bnds(lp, needRow(f), GLP_UP, 0, p.fields[f].need);
    }
    // Columns: field by field, kinds in their order.
    glp_add_cols(lp, fields * k_);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0};
    auto element = [&](int row, int col, double value) {
      if (value == 0) return;
      ia.push_back(row);
      ja.push_back(col);
      ar.push_back(value);
    };
    for (int f = 0; f < fields; ++f) {
      const AllocationProblem::Field& field = p.fields[f];
      for (int k = 0; k < k_; ++k) {
        const AllocationProblem::Kind& kind = p.kinds[k];
        const int col = column(f, k);
        if (field.freeEntries == 0)
          glp_set_col_bnds(lp, col, GLP_FX, 0, 0);
        else
          glp_set_col_bnds(lp, col, GLP_LO, 0, 0);
        glp_set_obj_coef(lp, col, field.area / field.utilisation * kind.spring * kind.content);
        element(k + 1, col, field.area);
        element(limitRow(f), col, kind.content);
        element(needRow(f), col, kind.spring * kind.content);
      }
    }
    glp_load_matrix(lp, int(ia.size()) - 1, ia.data(), ja.data(), ar.data());
  }

  // At most `freeEntries` kinds on the field: y binary per kind, c·x ≤ L·y, Σ y ≤ entries.
  void addEntryBinaries(int f) {
    if (binaries_.contains(f)) return;
    glp_prob* lp = lp_.get();
    const AllocationProblem::Field& field = p_.fields[f];
    const int firstY = glp_add_cols(lp, k_);
    const int firstRow = glp_add_rows(lp, k_ + 1);
    for (int k = 0; k < k_; ++k) {
      glp_set_col_kind(lp, firstY + k, GLP_BV);
      const int ind[] = {0, column(f, k), firstY + k};
      const double val[] = {0, p_.kinds[k].content, -field.limit};
      glp_set_mat_row(lp, firstRow + k, field.limit == 0 ? 1 : 2, ind, val);
      glp_set_row_bnds(lp, firstRow + k, GLP_UP, 0, 0);
    }
    std::vector<int> ind{0};
    std::vector<double> val{0};
    for (int k = 0; k < k_; ++k) {
      ind.push_back(firstY + k);
      val.push_back(1);
    }
    glp_set_mat_row(lp, firstRow + k_, k_, ind.data(), val.data());
    glp_set_row_bnds(lp, firstRow + k_, GLP_UP, 0, field.freeEntries);
    binaries_.insert(f);
  }

  bool hasBinaries(int f) const { return binaries_.contains(f); }

  // Solves with the solver's default settings; "" or why it failed.
  QString solve() {
    glp_prob* lp = lp_.get();
    glp_smcp simplex;
    glp_init_smcp(&simplex);
    simplex.msg_lev = GLP_MSG_OFF;
    if (const int ret = glp_simplex(lp, &simplex); ret != 0)
      return S("simpleks zakończył się kodem %1").arg(ret);
    if (glp_get_status(lp) != GLP_OPT) return S("program liniowy nie ma rozwiązania optymalnego");
    mip_ = !binaries_.isEmpty();
    if (!mip_) return QString();
    glp_iocp integer;
    glp_init_iocp(&integer);
    integer.msg_lev = GLP_MSG_OFF;
    integer.mip_gap = 0;
    if (const int ret = glp_intopt(lp, &integer); ret != 0)
      return S("program całkowitoliczbowy zakończył się kodem %1").arg(ret);
    if (glp_mip_status(lp) != GLP_OPT) return S("program całkowitoliczbowy nie ma rozwiązania optymalnego");
    return QString();
  }

  double dose(int f, int k) const {
    const double x = mip_ ? glp_mip_col_val(lp_.get(), column(f, k)) : glp_get_col_prim(lp_.get(), column(f, k));
    return std::max(x, 0.0);
  }
  double objective() const { return mip_ ? glp_mip_obj_val(lp_.get()) : glp_get_obj_val(lp_.get()); }

 private:
  int column(int f, int k) const { return 1 + f * k_ + k; }
  int limitRow(int f) const { return k_ + 1 + 2 * f; }
  int needRow(int f) const { return k_ + 2 + 2 * f; }

  const AllocationProblem& p_;
  Lp lp_;
  int k_;
  bool mip_ = false;
  QSet<int> binaries_;
};

}  // namespace

int Allocation::fieldsTakingPart() const {
  return int(std::count_if(fields.begin(), fields.end(), [](const AllocationField& f) { return f.takesPart(); }));
}

AllocationSolution SolveAllocation(const AllocationProblem& problem, EntriesRule rule) {
  AllocationSolution solution;
  const int kinds = problem.kinds.size();
  const int fields = problem.fields.size();
  solution.doses = QVector<QVector<double>>(fields, QVector<double>(kinds, 0.0));
  if (kinds == 0 || fields == 0) return solution;
  Programme programme(problem);
  if (rule == EntriesRule::EveryField)
    for (int f = 0; f < fields; ++f)
      if (problem.fields[f].freeEntries > 0 && problem.fields[f].freeEntries < kinds) programme.addEntryBinaries(f);
  // Each solve relaxes the whole programme, so the first solution that keeps every field's
  // entries is its optimum.
  for (;;) {
    ++solution.solves;
    if (const QString why = programme.solve(); !why.isEmpty()) {
      solution.error = why;
      return solution;
    }
    QVector<int> broken;
    for (int f = 0; f < fields; ++f) {
      int placed = 0;
      for (int k = 0; k < kinds; ++k)
        if (programme.dose(f, k) * problem.kinds[k].content > kPlacedN) ++placed;
      if (placed > problem.fields[f].freeEntries) broken << f;
    }
    if (broken.isEmpty()) break;
    bool added = false;
    for (int f : broken) {
      added = added || !programme.hasBinaries(f);
      programme.addEntryBinaries(f);
    }
    if (!added) {
      solution.error = S("pole dostało więcej nawozów, niż ma wolnych wpisów");
      return solution;
    }
  }
  for (int f = 0; f < fields; ++f)
    for (int k = 0; k < kinds; ++k)
      solution.doses[f][k] = programme.dose(f, k);
  solution.objective = programme.objective();
  return solution;
}

Allocation ComputeAllocation(const QString& rolnik, const QString& rok, const AllocationProgress& progress) {
  // The herd and the plans are computed in memory: nothing is written.
  const HerdPositions herd = CalculatePositionsInMemory(rok, rolnik);
  if (herd.positions == 0) return Refused(S("Brak pozycji produkcji zwierzęcej."));
  if (!herd.refused.isEmpty()) return Refused(herd.refused.first().message);
  Dataset fields;
  OpenFieldList(fields, rok, rolnik);
  if (fields.isEmpty()) return Refused(S("Brak pól w roku %1.").arg(rok));

  Allocation a;
  try {
    const HerdOutput out = OutputOf(herd);
    double sold[3] = {}, kept[3] = {};
    TakeOffSales(rok, rolnik, out, sold);
    const auto columns = std::make_shared<const PlanColumns>(fields.columns());
    ReferenceRows references;  // read once for all the fields
    const FieldPlanOptions options{rok, rolnik, false, false, &references};
    for (int i = 0; i < fields.rowCount(); ++i) {
      PlanRow row(fields, i, columns);
      a.fields.push_back(PlanField(row, options, kept));
      if (progress) progress(i + 1, fields.rowCount());
    }
    for (int k = 0; k < Kinds().size(); ++k) {
      const KindDef& def = Kinds()[k];
      AllocationKind kind;
      kind.kind = def.kind;
      kind.unit = QLatin1String(def.unit);
      kind.caption = S(def.caption);
      kind.amount = out.amount[k];
      kind.contents = ContentsOf(out.nutrients[k], kind.amount);
      // The larger heap names the farm's manure; on a tie the first system.
      kind.system = def.systems.first();
      for (const QString& system : def.systems)
        if (out.bySystem.value(system) > out.bySystem.value(kind.system)) kind.system = system;
      kind.stock = std::max(kind.amount - sold[k] - kept[k], 0.0);
      if (!(kind.stock > 0 && kind.contents.n > 0)) continue;
      kind.spring = SpringCoefficient(kind.system);
      a.kinds.push_back(kind);
    }
  } catch (const RefusedNumber& refused) {
    return Refused(S("Nie udało się obliczyć przydziału: %1.").arg(refused.reason));
  }
  if (a.kinds.isEmpty()) return Refused(S("Brak nawozów naturalnych z produkcji zwierzęcej do rozdysponowania."));

  AllocationProblem problem;
  for (const AllocationKind& kind : a.kinds) problem.kinds.push_back({kind.contents.n, kind.spring, kind.stock});
  QVector<int> solved;  // rows of a.fields that take part, in order
  for (int i = 0; i < a.fields.size(); ++i) {
    AllocationField& f = a.fields[i];
    if (!f.takesPart()) continue;
    f.doses = QVector<double>(a.kinds.size(), 0.0);
    problem.fields.push_back({f.area, f.utilisation, f.need, f.limit, f.freeEntries});
    solved << i;
  }
  const AllocationSolution solution = SolveAllocation(problem);
  if (!solution.error.isEmpty()) return Refused(S("Nie udało się obliczyć przydziału: %1.").arg(solution.error));
  a.solves = solution.solves;
  RoundDoses(a, solution, solved);
  Summarise(a);
  return a;
}

int ApplyAllocation(const Allocation& a, const QString& rolnik, const QString& rok, const AllocationProgress& progress) {
  if (!a.refused.isEmpty()) return 0;
  Transaction transaction;
  Dataset fields;
  OpenFieldList(fields, rok, rolnik);
  QHash<qint64, int> rowOfId;
  const int idColumn = fields.columnIndex(QStringLiteral("Id"));
  for (int row = 0; row < fields.rowCount(); ++row) rowOfId.insert(fields.valueAt(row, idColumn).toLongLong(), row);

  ReferenceRows references;
  const FieldPlanOptions options{rok, rolnik, false, false, &references};
  const int total = a.fieldsTakingPart();
  int written = 0;
  for (const AllocationField& f : a.fields) {
    if (!f.takesPart()) continue;
    const QString name = S("Pole %1/%2 (%3)").arg(f.nrDzialki, f.nrPola, f.gatunekRosliny);
    const auto row = rowOfId.constFind(f.id);
    if (row == rowOfId.constEnd()) throw DbError(name + S(": nie ma go już na liście pól."));
    fields.setCurrentRow(*row);
    const QVector<int> free = FreeEntries(fields);
    for (int entry : free)
      for (const QString& column : EntryColumns(entry)) fields.setValue(column, QVariant());
    int next = 0;
    for (int k = 0; k < a.kinds.size(); ++k) {
      if (f.doses.value(k) <= 0) continue;
      if (next == free.size()) throw DbError(name + S(": za mało wolnych wpisów nawozu naturalnego."));
      const int entry = free[next++];
      const AllocationKind& kind = a.kinds[k];
      fields.setValue(EntryColumn(entry, "system"), kind.system);
      fields.setValue(EntryColumn(entry, "zwierze"), QStringLiteral("Mieszane"));
      fields.setValue(EntryColumn(entry, "dawka"), f.doses[k]);
      fields.setValue(EntryColumn(entry, "termin"), QStringLiteral("wiosna"));
      // "Mieszane" takes no contents from the table: every one is the farm's own.
      fields.setValue(EntryColumn(entry, "azot"), StoredContent(kind.contents.n, f.procent));
      fields.setValue(EntryColumn(entry, "fosfor"), StoredContent(kind.contents.p2o5, f.procent));
      fields.setValue(EntryColumn(entry, "potas"), StoredContent(kind.contents.k2o, f.procent));
      fields.setValue(EntryColumn(entry, "magnez"), StoredContent(kind.contents.mg, f.procent));
    }
    if (fields.isEditing()) fields.post();
    const FieldPlanResult plan = CalculateFieldPlan(fields, options);
    if (!plan.error.isEmpty()) throw DbError(plan.error);
    if (!plan.completed()) throw DbError(name + QStringLiteral(": ") + plan.messages.value(0));
    ++written;
    if (progress) progress(written, total);
  }
  transaction.commit();
  return written;
}

QStringList AllocationLines(const Allocation& a) {
  const auto t = [](double x) { return RealToText(R2(x) + 0.0); };
  QStringList lines;
  for (const AllocationKind& k : a.kinds)
    lines << QStringList{S("Nawóz"), k.system, t(k.stock), k.unit, t(k.contents.n), t(k.spring)}.join(QLatin1Char(';'));
  for (const AllocationField& f : a.fields) {
    QStringList items;
    if (!f.takesPart()) {
      items << S("Pominięte") << f.nrDzialki << f.nrPola << f.gatunekRosliny << f.skipped;
    } else {
      items << S("Pole") << f.nrDzialki << f.nrPola << f.gatunekRosliny << t(f.area) << t(f.need) << t(f.limit);
      for (double d : f.doses) items << t(d);
      items << t(f.naturalN) << t(f.effectiveN) << t(f.replacedN);
    }
    lines << items.join(QLatin1Char(';'));
  }
  for (const AllocationKind& k : a.kinds)
    lines << QStringList{S("Pozostaje"), k.system, t(k.remaining), k.unit}.join(QLatin1Char(';'));
  lines << S("Zastąpiony azot mineralny;") + t(a.replacedN);
  return lines;
}

}  // namespace ravelta
