#include "plan/plan_reports.h"

#include "farm/farms.h"
#include "plan/field_plan.h"
#include "reports/report.h"
#include "store/dataset.h"
#include "ui/app_state.h"

namespace ravelta {

QString PlanReportTemplate(PlanReportKind kind) {
  switch (kind) {
    case PlanReportKind::Input: return QStringLiteral("Dane_wejsciowe.fr3");
    case PlanReportKind::NitrogenPlan: return QStringLiteral("Plan_nawozenia_azotem.fr3");
    case PlanReportKind::MaximumDose: return QStringLiteral("Maksymalna_dawka_azotu.fr3");
    case PlanReportKind::Plan: return QStringLiteral("Plan_nawozenia.fr3");
    case PlanReportKind::Balance: return QStringLiteral("Bilans_pozycja.fr3");
  }
  return QString();
}

void BindPlanReport(Report& report, const Dataset& farms, const Dataset& fields, const AppState& state) {
  // The older templates name the field list "pola"; the plan templates "frxDBDataset1".
  report.addDataset(QStringLiteral("frxDBDataset1"), &fields);
  report.addDataset(QStringLiteral("pola"), &fields);
  report.addDataset(QStringLiteral("gospodarstwa"), &farms);
  report.setVariableCallback(StateVariables(state));
}

void OpenPlanReportData(Dataset& farms, Dataset& fields, const QString& rolnik, const QString& rok) {
  farms.setSql(QStringLiteral("SELECT * \nFROM vesk_gospodarstwa\nWHERE Rolnik=?\nORDER BY rolnik, rok, Id"), {rolnik});
  farms.open();
  // A farm kept over several years prints the row of the year asked for when it has one.
  if (!farms.locate(QStringLiteral("rok"), rok) && !farms.isEmpty()) farms.first();
  OpenFieldList(fields, {rok, rolnik, QString(), QString(), FieldSortOrders().first()});
}

const QStringList& PlanPrintRefusalLines() {
  static const QStringList lines{QStringLiteral("Przekroczenie dawki 170 kg N/ha w nawozach naturalnych."),
                                 QStringLiteral("Zmniejsz dawkę nawozu naturalnego!"),
                                 QStringLiteral("Wydruk nie jest możliwy.")};
  return lines;
}

QString PlanPrintRefusalText() { return PlanPrintRefusalLines().join(QStringLiteral("\n\r")); }

QString PlanPrintRefusal(const Dataset& fields) {
  const int column = fields.columnIndex(QStringLiteral("pobr_natb_n"));
  if (column < 0) return QString();
  for (int row = 0; row < fields.rowCount(); ++row)
    if (NaturalNitrogenExceeded(fields.textAt(row, column)).value_or(false)) return PlanPrintRefusalText();
  return QString();
}

}  // namespace ravelta
