/*
 * Keeps the fertiliser records list (vesk_ewidencja) and works out each record's doses. It opens
 * the list filtered and sorted, and adds records, treatments and picked plots. It computes
 * nitrogen and other nutrient doses from the fertiliser's contents, which come from the mineral
 * fertiliser table, from the herd list for the farm's own manure, or from the farm's purchase
 * columns. It copies one record's fertiliser onto empty records, checks applied nitrogen against
 * the field plan, and builds the report rows. The batch operations share one RecordLookups cache
 * and one Transaction each. When a batch fails, KeepingListInStep reloads the list and rethrows
 * the error.
 */
#include "plan/records.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

#include "reports/report.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

const QString kTable = QStringLiteral("vesk_ewidencja");


// The columns "Kopiuj" takes and "na działkę" writes, in the buffer's order.
const char* const kCopyColumns[] = {"nawoz_ilosc", "dawka_nawozu_ha", "dawka_potas", "dawka_fosfor",
                                    "dawka_magnez", "dawka_wapn",      "dawka_siarka"};

// Used in refusal messages, e.g. "Zabieg 12 (…, działka 113, pole 2)"; every part is the current
// record's text as the dataset shows it.
QString RecordName(const Dataset& records) {
  return QStringLiteral("Zabieg %1 (%2, działka %3, pole %4)")
      .arg(records.text(QStringLiteral("Id")), records.text(QStringLiteral("data")),
           records.text(QStringLiteral("nr_dzialki")), records.text(QStringLiteral("nr_pola")));
}

// A number of the current record: typed inputs and stored doses alike may not be negative.
// Throws RefusedNumber.
double RecordNumber(const Dataset& records, const QString& column) {
  return CheckedCell(kTable, column, records.value(column), kTable, NumberRule::NonNegative);
}

// Runs `read` on the current record; a refused number names the record.
template <class Read>
auto NamingRecord(const Dataset& records, Read read) {
  // Only RefusedNumber is caught and rewrapped with the record's name in front of the original
  // reason; any other exception passes through unchanged.
  try {
    return read();
  } catch (const RefusedNumber& refused) {
    throw RefusedNumber{QStringLiteral("%1 nie został przeliczony: %2.").arg(RecordName(records), refused.reason)};
  }
}

// Runs `work` over the records; when it fails the list shows again what the database holds.
template <class Work>
auto KeepingListInStep(Dataset& records, Work work) {
  // Whatever `work` throws is rethrown as it was by the bare `throw;` below, after the list is
  // reloaded.
  try {
    return work();
  } catch (...) {
    try {
      // A DbError from the reload is swallowed so that it does not replace the original failure;
      // any other exception type thrown by refresh would still escape in its place.
      records.refresh();
    } catch (const DbError&) {
    }
    throw;
  }
}

// NULL and blank text, spaces only included, count as no number. Anything else goes through
// CheckedNumber with the non-negative rule, whose result is itself optional.
std::optional<double> OptionalNumber(const QVariant& v) {
  if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
  return CheckedNumber(v, NumberRule::NonNegative);
}

// The record's own field: same farm, year, plot and field number.
QVariantList FieldKey(const QString& rolnik, const QString& rok, const QString& nrDzialki, const QString& nrPola) {
  // The order must match the four placeholders of kFieldWhere: farm, year, plot text, field text.
  return {rolnik, rok, nrDzialki, nrPola};
}
// coalesce lets a NULL plot or field number match an empty text, and ORDER BY Id makes the first
// row the lowest Id when several rows share the key.
const QString kFieldWhere = QStringLiteral(
    "WHERE Rolnik=?\nAND Rok=?\nAND coalesce(nr_dzialki,'')=?\nAND coalesce(nr_pola,'')=?\nORDER BY Id");

// A plot text's parcels with every blank removed, in order: "113, 112/1" and "112/1,113" are one.
QStringList ParcelKey(const QString& nrDzialki) {
  // Example: "113, 112/1" splits into "113" and " 112/1", loses its blanks, and sorts to ["112/1",
  // "113"]. Empty pieces, such as the one between ",,", are dropped.
  QStringList parcels;
  for (QString p : nrDzialki.split(QLatin1Char(','))) {
    p.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!p.isEmpty()) parcels << p;
  }
  parcels.sort();
  // Duplicates are removed after sorting, so "113,113" and "113" give the same key.
  parcels.removeDuplicates();
  return parcels;
}

}  // namespace

