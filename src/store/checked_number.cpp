/*
 * Decides how each stored number may be read, and reads it. RuleOfColumn builds a map from
 * "table.column" to a NumberRule once, from the schema's Tables() and the per-table
 * computed-column lists in ComputedColumns. CheckedNumber applies a rule to one cell or typed text
 * and, on refusal, returns nothing plus a Polish reason. CheckedCell joins the two and turns a
 * refusal into a thrown RefusedNumber.
 */
#include "store/checked_number.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "store/numbers.h"
#include "store/schema.h"

namespace ravelta {
namespace {

// Columns the program computes and stores; everything else numeric is an input.
const QSet<QString>& ComputedColumns(const QString& table) {
  // An unknown table gets the empty set, so none of its columns is treated as computed.
  static const QSet<QString> none;
  static const QSet<QString> fieldPlan{
      "nawoz_oblicz_dawka", "nawoz_oblicz_dawka1", "nawoz_oblicz_dawka2", "nawoz_oblicz_dawka3",
      "nawoz_oblicz_dawka_m", "nawoz_oblicz_pow", "nawoz_oblicz_pow_m", "oblicz_dawka_cao", "oblicz_dawka1_cao",
      "oblicz_dawka2_cao", "oblicz_dawka_p2o5", "oblicz_dawka_k20", "oblicz_dawka_mgo", "oblicz_dawka_so4",
      "pobr_n", "pobrb_n", "pobr_p2o5", "pobr_k2o", "pobr_mgo", "pobrb_p2o5", "pobrb_k2o", "pobrb_mgo",
      "pobr_natb_n", "pobr_natb_p2o5", "pobr_natb_k2o", "pobr_natb_mgo", "prod_orgb_fosfor", "prod_orgb_potas",
      "prod_orgb_magnez", "bilans_azot", "bilans_fosfor", "bilans_potas", "bilans_magnez", "przyrost_azot",
      "przyrost_fosfor", "przyrost_potas", "przyrost_magnez", "psaturation", "djp", "powierz_gosp",
      "nawoz_org_azot_ha", "nawoz_org_fosfor_ha", "nawoz_org_potaz_ha", "nawoz_org_magnez_ha",
      "nawoz_nat1_azot_ha", "nawoz_nat1_fosfor_ha", "nawoz_nat1_potaz_ha", "nawoz_nat1_magnez_ha",
      "nawoz_nat2_azot_ha", "nawoz_nat2_fosfor_ha", "nawoz_nat2_potaz_ha", "nawoz_nat2_magnez_ha"};
  static const QSet<QString> livestock{"przychod_razem", "rozchod_razem", "stan_koncowy", "stan_srednioroczny",
                                       "djp", "dawka", "dawka_P2O5", "dawka_K2O", "dawka_Mg", "nawozy_stale",
                                       "nawozy_plynne"};
  static const QSet<QString> farm{"powierz_gosp", "djp"};
  static const QSet<QString> records{"dawka_nawozu_pow", "dawka_fosfor", "dawka_potas", "dawka_magnez",
                                     "dawka_wapn", "dawka_siarka", "nawoz_ilosc"};
  if (table == QLatin1String("vesk_plan_nawoz_azot")) return fieldPlan;
  if (table == QLatin1String("vesk_prod_zwierzeca") || table == QLatin1String("vesk_prod_zwierzeca_irz"))
    return livestock;
  if (table == QLatin1String("vesk_gospodarstwa")) return farm;
  if (table == QLatin1String("vesk_ewidencja")) return records;
  return none;
}

// Declared ahead because Shown, defined first, uses it.
bool IsNumericCell(const QVariant& value);

// The value as the farmer would read it: numbers with the decimal comma, texts as they are.
QString Shown(const QVariant& value) {
  // Numbers are shown through RealToText and texts trimmed. A text over 40 characters is cut to 40
  // and ends in an ellipsis, so a long stray cell cannot flood the message.
  const QString text = IsNumericCell(value) ? RealToText(value.toDouble()) : value.toString().trimmed();
  return QStringLiteral("„%1”").arg(text.size() > 40 ? text.left(40) + QStringLiteral("…") : text);
}

bool IsNumericCell(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

// Lets each refusal in CheckedNumber set the reason and return nothing in one statement.
std::optional<double> Refuse(QString* why, const QString& reason) {
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

NumberRule RuleOfColumn(const QString& table, const QString& column) {
  // Built once: the plan asks for every column of every field it computes.
  static const QHash<QString, NumberRule> rules = [] {
    QHash<QString, NumberRule> all;
    for (const TableDef& def : Tables()) {
      const QSet<QString>& computed = ComputedColumns(def.name);
      // Both the base and the added columns get a rule. The key keeps the table name as declared
      // but lowercases the column, just as the lookup in RuleOfColumn lowercases only the column.
      for (const auto* list : {&def.columns, &def.added}) {
        for (const Column& c : *list) {
          NumberRule rule = NumberRule::Any;
          // A computed column stays Any whatever its type. Otherwise an int column is WholeCount,
          // a real one is NonNegative, and any other type, such as text, stays Any.
          if (computed.contains(c.name)) rule = NumberRule::Any;
          else if (c.type == QLatin1String("int")) rule = NumberRule::WholeCount;
          else if (c.type == QLatin1String("real")) rule = NumberRule::NonNegative;
          all.insert(def.name + QLatin1Char('.') + c.name.toLower(), rule);
        }
      }
    }
    return all;
  }();
  // An unknown table or column falls back to Any, which leaves only the finiteness and size
  // checks.
  return rules.value(table + QLatin1Char('.') + column.toLower(), NumberRule::Any);
}

QString ColumnReason(const QString& column, const QString& why) {
  return QStringLiteral("kolumna %1: %2").arg(column, why);
}

double CheckedCell(const QString& table, const QString& column, const QVariant& value, const QString& ownTable,
                   std::optional<NumberRule> rule) {
  QString why;
  if (const auto v = CheckedNumber(value, rule ? *rule : RuleOfColumn(table, column), &why)) return *v;
  const QString reason = ColumnReason(column, why);
  // An explicit rule wins over the column's own. For example, a failure in vesk_ewidencja while
  // ownTable is another table gives "tabela vesk_ewidencja, kolumna …".
  throw RefusedNumber{table == ownTable ? reason : QStringLiteral("tabela %1, ").arg(table) + reason};
}

std::optional<double> CheckedNumber(const QVariant& value, NumberRule rule, QString* why) {
  if (why) why->clear();
  // NULL and blank text both read as 0, so an empty cell is never refused.
  if (value.isNull()) return 0.0;
  double v = 0;
  // Only true numeric variant types skip text parsing. Everything else, bool included, goes
  // through TextToReal on its trimmed text.
  if (IsNumericCell(value)) {
    v = value.toDouble();
  } else {
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return 0.0;
    const std::optional<double> read = TextToReal(text);
    if (!read) return Refuse(why, QStringLiteral("%1 nie jest liczbą").arg(Shown(value)));
    v = *read;
  }
  // Finiteness is checked first because NaN compares false with everything and would slip past the
  // size and sign tests.
  if (!std::isfinite(v)) return Refuse(why, QStringLiteral("%1 nie jest liczbą").arg(Shown(value)));
  // Example: 2e9 is refused as too large, while 1e9 itself is still accepted.
  if (std::fabs(v) > kLargestNumber)
    return Refuse(why, QStringLiteral("%1 to liczba zbyt duża").arg(Shown(value)));
  if (rule != NumberRule::Any && v < 0)
    return Refuse(why, QStringLiteral("%1: wartość nie może być ujemna").arg(Shown(value)));
  // Example: 2.5 has floor 2, so it is refused as a head count; 3.0 passes.
  if (rule == NumberRule::WholeCount && v != std::floor(v))
    return Refuse(why, QStringLiteral("%1: liczba sztuk musi być całkowita").arg(Shown(value)));
  // -0.0 == 0.0 holds, so any negative zero that got this far comes back as +0.0.
  return v == 0.0 ? 0.0 : v;  // no -0 in results
}

}  // namespace ravelta
