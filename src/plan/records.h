#pragma once
// The farm's fertiliser register (`vesk_ewidencja`): the record list and its filters, the dose
// arithmetic of "Oblicz", the plot sums, the plot picker, the copy of one application to many
// plots, the register checked against the field plan, and the register printout. No widgets:
// the records screen, the import/export screen and the command line all call these.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "livestock/herd.h"
#include "reports/report_dataset.h"
#include "store/vocabulary.h"

namespace ravelta {

class Dataset;
class Report;

// The natural-fertiliser entries of the register's fertiliser list, as the rows store them.
inline const QString kRecordOwnManure = QStringLiteral("Obornik z gospodarstwa");
inline const QString kRecordOwnSlurry = QStringLiteral("Gnojowica/gnojówka z gospodarstwa");
inline const QString kRecordBoughtManure = kObornikZakup;
inline const QString kRecordBoughtSlurry = QStringLiteral("Gnojowica/gnojówka z zakupu");
inline const QString kRecordBoughtOther = kInnyZakup;

// The two printouts: N only ("Filtr N") and every nutrient ("Kpl.").
inline const QString kRecordsTemplateN = QStringLiteral("Ewidencja_nawozenia_azotem.fr3");
inline const QString kRecordsTemplateFull = QStringLiteral("Ewidencja_nawozenia_azotem_kpl.fr3");
inline const QString kRecordsOverPlanNote = QStringLiteral("Przekroczona dawka planowana / maksymalna");

// The entries of "Sort."; each is the ORDER BY of the record list as written.
const QStringList& RecordSortOrders();

// The narrowing of the record list.
struct RecordFilter {
  QString rok;             // "Rok:" (empty: every year, rows without a year included)
  QString nrPola;          // "Pole" (empty: every field)
  QString crop;            // "Gatunek rośliny:" (empty: every crop)
  QString rolnik;          // s_rolnik
  bool allFarms = false;   // "bez filtra": every farm
  bool onlyN = false;      // "Filtr N": rows with an N dose (0 is a dose)
  QString sort = QStringLiteral("Data");  // one of RecordSortOrders(); anything else reads as "Data"
};

// The record list's statement and its bound values. Rows without a date are never listed.
struct SqlWithValues {
  QString sql;
  QVariantList values;
};
SqlWithValues RecordListSql(const RecordFilter& filter);
// Opens the record list; its last row becomes current. Throws DbError.
void OpenRecordList(Dataset& records, const RecordFilter& filter);

// "Dodaj działkę": a new record of the year and farm, dated today, posted and put back into
// editing. "Dodaj zabieg": a further application on the current record's plot, dated today
// (also its ploughing-in date), posted and in editing; nothing when the list has no row.
void AddRecord(Dataset& records, const QString& rok, const QString& rolnik);
void AddTreatment(Dataset& records, const QString& rok);
// "kasuj": empties the fertiliser, the amount, the doses and the ploughing-in date of the
// current record and posts it; nothing when there is no current record.
void ClearTreatment(Dataset& records);

// The dose arithmetic of one record.
enum class RecordFertiliser {
  Mineral,       // found in `vesk_nawozy`: contents in %
  OwnManure,     // the farm's own solid natural fertiliser: contents in kg per t
  OwnSlurry,     // the farm's own liquid natural fertiliser: kg per m3
  BoughtManure,  // the farm row's purchase contents, in % or kg/t by the field's unit
  BoughtSlurry,
  BoughtOther,   // "Inny nawóz z zakupu": always %
  Typed,         // any other name: the typed N dose stays
};
RecordFertiliser NaturalEntryOf(const QString& name);  // Typed for a name that is none of the five

struct RecordDoseInput {
  double powierzZastos = 0;  // fertilised area, ha (0: the plot area is used)
  double powierzUprawy = 0;  // plot area, ha
  double ilosc = 0;          // amount applied, kg/ha
  double typedN = 0;         // `dawka_nawozu_ha` as it stands
  // N, P2O5, K2O, MgO, CaO, S of the fertiliser per `divisor` kg (CaO and S of a mineral only).
  double contents[6] = {0, 0, 0, 0, 0, 0};
  double divisor = 100;
};
// What "Oblicz" writes: an unset dose is left as it is.
struct RecordDoses {
  std::optional<double> n, p2o5, k2o, mgo, cao, s;
  double nPerPlot = 0;  // `dawka_nawozu_pow`
};
RecordDoses ComputeRecordDoses(RecordFertiliser kind, const RecordDoseInput& in);

// What "Oblicz" looks up beyond the record, read once per farm and year for a whole run.
class RecordLookups {
 public:
  // The farm's own natural-fertiliser contents (kg per t, per m3), as the livestock list
  // computes them; the livestock rows are left as they were.
  Nutrients ownContents(const QString& rok, const QString& rolnik, bool liquid);

