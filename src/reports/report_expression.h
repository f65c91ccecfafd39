#pragma once
// Expressions inside "[...]" of a template text:
//   frxDBDataset1."nr_pola"  or  <frxDBDataset1."nr_pola">   a dataset column
//   s_rok                                                    a variable
//   Page#  TotalPages#  Date                                 page number, page count, today
//   'text'  "text"  12  2.5                                  literals
//   IIF(condition, a, b)          condition with = or <> (numbers when both sides are numbers)
//   SUM(<ds."column">, MasterData1)                          sum over a data band's rows
//   <ds."oblicz_dawka_cao"> * <ds."powierz_uprawy">           a product, to two places; empty
//                                                            when a side is not a number
// Values are texts; numbers print with the decimal comma (RealToText).
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace ravelta {

struct ExprNode {
  enum class Kind { Literal, Column, Variable, Page, TotalPages, Date, Iif, Sum, Equal, NotEqual, Product };
  Kind kind = Kind::Literal;
  QString text;    // literal value, variable name or dataset name
  QString column;  // Column: the column's name
  QString band;    // Sum: the data band summed over
  std::vector<std::shared_ptr<const ExprNode>> args;
};
using ExprPtr = std::shared_ptr<const ExprNode>;

// How deeply brackets, "<...>", IIF and SUM may nest. Far above any real template; deeper
// nesting would exhaust the stack of the parser, which is recursive.
constexpr int kMaxExpressionDepth = 2000;

// Parses the inside of one "[...]". Returns nullptr and sets *error (Polish) when malformed
// or nested deeper than kMaxExpressionDepth.
ExprPtr ParseExpression(const QString& source, QString* error);

// A text split into literal parts and expressions. A malformed expression is kept as a
// literal of its own source text ("[IIF(a]") with its error, so it prints itself.
struct TextPart {
  QString literal;  // printed as is when expr is null
  ExprPtr expr;
  QString source;   // "[...]" as written
  QString error;    // why the expression could not be read
};
QVector<TextPart> CompileText(const QString& text);

// Answers the names an expression refers to.
class ExpressionScope {
 public:
  virtual ~ExpressionScope() = default;
  // Each returns false and sets *error (Polish) for a name it does not know.
  virtual bool column(const QString& dataset, const QString& column, QString* value, QString* error) const = 0;
  virtual bool variable(const QString& name, QString* value, QString* error) const = 0;
  virtual bool sum(const ExprNode& inner, const QString& band, double* total, QString* error) const = 0;
  virtual int page() const = 0;
  virtual int totalPages() const = 0;
  virtual QString date() const = 0;
};

// Evaluates to a text; false and *error when a name is unknown.
bool Evaluate(const ExprNode& node, const ExpressionScope& scope, QString* value, QString* error);

// The condition of an IIF holds for "True" (as flags are stored) and for a non-zero number.
bool IsTrue(const QString& value);

}  // namespace ravelta