// The first entry, "Data", is the fallback RecordListSql uses for any sort text that is not in
// this list. Because the order is pasted into SQL as text, this list is also the full set of
// accepted values.
const QStringList& RecordSortOrders() {
  static const QStringList orders{QStringLiteral("Data"), QStringLiteral("Nr_dzialki, nr_pola, rok_zbioru"),
                                  QStringLiteral("Nr_pola, nr_dzialki, rok_zbioru"), QStringLiteral("Rodzaj_uprawy"),
                                  QStringLiteral("Id")};
  return orders;
}

// The filter parts are appended in a fixed order, each with its value, so the placeholders and
// `values` stay aligned. Records with no date are never listed.
SqlWithValues RecordListSql(const RecordFilter& filter) {
  QStringList lines{QStringLiteral("SELECT * "), QStringLiteral("FROM vesk_ewidencja"), QStringLiteral("WHERE Data is not null")};
  QVariantList values;
  if (!filter.rok.isEmpty()) {
    lines << QStringLiteral("AND rok_zbioru=?");
    // The year is bound as a number; text that QString::toInt cannot read binds 0.
    values << filter.rok.toInt();
  }
  if (!filter.nrPola.isEmpty()) {
    lines << QStringLiteral("AND nr_pola=?");
    values << filter.nrPola;
  }
  if (!filter.crop.isEmpty()) {
    lines << QStringLiteral("AND rodzaj_uprawy=?");
    values << filter.crop;
  }
  // Unless all farms are asked for, the farm is always filtered, even when `filter.rolnik` is
  // empty.
  if (!filter.allFarms) {
    lines << QStringLiteral("AND Rolnik=?");
    values << filter.rolnik;
  }
  // A NULL dose is no dose; 0 is one (a number compared as its text, so both engines agree).
  if (filter.onlyN) lines << QStringLiteral("AND coalesce(CAST(dawka_nawozu_ha AS text),'')<>''");
  // The order is named in SQL text, so only the list's own entries are taken.
  const QString sort = RecordSortOrders().contains(filter.sort) ? filter.sort : RecordSortOrders().first();
  // The ORDER BY text comes from RecordSortOrders, never from the caller directly.
  lines << QStringLiteral("ORDER BY ") + sort;
  return {lines.join(QLatin1Char('\n')), values};
}

// The list is opened with its own table as the update table, so edits made through `records` post
// back to vesk_ewidencja.
void OpenRecordList(Dataset& records, const RecordFilter& filter) {
  const SqlWithValues q = RecordListSql(filter);
  records.setSql(q.sql, q.values);
  records.setUpdateTable(kTable);
  records.open();
  // The current row starts on the last listed record.
  records.last();
}

// The new row is posted at once with the year, today's date and the farm, then put back into
// editing so the user goes on typing into it.
void AddRecord(Dataset& records, const QString& rok, const QString& rolnik) {
  records.append();
  records.setText(QStringLiteral("rok_zbioru"), rok);
  records.setText(QStringLiteral("data"), TodayText());
  records.setText(QStringLiteral("rolnik"), rolnik);
  records.post();
  records.edit();
}

// Does nothing without a current record.
void AddTreatment(Dataset& records, const QString& rok) {
  if (records.isEmpty() || records.currentRow() < 0) return;
  const QStringList kept{QStringLiteral("rolnik"), QStringLiteral("nr_dzialki"), QStringLiteral("nr_pola"),
                         QStringLiteral("rodzaj_uprawy"), QStringLiteral("powierz_uprawy")};
  // The kept values are read before append, because the setText and setValue calls that follow
  // append write to the new row.
  QVariantList values;
  for (const QString& c : kept) values << records.value(c);
  records.append();
  records.setText(QStringLiteral("data"), TodayText());
  records.setText(QStringLiteral("data_przor"), TodayText());
  records.setText(QStringLiteral("rok_zbioru"), rok);
  // The new treatment takes the farm, plot, field, crop and crop area of the record it was made
  // from; its fertiliser and doses stay empty.
  for (int i = 0; i < kept.size(); ++i) records.setValue(kept[i], values[i]);
  records.post();
  records.edit();
}

// Empties the fertiliser name, every dose, the amount and data_przor, then posts. Plot, field,
// crop and date stay as they were.
void ClearTreatment(Dataset& records) {
  if (records.isEmpty() || records.currentRow() < 0) return;
  for (const char* c : {"rodzaj_nawozu", "nawoz_ilosc", "dawka_nawozu_ha", "dawka_nawozu_pow", "dawka_potas",
                        "dawka_fosfor", "dawka_magnez", "dawka_wapn", "dawka_siarka", "data_przor"})
    records.setValue(QLatin1String(c), QVariant());
  records.post();
}

