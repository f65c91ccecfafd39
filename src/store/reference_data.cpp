#include "store/reference_data.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include "store/database.h"
#include "store/engine.h"
#include "store/numbers.h"
#include "store/schema.h"

// Resources of a static library are registered explicitly (outside any namespace).
static void EnsureResources() { Q_INIT_RESOURCE(reference); }

namespace ravelta {
namespace {

struct Text {
  const char* file;
  const char* table;
};

const Text kTexts[16] = {
    {"01_vesk_pobr_jedn_ravelta2.txt", "vesk_pobr_jedn_ravelta2"},
    {"02_vesk_naw_mikro_metoda.txt", "vesk_naw_mikro_metoda"},
    {"03_vesk_naw_mikro_liczby.txt", "vesk_naw_mikro_liczby"},
    {"04_vesk_naw_mikro_zalec.txt", "vesk_naw_mikro_zalec"},
    {"05_vesk_dawka_wapna_go.txt", "vesk_dawka_wapna_go"},
    {"06_vesk_dawka_wapna_tuz.txt", "vesk_dawka_wapna_tuz"},
    {"07_vesk_nawozy.txt", "vesk_nawozy"},
    {"08_vesk_prod_nawoz_natural.txt", "vesk_prod_nawoz_natural"},
    {"09_vesk_azot_gleba.txt", "vesk_azot_gleba"},
    {"10_vesk_wspolczynniki_bilans.txt", "vesk_wspolczynniki_bilans"},
    {"11_vesk_liczby_gran.txt", "vesk_liczby_gran"},
    {"12_vesk_djp.txt", "vesk_djp"},
    {"13_vesk_dawki_siarki.txt", "vesk_dawki_siarki"},
    {"14_vesk_uprawy.txt", "vesk_uprawy"},
    {"15_vesk_zwierzeta.txt", "vesk_zwierzeta"},
    {"16_vesk_ogrodnictwo.txt", "vesk_ogrodnictwo"},
};


// A text that is not embedded is a broken build, not an empty table.
QString EmbeddedText(int number) {
  const QString text = ReferenceText(number);
  if (text.isEmpty()) throw DbError(QStringLiteral("Brak wbudowanego tekstu danych referencyjnych nr %1.").arg(number));
  return text;
}

// "name type" of each column, in order, as the program declares them on the connection's engine.
QStringList Layout(const TableDef& t, bool withAdded) {
  const Engine engine = CurrentEngine();
  const auto entry = [engine](const Column& c) { return c.name.toLower() + QLatin1Char(' ') + EngineColumnType(c.type, engine).toLower(); };
  QStringList out;
  for (const Column& c : t.columns) out << entry(c);
  out << QStringLiteral("id integer");
  if (withAdded)
    for (const Column& c : t.added) out << entry(c);
  return out;
}

// The texts fill columns by position, so a table whose columns differ from the program's
// (one dropped, inserted or retyped by hand or by another tool) would take every value after
// the difference into the wrong column. A new database lacks the added columns until its
// migration: their absence at the end is what `complete` allows.
void CheckLayout(const QString& table, bool complete) {
  const TableDef& def = Table(table);
  QStringList actual;
  for (const CatalogueColumn& c : CatalogueColumns(table)) actual << c.name.toLower() + QLatin1Char(' ') + c.type;
  if (actual.isEmpty()) throw DbError(DatabaseMessage(QStringLiteral("brak tabeli ") + table));
  const QStringList full = Layout(def, true);
  const QStringList required = complete ? full : Layout(def, false);
  const bool fits = actual.size() >= required.size() && actual.size() <= full.size() && full.mid(0, actual.size()) == actual;
  if (fits) return;
  int i = 0;
  while (i < actual.size() && i < full.size() && actual[i] == full[i]) ++i;
  const QString found = i < actual.size() ? actual[i] : QStringLiteral("koniec tabeli");
  const QString expected = i < full.size() ? full[i] : QStringLiteral("koniec tabeli");
  throw DbError(DatabaseMessage(QStringLiteral("tabela %1 ma inny układ kolumn niż w programie (kolumna %2: jest \u201E%3\u201D, "
                                               "powinno być \u201E%4\u201D); dane referencyjne nie zostały wczytane")
                                    .arg(table)
                                    .arg(i + 1)
                                    .arg(found, expected)));
}

}  // namespace

QString ReferenceText(int number) {
  EnsureResources();
  if (number < 1 || number > 16) return QString();
  QFile f(QStringLiteral(":/reference/") + QLatin1String(kTexts[number - 1].file));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

QString ReferenceTable(int number) {
  return number >= 1 && number <= 16 ? QLatin1String(kTexts[number - 1].table) : QString();
}

int LoadReferenceText(const QString& table, const QString& text) {
  // The column layout, in table order: positions address these columns.
  QStringList names;
  QStringList types;
  for (const CatalogueColumn& c : CatalogueColumns(table)) {
    names << c.name;
    types << c.type;
  }
  // A missing table stops the action as its "SELECT *" would.
  if (names.isEmpty()) throw DbError(DatabaseMessage(QStringLiteral("brak tabeli ") + table));
  const int idPos = names.indexOf(QRegularExpression(QStringLiteral("^id$"), QRegularExpression::CaseInsensitiveOption));
  const bool skipId = table == QLatin1String("vesk_nawozy");

  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() < 2) return 0;

  // One prepared INSERT per width of row: the columns a line fills are the positions it
  // reaches; empty fields are bound as NULL, which is what an untouched column holds.
  QSqlQuery insert(QSqlDatabase::database(QStringLiteral("ravelta")));
  int preparedWidth = -1;
  int stored = 0;
  // A line repeated character for character adds nothing a lookup could find (the first row
  // wins) and would show its entry twice in every list read from the table: the first is kept.
  QSet<QString> seen;
  for (int li = 1; li < lines.size(); ++li) {
    QString line = lines[li];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (seen.contains(line)) continue;
    seen.insert(line);
    const QStringList fields = line.split(QLatin1Char(';'));
    QVector<int> positions;
    QVariantList values;
    int pos = 0;
    for (int fi = 0; fi < fields.size(); ++fi, ++pos) {
      if (skipId && pos == idPos) ++pos;  // the eighth field of the fertiliser text goes after Id
      if (pos >= names.size() || (pos == idPos)) break;  // never written: Id, or columns the table lacks
      positions << pos;
      const QString& field = fields[fi];
      if (field.isEmpty()) {
        values << QVariant();
      } else if (IsNumberColumnType(types[pos])) {
        const auto v = TextToReal(field, false);
        if (!v) throw DbError(DatabaseMessage(QStringLiteral("błędna liczba \u201E%1\u201D w tekście tabeli %2, wiersz %3").arg(field, table).arg(li + 1)));
        values << *v;
      } else {
        values << field;
      }
    }
    if (positions.size() != preparedWidth) {
      QStringList cols, marks;
      for (int p : positions) {
        cols << names[p];
        marks << QStringLiteral("?");
      }
      if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        throw StatementError(insert.lastError());
      preparedWidth = positions.size();
    }
    for (int i = 0; i < values.size(); ++i) insert.bindValue(i, values[i]);
    if (!insert.exec()) throw StatementError(insert.lastError());
    ++stored;
  }
  return stored;
}

const QList<int>& CreationTexts() {
  static const QList<int> texts{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  return texts;
}

const QList<int>& TextsOfEveryCreation() {
  static const QList<int> texts{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  return texts;
}

const QList<int>& RefreshedTexts() {
  static const QList<int> texts{1, 7, 8, 9, 12, 13, 14, 15, 16};
  return texts;
}

void LoadReferenceData() {
  for (int n : CreationTexts()) CheckLayout(ReferenceTable(n), false);
  Transaction tx;
  for (int n : CreationTexts()) {
    BuildStep(QStringLiteral("tekst %1").arg(n));
    LoadReferenceText(ReferenceTable(n), EmbeddedText(n));
  }
  tx.commit();
}

void RefreshReferenceData() {
  for (int n : RefreshedTexts()) CheckLayout(ReferenceTable(n), true);
  Transaction tx;
  for (const char* t : {"vesk_djp", "vesk_prod_nawoz_natural", "vesk_pobr_jedn_ravelta2", "vesk_azot_gleba", "vesk_nawozy",
                        "vesk_dawki_siarki", "vesk_uprawy", "vesk_irz", "vesk_prod_zwierzeca_irz", "vesk_zwierzeta",
                        "vesk_ogrodnictwo"})
    Exec(QStringLiteral("delete from ") + QLatin1String(t));
  for (int n : RefreshedTexts()) LoadReferenceText(ReferenceTable(n), EmbeddedText(n));
  tx.commit();
}

}  // namespace ravelta
