#pragma once
// The field plan: nitrogen dose and its split, maximum nitrogen dose, P2O5, K2O, MgO, S and
// lime doses, balances, soil-test changes and phosphorus saturation of one field, computed
// on the current row of the field list and saved into it.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "farm/soil_classes.h"

namespace ravelta {

class Dataset;

// How a run is made. The farm total adds up the fields of one farm and year ("Razem w
// gospodarstwie"), whatever the field list's filter shows: empty `rok` or `rolnik` take the
// field's own. A batch over many fields that shows no farm total leaves it out (it reads every
// field of the year each time), and one that prints no trace leaves the trace out.
struct FieldPlanOptions {
  QString rok;
  QString rolnik;
  bool farmTotal = true;
  bool trace = true;
  ReferenceRows* references = nullptr;  // a batch's reference rows; none: read per run
};

// What one run hands back to the screen that started it. The core shows nothing: the screen
// shows the messages (in order), the trace and the display values.
struct FieldPlanResult {
  bool ran = false;             // false: the field list had no row, nothing happened
  bool stoppedAtCheck = false;  // a check ended the run; its message is in `messages`
  QString refused;              // a number the plan cannot be computed with ("kolumna prog_plon:
                                // „abc” nie jest liczbą"): the field was left as it was, and
                                // stoppedAtCheck is set with NotComputedMessage in `messages`
  QString error;                // a statement failed: the whole run was rolled back
  QStringList trace;            // the calculation trace, line by line; a stopped run
                                // leaves the shown trace as it was (it is empty here)
  QStringList messages;         // message boxes, in the order they are shown

  // Display values. They change the screens only when the run went through (completed());
  // after a stopped run the screens keep what they showed.
  QString cropGroup;              // `grupa_roslin` of the crop, for "Gatunek rośliny / grupa"
  double allowedDose = 0;         // "Dopuszczalna" dose of natural fertiliser I, t(m3)/ha
  bool hideWarningLabel = false;  // hide "Proszę zmniejszyć dawki nawozów naturalnych "
  QString farmTotal;              // FarmMineralNTotal: the farm-total field's text (when asked for)
  QString limeNote;               // "brak badania odczynu" when the field has no pH: no lime dose

  // The nitrogen step, for the allocation of the farm's own manure: the need left after every
  // credit (`_oblicz` of trace line "KROK IX", before the utilisation factor), that factor,
  // and whether the crop is a legume (its dose is its maximum whatever the need).
  double nitrogenNeed = 0;
  double utilisationFactor = 0;
  bool legume = false;

  bool completed() const { return ran && !stoppedAtCheck && error.isEmpty(); }
  QString allowedDoseText() const;
};

// "Pole nie zostało przeliczone: <refused>."
QString NotComputedMessage(const QString& refused);

// Every number of the row is read through the checked reader: an input that is not a finite,
// non-negative number (or a reference cell that is not one) leaves the field uncomputed, and
// no result that is not finite is ever stored.
// Classifies the soil of the current field row, then computes and saves its whole plan in
// one transaction. A check that stops the run keeps the classification; a failing statement
// rolls the whole run back, rereads the list and is reported in `error`. A pending edit of
// the row is posted before the run (its failure ignored), so a rollback never takes it back.
FieldPlanResult CalculateFieldPlan(Dataset& fields, const FieldPlanOptions& options = {});

// The column names of a field list with what the plan needs of them, worked out once for
// every row of a batch.
class PlanColumns {
 public:
  explicit PlanColumns(const QStringList& columns);
  const QStringList& names() const { return names_; }
  int index(const QString& column) const;  // -1 when the list has no such column

 private:
  friend class PlanRow;
  QStringList names_;
  // Open-addressed table of column indexes (-1 free), keyed by the name with ASCII letters
  // folded: the plan asks for columns by name hundreds of times per field.
  QVector<int> slots_;
  quint32 mask_ = 0;
  QVector<int> checked_;  // inputs read through the checked reader, with their rules
  QVector<int> rules_;
};

// One field row copied into memory and computed there: what the plan would store is in it
// (changed()), nothing is written. Throws DbError when a column is written that the list
// does not have.
class PlanRow : public FieldRow {
 public:
  PlanRow(const Dataset& fields, int row, std::shared_ptr<const PlanColumns> columns);
  QVariant value(const QString& column) const override;
  void setValue(const QString& column, const QVariant& value) override;
  const PlanColumns& columns() const { return *columns_; }
  QVariant valueAt(int column) const { return values_[column]; }
  QVariant storedAt(int column) const { return stored_[column]; }
  const QVector<int>& changed() const { return changed_; }  // in the order first written
  // The first input the plan cannot be computed with ("kolumna prog_plon: „abc” nie jest
  // liczbą"), or nothing.
  std::optional<QString> refusedInput() const;

 private:
  std::shared_ptr<const PlanColumns> columns_;
  QVector<QVariant> stored_;
  QVector<QVariant> values_;
  QVector<int> changed_;
  QVector<bool> isChanged_;
};

// The whole run of CalculateFieldPlan on a row in memory: classification, checks, plan. The
// farm total is left out (it reads what is stored). Reads reference tables only.
FieldPlanResult ComputeFieldPlan(PlanRow& row, const FieldPlanOptions& options = {});

// The pH as the arable liming table keys it: decimal point ("4.3"), raised to the lowest pH the
// table holds for the soil category key ("1" to "4"). Compared as text, as the keys are.
QString LimeArablePh(const QString& categoryKey, QString ph);

// "Razem w gospodarstwie": the mineral nitrogen of the farm's fields of the year (kg for the
// whole field, `nawoz_oblicz_pow`), whatever filter the field list has; empty when no field
// has a computed value. Throws DbError.
QString FarmMineralNTotal(const QString& rolnik, const QString& rok);

// A planned mineral N dose above the field's maximum dose (`nawoz_oblicz_dawka` above
// `nawoz_oblicz_dawka_m`, as stored); false while either is not a number.
bool NitrogenAboveMaximum(const QString& planned, const QString& maximum);

// The natural-N indicator: the shown `pobr_natb_n` text read as a number. True (red) above
// 170 kg N/ha, false (black) at or below; nothing when the text is not a number (the colour
// stays as it is).
std::optional<bool> NaturalNitrogenExceeded(const QString& pobrNatbN);

}  // namespace ravelta