// Exact text comparison. Any other name, a mineral fertiliser's included, gives Typed;
// CalculateRecord turns a name found in vesk_nawozy into Mineral itself.
RecordFertiliser NaturalEntryOf(const QString& name) {
  if (name == kRecordOwnManure) return RecordFertiliser::OwnManure;
  if (name == kRecordOwnSlurry) return RecordFertiliser::OwnSlurry;
  if (name == kRecordBoughtManure) return RecordFertiliser::BoughtManure;
  if (name == kRecordBoughtSlurry) return RecordFertiliser::BoughtSlurry;
  if (name == kRecordBoughtOther) return RecordFertiliser::BoughtOther;
  return RecordFertiliser::Typed;
}

// The area is powierz_zastos, or powierz_uprawy when powierz_zastos is 0. Mineral contents are
// percentages: with N 34 and ilosc 200, n = 68 and, for an area of 2.5, nPerPlot =
// 34·(2.5·200)/100 = 170.
RecordDoses ComputeRecordDoses(RecordFertiliser kind, const RecordDoseInput& in) {
  const double area = in.powierzZastos != 0 ? in.powierzZastos : in.powierzUprawy;
  const double* c = in.contents;
  RecordDoses d;
  if (kind == RecordFertiliser::Mineral) {
    d.n = c[0] * in.ilosc / 100;
    d.p2o5 = c[1] * in.ilosc / 100;
    d.k2o = c[2] * in.ilosc / 100;
    d.mgo = c[3] * in.ilosc / 100;
    d.cao = c[4] * in.ilosc / 100;
    d.s = c[5] * in.ilosc / 100;
    d.nPerPlot = c[0] * (area * in.ilosc) / 100;
    return d;
  }
  // Natural kinds fill only N, P2O5, K2O and MgO, with the divisor CalculateRecord chose. CaO and
  // S stay empty, so their stored columns are left untouched.
  if (kind != RecordFertiliser::Typed) {
    d.n = c[0] * in.ilosc / in.divisor;
    d.p2o5 = c[1] * in.ilosc / in.divisor;
    d.k2o = c[2] * in.ilosc / in.divisor;
    d.mgo = c[3] * in.ilosc / in.divisor;
  }
  // For a typed fertiliser n stays empty and the typed dose is used: typedN 80 on 3 ha gives
  // nPerPlot 240.
  d.nPerPlot = d.n.value_or(in.typedN) * area;
  return d;
}

// The herd list runs at most once per year and farm for the lifetime of this RecordLookups; the
// key joins the two with a newline.
Nutrients RecordLookups::ownContents(const QString& rok, const QString& rolnik, bool liquid) {
  const QString key = rok + QLatin1Char('\n') + rolnik;
  auto it = herds_.find(key);
  if (it == herds_.end()) {
    // The livestock list computes and stores its positions; here only its contents are
    // wanted, so what it stored is rolled back.
    Transaction scratch;
    const HerdTotals totals = RunHerdList(rok, rolnik).totals;
    // Contents computed without a position would be another herd's: the records stop there.
    if (!totals.refused.isEmpty()) throw RefusedNumber{totals.refused.first().message};
    it = herds_.insert(key, totals);
  }
  return liquid ? it->plynneZawartosc : it->staleZawartosc;
}

// All fields of the farm and year are read first, in Id order. The pointers kept in byNumber stay
// valid because `fields` is not changed after this loop.
std::optional<qint64> FieldOfRecord(const QString& rolnik, const QString& rok, const QString& nrDzialki,
                                    const QString& nrPola) {
  struct Field {
    qint64 id;
    QString pole;
    QStringList parcels;
  };
  QVector<Field> fields;
  QSqlQuery q = Exec(QStringLiteral("SELECT Id, nr_pola, nr_dzialki\nFROM vesk_plan_nawoz_azot\nWHERE Rolnik=?\nAND Rok=?\n"
                                    "ORDER BY Id"),
                     {rolnik, rok});
  while (q.next()) fields.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(), ParcelKey(q.value(2).toString())});
  const QString pole = nrPola.trimmed();
  const QStringList parcels = ParcelKey(nrDzialki);
  QVector<const Field*> byNumber;
  if (!pole.isEmpty())
    for (const Field& f : fields)
      if (f.pole == pole) byNumber << &f;
  // Exactly one field with that trimmed number decides the match without looking at the parcels.
  if (byNumber.size() == 1) return byNumber.first()->id;
  // Without parcels there is no way to choose between several fields of that number, or to find a
  // field when none has it.
  if (parcels.isEmpty()) return std::nullopt;
  // Several fields of that number: the one of these parcels; no field of that number: any.
  const bool among = !byNumber.isEmpty();
  for (const Field& f : fields)
    if ((!among || byNumber.contains(&f)) && f.parcels == parcels) return f.id;
  return std::nullopt;
}

