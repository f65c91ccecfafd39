#include "exchange/exchange.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

#include "farm/farms.h"
#include "livestock/herd.h"
#include "plan/records.h"
#include "store/csv_text.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {

std::optional<QDate> GetDate(const QString& text) {
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  static const QRegularExpression polish(QStringLiteral("^(\\d{1,2})([./])(\\d{1,2})\\2(\\d{4})$"));
  const QString t = text.trimmed();
  QDate date;
  if (const auto m = iso.match(t); m.hasMatch())
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  else if (const auto m = polish.match(t); m.hasMatch())
    date = QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

namespace {

const QString kNothingStored = QStringLiteral(" Nic nie zaczytano.");


[[noreturn]] void RefuseLine(int line, const QString& field, const QString& value, const QString& why) {
  throw DbError(QStringLiteral("Wiersz %1, pole %2: \u201E%3\u201D %4.").arg(line).arg(field, value, why) +
                kNothingStored);
}

// The declared types of a table's columns, lower case, by lower-case name.
QHash<QString, QString> ColumnTypes(const QString& table) {
  QHash<QString, QString> types;
  QSqlQuery q = Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
  while (q.next()) types.insert(q.value(0).toString().toLower(), q.value(1).toString().toLower());
  return types;
}

// A file's text as it goes into a column: numbers read with the decimal comma or point (a
// "." elsewhere is kept as written), whole numbers for integer columns, empty as NULL.
QVariant CellValue(const QString& type, const QString& text, int line, const QString& column) {
  if (text.trimmed().isEmpty()) return QVariant();
  const bool integer = type.contains(QLatin1String("int"));
  if (!integer && type != QLatin1String("real")) return text;
  const auto v = TextToReal(text);
  if (!v) RefuseLine(line, column, text, QStringLiteral("nie jest liczbą"));
  if (!integer) return *v;
  if (*v != std::floor(*v) || std::fabs(*v) > 9e15)
    RefuseLine(line, column, text, QStringLiteral("nie jest liczbą całkowitą"));
  return qlonglong(*v);
}

void InsertRow(const QString& table, const QStringList& columns, const QVariantList& values) {
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')),
                                                             marks.join(QLatin1Char(','))),
       values);
}

struct ReadFile {
  QVector<CsvRecord> records;
  QStringList lines;
};

