#pragma once
// The farm at a glance: for the current farm and year, per field the planned and the maximum
// mineral N dose, the natural N and the P2O5, K2O and MgO balances as the plan stored them;
// for the farm the area, what the plan asks for in all and which fields need a look. The
// printout "Podsumowanie gospodarstwa" and (later) its screen show it through the same chart
// descriptions. Nothing here computes the plan: a field not yet computed is listed as such and
// counts for nothing but its area. No widgets.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "reports/report_chart.h"

namespace ravelta {

class AppState;
class Report;
class TableReportDataset;
struct ReportJob;

inline const QString kFarmSummaryTemplate = QStringLiteral("Podsumowanie_gospodarstwa.fr3");

struct FarmSummaryField {
  qint64 id = 0;  // the field row's Id
  QString nrPola, nrDzialki, roslina;
  double area = 0;  // ha
  bool computed = false;  // the plan has a mineral N dose for it
  // kg/ha as stored; none when the field has no value
  std::optional<double> dawkaN, dawkaMaks, azotNaturalny, bilansP2o5, bilansK2o, bilansMgo;
  bool overMaximum = false;  // planned mineral N dose above the maximum dose
  bool over170 = false;      // natural N above 170 kg N/ha
};

struct FarmSummaryTotals {
  double area = 0;            // ha, every field
  double azotMineralny = 0;   // kg N, computed fields
  double p2o5 = 0, k2o = 0, mgo = 0, s = 0;  // kg
  double cao = 0;             // t
  double azotNaturalny = 0;   // kg N
};

struct FarmSummary {
  QString rolnik, rok;
  QVector<FarmSummaryField> fields;  // in the field list's order (field number, parcel)
  FarmSummaryTotals totals;
  QStringList over170;      // field numbers
  QStringList overMaximum;
  QStringList notComputed;
  bool isEmpty() const { return fields.isEmpty(); }
};

// The summary of the farm's fields of the year, from the stored plan. Throws DbError.
FarmSummary ReadFarmSummary(const QString& rolnik, const QString& rok);

// "Brak pól w roku 2025."
QString NoFieldsText(const QString& rok);

// One row per field: nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy, dawka_n,
// dawka_n_maks, azot_naturalny, bilans_p2o5, bilans_k2o, bilans_mgo (kg/ha, empty when the
// field has none), obliczone ("True"/"False"), ponad_maks, ponad_170 ("!" or "").
std::shared_ptr<TableReportDataset> FarmSummaryRows(const FarmSummary& summary);

// The three charts, by the names a template uses: "dawka_n" (planned dose beside the maximum,
// a field over its maximum in red), "azot_naturalny" (natural N with a line at 170, fields
// above it in red) and "bilans" (the P2O5, K2O and MgO balances).
const QVector<ChartDescription>& FarmSummaryCharts();

// The totals and lists as the printout's variables: p_powierzchnia, p_azot_mineralny, p_p2o5,
// p_k2o, p_mgo, p_s, p_cao, p_azot_naturalny, p_liczba_pol, p_pola_170, p_pola_maks,
// p_pola_nieobliczone ("brak" for an empty list). false for other names.
bool FarmSummaryVariable(const FarmSummary& summary, const QString& name, QString& value);

// Binds the rows ("pola"), the charts and the variables (the state's s_rok, s_rolnik,
// s_wersja too). The summary is copied: the report does not depend on it afterwards.
void BindFarmSummaryReport(Report& report, const FarmSummary& summary, const AppState& state);

// "ravelta report farm-summary": a farm with no fields is refused with NoFieldsText.
void FillFarmSummaryReport(ReportJob& job);

}  // namespace ravelta