// Does nothing without an open list and a current record. Pending edits are posted first, so the
// values read below are the ones just typed.
void CalculateRecord(Dataset& records, RecordLookups& lookups) {
  if (!records.isOpen() || records.currentRow() < 0) return;
  if (records.isEditing()) records.post();
  const QString name = records.text(QStringLiteral("rodzaj_nawozu"));
  RecordDoseInput in;
  RecordFertiliser kind = NaturalEntryOf(name);
  // A name found in vesk_nawozy makes the record Mineral whatever NaturalEntryOf said, because the
  // mineral branch below is checked first.
  QSqlQuery mineral = Exec(QStringLiteral("Select azot, fosfor, potas, magnez, wapn, siarka\nFROM vesk_nawozy\n"
                                          "WHERE nawoz_nazwa=?\nORDER BY Id"),
                           {name});
  const QString rok = records.text(QStringLiteral("rok_zbioru"));
  const QString rolnik = records.text(QStringLiteral("rolnik"));
  // Every number read inside this lambda is refused with the record's name, and then no dose is
  // written.
  NamingRecord(records, [&] {
    in.powierzZastos = RecordNumber(records, QStringLiteral("powierz_zastos"));
    in.powierzUprawy = RecordNumber(records, QStringLiteral("powierz_uprawy"));
    in.ilosc = RecordNumber(records, QStringLiteral("nawoz_ilosc"));
    if (mineral.next()) {
      kind = RecordFertiliser::Mineral;
      const char* columns[] = {"azot", "fosfor", "potas", "magnez", "wapn", "siarka"};
      for (int i = 0; i < 6; ++i)
        in.contents[i] = CheckedCell(QStringLiteral("vesk_nawozy"), QLatin1String(columns[i]), mineral.value(i), kTable);
    } else if (kind == RecordFertiliser::OwnManure || kind == RecordFertiliser::OwnSlurry) {
      const Nutrients n = lookups.ownContents(rok, rolnik, kind == RecordFertiliser::OwnSlurry);
      in.contents[0] = n.n, in.contents[1] = n.p2o5, in.contents[2] = n.k2o, in.contents[3] = n.mg;
      // Own manure and slurry contents are always divided by 1000.
      in.divisor = 1000;
    } else if (kind != RecordFertiliser::Typed) {
      const QString stem = kind == RecordFertiliser::BoughtManure   ? QStringLiteral("obornik")
                           : kind == RecordFertiliser::BoughtSlurry ? QStringLiteral("gnoj")
                                                                    : QStringLiteral("inny");
      QStringList columns;
      for (const char* nutrient : {"azot", "fosfor", "potas", "magnez"})
        columns << stem + QStringLiteral("_zakup_") + QLatin1String(nutrient);
      // The farm row of the record's year is preferred; failing that, the row with the lowest Id
      // is used. Without any farm row the contents keep their defaults and the unit falls back to
      // the field.
      QSqlQuery farm = Exec(QStringLiteral("SELECT %1, zakup_procent\nFROM vesk_gospodarstwa\nWHERE Rolnik=?\nORDER BY (rok=?) DESC, Id")
                                .arg(columns.join(QStringLiteral(", "))),
                            {rolnik, rok});
      QString farmUnit;
      if (farm.next()) {
        for (int i = 0; i < 4; ++i)
          in.contents[i] = CheckedCell(QStringLiteral("vesk_gospodarstwa"), columns[i], farm.value(i), kTable);
        farmUnit = farm.value(4).toString();
      }
      // The farm's contents are in the unit they were entered in. Contents saved before the
      // farm kept a unit are in the unit of the record's own field (not whichever field
      // another screen shows); a record of no field then has no unit to go by.
      in.divisor = 100;
      // zakup_procent is compared as the text "True" or "False": "True" divides by 100, "False" by
      // 1000. BoughtOther always keeps 100.
      if (kind != RecordFertiliser::BoughtOther && (farmUnit == QLatin1String("True") || farmUnit == QLatin1String("False"))) {
        in.divisor = farmUnit == QLatin1String("True") ? 100 : 1000;
      } else if (kind != RecordFertiliser::BoughtOther) {
        const QString dzialka = records.text(QStringLiteral("nr_dzialki")), pole = records.text(QStringLiteral("nr_pola"));
        const auto field = FieldOfRecord(rolnik, rok, dzialka, pole);
        if (!field)
          throw RefusedNumber{QStringLiteral("działka „%1” (pole „%2”) nie pasuje do żadnego pola planu roku %3, więc nie "
                                             "wiadomo, czy skład nawozu z zakupu jest w % czy w kg/t; wpisz numer pola albo "
                                             "działki tak, jak na liście pól")
                                  .arg(dzialka, pole, rok)};
        // Any value of the field's procent other than the text "True", NULL included, divides by
        // 1000.
        const QVariant procent = Scalar(QStringLiteral("SELECT procent FROM vesk_plan_nawoz_azot WHERE Id=?"), {*field});
        in.divisor = procent.toString() == QLatin1String("True") ? 100 : 1000;
      }
    } else {
      in.typedN = RecordNumber(records, QStringLiteral("dawka_nawozu_ha"));
    }
  });

  const RecordDoses d = ComputeRecordDoses(kind, in);
  const std::pair<const char*, const std::optional<double>*> doses[] = {
      {"dawka_nawozu_ha", &d.n}, {"dawka_fosfor", &d.p2o5}, {"dawka_potas", &d.k2o},
      {"dawka_magnez", &d.mgo},  {"dawka_wapn", &d.cao},    {"dawka_siarka", &d.s}};
  // Only doses that were computed are written; the pairs map P2O5 to dawka_fosfor and K2O to
  // dawka_potas.
  for (const auto& [column, value] : doses)
    if (value->has_value()) records.setNumber(QLatin1String(column), **value);
  // The per-plot nitrogen is always written, since typed doses also give it.
  records.setNumber(QStringLiteral("dawka_nawozu_pow"), d.nPerPlot);
  records.post();
}

