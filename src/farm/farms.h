#pragma once
// Farms and the field list: the obligations of a farm, renaming and deleting a farm, the
// field-list query and copying a year's fields into the next year.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "store/dataset_model.h"

namespace ravelta {

class Dataset;

// What the farm's area P (ha), livestock density D (DJP) and intensive crops decide.
struct Obligations {
  bool planAzot = false;      // a nitrogen plan is obligatory
  bool planAzotMaks = false;  // the maximum doses must be observed
  QStringList messages;       // in the order they are shown
};
Obligations DecideObligations(double area, double djp, bool intensive);

// The sort orders of "Sort." and the ORDER BY each stands for.
const QStringList& FieldSortOrders();

// "Lista pól": the farm's fields of the year, narrowed by the field number and crop filters.
struct FieldListFilter {
  QString rok;
  QString rolnik;
  QString nrPola;  // "Pole:" (empty: all)
  QString crop;    // "Gatunek rośliny:" (empty: all)
  QString sort;    // one of FieldSortOrders()
};
void OpenFieldList(Dataset& fields, const FieldListFilter& filter);

// The columns of the farm grid and of the field grid of "Dane wejściowe" (captions, widths).
QVector<GridColumn> FarmGridColumns();
QVector<GridColumn> FieldGridColumns();

// Every table with a column "rolnik" (the farm's name is the farm's key), from the schema.
QStringList TablesWithFarmName();

// Renames the farm in every table that carries its name, in one transaction.
void RenameFarm(const QString& oldName, const QString& newName);

// Deletes every field of the list as listed (the rows of `fields`), in one transaction.
void DeleteListedFields(const Dataset& fields);

// Deletes the farm row with `farmId` and, when no other farm row has its name, every row kept
// under the name in every table that carries it (fields of all years, records, livestock, the
// purchase list...), so that a new farm of the same name starts empty; the liming-cost parameter
// set, which every farm shares, stays. While another farm row of the name is left only the row
// goes. One transaction.
void DeleteFarmWithItsData(const QVariant& farmId);

// What the farm screen says before and after deleting the farm row `farmId`: the warning names
// what will go (the last row of a name takes every table's data with it; otherwise only the
// row goes and the data stay with the other row of the name).
struct FarmDeletionTexts {
  QString warning;
  QString done;
};
FarmDeletionTexts DescribeFarmDeletion(const QVariant& farmId);

// "Zapisz" of the farm: stores the row, then decides and stores its obligations. Returns the
// messages to show, in order.
QStringList SaveFarmObligations(Dataset& farms);

// "Dodaj pole": appends a field row of the current farm for the year, with the farm's plan
// flags and the defaults of a new field, stores it and leaves it in editing.
void AppendField(Dataset& fields, const Dataset& farms, const QString& rok);

// The field's name as the field list shows it: `nr_pola`, else `nr_dzialki`.
QString FieldName(const Dataset& fields);
// True when the current field is being edited and what it holds differs from what is stored
// (a row appended and not yet stored counts as changed).
bool FieldRowChanged(const Dataset& fields);

// "Σ": the area of the listed fields, a missing area counting as 0.
double ListedFieldArea(const Dataset& fields);

// Copies every row of the field list into year `newYear` (1 January), carrying last year's
// crop as the previous crop, the soil data and the unit of the natural-fertiliser compositions
// (`procent`); everything else starts empty. One
// transaction. Returns the number of rows copied.
int CopyFieldsToYear(const Dataset& fields, int newYear, const QString& rolnik, const QString& nrArmir);

// Number of the farm's fields registered in a year.
int FieldCountInYear(int year, const QString& rolnik);

// The keyboard choice of the crop lists: the index of the first entry from `start` on whose
// first character is not below the typed one (a-z taken as A-Z), or the last entry; -1 when
// the character is outside 65..379.
int KeyboardChoice(const QStringList& entries, QChar typed, int start);

}  // namespace ravelta
