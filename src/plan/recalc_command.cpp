#include "plan/recalc_command.h"

#include "app/cli.h"
#include "plan/field_plan.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

// What the adviser checks after a recomputation, in this order.
const char* const kPrintedColumns[] = {
    "nr_dzialki",         "nr_pola",           "gatunek_rosliny",   "nawoz_oblicz_dawka", "nawoz_oblicz_dawka1",
    "nawoz_oblicz_dawka2", "nawoz_oblicz_dawka3", "nawoz_oblicz_dawka_m", "oblicz_dawka_p2o5", "oblicz_dawka_k20",
    "oblicz_dawka_mgo",   "oblicz_dawka_so4",  "oblicz_dawka_cao",  "bilans_azot",        "psaturation",
};

}  // namespace

int RecalculateFarm(const QString& rolnik, const QString& rok,
                    const std::function<void(const Dataset&, const FieldPlanResult&)>& onField) {
  Dataset fields;
  // The field list's own order ("Nr_pola, nr_dzialki"), Id keeping equal numbers in entry order.
  fields.setSql(QStringLiteral("SELECT * \nFROM vesk_plan_nawoz_azot\nWHERE Rok=?\nAND Rolnik=?\nORDER BY Nr_pola, nr_dzialki, Id"),
                {rok, rolnik});
  fields.open();
  // Nothing here shows the farm total, and summing the year after every field would make
  // the batch quadratic.
  const FieldPlanOptions options{rok, QString(), false};
  Transaction transaction;
  for (int row = 0; row < fields.rowCount(); ++row) {
    fields.setCurrentRow(row);
    const FieldPlanResult result = CalculateFieldPlan(fields, options);
    if (onField) onField(fields, result);
  }
  transaction.commit();
  return fields.rowCount();
}

int RunRecalcCommand(QStringList args) {
  ApplyDatabaseOption(args);
  const QString rolnik = TakeOption(args, QStringLiteral("--farm"));
  const QString rok = TakeOption(args, QStringLiteral("--year"));
  const bool withTrace = TakeFlag(args, QStringLiteral("--trace"));
  if (!args.isEmpty()) {
    Err() << "Nieznany argument: " << args.first() << Qt::endl;
    return 1;
  }
  if (rolnik.isEmpty() || rok.isEmpty()) {
    Err() << "Użycie: ravelta recalc --db PLIK --farm NAZWA --year RRRR [--trace]" << Qt::endl;
    return 1;
  }
  bool anyStopped = false;
  const int count = RecalculateFarm(rolnik, rok, [&](const Dataset& field, const FieldPlanResult& result) {
    QStringList values;
    for (const char* column : kPrintedColumns) values << field.text(QString::fromLatin1(column));
    Out() << values.join(QLatin1Char(';')) << Qt::endl;
    // The field's messages follow its line, so they stay with it when the output is saved.
    for (const QString& message : result.messages) Out() << message << Qt::endl;
    if (withTrace)
      for (const QString& line : result.trace) Out() << line << Qt::endl;
    Out().flush();
    if (!result.error.isEmpty()) Err() << result.error << Qt::endl;
    Err().flush();
    anyStopped = anyStopped || result.stoppedAtCheck || !result.error.isEmpty();
  });
  if (count == 0) {
    Err() << "Brak pól gospodarstwa \u201E" << rolnik << "\u201D w roku " << rok << "." << Qt::endl;
    return 1;
  }
  return anyStopped ? 1 : 0;
}

}  // namespace ravelta