ReadFile Read(const QString& path, QChar separator) {
  QFile file(path);
  if (path.isEmpty() || !file.exists()) throw DbError(QStringLiteral("Brak pliku o tej nazwie."));
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw DbError(QStringLiteral("Nie można odczytać pliku \u201E%1\u201D.").arg(path));
  const QString text = DecodeTextFile(file.readAll());
  ReadFile read;
  int openLine = 0;
  if (!SplitCsv(text, separator, &read.records, &openLine))
    throw DbError(QStringLiteral("Wiersz %1: cudzysłów nie został zamknięty.").arg(openLine) + kNothingStored);
  read.lines = text.split(QLatin1Char('\n'));
  for (QString& l : read.lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  if (!read.lines.isEmpty() && read.lines.last().isEmpty()) read.lines.removeLast();
  return read;
}

bool Blank(const CsvRecord& r) { return r.fields.size() == 1 && r.fields[0].trimmed().isEmpty(); }

// Asks the caller every 100 records whether to go on.
class Progress {
 public:
  Progress(const ImportProgress& callback, int total) : callback_(callback), total_(total) {}
  void step(int done) {
    if (callback_ && (done % 100 == 0 || done == total_) && !callback_(done, total_))
      throw DbError(QStringLiteral("Import przerwany.") + kNothingStored);
  }

 private:
  const ImportProgress& callback_;
  int total_;
};

QString Field(const CsvRecord& r, int i) { return i < r.fields.size() ? r.fields[i] : QString(); }

// --- Agency parcels ---------------------------------------------------------------------

// The program's crop for a crop name of the agency's file: the first match in vesk_uprawy,
// else the file's name marked with "*".
QString CropOfFile(const QString& crop, QHash<QString, QString>& cache) {
  if (const auto it = cache.constFind(crop); it != cache.constEnd()) return *it;
  QString lowered = crop;
  for (QChar& c : lowered)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  const QVariant found = Scalar(QStringLiteral("Select gatunek_rosliny\nFROM vesk_uprawy\n"
                                               "WHERE LOWER(gatunek_rosliny_irz) LIKE LOWER(?)\n"
                                               "OR gatunek_rosliny_irz LIKE ?\nOR gatunek_rosliny_irz LIKE ?\nORDER BY Id"),
                                {crop + QLatin1Char('%'), crop + QLatin1Char('%'), lowered + QLatin1Char('%')});
  QString name = found.toString();
  if (!found.isValid() || found.isNull() || name == QLatin1String("-")) name = crop + QLatin1Char('*');
  cache.insert(crop, name);
  return name;
}

QSet<QString> Parcels(const QString& nrDzialki) {
  QSet<QString> parcels;
  for (const QString& p : nrDzialki.split(QLatin1Char(','), Qt::SkipEmptyParts)) parcels.insert(p.trimmed());
  return parcels;
}

ImportResult ImportArimr(const ReadFile& file, const QString& rok, const QString& rolnik, const ImportOptions& o,
                         const ImportProgress& callback) {
  ImportResult result;
  // The parcels the farm has registered in the year, by field number; the rows this import
  // adds join them as they are written.
  QHash<QString, QSet<QString>> registered;
  {
    QSqlQuery q = Exec(QStringLiteral("SELECT nr_pola, nr_dzialki FROM vesk_plan_nawoz_azot WHERE Rok=? AND Rolnik=?"),
                       {rok, rolnik});
    while (q.next()) registered[q.value(0).toString()] += Parcels(q.value(1).toString());
  }
  QHash<QString, QString> crops;
  const QString cropColumn = o.przedplon ? QStringLiteral("gatunek_przedplon") : QStringLiteral("gatunek_rosliny");
  const QStringList columns{QStringLiteral("rolnik"), QStringLiteral("rok"), QStringLiteral("data"),
                            QStringLiteral("powierz_uprawy"), QStringLiteral("egner"), QStringLiteral("mehlich"),
                            QStringLiteral("procent"), cropColumn, QStringLiteral("nr_pola"),
                            QStringLiteral("nr_dzialki")};
  // The field row being gathered: consecutive lines of one field number make one row.
  bool open = false;
  QString nrPola, crop, parcels;
  QVariant area;
  auto flush = [&] {
    if (!open) return;
    InsertRow(QStringLiteral("vesk_plan_nawoz_azot"), columns,
              {rolnik, rok.toInt(), TodayText(), area, QStringLiteral("True"), QStringLiteral("False"),
               QStringLiteral("True"), crop, nrPola, parcels});
    ++result.count;
    open = false;
  };
  bool skipped = false;
  Progress progress(callback, int(file.records.size()) - 1);
  for (int i = 1; i < file.records.size(); ++i) {
    progress.step(i);
    const CsvRecord& r = file.records[i];
    if (Blank(r)) continue;
    if (r.fields.size() < 11)
      throw DbError(QStringLiteral("Wiersz %1: %2 pól, potrzeba co najmniej 11 (nr pola, …, identyfikator działki).")
                        .arg(r.line)
                        .arg(r.fields.size()) +
                    kNothingStored);
    const QString fieldNo = r.fields[0];
    const QString areaText = r.fields[2];
    const QVariant lineArea = CellValue(QStringLiteral("real"), areaText, r.line, QStringLiteral("powierz_uprawy"));
    const QString identifier = r.fields[10];
    const QString parcel = identifier.mid(identifier.lastIndexOf(QLatin1Char('.')) + 1);
    QSet<QString>& known = registered[fieldNo];
    if (!parcel.isEmpty() && known.contains(parcel)) {
      skipped = true;
      continue;
    }
    if (!open || fieldNo != nrPola) {
      flush();
      open = true;
      nrPola = fieldNo;
      area = lineArea;
      parcels.clear();
      const QString fileCrop = r.fields[3];
      crop = fileCrop.isEmpty() ? QString() : CropOfFile(fileCrop, crops);
    }
    if (!parcel.isEmpty()) {
      if (!parcels.isEmpty()) parcels += QLatin1Char(',');
      parcels += parcel;
      known.insert(parcel);
    }
  }
  flush();
  if (skipped) result.notes << QStringLiteral("Część działek jest już jest w systemie. Import dla nich został anulowany.");
  result.done = QStringLiteral("Dane upraw zaczytano.");
  return result;
}

// --- Laboratory fields -------------------------------------------------------------------

ImportResult ImportLab(const ReadFile& file, const QString& rok, const QString& rolnik, const ImportOptions& o,
                       const ImportProgress& callback) {
  ImportResult result;
  const QString table = QStringLiteral("vesk_plan_nawoz_azot");
  const QStringList tableColumns = TableColumns(table);
  const QHash<QString, QString> types = ColumnTypes(table);
  // Set after the file's values, so the file's own are not read.
  QHash<QString, QVariant> fixed{{QStringLiteral("rolnik"), rolnik},
                                 {QStringLiteral("rok"), rok.toInt()},
                                 {QStringLiteral("procent"), QStringLiteral("True")}};
  if (o.uzupelnij) {
    fixed.insert(QStringLiteral("nr_pola"), o.nrPola);
    fixed.insert(QStringLiteral("gatunek_rosliny"), o.gatunekRosliny);
  }
  Progress progress(callback, int(file.records.size()) - 1);
  for (int i = 1; i < file.records.size(); ++i) {
    progress.step(i);
    const CsvRecord& r = file.records[i];
    if (Blank(r)) continue;
    QStringList columns;
    QVariantList values;
    QHash<QString, QString> texts;
    for (int k = 0; k < r.fields.size() && k < tableColumns.size(); ++k) {
      const QString column = tableColumns[k];
      const QString lower = column.toLower();
      if (lower == QLatin1String("id") || fixed.contains(lower)) continue;
      const QVariant v = CellValue(types.value(lower), r.fields[k], r.line, column);
      if (v.isNull()) continue;
      columns << column;
      values << v;
      texts.insert(lower, r.fields[k]);
    }
    for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it) {
      columns << it.key();
      values << it.value();
      texts.insert(it.key(), it.value().toString());
    }
    InsertRow(table, columns, values);
    const QString nrPola = texts.value(QStringLiteral("nr_pola"));
    const QString nrDzialki = texts.value(QStringLiteral("nr_dzialki"));
    const int ilosc = Scalar(QStringLiteral("SELECT count(nr_dzialki) ilosc \nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\n"
                                            "AND nr_pola=?\nAND nr_dzialki=?\nAND Rolnik=?"),
                             {rok, nrPola, nrDzialki, rolnik})
                          .toInt();
    if (ilosc > 1) {
      Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot WHERE Id=last_insert_rowid()"));
      result.notes << QStringLiteral("Nr działki/pola ") + nrDzialki + QLatin1Char('/') + nrPola +
                          QStringLiteral(" już jest w systemie. Import anulowany.");
      continue;
    }
    ++result.count;
  }
  result.done = QStringLiteral("Dane zaczytano.");
  return result;
}