// Every listed record is computed in one transaction with one lookup cache, so the herd list runs
// once per farm and year. The current row is put back only after the commit; on failure nothing is
// saved and the list is reloaded.
void RecomputeRecords(Dataset& records) {
  KeepingListInStep(records, [&] {
    Transaction tx;
    RecordLookups lookups;
    const int current = records.currentRow();
    for (int i = 0; i < records.rowCount(); ++i) {
      records.setCurrentRow(i);
      CalculateRecord(records, lookups);
    }
    tx.commit();
    records.setCurrentRow(current);
  });
}

// Sums the doses of a plot. The plot number is always filtered, and the year, field and crop only
// when they are given. A NULL nr_dzialki never equals '?', so an empty plot text matches only
// records that store an empty text.
PlotSums SumPlot(const QString& rok, const QString& nrDzialki, const QString& nrPola, const QString& crop,
                 const QString& rolnik) {
  QStringList lines{QStringLiteral("SELECT "),
                    QStringLiteral("sum(dawka_nawozu_ha) suma_N, sum(dawka_fosfor) suma_fosfor, sum(dawka_potas) suma_potas,"
                                   "sum(dawka_magnez) suma_magnez,sum(dawka_siarka) suma_siarka,sum(dawka_wapn) suma_wapn"),
                    QStringLiteral("FROM vesk_ewidencja"), QStringLiteral("WHERE Data is not null")};
  QVariantList values;
  if (!rok.isEmpty()) {
    lines << QStringLiteral("AND rok_zbioru=?");
    values << rok.toInt();
  }
  lines << QStringLiteral("AND nr_dzialki=?");
  values << nrDzialki;
  if (!nrPola.isEmpty()) {
    lines << QStringLiteral("AND nr_pola=?");
    values << nrPola;
  }
  if (!crop.isEmpty()) {
    lines << QStringLiteral("AND rodzaj_uprawy=?");
    values << crop;
  }
  lines << QStringLiteral("AND Rolnik=?");
  values << rolnik;
  // An aggregate query always returns one row; its sums are NULL when no record matches, and each
  // is turned into text as it stands.
  QSqlQuery q = Exec(lines.join(QLatin1Char('\n')), values);
  PlotSums s;
  if (q.next()) {
    s.n = Dataset::ValueToText(q.value(0));
    s.p2o5 = Dataset::ValueToText(q.value(1));
    s.k2o = Dataset::ValueToText(q.value(2));
    s.mgo = Dataset::ValueToText(q.value(3));
    s.s = Dataset::ValueToText(q.value(4));
    s.cao = Dataset::ValueToText(q.value(5));
  }
  return s;
}

