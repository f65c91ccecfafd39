/*
 * Tests CheckedNumber, which reads a QVariant cell value or typed text into an optional double
 * under a NumberRule, and RuleOfColumn, which picks the rule for a table and column. Accepted
 * inputs include empty and null values read as 0, comma or dot decimals and surrounding spaces,
 * with no negative zero and the reason cleared. Refused inputs come with a Polish reason that the
 * test matches in part. The rule table is checked for input, computed, count, text and unknown
 * columns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/checked_number.h"

using namespace ravelta;

namespace {
// Infinity and NaN are built here because they cannot be written as literals; the refusal cases
// use them.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(CheckedNumber, ReadsCellsAndTypedTextAllowedByTheRule) {
  struct Case {
    QVariant value;
    NumberRule rule;
    double expected;
  };
  // Empty, null-typed and blank values all read as 0. "3,0" passes WholeCount because its value is
  // whole, and "-0" passes NonNegative as 0.
  const Case cases[] = {
      {QVariant(), NumberRule::NonNegative, 0},
      {QVariant(QMetaType(QMetaType::Double)), NumberRule::WholeCount, 0},  // SQL NULL
      {QString(), NumberRule::NonNegative, 0},
      {QStringLiteral("  "), NumberRule::WholeCount, 0},
      {QStringLiteral("13,6"), NumberRule::NonNegative, 13.6},
      {QStringLiteral(" 4.5 "), NumberRule::NonNegative, 4.5},
      {QStringLiteral("-12,5"), NumberRule::Any, -12.5},
      {QStringLiteral("12"), NumberRule::WholeCount, 12},
      {QStringLiteral("3,0"), NumberRule::WholeCount, 3},
      {QStringLiteral("-0"), NumberRule::NonNegative, 0},
      {2.25, NumberRule::NonNegative, 2.25},
      {-40.0, NumberRule::Any, -40},
      {qlonglong(7), NumberRule::WholeCount, 7},
      {1e9, NumberRule::NonNegative, 1e9},
  };
  for (const Case& c : cases) {
    // why starts non-empty, so the test proves that a successful read clears it.
    QString why = QStringLiteral("stale");
    const auto read = CheckedNumber(c.value, c.rule, &why);
    ASSERT_TRUE(read.has_value()) << c.value.toString().toStdString() << ": " << why.toStdString();
    EXPECT_DOUBLE_EQ(*read, c.expected) << c.value.toString().toStdString();
    // "-0" must come back as +0, not as a zero with its sign bit set.
    EXPECT_FALSE(std::signbit(*read) && *read == 0) << "no negative zero";
    EXPECT_TRUE(why.isEmpty());
  }
}

TEST(CheckedNumber, RefusesWhatCannotBeWithAPolishReason) {
  struct Case {
    QVariant value;
    NumberRule rule;
    const char* reason;  // part of the reason
  };
  // Limits apply to magnitude: 1e9 is accepted above, while -1e10 and the smallest qlonglong are
  // too large. A space inside "1 000" is refused, as are "inf" and "nan" spelled out.
  const Case cases[] = {
      {QStringLiteral("abc"), NumberRule::Any, "„abc” nie jest liczbą"},
      {QStringLiteral("1 000"), NumberRule::NonNegative, "„1 000” nie jest liczbą"},
      {QStringLiteral("1,2.3"), NumberRule::Any, "nie jest liczbą"},
      {QStringLiteral("inf"), NumberRule::Any, "„inf” nie jest liczbą"},
      {QStringLiteral("nan"), NumberRule::Any, "nie jest liczbą"},
      {kInf, NumberRule::Any, "nie jest liczbą"},
      {-kInf, NumberRule::Any, "nie jest liczbą"},
      {kNaN, NumberRule::Any, "nie jest liczbą"},
      {QStringLiteral("1e308"), NumberRule::NonNegative, "zbyt duża"},
      {1e308, NumberRule::Any, "zbyt duża"},
      {QStringLiteral("-1e10"), NumberRule::Any, "zbyt duża"},
      {qlonglong(std::numeric_limits<qlonglong>::min()), NumberRule::Any, "zbyt duża"},
      {QStringLiteral("-5"), NumberRule::NonNegative, "„-5”: wartość nie może być ujemna"},
      {-0.5, NumberRule::NonNegative, "nie może być ujemna"},
      {qlonglong(-3), NumberRule::WholeCount, "nie może być ujemna"},
      {QStringLiteral("2,5"), NumberRule::WholeCount, "„2,5”: liczba sztuk musi być całkowita"},
      {0.1, NumberRule::WholeCount, "całkowita"},
  };
  for (const Case& c : cases) {
    QString why;
    const auto read = CheckedNumber(c.value, c.rule, &why);
    EXPECT_FALSE(read.has_value()) << c.value.toString().toStdString();
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
  }
  // The reason pointer is optional; without it the value is still refused.
  EXPECT_FALSE(CheckedNumber(QStringLiteral("abc"), NumberRule::Any));  // no reason asked for
}

TEST(CheckedNumber, RuleOfColumnTellsInputsFromComputedColumns) {
  struct Case {
    const char* table;
    const char* column;
    NumberRule rule;
  };
  // Stored inputs are NonNegative, computed columns Any, head counts and the year WholeCount. A
  // text column, an unknown table or an unknown column gives Any.
  const Case cases[] = {
      {"vesk_plan_nawoz_azot", "powierz_uprawy", NumberRule::NonNegative},
      {"vesk_plan_nawoz_azot", "prog_plon", NumberRule::NonNegative},
      {"vesk_plan_nawoz_azot", "nawoz_nat1_dawka", NumberRule::NonNegative},
      {"vesk_plan_nawoz_azot", "nawoz_org_azot", NumberRule::NonNegative},
      {"vesk_plan_nawoz_azot", "glin", NumberRule::NonNegative},  // added by a migration
      {"vesk_plan_nawoz_azot", "bilans_azot", NumberRule::Any},
      {"vesk_plan_nawoz_azot", "nawoz_oblicz_dawka", NumberRule::Any},
      {"vesk_plan_nawoz_azot", "nawoz_nat1_azot_ha", NumberRule::Any},
      {"vesk_plan_nawoz_azot", "rok", NumberRule::WholeCount},
      {"vesk_plan_nawoz_azot", "gatunek_rosliny", NumberRule::Any},  // text
      {"vesk_prod_zwierzeca", "stan_poczatkowy", NumberRule::WholeCount},
      {"vesk_prod_zwierzeca", "padniecia_uboj", NumberRule::WholeCount},
      {"vesk_prod_zwierzeca", "wsp_djp", NumberRule::NonNegative},
      {"vesk_prod_zwierzeca", "stan_koncowy", NumberRule::Any},
      {"vesk_prod_zwierzeca", "nawozy_stale", NumberRule::Any},
      {"vesk_gospodarstwa", "obornik_zakup_azot", NumberRule::NonNegative},
      {"vesk_nawozy", "azot", NumberRule::NonNegative},
      {"vesk_nosuch", "azot", NumberRule::Any},
      {"vesk_plan_nawoz_azot", "nosuch", NumberRule::Any},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RuleOfColumn(QLatin1String(c.table), QLatin1String(c.column)), c.rule) << c.table << "." << c.column;
}