 private:
  QHash<QString, HerdTotals> herds_;
};

// The field of the plan a record belongs to, among the farm's fields of the year: the one with
// the record's field number, else the one whose parcels are the record's, blanks and order
// aside ("113, 112/1" is "112/1,113"). Several fields of one number are told apart by their
// parcels; the first by Id of equal ones is taken. Nothing when no field matches.
std::optional<qint64> FieldOfRecord(const QString& rolnik, const QString& rok, const QString& nrDzialki,
                                    const QString& nrPola);

// "Oblicz" of the current record: its doses from the fertiliser and the amount, written and
// posted. The divisor of bought-in natural fertilisers follows the unit (`procent`) of the
// record's field (FieldOfRecord); a record of no field is refused rather than guessed. The
// farm's own natural fertiliser takes the livestock list's contents; a position of that list
// that cannot be computed refuses the record, named as the list names it.
// A refusal throws RefusedNumber naming the record (nothing is written); a failing statement
// throws DbError.
void CalculateRecord(Dataset& records, RecordLookups& lookups);
// "Oblicz" over every listed record, in one transaction: saved whole or not at all.
void RecomputeRecords(Dataset& records);

// "Suma": the doses of a plot over the year (empty year: every year), as the database sums
// them ("" when nothing matches).
struct PlotSums {
  QString n, p2o5, k2o, mgo, cao, s;
};
PlotSums SumPlot(const QString& rok, const QString& nrDzialki, const QString& nrPola, const QString& crop,
                 const QString& rolnik);

// The copy buffer: one application as "Kopiuj" takes it (an empty number is 0).
struct RecordCopy {
  QString rodzajNawozu;
  double nawozIlosc = 0, dawkaNawozuHa = 0, dawkaPotas = 0, dawkaFosfor = 0, dawkaMagnez = 0, dawkaWapn = 0,
         dawkaSiarka = 0;
};
// Throws RefusedNumber naming the record when a number of the current record is not one.
RecordCopy CopyOfRecord(const Dataset& records);
// The buffer into the current record (not posted).
void WriteCopy(Dataset& records, const RecordCopy& copy);
// "na pole" / "na uprawę": the buffer into every listed record without a fertiliser that
// belongs to the farm `rolnik` and the working year `rok` (whatever "bez filtra" or "Historia"
// list beside them), each computed as "Zapisz" computes it, in one transaction; a failure
// leaves no record written. Returns the number of records written, which CountCopyTargets
// tells beforehand (for "Skopiować do 4 zabiegów?").
int CountCopyTargets(const Dataset& records, const QString& rok, const QString& rolnik);
int CopyToEmptyRecords(Dataset& records, const RecordCopy& copy, const QString& rok, const QString& rolnik);
// The question asked before such a copy ("Skopiować do 4 zabiegów?"), and what is said when
// the list holds no record of the farm and year to take it.
QString CopyQuestion(int targets);
QString NoCopyTargetsMessage(const QString& rok);

// The plot picker: the farm's fields of the year ordered as the record list is sorted, where
// the field table has those columns ("Data", "Id"), else by field and plot number.
void OpenPlotPicker(Dataset& picker, const QString& rok, const QString& rolnik, const QString& sort);
// The picked field's plot, field number, crop and area (plot and fertilised) into the current
// record (not posted).
void WritePickedPlot(Dataset& records, const Dataset& picker);
// Why "Wybierz działkę" cannot write the picked plot ("Brak działek na liście.", "Dodaj najpierw
// działkę."): the picker has no field, or the record list no current record without a plot.
// Empty when it can. `anyRecord` false asks about the picker only ("Wszystkie działki").
QString PlotPickProblem(const Dataset& records, const Dataset& picker, bool anyRecord = false);
// "Wszystkie działki": one record per picker row, from the first; the current record takes
// the first unless it already has a plot. One transaction. Returns the records written.
int AddAllPlots(Dataset& records, Dataset& picker, const QString& rok, const QString& rolnik);

// The register checked against the plan, for one field (same farm, year, plot and field
// number): N applied in the year from the records (kg N/ha), the field's planned mineral N dose
// and its maximum mineral N dose. Only the fertilisers of the mineral list (`vesk_nawozy`)
// count against them: the plan has already taken the natural fertilisers off both, and a
// typed name ("Pomiot kurzy") is no mineral fertiliser; it is summed on its own.
struct PlanCheck {
  double appliedMineral = 0, appliedNatural = 0, appliedOther = 0;
  std::optional<double> planned;  // nothing: no field, or no plan computed
  std::optional<double> maximum;
  double applied() const { return appliedMineral + appliedNatural + appliedOther; }
  bool overPlanned() const { return planned && appliedMineral > *planned; }
  bool overMaximum() const { return maximum && appliedMineral > *maximum; }
  bool exceeded() const { return overPlanned() || overMaximum(); }
};
PlanCheck CheckPlotAgainstPlan(const QString& rolnik, const QString& rok, const QString& nrDzialki,
                               const QString& nrPola);
// The check of the current record's plot; nothing when there is no current record or it names
// no plot.
std::optional<PlanCheck> CheckRecordAgainstPlan(const Dataset& records);

// The printout's rows: the record list as it stands, with the column "przekroczenie" holding
// "!" where the record's field is over its plan, and "gospodarstwo_rok" naming each line's farm
// and year ("Kowalski / 2025") when the list spans more than one farm or year (empty otherwise).
std::shared_ptr<TableReportDataset> RecordsReportRows(const Dataset& records);
// Binds the printout's rows to "frxDBDataset1" and its variables: `variables` answers s_rok,
// s_rolnik, s_wersja; "s_uwaga" is the over-plan footnote when a row is marked. When the rows
// span several farms (years), s_rolnik (s_rok) names them all, in order, instead.
void BindRecordsReport(Report& report, const Dataset& records,
                       const std::function<bool(const QString&, QString&)>& variables);
// Loads the printout ("Filtr N": N only), binds it and prepares the pages.
void PrepareRecordsReport(Report& report, const Dataset& records, bool onlyN,
                          const std::function<bool(const QString&, QString&)>& variables);

}  // namespace ravelta
