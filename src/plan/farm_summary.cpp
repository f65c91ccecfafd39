/*
 * Reads the plan's stored values for one farm and year from vesk_plan_nawoz_azot and turns them
 * into per-field entries, farm totals and lists of field numbers that need a look. The report side
 * then uses that FarmSummary three ways: a table dataset named "pola", three chart descriptions
 * that refer to its columns by name, and named variables for the totals and lists. ReadFarmSummary
 * is the only step that touches the database, so the printout and the screen show the same numbers
 * once a summary is read. FillFarmSummaryReport chains the read and the binding for a report job,
 * and refuses a year with no fields.
 */
#include "plan/farm_summary.h"

#include <QSqlQuery>

#include "plan/field_plan.h"
#include "plan/report_command.h"
#include "reports/report.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/app_state.h"

namespace ravelta {

namespace {

// A stored number; none for NULL, an empty text or one that is not a number.
ChartSeries Series(const QString& column, const QString& label, QRgb colour) {
  ChartSeries s;
  s.column = column;
  s.label = label;
  s.colour = colour;
  return s;
}

// Both the NULL check and the invalid check lead to "none". Any other value goes through its text
// form, so a number stored as text reads the same as a numeric one.
std::optional<double> Stored(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  return TextToReal(Dataset::ValueToText(v));
}

QString Text(const std::optional<double>& v) { return v ? RealToText(*v) : QString(); }

// For example, {"3", "7"} gives "3, 7".
QString List(const QStringList& fields) { return fields.isEmpty() ? QStringLiteral("brak") : fields.join(QStringLiteral(", ")); }

}  // namespace

FarmSummary ReadFarmSummary(const QString& rolnik, const QString& rok) {
  FarmSummary summary;
  summary.rolnik = rolnik;
  summary.rok = rok;
  // The field list's order ("Nr_pola, nr_dzialki"), the same fields as every plan printout.
  QSqlQuery q = Exec(QStringLiteral(
                         "SELECT nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy, nawoz_oblicz_dawka, "
                         "nawoz_oblicz_dawka_m, pobr_natb_n, bilans_fosfor, bilans_potas, bilans_magnez, nawoz_oblicz_pow, "
                         "oblicz_dawka_p2o5, oblicz_dawka_k20, oblicz_dawka_mgo, oblicz_dawka_so4, oblicz_dawka_cao, Id "
                         "FROM vesk_plan_nawoz_azot WHERE Rok=? AND Rolnik=? ORDER BY Nr_pola, nr_dzialki, Id"),
                     {rok, rolnik});
  FarmSummaryTotals& t = summary.totals;
  while (q.next()) {
    FarmSummaryField f;
    f.id = q.value(16).toLongLong();
    f.nrPola = q.value(0).toString();
    f.nrDzialki = q.value(1).toString();
    f.roslina = q.value(2).toString();
    // A missing or unreadable area counts as 0 ha, so the field still appears but adds nothing to
    // any total.
    f.area = Stored(q.value(3)).value_or(0);
    f.dawkaN = Stored(q.value(4));
    // Only the N dose decides whether a field is computed; any other stored values of an
    // uncomputed field are ignored.
    f.computed = f.dawkaN.has_value();
    // The area is added before the skip below, so uncomputed fields still count towards the farm's
    // area.
    t.area += f.area;
    if (!f.computed) {
      summary.notComputed << f.nrPola;
      summary.fields << f;
      continue;
    }
    f.dawkaMaks = Stored(q.value(5));
    f.azotNaturalny = Stored(q.value(6));
    f.bilansP2o5 = Stored(q.value(7));
    f.bilansK2o = Stored(q.value(8));
    f.bilansMgo = Stored(q.value(9));
    // Both doses are passed as the texts they are stored as, the same form the plan screens
    // compare.
    f.overMaximum = NitrogenAboveMaximum(Dataset::ValueToText(q.value(4)), Dataset::ValueToText(q.value(5)));
    // An unreadable natural N value is treated as not above 170.
    f.over170 = NaturalNitrogenExceeded(Dataset::ValueToText(q.value(6))).value_or(false);
    if (f.overMaximum) summary.overMaximum << f.nrPola;
    if (f.over170) summary.over170 << f.nrPola;
    // What the plan asks for: a dose below zero (natural fertilisers give more than the crop
    // needs) asks for nothing, it does not take fertiliser away from the other fields.
    const auto kg = [&](const QVariant& dose) { return std::max(0.0, Stored(dose).value_or(0)) * f.area; };
    const std::optional<double> perField = Stored(q.value(10));
    // A per-field amount stored in nawoz_oblicz_pow is taken as it is (clamped at 0). Otherwise it
    // is worked out from the dose, which is sure to be present here. For example, 120 kg/ha on 2.5
    // ha gives 300 kg, and -15 kg/ha gives 0.
    t.azotMineralny += perField ? std::max(0.0, *perField) : std::max(0.0, *f.dawkaN) * f.area;
    t.p2o5 += kg(q.value(11));
    t.k2o += kg(q.value(12));
    t.mgo += kg(q.value(13));
    t.s += kg(q.value(14));
    t.cao += kg(q.value(15));
    // Natural N goes through the same clamp-and-multiply as the mineral doses, e.g. 80 kg/ha on 2
    // ha adds 160 kg.
    t.azotNaturalny += kg(q.value(6));
    summary.fields << f;
  }
  return summary;
}

QString NoFieldsText(const QString& rok) { return QStringLiteral("Brak pól w roku %1.").arg(rok); }

std::shared_ptr<TableReportDataset> FarmSummaryRows(const FarmSummary& summary) {
  auto rows = std::make_shared<TableReportDataset>(QStringList{
      "nr_pola", "nr_dzialki", "gatunek_rosliny", "powierz_uprawy", "dawka_n", "dawka_n_maks", "azot_naturalny",
      "bilans_p2o5", "bilans_k2o", "bilans_mgo", "obliczone", "ponad_maks", "ponad_170"});
  // Rows follow summary.fields, uncomputed fields included with empty values and "False", so a
  // chart's category index equals the field's index in the summary.
  for (const FarmSummaryField& f : summary.fields)
    rows->addRow({f.nrPola, f.nrDzialki, f.roslina, RealToText(f.area), Text(f.dawkaN), Text(f.dawkaMaks),
                  Text(f.azotNaturalny), Text(f.bilansP2o5), Text(f.bilansK2o), Text(f.bilansMgo),
                  f.computed ? QStringLiteral("True") : QStringLiteral("False"),
                  f.overMaximum ? QStringLiteral("!") : QString(), f.over170 ? QStringLiteral("!") : QString()});
  return rows;
}

const QVector<ChartDescription>& FarmSummaryCharts() {
  // The descriptions are built once on first use and shared by every later caller.
  static const QVector<ChartDescription> charts = [] {
    constexpr QRgb kBlue = 0xff2e75b6, kGrey = 0xffa6a6a6, kGreen = 0xff70ad47, kOrange = 0xffed7d31,
                   kPurple = 0xff7030a0, kTeal = 0xff00a3a3, kRed = 0xffd00000;
    ChartDescription dose;
    dose.name = QStringLiteral("dawka_n");
    dose.title = QStringLiteral("Dawka azotu w nawozach mineralnych i dawka maksymalna");
    dose.categoryColumn = QStringLiteral("nr_pola");
    dose.categoryTitle = QStringLiteral("Nr pola");
    dose.valueTitle = QStringLiteral("kg N/ha");
    ChartSeries planned = Series(QStringLiteral("dawka_n"), QStringLiteral("Dawka planowana (powyżej maksymalnej: czerwona)"), kBlue);
    // This series' limit is read per row from the maximum-dose column; the natural N series below
    // uses the fixed limit of 170 instead.
    planned.limitColumn = QStringLiteral("dawka_n_maks");
    planned.overColour = kRed;
    dose.series = {planned, Series(QStringLiteral("dawka_n_maks"), QStringLiteral("Dawka maksymalna"), kGrey)};

    ChartDescription natural;
    natural.name = QStringLiteral("azot_naturalny");
    natural.title = QStringLiteral("Azot w nawozach naturalnych");
    natural.categoryColumn = QStringLiteral("nr_pola");
    natural.categoryTitle = QStringLiteral("Nr pola");
    natural.valueTitle = QStringLiteral("kg N/ha");
    ChartSeries applied =
        Series(QStringLiteral("azot_naturalny"), QStringLiteral("Azot w nawozach naturalnych (powyżej 170: czerwony)"), kGreen);
    applied.limit = 170;
    applied.overColour = kRed;
    natural.series = {applied};
    natural.referenceLine = 170;
    natural.referenceLabel = QStringLiteral("170 kg N/ha");
    natural.referenceColour = kRed;

    ChartDescription balance;
    balance.name = QStringLiteral("bilans");
    balance.title = QStringLiteral("Bilans P2O5, K2O i MgO");
    balance.categoryColumn = QStringLiteral("nr_pola");
    balance.categoryTitle = QStringLiteral("Nr pola");
    balance.valueTitle = QStringLiteral("kg/ha");
    balance.series = {Series(QStringLiteral("bilans_p2o5"), QStringLiteral("P2O5"), kOrange),
                      Series(QStringLiteral("bilans_k2o"), QStringLiteral("K2O"), kPurple),
                      Series(QStringLiteral("bilans_mgo"), QStringLiteral("MgO"), kTeal)};
    return QVector<ChartDescription>{dose, natural, balance};
  }();
  return charts;
}

bool FarmSummaryVariable(const FarmSummary& summary, const QString& name, QString& value) {
  const FarmSummaryTotals& t = summary.totals;
  // Kilogram totals are shown through Round. The area and CaO use R2 instead.
  const auto kg = [](double v) { return RealToText(Round(v)); };
  if (name == QLatin1String("p_powierzchnia")) value = RealToText(R2(t.area));
  else if (name == QLatin1String("p_azot_mineralny")) value = kg(t.azotMineralny);
  else if (name == QLatin1String("p_p2o5")) value = kg(t.p2o5);
  else if (name == QLatin1String("p_k2o")) value = kg(t.k2o);
  else if (name == QLatin1String("p_mgo")) value = kg(t.mgo);
  else if (name == QLatin1String("p_s")) value = kg(t.s);
  else if (name == QLatin1String("p_cao")) value = RealToText(R2(t.cao));
  else if (name == QLatin1String("p_azot_naturalny")) value = kg(t.azotNaturalny);
  else if (name == QLatin1String("p_liczba_pol")) value = QString::number(summary.fields.size());
  else if (name == QLatin1String("p_pola_170")) value = List(summary.over170);
  else if (name == QLatin1String("p_pola_maks")) value = List(summary.overMaximum);
  else if (name == QLatin1String("p_pola_nieobliczone")) value = List(summary.notComputed);
  else return false;
  return true;
}

void BindFarmSummaryReport(Report& report, const FarmSummary& summary, const AppState& state) {
  report.addDataset(QStringLiteral("pola"), FarmSummaryRows(summary));
  for (const ChartDescription& chart : FarmSummaryCharts()) report.addChart(chart);
  // The copy is owned by the callback, so the variables stay readable after the caller's summary
  // is gone.
  auto held = std::make_shared<FarmSummary>(summary);
  report.setVariableCallback(StateVariables(state, [held](const QString& name, QString& value) {
    return FarmSummaryVariable(*held, name, value);
  }));
}

void FillFarmSummaryReport(ReportJob& job) {
  const FarmSummary summary = ReadFarmSummary(job.rolnik, job.rok);
  // The refusal is set instead of binding, so nothing is added to the report for an empty year.
  if (summary.isEmpty()) {
    job.refusal = QStringList{NoFieldsText(job.rok)};
    return;
  }
  BindFarmSummaryReport(job.report, summary, job.state);
}

}  // namespace ravelta