// --- Animal registry ----------------------------------------------------------------------

// The cattle category by sex and `wiek` (age in days less 365); a later rule replaces an
// earlier match.
struct CattleRule {
  const char* plec;
  double from;  // inclusive
  double below;
  const char* category;
};
const CattleRule kCattleRules[] = {
    {"XY", 760, INFINITY, "Bydło / Buhaje"},
    {"XY", 183, 366, "Bydło / Bydło opasowe od 6 miesiąca do 1 roku"},
    {"XY", 366, 760, "Bydło / Bydło opasowe powyżej 1 roku"},
    {"XX", -INFINITY, 183, "Bydło / Cielęta do 6 miesiąca"},
    {"XX", 183, 366, "Bydło / Jałówki od 6 miesiąca do 1 roku "},
    {"XX", 366, 760, "Bydło / Jałówki powyżej 1 roku "},
    {"XX", 760, INFINITY, "Bydło / Jałówki cielne"},
    {"XX", 1000, INFINITY, "Bydło / Krowy mamki"},
};

QString CattleCategory(const QString& plec, double wiek) {
  QString category;
  for (const CattleRule& rule : kCattleRules)
    if (plec == QLatin1String(rule.plec) && wiek >= rule.from && wiek < rule.below)
      category = QString::fromUtf8(rule.category);
  return category;
}

