/*
 * Builds the field-list query, decides a farm's nitrogen-plan obligations, and carries out the
 * farm-wide writes: saving a farm with its obligations, renaming or deleting a farm, deleting
 * listed fields and copying a year's fields forward. Renames and farm deletions reach every table
 * that TablesWithFarmName finds in the schema with a rolnik column, because the farm's name is the
 * key that ties those tables to the farm. Each multi-row write runs inside one Transaction that is
 * committed after its last statement. The Dataset helpers work on the dataset's current row, so
 * the caller selects the row before calling them.
 */
#include "farm/farms.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/schema.h"

namespace ravelta {

// The branches are exclusive, so planAzot and planAzotMaks are never both set. The three
// obligatory messages are checked separately afterwards, so one farm can get several. For example,
// p=150 and d=70 sets planAzot and adds both the area message and the livestock message. p=20 and
// d=0 sets only planAzotMaks with its advice message. p=60 on an intensive farm gets the 50 ha
// message.
Obligations DecideObligations(double p, double d, bool intensive) {
  Obligations o;
  if (p >= 100 || d >= 60 || (p >= 50 && intensive)) {
    o.planAzot = true;
  } else if (p >= 10 || d >= 10) {
    o.planAzotMaks = true;
    o.messages << QStringLiteral("Nie przekraczaj maksymalnych dawek azotu lub opracuj plan nawożenia azotem.");
  }
  if (p >= 100) o.messages << QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=100 ha");
  if (d >= 60) o.messages << QStringLiteral("Obowiązkowy plan nawożenia azotem. Obsada zwierząt >=60");
  if (p >= 50 && intensive)
    o.messages << QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=50 ha dla uprawy intensywnej.");
  return o;
}

// The list is built once, as a function-local static. Each entry is an ORDER BY fragment, and the
// first entry is the fallback used by OpenFieldList.
const QStringList& FieldSortOrders() {
  static const QStringList orders{QStringLiteral("Nr_pola, nr_dzialki"), QStringLiteral("Nr_dzialki, nr_pola"),
                                  QStringLiteral("Gatunek_rosliny"),     QStringLiteral("Gatunek_przedplon"),
                                  QStringLiteral("Powierz_uprawy"),      QStringLiteral("Data"),
                                  QStringLiteral("Id")};
  return orders;
}

// The placeholders and the values list must stay in the same order: rok, then nrPola and crop only
// when they are non-empty, then rolnik. For example, with only a crop filter the values are {rok,
// crop, rolnik}. The previous SQL is cleared first, so no condition from an earlier call is left
// behind.
void OpenFieldList(Dataset& fields, const FieldListFilter& f) {
  // The order is one of the fixed entries, never text from elsewhere.
  const QString order = FieldSortOrders().contains(f.sort) ? f.sort : FieldSortOrders().first();
  QVariantList values{f.rok};
  fields.clearSql();
  fields.addLine(QStringLiteral("SELECT * "));
  fields.addLine(QStringLiteral("FROM vesk_plan_nawoz_azot"));
  fields.addLine(QStringLiteral("WHERE Rok=?"));
  if (!f.nrPola.isEmpty()) {
    fields.addLine(QStringLiteral("AND nr_pola=?"));
    values << f.nrPola;
  }
  if (!f.crop.isEmpty()) {
    fields.addLine(QStringLiteral("AND gatunek_rosliny=?"));
    values << f.crop;
  }
  fields.addLine(QStringLiteral("AND Rolnik=?"));
  values << f.rolnik;
  fields.addLine(QStringLiteral("ORDER BY ") + order);
  fields.setValues(values);
  fields.open();
}

// Each entry is a column name, a caption and a width. The djp column is the one with an empty
// caption.
QVector<GridColumn> FarmGridColumns() {
  return {{QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 191},
          {QStringLiteral("nr_armir"), QStringLiteral("Nr ARMIR"), 120},
          {QStringLiteral("powierz_gosp"), QStringLiteral("Pow,"), 50},
          {QStringLiteral("djp"), QString(), 50},
          {QStringLiteral("rok"), QStringLiteral("Rok"), 60}};
}

QVector<GridColumn> FieldGridColumns() {
  return {{QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 129},
          {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 50},
          {QStringLiteral("powierz_uprawy"), QStringLiteral("Pow. "), 50},
          {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 120},
          {QStringLiteral("prog_plon"), QStringLiteral("Plon"), 50},
          {QStringLiteral("gatunek_przedplon"), QStringLiteral("Przedplon"), 80}};
}

// Both the base columns and the added columns of each table definition are searched, and the name
// is compared case-insensitively. Tables come out in the schema's order.
QStringList TablesWithFarmName() {
  QStringList tables;
  for (const TableDef& t : Tables()) {
    bool hasName = false;
    for (const auto* columns : {&t.columns, &t.added})
      for (const Column& c : *columns) hasName = hasName || c.name.compare(QLatin1String("rolnik"), Qt::CaseInsensitive) == 0;
    if (hasName) tables << t.name;
  }
  return tables;
}

// Only rows whose rolnik equals oldName exactly are changed. One update statement runs for each
// table that carries the name.
void RenameFarm(const QString& oldName, const QString& newName) {
  Transaction tx;
  // The table names come from the schema, never from a user.
  for (const QString& table : TablesWithFarmName())
    Exec(QStringLiteral("update %1 set rolnik=? where rolnik=?").arg(table), {newName, oldName});
  tx.commit();
}

// Rows are deleted by their Id, so only the rows currently in the list go, as narrowed by the
// filters. The dataset itself is not reopened here.
void DeleteListedFields(const Dataset& fields) {
  Transaction tx;
  const int idCol = fields.columnIndex(QStringLiteral("Id"));
  for (int r = 0; r < fields.rowCount(); ++r)
    Exec(QStringLiteral("delete from vesk_plan_nawoz_azot where Id=?"), {fields.valueAt(r, idCol)});
  tx.commit();
}

// The name must be read before the row is deleted, because it cannot be looked up afterwards. The
// count is taken after the delete, so a result of zero means this was the last row of the name. If
// a farm has rows for two years, deleting one leaves a count of 1, and only that row is removed.
// An unknown Id gives no valid name, so nothing besides the single delete statement runs.
void DeleteFarmWithItsData(const QVariant& farmId) {
  Transaction tx;
  const QVariant name = Scalar(QStringLiteral("select rolnik from vesk_gospodarstwa where Id=?"), {farmId});
  Exec(QStringLiteral("delete from vesk_gospodarstwa where Id=?"), {farmId});
  const bool last = name.isValid() && !name.isNull() &&
                    Scalar(QStringLiteral("select count(*) from vesk_gospodarstwa where rolnik=?"), {name}).toInt() == 0;
  if (last) {
    // The table names come from the schema. The liming-cost parameter set is shared by every
    // farm (the name only says who created it) and stays.
    for (const QString& table : TablesWithFarmName())
      if (table != QLatin1String("vesk_koszty_wapn")) Exec(QStringLiteral("delete from %1 where rolnik=?").arg(table), {name});
  }
  tx.commit();
}

// An unknown Id gives empty texts. The count here is taken before any deletion, so a value above 1
// means another row of the name will remain. This matches the zero count that
// DeleteFarmWithItsData checks after its delete.
FarmDeletionTexts DescribeFarmDeletion(const QVariant& farmId) {
  QSqlQuery farm = Exec(QStringLiteral("select rolnik, rok from vesk_gospodarstwa where Id=?"), {farmId});
  if (!farm.next()) return {};
  const QString name = farm.value(0).toString();
  const int rows = Scalar(QStringLiteral("select count(*) from vesk_gospodarstwa where rolnik=?"), {name}).toInt();
  if (rows > 1)
    return {QStringLiteral("Uwaga! Kasowanie wiersza gospodarstwa z roku %1. Działki i pozostałe dane gospodarstwa "
                           "zostają przy innym jego wierszu.")
                .arg(farm.value(1).toString()),
            QStringLiteral("Skasowano wiersz gospodarstwa.")};
  return {QStringLiteral("Uwaga! Kasowanie gospodarstwa i wszystkich jego danych: działek ze wszystkich lat, ewidencji "
                         "nawożenia, produkcji zwierzęcej, obrotu nawozami naturalnymi i doboru nawozów."),
          QStringLiteral("Skasowano dane Gospodarstwa wraz z działkami.")};
}

// tryPost stores the values the user typed before the area, the livestock density and the
// intensive flag are read for the decision. A dataset with no current row returns no messages.
QStringList SaveFarmObligations(Dataset& farm) {
  farm.tryPost();
  if (farm.currentRow() < 0) return {};
  const Obligations o = DecideObligations(farm.number(QStringLiteral("powierz_gosp")), farm.number(QStringLiteral("djp")),
                                          farm.flag(QStringLiteral("uprawa_intensywna")));
  farm.setFlag(QStringLiteral("plan_azot"), o.planAzot);
  farm.setFlag(QStringLiteral("plan_azot_maks"), o.planAzotMaks);
  farm.post();
  return o.messages;
}

// Flags are stored as the texts "True" and "False". The three plan flags are copied as text from
// the farm's current row, so a new field starts with the farm's obligations. Posting and then
// editing leaves the new row stored and still open for typing.
void AppendField(Dataset& f, const Dataset& farm, const QString& rok) {
  f.append();
  f.setText(QStringLiteral("rok"), rok);
  f.setText(QStringLiteral("data"), TodayText());
  f.setText(QStringLiteral("rolnik"), farm.text(QStringLiteral("rolnik")));
  for (const char* flag : {"przyoranie", "przyorana_sloma", "obornik_przedplon", "produkt_uboczny"})
    f.setText(QLatin1String(flag), QStringLiteral("False"));
  for (const char* plan : {"plan_azot", "plan_azot_maks", "plan_nawozenia"})
    f.setText(QLatin1String(plan), farm.text(QLatin1String(plan)));
  f.setText(QStringLiteral("gatunek_przedplon"), QString());
  f.setText(QStringLiteral("gatunek_miedzyplon"), QString());
  f.setText(QStringLiteral("egner"), QStringLiteral("True"));
  f.setText(QStringLiteral("mehlich"), QStringLiteral("False"));
  f.setText(QStringLiteral("procent"), QStringLiteral("True"));
  f.post();
  f.edit();
}

// Both numbers are trimmed, so a whitespace-only nr_pola falls back to the parcel number. For
// example, nr_pola "  " with nr_dzialki "12/3" gives "12/3".
QString FieldName(const Dataset& fields) {
  const QString pole = fields.text(QStringLiteral("nr_pola")).trimmed();
  return pole.isEmpty() ? fields.text(QStringLiteral("nr_dzialki")).trimmed() : pole;
}

// Values are compared in their text form, one stored column at a time. Stored columns that the
// dataset does not have are skipped. A row that cannot be found by its Id counts as changed.
bool FieldRowChanged(const Dataset& fields) {
  if (!fields.isEditing() || fields.currentRow() < 0) return false;
  if (fields.state() == Dataset::State::Insert) return true;
  QSqlQuery stored = Exec(QStringLiteral("select * from vesk_plan_nawoz_azot where Id=?"), {fields.value(QStringLiteral("Id"))});
  if (!stored.next()) return true;
  const QSqlRecord record = stored.record();
  for (int c = 0; c < record.count(); ++c) {
    const QString column = record.fieldName(c);
    if (fields.hasColumn(column) && Dataset::ValueToText(stored.value(c)) != fields.text(column)) return true;
  }
  return false;
}

// A missing or non-numeric area converts to 0.
double ListedFieldArea(const Dataset& fields) {
  double sum = 0;
  const int c = fields.columnIndex(QStringLiteral("powierz_uprawy"));
  for (int r = 0; r < fields.rowCount(); ++r) sum += fields.valueAt(r, c).toDouble();
  return sum;
}

int CopyFieldsToYear(const Dataset& fields, int n, const QString& rolnik, const QString& nrArmir) {
  // Source column -> column of the new row; the crop becomes the previous crop.
  static const QStringList from{"nr_dzialki", "nr_pola", "powierz_uprawy", "kat_agro_gleby", "gatunek_rosliny",
                                "odczyn", "odczyn_zasob", "corg_zasob", "corg", "azot_zasob_gleba", "azot_gleba",
                                "egner", "mehlich", "fosfor_zasob", "fosfor", "potas_zasob", "potas",
                                "magnez_zasob", "magnez", "siarka_zasob", "siarka",
                                // The unit of the compositions: a farmer typing % keeps %.
                                "procent"};
  // The target list is the source list with one name swapped, so values[i] still pairs with to[i].
  QStringList to = from;
  to[from.indexOf(QStringLiteral("gatunek_rosliny"))] = QStringLiteral("gatunek_przedplon");
  QStringList marks;
  // There are four leading columns (rok, data, rolnik, nr_armir) plus one per copied column. With
  // the 22 copied columns that makes 26 placeholders.
  for (int i = 0; i < 4 + to.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok,data,rolnik,nr_armir,%1) VALUES(%2)")
                          .arg(to.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  Transaction tx;
  for (int r = 0; r < fields.rowCount(); ++r) {
    // The date is written as the text "n-01-01", built from the new year.
    QVariantList values{n, QStringLiteral("%1-01-01").arg(n), rolnik, nrArmir};
    for (const QString& c : from) {
      const QVariant v = fields.valueAt(r, fields.columnIndex(c));
      // An empty text is stored as NULL, so it reads back empty like a missing value.
      values << ((v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QVariant() : v);
    }
    Exec(sql, values);
  }
  tx.commit();
  // One row is inserted for each listed row, so the list's row count is the number copied.
  return fields.rowCount();
}

int FieldCountInYear(int year, const QString& rolnik) {
  return Scalar(QStringLiteral("SELECT count(*) FROM vesk_plan_nawoz_azot WHERE Rok=? AND Rolnik=?"), {year, rolnik}).toInt();
}

// Only a to z are raised to upper case; every other character is compared as it is. Empty entries
// are skipped, and a negative start counts as 0. For example, with {"Burak", "Owies", "Pszenica"}:
// typing 'o' gives 1, because "Burak" is below 'O'. Typing 'z' matches nothing and gives 2, the
// last index.
int KeyboardChoice(const QStringList& entries, QChar typed, int start) {
  const QChar c = (typed >= QLatin1Char('a') && typed <= QLatin1Char('z')) ? typed.toUpper() : typed;
  if (c.unicode() < 65 || c.unicode() > 379 || entries.isEmpty()) return -1;
  for (int i = std::max(start, 0); i < entries.size(); ++i) {
    const QString& e = entries[i];
    if (!e.isEmpty() && e[0].unicode() >= c.unicode()) return i;
  }
  return entries.size() - 1;
}

}  // namespace ravelta
