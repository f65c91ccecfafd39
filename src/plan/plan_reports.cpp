/*
 * Defines the plan printouts: the template for each kind, how a report is bound to the farm list,
 * the field list and the state's variables, and how farm and field data are opened for a printout
 * made without the screens. FieldAboveMaximum feeds the "!" column, the `s_uwaga_maks_n` footnote
 * and the screens' red mark alike. PlanPrintGate scans the listed fields and returns the refusal
 * lines while any of them has too much natural-fertiliser nitrogen.
 */
#include "plan/plan_reports.h"

#include <QPointer>
#include <memory>

#include "farm/farms.h"
#include "plan/field_plan.h"
#include "reports/report.h"
#include "reports/report_dataset.h"
#include "store/dataset.h"
#include "store/app_state.h"

namespace ravelta {

QString PlanReportTemplate(PlanReportKind kind) {
  switch (kind) {
    case PlanReportKind::Input: return QStringLiteral("Dane_wejsciowe.fr3");
    case PlanReportKind::NitrogenPlan: return QStringLiteral("Plan_nawozenia_azotem.fr3");
    case PlanReportKind::MaximumDose: return QStringLiteral("Maksymalna_dawka_azotu.fr3");
    case PlanReportKind::Plan: return QStringLiteral("Plan_nawozenia.fr3");
    case PlanReportKind::Balance: return QStringLiteral("Bilans_pozycja.fr3");
  }
  // Reached only by a value outside the enum, which gives an empty file name.
  return QString();
}

namespace {

// The field's name in the messages: its field number, else its parcel number.
QString FieldName(const Dataset& fields, int row) {
  QString name = fields.textAt(row, fields.columnIndex(QStringLiteral("nr_pola")));
  // A field with an empty `nr_pola` and `nr_dzialki` "12/3" is named "12/3".
  if (name.isEmpty()) name = fields.textAt(row, fields.columnIndex(QStringLiteral("nr_dzialki")));
  return name;
}

// The field list as the plan printouts read it: every column, and the "!" of a planned N dose
// above the maximum.
class PlanFieldsSource : public ReportDataset {
 public:
  // `list_` answers every real column; `fields_` is a QPointer, so once the list is destroyed the
  // flag column reads "".
  explicit PlanFieldsSource(const Dataset* fields) : list_(fields), fields_(fields) {}
  int rowCount() const override { return list_.rowCount(); }
  int currentRow() const override { return list_.currentRow(); }
  bool hasColumn(const QString& column) const override { return isFlag(column) || list_.hasColumn(column); }
  QString value(int row, const QString& column) const override {
    if (!isFlag(column)) return list_.value(row, column);
    return fields_ && FieldAboveMaximum(*fields_, row) ? QStringLiteral("!") : QString();
  }

 private:
  // Compared without case, so a template naming "PONAD_MAKS_N" still gets the flag.
  static bool isFlag(const QString& column) { return column.compare(kAboveMaximumColumn, Qt::CaseInsensitive) == 0; }
  DatasetReportSource list_;
  QPointer<const Dataset> fields_;
};

}  // namespace

void BindPlanReport(Report& report, const Dataset& farms, const Dataset& fields, const AppState& state) {
  // The older templates name the field list "pola"; the plan templates "frxDBDataset1".
  const auto source = std::make_shared<PlanFieldsSource>(&fields);
  // One shared source under both names, so both aliases read the same rows.
  report.addDataset(QStringLiteral("frxDBDataset1"), source);
  report.addDataset(QStringLiteral("pola"), source);
  report.addDataset(QStringLiteral("gospodarstwa"), &farms);
  const QPointer<const Dataset> list(&fields);
  report.setVariableCallback(StateVariables(state, [list](const QString& name, QString& value) {
    // Any other name returns false and is left to the state's own variables.
    if (name != QLatin1String("s_uwaga_maks_n")) return false;
    value.clear();
    // The loop runs to the end; the footnote is set if any row is above its maximum, and stays ""
    // for none or a destroyed list.
    for (int row = 0; list && row < list->rowCount(); ++row)
      if (FieldAboveMaximum(*list, row)) value = PlanAboveMaximumFootnote();
    return true;
  }));
}

QString PlanAboveMaximumFootnote() {
  return QStringLiteral("! Planowana dawka azotu większa od maksymalnej dawki azotu dla pola.");
}

bool FieldAboveMaximum(const Dataset& fields, int row) {
  return NitrogenAboveMaximum(fields.textAt(row, fields.columnIndex(QStringLiteral("nawoz_oblicz_dawka"))),
                              fields.textAt(row, fields.columnIndex(QStringLiteral("nawoz_oblicz_dawka_m"))));
}

void OpenPlanReportData(Dataset& farms, Dataset& fields, const QString& rolnik, const QString& rok) {
  // Every year of the farm is read, ordered by year, so the wanted year is located afterwards.
  farms.setSql(QStringLiteral("SELECT * \nFROM vesk_gospodarstwa\nWHERE Rolnik=?\nORDER BY rolnik, rok, Id"), {rolnik});
  farms.open();
  // A farm kept over several years prints the row of the year asked for when it has one.
  if (!farms.locate(QStringLiteral("rok"), rok) && !farms.isEmpty()) farms.first();
  OpenFieldList(fields, {rok, rolnik, QString(), QString(), FieldSortOrders().first()});
}

const QStringList& PlanPrintRefusalLines() {
  // Built once; the returned reference stays valid for the program's life.
  static const QStringList lines{QStringLiteral("Przekroczenie dawki 170 kg N/ha w nawozach naturalnych."),
                                 QStringLiteral("Zmniejsz dawkę nawozu naturalnego!"),
                                 QStringLiteral("Wydruk nie jest możliwy.")};
  return lines;
}

QString PlanPrintRefusalText() { return PlanPrintRefusalLines().join(QStringLiteral("\n\r")); }

QStringList PlanPrintGate(const Dataset& fields) {
  const int column = fields.columnIndex(QStringLiteral("pobr_natb_n"));
  QStringList over;
  // Without the `pobr_natb_n` column the loop does not run and the plan may print.
  for (int row = 0; column >= 0 && row < fields.rowCount(); ++row) {
    // Text that does not parse counts as not exceeded.
    if (!NaturalNitrogenExceeded(fields.textAt(row, column)).value_or(false)) continue;
    const QString name = FieldName(fields, row);
    // Two rows both named "3" are listed once.
    if (!over.contains(name)) over << name;
  }
  if (over.isEmpty()) return {};
  // For fields 3 and 7 this gives the three refusal lines and then "…: 3, 7.".
  return PlanPrintRefusalLines() +
         QStringList{QStringLiteral("Pola powyżej 170 kg N/ha w nawozach naturalnych: %1.").arg(over.join(QStringLiteral(", ")))};
}

}  // namespace ravelta