ImportResult ImportIrz(const ReadFile& file, const QString& rok, const QString& rolnik, const ImportOptions& o,
                       const ImportProgress& callback) {
  ImportResult result;
  const QDate stanNa = o.stanNa.isValid() ? o.stanNa : QDate::currentDate();
  Exec(QStringLiteral("delete from vesk_irz"));
  static const char* const kColumns[] = {"nr_dzialalnosci", "nr_producenta", "nr_identyfikacyjny",
                                         "gatunek",         "data_przybycia", "data_wybycia",
                                         "plec",            "rasa",          "data_urodzenia"};
  QStringList columns;
  for (const char* c : kColumns) columns << QLatin1String(c);
  columns << QStringLiteral("wiek") << QStringLiteral("gatunek_zwierzat") << QStringLiteral("ilosc");
  Progress progress(callback, int(file.records.size()) - 1);
  for (int i = 1; i < file.records.size(); ++i) {
    progress.step(i);
    const CsvRecord& r = file.records[i];
    // Only a line with the holding's number is an animal (a blank or closing line is not).
    if (Field(r, 0).trimmed().isEmpty()) continue;
    QVariantList values;
    for (int k = 0; k < 9; ++k) {
      const QString v = Field(r, k);
      values << (v.isEmpty() ? QVariant() : QVariant(v));
    }
    const QString born = Field(r, 8);
    const auto birth = GetDate(born);
    if (!birth) RefuseLine(r.line, QStringLiteral("data_urodzenia"), born, QStringLiteral("nie jest datą (rrrr-mm-dd, dd.mm.rrrr albo dd/mm/rrrr)"));
    const double wiek = double(birth->daysTo(stanNa) - 365);
    QString category;
    if (Field(r, 3).trimmed().toLower() == QStringLiteral("bydło")) category = CattleCategory(Field(r, 6).trimmed(), wiek);
    values << wiek << (category.isEmpty() ? QVariant() : QVariant(category)) << 1;
    InsertRow(QStringLiteral("vesk_irz"), columns, values);
    ++result.count;
  }
  // Each group of animals becomes a position of the livestock list.
  QSqlQuery groups = Exec(QStringLiteral("Select gatunek_zwierzat, count(ilosc) ilosc \nFROM vesk_irz\n"
                                         "group by gatunek_zwierzat\nORDER BY gatunek_zwierzat"));
  QVector<std::pair<QVariant, qlonglong>> rows;
  while (groups.next()) rows.append({groups.value(0), groups.value(1).toLongLong()});
  for (const auto& [kind, count] : rows)
    InsertRow(QStringLiteral("vesk_prod_zwierzeca"),
              {QStringLiteral("rok"), QStringLiteral("data"), QStringLiteral("rolnik"), QStringLiteral("rodzaj_zwierzat"),
               QStringLiteral("stan_poczatkowy")},
              {rok.toInt(), TodayText(), rolnik, kind.isNull() ? QVariant(QString()) : kind, count});
  result.done = QStringLiteral("Dane IRZ zaczytano.");
  return result;
}

// --- Herd states --------------------------------------------------------------------------

ImportResult ImportCc(const ReadFile& file, const QString& rok, const QString& rolnik, const ImportOptions&,
                      const ImportProgress& callback) {
  ImportResult result;
  const QString table = QStringLiteral("vesk_prod_zwierzeca");
  const QHash<QString, QString> types = ColumnTypes(table);
  // Fields 2 to 14, then 19 and 20.
  static const std::pair<int, const char*> kFields[] = {
      {2, "stan_poczatkowy"},    {3, "urodzenia"},      {4, "zakup"},         {5, "przychod_przeklas"},
      {6, "przychod_razem"},     {7, "padniecia_uboj"}, {8, "sprzedaz"},      {9, "rozchod_przeklas"},
      {10, "rozchod_razem"},     {11, "stan_koncowy"},  {12, "okres_przebywania"}, {13, "przelotowosc"},
      {14, "stan_srednioroczny"}, {19, "djp"},          {20, "wsp_djp"}};
  QHash<QString, QString> kinds;
  Progress progress(callback, int(file.records.size()));
  for (int i = 0; i < file.records.size(); ++i) {
    progress.step(i + 1);
    const CsvRecord& r = file.records[i];
    if (r.line < 9) continue;  // eight lines of headers
    const QString category = Field(r, 1);
    // The total line and blank lines name no category.
    if (category.trimmed().isEmpty()) continue;
    QStringList columns{QStringLiteral("rok"), QStringLiteral("data"), QStringLiteral("rolnik"),
                        QStringLiteral("rodzaj_zwierzat"), QStringLiteral("dane_wprow")};
    auto it = kinds.constFind(category);
    if (it == kinds.constEnd()) {
      const QVariant found = Scalar(QStringLiteral("Select gatunek_zwierzat\nFROM vesk_zwierzeta\n"
                                                   "WHERE gatunek_zwierzat_cc=?\nORDER BY Id"),
                                    {category});
      QString name = found.toString();
      if (name.isEmpty()) name = category + QLatin1Char('*');
      it = kinds.insert(category, name);
    }
    // The table maps the file's total line ("Razem") to "-": it is no animal.
    if (*it == QLatin1String("-")) continue;
    QVariantList values{rok.toInt(), TodayText(), rolnik, *it, QStringLiteral("True")};
    for (const auto& [k, column] : kFields) {
      const QString name = QLatin1String(column);
      const QVariant v = CellValue(types.value(name), Field(r, k), r.line, name);
      columns << name;
      values << v;
    }
    // A position is kept only with its average stock, DJP and DJP coefficient given.
    if (Field(r, 14).trimmed().isEmpty() || Field(r, 19).trimmed().isEmpty() || Field(r, 20).trimmed().isEmpty())
      continue;
    InsertRow(table, columns, values);
    ++result.count;
  }
  result.done = QStringLiteral("Dane Stany_CC zaczytano.");
  return result;
}

}  // namespace

