#include "store/reference_data.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include "store/database.h"
#include "store/numbers.h"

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
  {
    QSqlQuery q = Exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next()) {
      names << q.value(0).toString();
      types << q.value(1).toString().toLower();
    }
  }
  // A missing table stops the action as its "SELECT *" would.
  if (names.isEmpty()) throw DbError(QStringLiteral("Brak tabeli %1 w bazie danych.").arg(table));
  const int idPos = names.indexOf(QStringLiteral("Id"));
  const bool skipId = table == QLatin1String("vesk_nawozy");

  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() < 2) return 0;

  // One prepared INSERT per width of row: the columns a line fills are the positions it
  // reaches; empty fields are bound as NULL, which is what an untouched column holds.
  QSqlQuery insert(QSqlDatabase::database(QStringLiteral("ravelta")));
  int preparedWidth = -1;
  int stored = 0;
  for (int li = 1; li < lines.size(); ++li) {
    QString line = lines[li];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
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
      } else if (types[pos] == QLatin1String("real") || types[pos] == QLatin1String("int")) {
        const auto v = TextToReal(field, false);
        if (!v) throw DbError(QStringLiteral("Błędna liczba \u201E%1\u201D w tabeli %2, wiersz %3.").arg(field, table).arg(li + 1));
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
        throw DbError(insert.lastError().text());
      preparedWidth = positions.size();
    }
    for (int i = 0; i < values.size(); ++i) insert.bindValue(i, values[i]);
    if (!insert.exec()) throw DbError(insert.lastError().text());
    ++stored;
  }
  return stored;
}

void LoadReferenceData() {
  Transaction tx;
  for (int n = 1; n <= 13; ++n) LoadReferenceText(ReferenceTable(n), EmbeddedText(n));
  tx.commit();
}

void RefreshReferenceData() {
  Transaction tx;
  for (const char* t : {"vesk_djp", "vesk_prod_nawoz_natural", "vesk_pobr_jedn_ravelta2", "vesk_azot_gleba", "vesk_nawozy",
                        "vesk_dawki_siarki", "vesk_uprawy", "vesk_irz", "vesk_prod_zwierzeca_irz", "vesk_zwierzeta",
                        "vesk_ogrodnictwo"})
    Exec(QStringLiteral("delete from ") + QLatin1String(t));
  for (int n : {1, 7, 8, 9, 12, 13, 14, 15, 16}) LoadReferenceText(ReferenceTable(n), EmbeddedText(n));
  tx.commit();
}

}  // namespace ravelta
