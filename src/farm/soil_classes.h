#pragma once
// Soil-test classes of a field: pH, soil nitrogen, magnesium, potassium, phosphorus and
// sulphur, each turned into "bardzo niska" .. "bardzo wysoka" (or the pH names).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace ravelta {

class Dataset;

// The columns of one field row as a computation reads and writes them: a field of the list
// being computed, or a copy of it held in memory.
class FieldRow {
 public:
  virtual ~FieldRow() = default;
  virtual QVariant value(const QString& column) const = 0;
  virtual void setValue(const QString& column, const QVariant& value) = 0;
  QString text(const QString& column) const;  // as the list shows it ("4,5"; NULL is "")
};

// Rows of the reference tables, read once per batch: the tables do not change while a batch
// runs, so the same lookup gives the same rows. Every lookup keeps its meaning exactly: the
// statement runs in SQLite the first time, and the first row it gives (by Id) is the answer
// from then on.
class ReferenceRows {
 public:
  struct Rows {
    QStringList names;                // column names of the statement
    QVector<QVector<QVariant>> rows;  // in the statement's order
  };
  // Every row `sql` gives for `values`. Throws DbError.
  const Rows& all(const QString& sql, const QVariantList& values);

 private:
  QHash<QString, QHash<QString, Rows>> rows_;  // by statement, then by its values
};

// The soil-category key of the threshold table: the first two characters of
// `kat_agro_gleby` without spaces, grassland categories read as their arable twins and
// organic ones as "4" or "5".
QString SoilThresholdKey(const QString& katAgroGleby);

// The key the phosphorus thresholds use: "0" for mineral soils, "5" for organic ones.
QString PhosphorusThresholdKey(const QString& soilKey);

// The sulphur class of a value in mg S-SO4 per 100 g.
QString SulphurClass(double siarka);

// Writes the soil classes of `row` into it. `references` (may be null) holds the threshold
// table for a batch. Throws DbError.
void ClassifySoilRow(FieldRow& row, ReferenceRows* references = nullptr);

// Classifies the soil tests of the current row of the field list and saves each class
// into the row (`odczyn_zasob`, `azot_zasob_gleba`, `magnez_zasob`, `potas_zasob`,
// `fosfor_zasob`, `siarka_zasob`). A pending edit is posted first (its failure ignored)
// and typing no longer starts editing. The classes are written in one transaction: when a
// statement fails, everything is rolled back, the list is reread and DbError is thrown.
// Does nothing when the list has no current row.
void ClassifySoilContent(Dataset& fields);

}  // namespace ravelta
