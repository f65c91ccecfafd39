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
#include "store/engine.h"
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
  for (const CatalogueColumn& c : CatalogueColumns(table)) types.insert(c.name.toLower(), c.type);
  return types;
}

// A file's text as it goes into a column: numbers read with the decimal comma or point (a
// "." elsewhere is kept as written), whole numbers for integer columns, empty as NULL.
QVariant CellValue(const QString& type, const QString& text, int line, const QString& column) {
  if (text.trimmed().isEmpty()) return QVariant();
  if (!IsNumberColumnType(type)) return text;
  const bool integer = type.contains(QLatin1String("int"));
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

// --- Reading a file ---------------------------------------------------------------------

constexpr int kPanelLines = 1000;  // lines kept for the text panel

// The largest file of each kind: a farm's parcels or fields are a few hundred kilobytes, a
// registry file of the largest herds a few megabytes. No line of the four kinds comes near
// 64 KB.
CsvLimits LimitsOf(ImportKind kind) {
  CsvLimits limits;
  switch (kind) {
    case ImportKind::Arimr:
    case ImportKind::Lab: limits.maxFileBytes = 16 << 20; break;
    case ImportKind::Irz: limits.maxFileBytes = 64 << 20; break;
    case ImportKind::Cc: limits.maxFileBytes = 4 << 20; break;
  }
  limits.maxLineBytes = 64 * 1024;
  limits.refusalNote = kNothingStored;
  return limits;
}

// Asks the caller every 100 records, and at the end, whether to go on.
class Progress {
 public:
  explicit Progress(const ImportProgress& callback) : callback_(callback) {}
  void step(qint64 done, qint64 total, bool last) {
    if (!callback_ || (!last && ++records_ % 100 != 0)) return;
    if (!callback_(int(done), int(total))) throw DbError(QStringLiteral("Import przerwany.") + kNothingStored);
  }

 private:
  const ImportProgress& callback_;
  qint64 records_ = 0;
};

// The records of an imported file (read by CsvReader): the header lines, and records with
// nothing in them but blanks (a line of separators), are passed over; a record with a NUL
// character is refused. A file without one record to read is refused at its end.
class ImportReader {
 public:
  ImportReader(const QString& path, ImportKind kind, QChar separator, int headerLines, const ImportProgress& progress)
      : csv_(path, separator, LimitsOf(kind)), headerLines_(headerLines), progress_(progress) {
    csv_.setLineObserver([this](const QString& line) {
      ++linesRead_;
      if (panel_.size() < kPanelLines) panel_ << line;
    });
  }

  // The next record with something in it; false at the end of the file.
  bool next(CsvRecord& record) {
    for (;;) {
      if (!csv_.next(record)) {
        progress_.step(csv_.size(), csv_.size(), true);
        if (data_ == 0) throw DbError(QStringLiteral("Plik nie zawiera danych do zaczytania."));
        return false;
      }
      if (record.line <= headerLines_) continue;
      bool blank = true;
      for (const QString& f : std::as_const(record.fields))
        for (QChar c : f) blank = blank && (c.isSpace() || c == QChar(0));
      if (blank) continue;
      for (const QString& f : std::as_const(record.fields))
        if (f.contains(QChar(0)))
          throw DbError(QStringLiteral("Wiersz %1: znak NUL w tekście, to nie jest plik tekstowy.").arg(record.line) +
                        kNothingStored);
      ++data_;
      progress_.step(csv_.position(), csv_.size(), false);
      return true;
    }
  }

  // The file's lines as read, for the text panel: the first ones of a long file.
  QStringList panelLines() const {
    QStringList lines = panel_;
    if (linesRead_ > panel_.size())
      lines << QStringLiteral("… i %1 dalszych wierszy.").arg(linesRead_ - panel_.size());
    return lines;
  }

 private:
  CsvReader csv_;
  int headerLines_;
  Progress progress_;
  int data_ = 0, linesRead_ = 0;
  QStringList panel_;
};

QString Field(const CsvRecord& r, int i) { return i < r.fields.size() ? r.fields[i] : QString(); }

// --- Agency parcels ---------------------------------------------------------------------

// The program's crop for a crop name of the agency's file: the first match in vesk_uprawy,
// else the file's name marked with "*".
QString CropOfFile(const QString& crop, QHash<QString, QString>& cache) {
  if (const auto it = cache.constFind(crop); it != cache.constEnd()) return *it;
  // The agency's name starts the table's name, A-Z matched in either case, other letters
  // exactly, "%" and "_" in it as wildcards: SQLite's LIKE. Matched here, not by the database,
  // because PostgreSQL's LIKE and lower() treat letters otherwise.
  const QString pattern = crop + QLatin1Char('%');
  QVariant found;
  QSqlQuery q = Exec(QStringLiteral("Select gatunek_rosliny_irz, gatunek_rosliny\nFROM vesk_uprawy\nORDER BY Id"));
  while (!found.isValid() && q.next())
    if (SqliteLikeMatches(pattern, q.value(0).toString())) found = q.value(1);
  QString name = found.toString();
  if (!found.isValid() || found.isNull() || name == QLatin1String("-")) name = crop + QLatin1Char('*');
  cache.insert(crop, name);
  return name;
}

// A parcel as stored and compared: without surrounding blanks or trailing dots ("12. " is "12").
QString CleanParcel(QString parcel) {
  parcel = parcel.trimmed();
  while (parcel.endsWith(QLatin1Char('.')) || parcel.endsWith(QLatin1Char(' '))) parcel.chop(1);
  return parcel;
}

QSet<QString> Parcels(const QString& nrDzialki) {
  QSet<QString> parcels;
  for (const QString& p : nrDzialki.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const QString clean = CleanParcel(p); !clean.isEmpty()) parcels.insert(clean);
  return parcels;
}

ImportResult ImportArimr(ImportReader& reader, const QString& rok, const QString& rolnik, const ImportOptions& o) {
  ImportResult result;
  // The parcels the farm has registered in the year, by field number; the rows this import
  // adds join them as they are written.
  QHash<QString, QSet<QString>> registered;
  {
    QSqlQuery q = Exec(QStringLiteral("SELECT nr_pola, nr_dzialki FROM vesk_plan_nawoz_azot WHERE Rok=? AND Rolnik=?"),
                       {rok, rolnik});
    while (q.next()) registered[q.value(0).toString().trimmed()] += Parcels(q.value(1).toString());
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
  CsvRecord r;
  while (reader.next(r)) {
    if (r.fields.size() < 11)
      throw DbError(QStringLiteral("Wiersz %1: %2 pól, potrzeba co najmniej 11 (nr pola, …, identyfikator działki).")
                        .arg(r.line)
                        .arg(r.fields.size()) +
                    kNothingStored);
    const QString fieldNo = r.fields[0].trimmed();
    const QString fileCrop = r.fields[3].trimmed();
    // A field row starts only at a crop; a line without one (the closing "Suma" line) adds a
    // parcel only to the row of its own field number.
    const bool starts = !fileCrop.isEmpty() && (!open || fieldNo != nrPola);
    if (fileCrop.isEmpty() && (!open || fieldNo != nrPola)) continue;
    const QVariant lineArea = CellValue(QStringLiteral("real"), r.fields[2], r.line, QStringLiteral("powierz_uprawy"));
    const QString identifier = CleanParcel(r.fields[10]);
    const QString parcel = CleanParcel(identifier.mid(identifier.lastIndexOf(QLatin1Char('.')) + 1));
    QSet<QString>& known = registered[fieldNo];
    if (!parcel.isEmpty() && known.contains(parcel)) {
      skipped = true;
      continue;
    }
    if (starts) {
      flush();
      open = true;
      nrPola = fieldNo;
      area = lineArea;
      parcels.clear();
      crop = CropOfFile(fileCrop, crops);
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

ImportResult ImportLab(ImportReader& reader, const QString& rok, const QString& rolnik, const ImportOptions& o) {
  ImportResult result;
  const QString table = QStringLiteral("vesk_plan_nawoz_azot");
  const QStringList tableColumns = TableColumns(table);
  const QHash<QString, QString> types = ColumnTypes(table);
  const QString kProcent = QStringLiteral("procent");
  // Set after the file's values, so the file's own are not read.
  QHash<QString, QVariant> fixed{{QStringLiteral("rolnik"), rolnik}, {QStringLiteral("rok"), rok.toInt()}};
  if (o.uzupelnij) {
    fixed.insert(QStringLiteral("nr_pola"), o.nrPola);
    fixed.insert(QStringLiteral("gatunek_rosliny"), o.gatunekRosliny);
  }
  CsvRecord r;
  while (reader.next(r)) {
    QStringList columns;
    QVariantList values;
    QHash<QString, QString> texts;
    for (int k = 0; k < r.fields.size() && k < tableColumns.size(); ++k) {
      const QString column = tableColumns[k];
      const QString lower = column.toLower();
      if (lower == QLatin1String("id") || fixed.contains(lower)) continue;
      QString text = r.fields[k];
      // Plots and fields are compared and stored without stray blanks and trailing dots.
      if (lower == QLatin1String("nr_dzialki")) text = CleanParcel(text);
      if (lower == QLatin1String("nr_pola")) text = text.trimmed();
      // The unit of the natural-fertiliser contents stays the file's: a field kept in kg/t
      // read back as % would hold ten times its nitrogen.
      if (lower == kProcent && !text.trimmed().isEmpty()) {
        text = text.trimmed();
        if (text != QLatin1String("True") && text != QLatin1String("False"))
          RefuseLine(r.line, column, text, QStringLiteral("nie jest wartością True ani False"));
      }
      const QVariant v = CellValue(types.value(lower), text, r.line, column);
      if (v.isNull()) continue;
      columns << column;
      values << v;
      texts.insert(lower, text);
    }
    // A file without the unit: a new field's, %.
    if (!texts.contains(kProcent)) {
      columns << kProcent;
      values << QStringLiteral("True");
    }
    for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it) {
      columns << it.key();
      values << it.value();
      texts.insert(it.key(), it.value().toString());
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QVariant id = InsertReturningId(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
    const QString nrPola = texts.value(QStringLiteral("nr_pola")).trimmed();
    const QString nrDzialki = CleanParcel(texts.value(QStringLiteral("nr_dzialki")));
    const int ilosc = Scalar(QStringLiteral("SELECT count(*) ilosc \nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\n"
                                            "AND trim(coalesce(nr_pola,''))=?\nAND rtrim(trim(coalesce(nr_dzialki,'')),' .')=?\n"
                                            "AND Rolnik=?"),
                             {rok, nrPola, nrDzialki, rolnik})
                          .toInt();
    if (ilosc > 1) {
      Exec(QStringLiteral("DELETE FROM vesk_plan_nawoz_azot WHERE Id=?"), {id});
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

// The cattle category by sex and age in days on "stan na"; a later rule replaces an earlier
// match.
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

const QString kDateForms = QStringLiteral("nie jest datą (rrrr-mm-dd, dd.mm.rrrr albo dd/mm/rrrr)");

// A date field of a registry line: nothing when empty, refused when it is no date.
std::optional<QDate> RegistryDate(const CsvRecord& r, int k, const char* column) {
  const QString text = Field(r, k);
  if (text.trimmed().isEmpty()) return std::nullopt;
  const auto date = GetDate(text);
  if (!date) RefuseLine(r.line, QLatin1String(column), text, kDateForms);
  return date;
}

ImportResult ImportIrz(ImportReader& reader, const QString& rok, const QString& rolnik, const ImportOptions& o) {
  ImportResult result;
  const QDate stanNa = o.stanNa.isValid() ? o.stanNa : QDate::currentDate();
  const QString stanNaText = stanNa.toString(QStringLiteral("yyyy-MM-dd"));
  Exec(QStringLiteral("delete from vesk_irz"));
  static const char* const kColumns[] = {"nr_dzialalnosci", "nr_producenta", "nr_identyfikacyjny",
                                         "gatunek",         "data_przybycia", "data_wybycia",
                                         "plec",            "rasa",          "data_urodzenia"};
  QStringList columns;
  for (const char* c : kColumns) columns << QLatin1String(c);
  columns << QStringLiteral("wiek") << QStringLiteral("gatunek_zwierzat") << QStringLiteral("ilosc");
  // Animals on the farm on "stan na" that no category takes, by species as the file names it.
  QStringList unclassedOrder;
  QHash<QString, int> unclassed;
  CsvRecord r;
  while (reader.next(r)) {
    // Only a line with the holding's number is an animal (a closing line is not).
    if (Field(r, 0).trimmed().isEmpty()) continue;
    QVariantList values;
    for (int k = 0; k < 9; ++k) {
      const QString v = Field(r, k);
      values << (v.isEmpty() ? QVariant() : QVariant(v));
    }
    const QString born = Field(r, 8);
    const auto birth = GetDate(born);
    if (!birth) RefuseLine(r.line, QStringLiteral("data_urodzenia"), born, kDateForms);
    if (*birth > stanNa)
      RefuseLine(r.line, QStringLiteral("data_urodzenia"), born, QStringLiteral("jest późniejsza niż stan na ") + stanNaText);
    const auto arrived = RegistryDate(r, 4, "data_przybycia");
    const auto left = RegistryDate(r, 5, "data_wybycia");
    // Counted only when on the farm on "stan na": arrived by then and not gone before it.
    const bool present = (!arrived || *arrived <= stanNa) && (!left || *left >= stanNa);
    const double wiek = double(birth->daysTo(stanNa));
    const QString gatunek = Field(r, 3).trimmed();
    QString category;
    if (gatunek.toLower() == QStringLiteral("bydło")) category = CattleCategory(Field(r, 6).trimmed(), wiek);
    if (present && category.isEmpty()) {
      const QString species = gatunek.isEmpty() ? QStringLiteral("gatunek nie podany") : gatunek;
      if (!unclassed.contains(species)) unclassedOrder << species;
      ++unclassed[species];
    }
    values << wiek << (category.isEmpty() ? QVariant() : QVariant(category)) << (present ? QVariant(1) : QVariant());
    InsertRow(QStringLiteral("vesk_irz"), columns, values);
    ++result.count;
  }
  // Each category of the animals on the farm becomes a position of the livestock list, marked
  // with the holding's number as a registry import's.
  QSqlQuery groups = Exec(RegistryGroupsSql());
  struct Group {
    QString kind;
    qlonglong count;
    QString holding;
  };
  QVector<Group> rows;
  while (groups.next()) rows.append({groups.value(0).toString(), groups.value(1).toLongLong(), groups.value(2).toString()});
  for (const Group& g : rows)
    InsertRow(QStringLiteral("vesk_prod_zwierzeca"),
              {QStringLiteral("rok"), QStringLiteral("data"), QStringLiteral("rolnik"), QStringLiteral("rodzaj_zwierzat"),
               QStringLiteral("stan_poczatkowy"), QStringLiteral("nr_identyfikacyjny")},
              {rok.toInt(), TodayText(), rolnik, g.kind, g.count, g.holding});
  if (!unclassedOrder.isEmpty()) {
    QStringList parts;
    for (const QString& species : std::as_const(unclassedOrder))
      parts << QStringLiteral("%1 \u00D7 %2").arg(unclassed.value(species)).arg(species);
    result.notes << QStringLiteral("Nie zaliczono: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
  }
  result.done = QStringLiteral("Dane IRZ zaczytano.");
  return result;
}

// --- Herd states --------------------------------------------------------------------------

ImportResult ImportCc(ImportReader& reader, const QString& rok, const QString& rolnik, const ImportOptions&) {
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
  CsvRecord r;
  while (reader.next(r)) {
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

// "uzupełnij" of the laboratory import takes only a crop of the crop list.
void CheckListedCrop(const ImportOptions& o) {
  if (!o.uzupelnij || o.gatunekRosliny.isEmpty()) return;
  if (Scalar(QStringLiteral("SELECT count(*) FROM vesk_pobr_jedn_ravelta2 WHERE gatunek_rosliny=?"), {o.gatunekRosliny})
          .toInt() == 0)
    throw DbError(QStringLiteral("Gatunku rośliny \u201E%1\u201D nie ma na liście upraw.").arg(o.gatunekRosliny) +
                  kNothingStored);
}

}  // namespace

ImportResult ImportFile(ImportKind kind, const QString& path, const QString& rok, const QString& rolnik,
                        const ImportOptions& options, const ImportProgress& progress) {
  if (kind == ImportKind::Lab) CheckListedCrop(options);
  // The parcel file is comma-separated, the others use ";"; the herd-state file has eight
  // lines of headers, the others one.
  ImportReader reader(path, kind, kind == ImportKind::Arimr ? QLatin1Char(',') : QLatin1Char(';'),
                      kind == ImportKind::Cc ? 8 : 1, progress);
  Transaction tx;
  ImportResult result;
  switch (kind) {
    case ImportKind::Arimr: result = ImportArimr(reader, rok, rolnik, options); break;
    case ImportKind::Lab: result = ImportLab(reader, rok, rolnik, options); break;
    case ImportKind::Irz: result = ImportIrz(reader, rok, rolnik, options); break;
    case ImportKind::Cc: result = ImportCc(reader, rok, rolnik, options); break;
  }
  tx.commit();
  result.lines = reader.panelLines();
  return result;
}

QString PanelText(const ImportResult& result) {
  QStringList text = result.notes;
  if (!text.isEmpty()) text << QString();
  return (text + result.lines).join(QLatin1Char('\n'));
}

QString RegistryAgainQuestion(const QString& rok) {
  return QStringLiteral("Lista zwierząt roku %1 ma już pozycje z importu IRZ. Zaczytać plik mimo to? Zwierzęta z pliku "
                        "zaczytanego drugi raz zostaną policzone dwa razy.")
      .arg(rok);
}

QString RegistryGroupsSql() {
  return QStringLiteral("Select gatunek_zwierzat, count(ilosc) ilosc, min(nr_dzialalnosci) nr_dzialalnosci\n"
                        "FROM vesk_irz\nWHERE gatunek_zwierzat IS NOT NULL AND ilosc IS NOT NULL\n"
                        "group by gatunek_zwierzat\nORDER BY gatunek_zwierzat");
}

bool YearHoldsRegistryPositions(const QString& rok, const QString& rolnik) {
  return Scalar(QStringLiteral("SELECT count(*) FROM vesk_prod_zwierzeca WHERE rok=? AND rolnik=? "
                               "AND coalesce(nr_identyfikacyjny,'')<>''"),
                {rok.toInt(), rolnik})
             .toInt() > 0;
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
  // A folder, a pipe or a device keeps its name, to be refused as the target, not to get a
  // ".csv" inside or beside it.
  const QFileInfo chosen(path);
  if (path.endsWith(QLatin1Char('/')) || (chosen.exists() && !chosen.isFile()) || !chosen.suffix().isEmpty()) return path;
  return path + QStringLiteral(".csv");
}

void WriteCsvFile(const QString& path, const QStringList& records) {
  const auto fail = [&path](const QString& why) {
    throw DbError(QStringLiteral("Nie można zapisać pliku \u201E%1\u201D: %2").arg(path, why));
  };
  // Only a regular file is replaced, or a new one made: a pipe or a device is no file to put a
  // list in, and a folder none to overwrite.
  const QFileInfo target(path);
  if (path.endsWith(QLatin1Char('/')) || target.isDir()) fail(QStringLiteral("to jest folder."));
  if (target.exists() && !target.isFile()) fail(QStringLiteral("to nie jest zwykły plik."));
  const QFileInfo folder(target.absolutePath());
  if (!folder.isDir()) fail(QStringLiteral("brak folderu."));
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& r : records) bytes += r.toUtf8() + "\r\n";
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    fail(!folder.isWritable() || (target.exists() && !target.isWritable()) ? QStringLiteral("brak uprawnień do zapisu.")
                                                                          : QStringLiteral("nie można go otworzyć do zapisu."));
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    fail(QStringLiteral("zapis przerwany, plik nie został zapisany."));
  }
  if (!file.commit()) fail(QStringLiteral("zapis przerwany, plik nie został zapisany."));
}

}  // namespace ravelta
