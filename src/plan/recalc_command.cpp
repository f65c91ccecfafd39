#include "plan/recalc_command.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include "plan/field_plan.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

// What the adviser checks after a recomputation, in this order; the first three name the field.
const char* const kPrintedColumns[] = {
    "nr_dzialki",         "nr_pola",           "gatunek_rosliny",   "nawoz_oblicz_dawka", "nawoz_oblicz_dawka1",
    "nawoz_oblicz_dawka2", "nawoz_oblicz_dawka3", "nawoz_oblicz_dawka_m", "oblicz_dawka_p2o5", "oblicz_dawka_k20",
    "oblicz_dawka_mgo",   "oblicz_dawka_so4",  "oblicz_dawka_cao",  "bilans_azot",        "psaturation",
};
const int kNamingColumns = 3;

// The field's line; a field left uncomputed shows no results, not the ones it had before.
QString ResultLine(const FieldRow& field, const FieldPlanResult& result) {
  QStringList values;
  for (const char* column : kPrintedColumns) {
    const bool shown = values.size() < kNamingColumns || result.refused.isEmpty();
    values << (shown ? field.text(QString::fromLatin1(column)) : QString());
  }
  return values.join(QLatin1Char(';'));
}

// The farm's fields of the year in the field list's own order ("Nr_pola, nr_dzialki"), Id
// keeping equal numbers in entry order.
void OpenFarmFields(Dataset& fields, const QString& rolnik, const QString& rok) {
  fields.setSql(QStringLiteral("SELECT * \nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\nAND Rolnik=?\nORDER BY Nr_pola, nr_dzialki, Id"),
                {rok, rolnik});
  fields.open();
}

// Writes computed rows back, one UPDATE per row, each statement prepared once for the run.
class RowWriter {
 public:
  void write(const PlanRow& row) {
    if (row.changed().isEmpty()) return;
    const PlanColumns& columns = row.columns();
    QString key;
    for (int c : row.changed()) key += QString::number(c) + QLatin1Char(',');
    QVariantList values;
    for (int c : row.changed()) values << row.valueAt(c);
    values << row.storedAt(columns.index(QStringLiteral("Id")));
    auto it = statements_.find(key);
    if (it == statements_.end()) {
      QStringList sets;
      for (int c : row.changed()) sets << columns.names()[c] + QStringLiteral("=?");
      statements_.insert(key, Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET %1 WHERE Id=?").arg(sets.join(QLatin1Char(','))), values));
      return;
    }
    QSqlQuery& q = *it;
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) throw StatementError(q.lastError());
  }

 private:
  QHash<QString, QSqlQuery> statements_;
};

// The cell as stored and as computed again hold the same value.
bool SameCell(const QVariant& a, const QVariant& b) {
  const bool numberA = a.typeId() == QMetaType::Double || a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int;
  const bool numberB = b.typeId() == QMetaType::Double || b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Int;
  if (numberA && numberB) return a.toDouble() == b.toDouble();
  return Dataset::ValueToText(a) == Dataset::ValueToText(b);
}

}  // namespace

int RecalculateFarm(const QString& rolnik, const QString& rok,
                    const std::function<void(const FieldRow&, const FieldPlanResult&)>& onField, const RecalcOptions& options) {
  // Started before the list is read: the run waits for another program's write to finish
  // and then computes from what it wrote.
  Transaction transaction;
  Dataset fields;
  OpenFarmFields(fields, rolnik, rok);
  const auto columns = std::make_shared<const PlanColumns>(fields.columns());
  // The reference tables are read once for the run; nothing here shows the farm total, and
  // summing the year after every field would make the batch quadratic.
  ReferenceRows references;
  const FieldPlanOptions planOptions{rok, rolnik, false, options.trace, &references};
  RowWriter writer;
  const int total = fields.rowCount();
  for (int i = 0; i < total; ++i) {
    PlanRow row(fields, i, columns);
    const FieldPlanResult result = ComputeFieldPlan(row, planOptions);
    writer.write(row);
    if (onField) onField(row, result);
    if (options.progress && !options.progress(i + 1, total)) return -1;  // rolled back
  }
  transaction.commit();
  return total;
}

QStringList OutdatedOrIncompleteFields(const QString& rolnik, const QString& rok) {
  Dataset fields;
  OpenFarmFields(fields, rolnik, rok);
  const auto columns = std::make_shared<const PlanColumns>(fields.columns());
  ReferenceRows references;
  const FieldPlanOptions planOptions{rok, rolnik, false, false, &references};
  QStringList names;
  for (int i = 0; i < fields.rowCount(); ++i) {
    PlanRow row(fields, i, columns);
    QString name = row.text(QStringLiteral("nr_pola"));
    if (name.isEmpty()) name = row.text(QStringLiteral("nr_dzialki"));
    if (names.contains(name)) continue;
    bool listed = false;
    for (const char* input : {"gatunek_rosliny", "kat_agro_gleby", "prog_plon"})
      listed = listed || row.text(QString::fromLatin1(input)).trimmed().isEmpty();
    if (!listed) {
      const FieldPlanResult result = ComputeFieldPlan(row, planOptions);
      listed = !result.completed();
      for (int c : row.changed()) listed = listed || !SameCell(row.storedAt(c), row.valueAt(c));
    }
    if (listed) names << name;
  }
  return names;
}

QString OutdatedPlanMessage(const QStringList& fields) {
  if (fields.isEmpty()) return QString();
  return QStringLiteral("Plan nieaktualny lub niepełny dla pól: %1.").arg(fields.join(QStringLiteral(", ")));
}

int RunRecalcCommand(const QStringList& args) {
  QString why;
  const auto parsed = CommandArgs::Parse(args,
                                         {{QStringLiteral("--db")},
                                          {.name = QStringLiteral("--farm"), .required = true},
                                          {.name = QStringLiteral("--year"), .required = true},
                                          {.name = QStringLiteral("--trace"), .takesValue = false}},
                                         0, &why);
  if (!parsed) return UsageError(why, kRecalcUsage);
  const QString rolnik = parsed->value(QStringLiteral("--farm"));
  const QString rok = parsed->value(QStringLiteral("--year"));
  const bool withTrace = parsed->flag(QStringLiteral("--trace"));
  return ReportingFailures([&] {
    UseDatabaseOption(*parsed);
    OpenExistingDatabase();
    // Held back until the run is saved, so that nothing reads as saved when it was not.
    QStringList lines;
    bool anyStopped = false;
    int count = 0;
    try {
      count = RecalculateFarm(
          rolnik, rok,
          [&](const FieldRow& field, const FieldPlanResult& result) {
            lines << ResultLine(field, result);
            // The field's messages follow its line, so they stay with it when the output is saved.
            lines << result.messages;
            if (withTrace) lines << result.trace;
            anyStopped = anyStopped || result.stoppedAtCheck;
          },
          {withTrace, {}});
    } catch (const DbError& e) {
      Err() << "Nic nie zapisano: " << e.message() << Qt::endl;
      return kExitFailure;
    }
    if (count == 0) {
      Err() << "Brak pól gospodarstwa \u201E" << rolnik << "\u201D w roku " << rok << "." << Qt::endl;
      return kExitFailure;
    }
    for (const QString& line : lines) Out() << line << '\n';
    Out().flush();
    return anyStopped ? kExitFailure : kExitOk;
  });
}

}  // namespace ravelta