// Without a current record it returns a default copy. A refused number names the record and stops
// the copy.
RecordCopy CopyOfRecord(const Dataset& records) {
  RecordCopy c;
  if (records.currentRow() < 0) return c;
  c.rodzajNawozu = records.text(QStringLiteral("rodzaj_nawozu"));
  double* numbers[] = {&c.nawozIlosc, &c.dawkaNawozuHa, &c.dawkaPotas, &c.dawkaFosfor,
                       &c.dawkaMagnez, &c.dawkaWapn,    &c.dawkaSiarka};
  NamingRecord(records, [&] {
    // kCopyColumns and `numbers` must list the same columns in the same order, here and in
    // WriteCopy.
    for (int i = 0; i < 7; ++i) *numbers[i] = RecordNumber(records, QLatin1String(kCopyColumns[i]));
  });
  return c;
}

// Only sets the values; the caller posts them and recomputes the doses.
void WriteCopy(Dataset& records, const RecordCopy& copy) {
  if (records.currentRow() < 0) return;
  records.setValue(QStringLiteral("rodzaj_nawozu"), copy.rodzajNawozu);
  const double numbers[] = {copy.nawozIlosc,  copy.dawkaNawozuHa, copy.dawkaPotas, copy.dawkaFosfor,
                            copy.dawkaMagnez, copy.dawkaWapn,     copy.dawkaSiarka};
  for (int i = 0; i < 7; ++i) records.setNumber(QLatin1String(kCopyColumns[i]), numbers[i]);
}

namespace {

// The rows a copy writes: no fertiliser yet, of the farm and the year.
bool IsCopyTarget(const Dataset& records, int row, const QString& rok, const QString& rolnik) {
  // Exact text comparisons: a row counts only with an empty fertiliser name and the same farm and
  // year text.
  const auto text = [&](const char* column) { return records.textAt(row, records.columnIndex(QLatin1String(column))); };
  return text("rodzaj_nawozu").isEmpty() && text("rolnik") == rolnik && text("rok_zbioru") == rok;
}

}  // namespace

int CountCopyTargets(const Dataset& records, const QString& rok, const QString& rolnik) {
  int n = 0;
  // Each matching row adds its bool as 1.
  for (int i = 0; i < records.rowCount(); ++i) n += IsCopyTarget(records, i, rok, rolnik);
  return n;
}

// Each target gets the copied fertiliser and numbers, is posted, and then has its doses computed
// from that fertiliser. All of it is one transaction, and the count of rows written is returned
// only after the commit.
int CopyToEmptyRecords(Dataset& records, const RecordCopy& copy, const QString& rok, const QString& rolnik) {
  return KeepingListInStep(records, [&] {
    Transaction tx;
    RecordLookups lookups;
    const int current = records.currentRow();
    int written = 0;
    for (int i = 0; i < records.rowCount(); ++i) {
      if (!IsCopyTarget(records, i, rok, rolnik)) continue;
      records.setCurrentRow(i);
      WriteCopy(records, copy);
      records.post();
      CalculateRecord(records, lookups);
      ++written;
    }
    tx.commit();
    records.setCurrentRow(current);
    return written;
  });
}

// Only 1 takes "zabiegu"; every other count takes "zabiegów", e.g. "Skopiować do 3 zabiegów?".
QString CopyQuestion(int targets) {
  return QStringLiteral("Skopiować do %1 %2?").arg(targets).arg(targets == 1 ? QStringLiteral("zabiegu") : QStringLiteral("zabiegów"));
}

QString NoCopyTargetsMessage(const QString& rok) {
  return QStringLiteral("Na liście nie ma zabiegu gospodarstwa z roku %1 bez nawozu: nic nie skopiowano.").arg(rok);
}

void OpenPlotPicker(Dataset& picker, const QString& rok, const QString& rolnik, const QString& sort) {
  // The field table has a date and an Id; the other orders name record columns it lacks.
  const QString order = sort == QLatin1String("Data") || sort == QLatin1String("Id") ? sort
                                                                                     : QStringLiteral("Nr_pola, nr_dzialki");
  picker.setSql(QStringLiteral("SELECT nr_dzialki, nr_pola, gatunek_rosliny, powierz_uprawy \nFROM vesk_plan_nawoz_azot\n"
                               "WHERE Rok=?\nAND Rolnik=?\nORDER BY ") +
                    order,
                {rok, rolnik});
  picker.setUpdateTable(QStringLiteral("vesk_plan_nawoz_azot"));
  picker.open();
  picker.first();
}

