#include "farm/soil_classes.h"

#include <QSqlQuery>
#include <utility>

#include "store/database.h"
#include "store/dataset.h"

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

// The class whose range holds the value, both bounds inclusive; the first stored row wins.
// The value goes in as the column's text with a decimal point, so SQLite compares it as
// the number it spells.
QString ThresholdClass(const QString& where, const QVariantList& keys, const QString& valueText) {
  QString value = valueText;
  value.replace(QLatin1Char(','), QLatin1Char('.'));
  QVariantList values = keys;
  values << value << value;
  QSqlQuery q = Exec(QStringLiteral("Select wycena FROM vesk_liczby_gran\n") + where +
                         QStringLiteral("\nAND min<=?\nAND maks>=?\nORDER BY Id"),
                     values);
  return q.next() ? q.value(0).toString() : QString();
}

// The classes are stored together when all are known (one transaction, one write of the row).
void SaveClass(Dataset& fields, const QString& column, const QString& cls) { fields.setValue(column, cls); }

void Classify(Dataset& fields) {
  const QString key = SoilThresholdKey(fields.text(QStringLiteral("kat_agro_gleby")));
  const QString odczyn = fields.text(QStringLiteral("odczyn"));
  if (!odczyn.isEmpty())
    SaveClass(fields, QStringLiteral("odczyn_zasob"), ThresholdClass(QStringLiteral("WHERE metoda='pH'"), {}, odczyn));

  const QString azot = fields.text(QStringLiteral("azot_gleba"));
  if (!azot.isEmpty())
    SaveClass(fields, QStringLiteral("azot_zasob_gleba"),
              ThresholdClass(QStringLiteral("WHERE kat_gleby=?\nAND metoda='Azot'"), {key}, azot));

  // Mehlich is tested second and wins when both flags are set.
  const MethodNames* method = nullptr;
  if (fields.flag(QStringLiteral("egner"))) method = &kEgner;
  if (fields.flag(QStringLiteral("mehlich"))) method = &kMehlich;
  if (!method) return;
  const QString metoda = QString::fromUtf8(method->metoda);
  const QString byNutrient = QStringLiteral("WHERE kat_gleby=?\nAND metoda=?\nAND skladnik=?");

  const QString magnez = fields.text(QStringLiteral("magnez"));
  if (!magnez.isEmpty())
    SaveClass(fields, QStringLiteral("magnez_zasob"), ThresholdClass(byNutrient, {key, metoda, QStringLiteral("Mg")}, magnez));

  const QString potas = fields.text(QStringLiteral("potas"));
  if (!potas.isEmpty())
    SaveClass(fields, QStringLiteral("potas_zasob"),
              ThresholdClass(byNutrient, {key, metoda, QString::fromUtf8(method->potassium)}, potas));

  const QString fosfor = fields.text(QStringLiteral("fosfor"));
  if (!fosfor.isEmpty())
    SaveClass(fields, QStringLiteral("fosfor_zasob"),
              ThresholdClass(byNutrient, {PhosphorusThresholdKey(key), metoda, QString::fromUtf8(method->phosphorus)}, fosfor));

  if (!fields.text(QStringLiteral("siarka")).isEmpty())
    SaveClass(fields, QStringLiteral("siarka_zasob"), SulphurClass(fields.number(QStringLiteral("siarka"))));
}

}  // namespace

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
    Classify(fields);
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
