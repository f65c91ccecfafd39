#include "plan/recalc_command.h"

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
QString ResultLine(const Dataset& field, const FieldPlanResult& result) {
  QStringList values;
  for (const char* column : kPrintedColumns) {
    const bool shown = values.size() < kNamingColumns || result.refused.isEmpty();
    values << (shown ? field.text(QString::fromLatin1(column)) : QString());
  }
  return values.join(QLatin1Char(';'));
}

}  // namespace

int RecalculateFarm(const QString& rolnik, const QString& rok,
                    const std::function<void(const Dataset&, const FieldPlanResult&)>& onField) {
  // Started before the list is read: the run waits for another program's write to finish
  // and then computes from what it wrote.
  Transaction transaction;
  Dataset fields;
  // The field list's own order ("Nr_pola, nr_dzialki"), Id keeping equal numbers in entry order.
  fields.setSql(QStringLiteral("SELECT * \nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\nAND Rolnik=?\nORDER BY Nr_pola, nr_dzialki, Id"),
                {rok, rolnik});
  fields.open();
  // Nothing here shows the farm total, and summing the year after every field would make
  // the batch quadratic.
  const FieldPlanOptions options{rok, QString(), false};
  for (int row = 0; row < fields.rowCount(); ++row) {
    fields.setCurrentRow(row);
    const FieldPlanResult result = CalculateFieldPlan(fields, options);
    // A statement that fails fails the run: going on would save a farm with holes in it.
    if (!result.error.isEmpty()) throw DbError(result.error);
    if (onField) onField(fields, result);
  }
  transaction.commit();
  return fields.rowCount();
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
      count = RecalculateFarm(rolnik, rok, [&](const Dataset& field, const FieldPlanResult& result) {
        lines << ResultLine(field, result);
        // The field's messages follow its line, so they stay with it when the output is saved.
        lines << result.messages;
        if (withTrace) lines << result.trace;
        anyStopped = anyStopped || result.stoppedAtCheck;
      });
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