void WritePickedPlot(Dataset& records, const Dataset& picker) {
  if (records.currentRow() < 0 || picker.currentRow() < 0) return;
  records.setValue(QStringLiteral("nr_dzialki"), picker.value(QStringLiteral("nr_dzialki")));
  records.setValue(QStringLiteral("nr_pola"), picker.value(QStringLiteral("nr_pola")));
  records.setValue(QStringLiteral("rodzaj_uprawy"), picker.value(QStringLiteral("gatunek_rosliny")));
  records.setValue(QStringLiteral("powierz_uprawy"), picker.value(QStringLiteral("powierz_uprawy")));
  // The treated area starts equal to the crop area of the picked field.
  records.setValue(QStringLiteral("powierz_zastos"), picker.value(QStringLiteral("powierz_uprawy")));
}

// An empty result means picking may go ahead. With `anyRecord` the current record is not checked;
// otherwise it must exist and still have no plot.
QString PlotPickProblem(const Dataset& records, const Dataset& picker, bool anyRecord) {
  if (!picker.isOpen() || picker.isEmpty()) return QStringLiteral("Brak działek na liście.");
  if (anyRecord) return QString();
  if (!records.isOpen() || records.isEmpty() || records.currentRow() < 0 || !records.text(QStringLiteral("nr_dzialki")).isEmpty())
    return QStringLiteral("Dodaj najpierw działkę.");
  return QString();
}

int AddAllPlots(Dataset& records, Dataset& picker, const QString& rok, const QString& rolnik) {
  return KeepingListInStep(records, [&] {
    Transaction tx;
    int written = 0;
    for (int i = 0; i < picker.rowCount(); ++i) {
      picker.setCurrentRow(i);
      // A record that already names a plot keeps it: the first plot gets a record of its own.
      if (i > 0 || records.currentRow() < 0 || !records.text(QStringLiteral("nr_dzialki")).isEmpty())
        AddRecord(records, rok, rolnik);
      WritePickedPlot(records, picker);
      records.post();
      ++written;
    }
    tx.commit();
    return written;
  });
}

// Sums the nitrogen applied to one field in three groups and reads its planned and maximum dose.
PlanCheck CheckPlotAgainstPlan(const QString& rolnik, const QString& rok, const QString& nrDzialki,
                               const QString& nrPola) {
  PlanCheck check;
  QSqlQuery applied = Exec(QStringLiteral("SELECT e.rodzaj_nawozu, e.dawka_nawozu_ha,\n"
                                          "EXISTS (SELECT 1 FROM vesk_nawozy n WHERE n.nawoz_nazwa=e.rodzaj_nawozu)\n"
                                          "FROM vesk_ewidencja e\n"
                                          "WHERE e.Data is not null\nAND e.Rolnik=?\nAND e.rok_zbioru=?\n"
                                          "AND coalesce(e.nr_dzialki,'')=?\nAND coalesce(e.nr_pola,'')=?"),
                           {rolnik, rok.toInt(), nrDzialki, nrPola});
  while (applied.next()) {
    // A dose that is not a number is shown and refused where it is computed, not here.
    const double n = CheckedNumber(applied.value(1), NumberRule::NonNegative).value_or(0);
    // A name found in vesk_nawozy counts as mineral, a known natural entry as natural, and
    // anything else as other, matching the precedence in CalculateRecord.
    if (applied.value(2).toInt() != 0)
      check.appliedMineral += n;
    else if (NaturalEntryOf(applied.value(0).toString()) != RecordFertiliser::Typed)
      check.appliedNatural += n;
    else
      check.appliedOther += n;
  }
  QSqlQuery field = Exec(QStringLiteral("SELECT nawoz_oblicz_dawka, nawoz_oblicz_dawka_m\nFROM vesk_plan_nawoz_azot\n") +
                             kFieldWhere,
                         FieldKey(rolnik, rok, nrDzialki, nrPola));
  // Only the field row with the lowest Id for the key is read; without one, the planned and
  // maximum doses stay empty.
  if (field.next()) {
    check.planned = OptionalNumber(field.value(0));
    check.maximum = OptionalNumber(field.value(1));
  }
  return check;
}

// No check without a current record or a plot number.
std::optional<PlanCheck> CheckRecordAgainstPlan(const Dataset& records) {
  if (!records.isOpen() || records.currentRow() < 0) return std::nullopt;
  const auto text = [&](const char* column) { return records.text(QLatin1String(column)); };
  if (text("nr_dzialki").isEmpty()) return std::nullopt;
  return CheckPlotAgainstPlan(text("rolnik"), text("rok_zbioru"), text("nr_dzialki"), text("nr_pola"));
}

