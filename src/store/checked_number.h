#pragma once
// The last line of defence for numbers read from the database or typed: a value that is not
// a finite number, or one the column cannot hold (a negative area, half an animal), is refused
// with a short Polish reason instead of being computed with.
#include <QString>
#include <QVariant>
#include <optional>

namespace ravelta {

// What a stored or typed number may be.
enum class NumberRule {
  Any,          // computed columns (balances, sums) may be negative
  NonNegative,  // areas, yields, doses, contents, prices
  WholeCount,   // a non-negative whole number (head counts)
};

// Largest magnitude accepted: far above any area, dose or herd, and small enough that
// products and sums of two such numbers stay finite.
inline constexpr double kLargestNumber = 1e9;

// The rule of a column of a table: inputs the farmer types or files bring (areas, yields, doses,
// contents, animal counts, prices...) are NonNegative or WholeCount; computed columns such as
// balances are Any. Text columns and unknown tables or columns are Any.
NumberRule RuleOfColumn(const QString& table, const QString& column);

// Reads a cell or a typed text (decimal comma or point; empty/NULL reads as 0). Nothing when it is
// not a finite number allowed by the rule; then `why` (if given) holds a short Polish reason.
std::optional<double> CheckedNumber(const QVariant& value, NumberRule rule, QString* why = nullptr);

// A number a computation cannot go on with (an old, imported or hand-edited cell, or a result
// that would not be finite): what it was computing is left as it was and `reason` is reported.
struct RefusedNumber {
  QString reason;
};

// "kolumna <column>: <why>".
QString ColumnReason(const QString& column, const QString& why);

// Reads a cell of `table` by the rule of its column (or by `rule` when given); throws
// RefusedNumber. The reason names the table too unless it is `ownTable`, the table the
// computation works on.
double CheckedCell(const QString& table, const QString& column, const QVariant& value, const QString& ownTable,
                   std::optional<NumberRule> rule = std::nullopt);

}  // namespace ravelta