ImportResult ImportFile(ImportKind kind, const QString& path, const QString& rok, const QString& rolnik,
                        const ImportOptions& options, const ImportProgress& progress) {
  // The parcel file is comma-separated, the others use ";".
  const ReadFile file = Read(path, kind == ImportKind::Arimr ? QLatin1Char(',') : QLatin1Char(';'));
  Transaction tx;
  ImportResult result;
  switch (kind) {
    case ImportKind::Arimr: result = ImportArimr(file, rok, rolnik, options, progress); break;
    case ImportKind::Lab: result = ImportLab(file, rok, rolnik, options, progress); break;
    case ImportKind::Irz: result = ImportIrz(file, rok, rolnik, options, progress); break;
    case ImportKind::Cc: result = ImportCc(file, rok, rolnik, options, progress); break;
  }
  tx.commit();
  result.lines = file.lines;
  return result;
}

// --- Exports -----------------------------------------------------------------------------

void OpenExportList(ExportKind kind, Dataset& list, const QString& rok, const QString& rolnik) {
  switch (kind) {
    case ExportKind::Gospodarstwo:
      list.setSql(QStringLiteral("SELECT * \nFROM vesk_gospodarstwa\nWHERE rolnik=?\nORDER BY rolnik, rok\nLIMIT 1"),
                  {rolnik});
      list.setUpdateTable(QStringLiteral("vesk_gospodarstwa"));
      list.open();
      break;
    case ExportKind::Dzialki: OpenFieldList(list, {rok, rolnik, QString(), QString(), QString()}); break;
    case ExportKind::Zwierzeta: OpenHerdList(list, rok, rolnik); break;
    case ExportKind::Ewidencja: {
      RecordFilter filter;  // the records screen's defaults: the farm's year by date
      filter.rok = rok;
      filter.rolnik = rolnik;
      OpenRecordList(list, filter);
      break;
    }
  }
}

QStringList ExportRecords(const Dataset& list, int onlyRow) {
  QStringList records;
  if (!list.isOpen() || list.isEmpty() || onlyRow >= list.rowCount()) return records;
  QStringList header;
  for (const QString& c : list.columns()) header << CsvField(c);
  records << header.join(QLatin1Char(';'));
  const int first = onlyRow >= 0 ? onlyRow : 0;
  const int last = onlyRow >= 0 ? onlyRow : list.rowCount() - 1;
  for (int row = first; row <= last; ++row) {
    QStringList values;
    for (int c = 0; c < list.columns().size(); ++c) values << CsvField(list.textAt(row, c));
    records << values.join(QLatin1Char(';'));
  }
  return records;
}

QString WithCsvExtension(const QString& path) {
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  return path + QStringLiteral(".csv");
}

void WriteCsvFile(const QString& path, const QStringList& records) {
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& r : records) bytes += r.toUtf8() + "\r\n";
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw DbError(QStringLiteral("Nie można zapisać pliku \u201E%1\u201D: %2").arg(path, file.errorString()));
}

}  // namespace ravelta