namespace {

QString RecordText(const Dataset& records, int row, const char* column) {
  return records.textAt(row, records.columnIndex(QLatin1String(column)));
}

// The distinct farms and years of the listed records, in order.
struct RecordsSpan {
  QStringList farms, years;
  bool several() const { return farms.size() > 1 || years.size() > 1; }
};
// Sorted and without duplicates; an empty year or farm text counts as one value of its own.
RecordsSpan SpanOf(const Dataset& records) {
  RecordsSpan span;
  for (int r = 0; r < records.rowCount(); ++r) {
    span.farms << RecordText(records, r, "rolnik");
    span.years << RecordText(records, r, "rok_zbioru");
  }
  for (QStringList* list : {&span.farms, &span.years}) {
    list->sort();
    list->removeDuplicates();
  }
  return span;
}

QString YearText(const QString& rok) { return rok.isEmpty() ? QStringLiteral("bez roku") : rok; }

}  // namespace

// Each report row is the record's columns as text, then "!" when its field's nitrogen exceeds the
// plan. A farm / year label is added only when the list spans more than one farm or year.
std::shared_ptr<TableReportDataset> RecordsReportRows(const Dataset& records) {
  QStringList columns = records.columns();
  columns << QStringLiteral("przekroczenie") << QStringLiteral("gospodarstwo_rok");
  auto rows = std::make_shared<TableReportDataset>(columns);
  const bool several = SpanOf(records).several();
  QHash<QString, bool> over;  // per field of a farm and year
  const auto at = [&](int row, const char* column) { return RecordText(records, row, column); };
  for (int r = 0; r < records.rowCount(); ++r) {
    QStringList values;
    for (int c = 0; c < records.columns().size(); ++c) values << records.textAt(r, c);
    const QString rolnik = at(r, "rolnik"), rok = at(r, "rok_zbioru"), dzialka = at(r, "nr_dzialki"),
                  pole = at(r, "nr_pola");
    const QString key = QStringList{rolnik, rok, dzialka, pole}.join(QLatin1Char('\n'));
    auto it = over.find(key);
    // The plan check runs once per farm, year, plot and field; later records of the same field
    // reuse the cached answer.
    if (it == over.end()) it = over.insert(key, CheckPlotAgainstPlan(rolnik, rok, dzialka, pole).exceeded());
    values << (*it ? QStringLiteral("!") : QString());
    values << (several ? rolnik + QStringLiteral(" / ") + YearText(rok) : QString());
    rows->addRow(values);
  }
  return rows;
}

void BindRecordsReport(Report& report, const Dataset& records,
                       const std::function<bool(const QString&, QString&)>& variables) {
  const std::shared_ptr<TableReportDataset> rows = RecordsReportRows(records);
  bool marked = false;
  // The loop stops at the first row marked "!".
  for (int r = 0; r < rows->rowCount() && !marked; ++r) marked = !rows->value(r, QStringLiteral("przekroczenie")).isEmpty();
  report.addDataset(QStringLiteral("frxDBDataset1"), rows);
  // The heading names one farm and year only when the lines are of one farm and year.
  const RecordsSpan span = SpanOf(records);
  QStringList years;
  for (const QString& y : span.years) years << YearText(y);
  // The lambda captures copies, so it does not depend on this function's locals once it returns.
  report.setVariableCallback([variables, marked, span, years](const QString& name, QString& value) {
    if (name == QLatin1String("s_uwaga")) {
      value = marked ? QStringLiteral("! ") + kRecordsOverPlanNote : QString();
      return true;
    }
    // The farm and year variables are answered here only when there are several; otherwise the
    // caller's callback answers them.
    if (name == QLatin1String("s_rolnik") && span.farms.size() > 1) {
      value = span.farms.join(QStringLiteral(", "));
      return true;
    }
    if (name == QLatin1String("s_rok") && span.years.size() > 1) {
      value = years.join(QStringLiteral(", "));
      return true;
    }
    // Returns false for a name nobody answers when no callback was given.
    return variables && variables(name, value);
  });
}

void PrepareRecordsReport(Report& report, const Dataset& records, bool onlyN,
                          const std::function<bool(const QString&, QString&)>& variables) {
  // The template is loaded before the rows and variables are bound, and the report is prepared
  // last.
  report.load(onlyN ? kRecordsTemplateN : kRecordsTemplateFull);
  BindRecordsReport(report, records, variables);
  report.prepare();
}

}  // namespace ravelta
