#include "farm/soil_classes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <utility>

#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

// Applied in this order, each on the key as it stands after the ones before.
const std::pair<const char*, const char*> kKeyMapping[] = {
    {"9", "1"}, {"10", "2"}, {"11", "3"}, {"12", "4"}, {"5", "4"}, {"6", "5"}, {"7", "5"}, {"8", "4"},
};

// Upper bounds (inclusive) of the sulphur classes; above the last one "bardzo wysoka".
const std::pair<double, const char*> kSulphurClasses[] = {
    {0.5, "bardzo niska"}, {1.0, "niska"}, {1.5, "średnia"}, {2.0, "wysoka"},
};

struct MethodNames {
  const char* metoda;
  const char* potassium;
  const char* phosphorus;
};
const MethodNames kEgner{"Makro", "K2O", "P2O5"};
const MethodNames kMehlich{"Mehlich3", "K", "P"};

// A cell of a REAL column compared with a number as SQLite compares them: NULL never holds,
// a text sorts above every number.
int CompareCell(const QVariant& cell, double v) {
  if (cell.typeId() == QMetaType::QString) return 1;
  const double c = cell.toDouble();
  return c < v ? -1 : (c > v ? 1 : 0);
}

// The class whose range holds the value, both bounds inclusive; the first stored row wins.
// The value goes in as the column's text with a decimal point, so SQLite compares it as
// the number it spells. With `references` the rows of the keys are read once per batch and
// the range is found among them.
QString ThresholdClass(const QString& where, const QVariantList& keys, const QString& valueText, ReferenceRows* references) {
  QString value = valueText;
  value.replace(QLatin1Char(','), QLatin1Char('.'));
  bool number = false;
  const double v = value.toDouble(&number);
  if (references && number && std::isfinite(v)) {
    const ReferenceRows::Rows& rows =
        references->all(QStringLiteral("Select wycena, min, maks FROM vesk_liczby_gran\n") + where + QStringLiteral("\nORDER BY Id"), keys);
    for (const QVector<QVariant>& row : rows.rows) {
      if (row[1].isNull() || row[2].isNull()) continue;
      if (CompareCell(row[1], v) <= 0 && CompareCell(row[2], v) >= 0) return row[0].toString();
    }
    return QString();
  }
  QVariantList values = keys;
  values << value << value;
  QSqlQuery q = Exec(QStringLiteral("Select wycena FROM vesk_liczby_gran\n") + where +
                         QStringLiteral("\nAND min<=?\nAND maks>=?\nORDER BY Id"),
                     values);
  return q.next() ? q.value(0).toString() : QString();
}

double NumberOf(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return 0.0;
  if (v.typeId() == QMetaType::QString) return TextToRealOr0(v.toString());
  return v.toDouble();
}

void Classify(FieldRow& fields, ReferenceRows* references) {
  auto text = [&](const char* column) { return fields.text(QString::fromLatin1(column)); };
  auto save = [&](const char* column, const QString& cls) { fields.setValue(QString::fromLatin1(column), cls); };
  auto classOf = [&](const QString& where, const QVariantList& keys, const QString& value) {
    return ThresholdClass(where, keys, value, references);
  };
  const QString key = SoilThresholdKey(text("kat_agro_gleby"));
  const QString odczyn = text("odczyn");
  if (!odczyn.isEmpty()) save("odczyn_zasob", classOf(QStringLiteral("WHERE metoda='pH'"), {}, odczyn));

  const QString azot = text("azot_gleba");
  if (!azot.isEmpty()) save("azot_zasob_gleba", classOf(QStringLiteral("WHERE kat_gleby=?\nAND metoda='Azot'"), {key}, azot));

  // Mehlich is tested second and wins when both flags are set.
  const MethodNames* method = nullptr;
  if (text("egner") == QLatin1String("True")) method = &kEgner;
  if (text("mehlich") == QLatin1String("True")) method = &kMehlich;
  if (!method) return;
  const QString metoda = QString::fromUtf8(method->metoda);
  const QString byNutrient = QStringLiteral("WHERE kat_gleby=?\nAND metoda=?\nAND skladnik=?");

  const QString magnez = text("magnez");
  if (!magnez.isEmpty()) save("magnez_zasob", classOf(byNutrient, {key, metoda, QStringLiteral("Mg")}, magnez));

  const QString potas = text("potas");
  if (!potas.isEmpty())
    save("potas_zasob", classOf(byNutrient, {key, metoda, QString::fromUtf8(method->potassium)}, potas));

  const QString fosfor = text("fosfor");
  if (!fosfor.isEmpty())
    save("fosfor_zasob", classOf(byNutrient, {PhosphorusThresholdKey(key), metoda, QString::fromUtf8(method->phosphorus)}, fosfor));

  if (!text("siarka").isEmpty()) save("siarka_zasob", SulphurClass(NumberOf(fields.value(QStringLiteral("siarka")))));
}

// The current row of a field list.
class DatasetRow : public FieldRow {
 public:
  explicit DatasetRow(Dataset& d) : d_(d) {}
  QVariant value(const QString& column) const override { return d_.value(column); }
  void setValue(const QString& column, const QVariant& value) override { d_.setValue(column, value); }

 private:
  Dataset& d_;
};

}  // namespace

QString FieldRow::text(const QString& column) const { return Dataset::ValueToText(value(column)); }

const ReferenceRows::Rows& ReferenceRows::all(const QString& sql, const QVariantList& values) {
  QString key;
  for (const QVariant& v : values) {
    key += QChar(0x1F);
    key += QString::number(v.typeId()) + QChar(0x1E) + v.toString();
  }
  QHash<QString, Rows>& ofStatement = rows_[sql];
  auto it = ofStatement.constFind(key);
  if (it != ofStatement.constEnd()) return *it;
  Rows found;
  QSqlQuery q = Exec(sql, values);
  const QSqlRecord record = q.record();
  for (int i = 0; i < record.count(); ++i) found.names << record.fieldName(i);
  while (q.next()) {
    QVector<QVariant> row(found.names.size());
    for (int i = 0; i < row.size(); ++i) row[i] = q.value(i);
    found.rows.push_back(std::move(row));
  }
  return *ofStatement.insert(key, std::move(found));
}

void ClassifySoilRow(FieldRow& row, ReferenceRows* references) { Classify(row, references); }

QString SoilThresholdKey(const QString& katAgroGleby) {
  QString key = katAgroGleby.left(2);
  key.remove(QLatin1Char(' '));
  for (const auto& [from, to] : kKeyMapping)
    if (key == QLatin1String(from)) key = QLatin1String(to);
  return key;
}

QString PhosphorusThresholdKey(const QString& soilKey) {
  return soilKey < QLatin1String("5") ? QStringLiteral("0") : QStringLiteral("5");
}

QString SulphurClass(double siarka) {
  for (const auto& [upTo, cls] : kSulphurClasses)
    if (siarka <= upTo) return QString::fromUtf8(cls);
  return QStringLiteral("bardzo wysoka");
}

void ClassifySoilContent(Dataset& fields) {
  if (fields.isEditing()) fields.tryPost();
  fields.setAutoEdit(false);
  if (fields.currentRow() < 0) return;
  try {
    Transaction transaction;
    DatasetRow row(fields);
    Classify(row, nullptr);
    if (fields.isEditing()) fields.post();
    transaction.commit();
  } catch (const DbError&) {
    // The database is back as it was; the rows in memory must follow it.
    try {
      fields.refresh();
    } catch (const DbError&) {
    }
    throw;
  }
}

}  // namespace ravelta
