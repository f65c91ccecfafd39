#pragma once
// The field plan: nitrogen dose and its split, maximum nitrogen dose, P2O5, K2O, MgO, S and
// lime doses, balances, soil-test changes and phosphorus saturation of one field, computed
// on the current row of the field list and saved into it.
#include <QString>
#include <QStringList>
#include <optional>

namespace ravelta {

class Dataset;

// How a run is made. The farm total adds up the year of the "Rok:" list (empty: the year of
// the field itself) and the field number of the "Pole:" filter. A batch over many fields
// that shows no farm total leaves it out: it reads every field of the year each time.
struct FieldPlanOptions {
  QString rok;
  QString pole;
  bool farmTotal = true;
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
  QString farmTotal;              // SumFarmMineralN: the farm-total field's text (when asked for)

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

// The mineral nitrogen of every field of the year (and of the "Pole:" number when given),
// whichever farm it belongs to, as the farm-total field shows it; empty when no field has a
// computed value.
// The pH as the arable liming table keys it: decimal point ("4.3"), raised to the lowest pH the
// table holds for the soil category key ("1" to "4"). Compared as text, as the keys are.
QString LimeArablePh(const QString& categoryKey, QString ph);

QString SumFarmMineralN(const QString& rok, const QString& pole = QString());

// The natural-N indicator: the shown `pobr_natb_n` text read as a number. True (red) above
// 170 kg N/ha, false (black) at or below; nothing when the text is not a number (the colour
// stays as it is).
std::optional<bool> NaturalNitrogenExceeded(const QString& pobrNatbN);

}  // namespace ravelta
