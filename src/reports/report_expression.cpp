/*
 * Turns the text inside "[...]" into a tree of shared, read-only nodes by recursive descent,
 * splits template texts into literal and expression parts, and evaluates trees against a scope.
 * Parser moves a single position through a string it holds by reference, so the source must
 * outlive the parse. Errors are thrown as QString inside Parser and caught only in parse(), which
 * turns them into nullptr plus a message. CompileText finds each bracket with ClosingBracket and
 * parses its inside; Evaluate walks the tree, asking ExpressionScope for columns, variables, page
 * numbers, the date and sums.
 */
#include "reports/report_expression.h"

#include "store/numbers.h"

namespace ravelta {

namespace {

class Parser {
 public:
  explicit Parser(const QString& s) : s_(s) {}

  // The whole input must be used: a blank source fails as an empty expression, and text left after
  // a complete expression is reported as unexpected.
  ExprPtr parse(QString* error) {
    try {
      skipSpaces();
      if (atEnd()) fail(QStringLiteral("puste wyrażenie"));
      ExprPtr e = expression();
      skipSpaces();
      if (!atEnd()) unexpected();
      return e;
    } catch (const QString& message) {
      if (error) *error = message;
      return nullptr;
    }
  }

 private:
  // The thrown QString is caught only in parse(), so every other member may run only beneath
  // parse().
  [[noreturn]] void fail(const QString& message) { throw message; }
  [[noreturn]] void unexpected() {
    if (atEnd()) fail(QStringLiteral("wyrażenie urywa się"));
    // The position in the message counts from 1: a bad character at index 4 is reported at
    // position 5.
    fail(QStringLiteral("nieoczekiwany znak „%1” na pozycji %2").arg(s_[pos_]).arg(pos_ + 1));
  }
  bool atEnd() const { return pos_ >= s_.size(); }
  // Past the end this gives a null QChar, which matches no expected character, so callers need no
  // bounds check of their own.
  QChar peek(int ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : QChar(); }
  void skipSpaces() {
    while (!atEnd() && s_[pos_].isSpace()) ++pos_;
  }
  // Spaces before the character are skipped; at the end the message names the missing character,
  // otherwise the character found instead.
  void expect(QChar c) {
    skipSpaces();
    if (peek() != c) {
      if (atEnd()) fail(QStringLiteral("brak „%1”").arg(c));
      unexpected();
    }
    ++pos_;
  }
  static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

  static ExprPtr node(ExprNode n) { return std::make_shared<const ExprNode>(std::move(n)); }

  // At most one comparison, between two products: in "a = b = c" the "= c" is left over and
  // parse() reports it. A lone "<" is not an operator here; only "<>" is.
  ExprPtr expression() {
    ExprPtr left = product();
    skipSpaces();
    ExprNode::Kind kind;
    if (peek() == QLatin1Char('=')) {
      pos_ += 1;
      kind = ExprNode::Kind::Equal;
    } else if (peek() == QLatin1Char('<') && peek(1) == QLatin1Char('>')) {
      pos_ += 2;
      kind = ExprNode::Kind::NotEqual;
    } else {
      return left;
    }
    ExprNode n;
    n.kind = kind;
    n.args = {left, product()};
    return node(std::move(n));
  }

  // a * b * ...: a dose per hectare times the area.
  ExprPtr product() {
    ExprPtr left = operand();
    for (;;) {
      skipSpaces();
      if (peek() != QLatin1Char('*')) return left;
      ++pos_;
      ExprNode n;
      n.kind = ExprNode::Kind::Product;
      n.args = {left, operand()};
      left = node(std::move(n));
    }
  }

  // Entered with pos_ on the opening quote; only the same quote character closes it. Inside
  // 'it''s' the doubled quote gives one, so the text is it's.
  QString quoted() {
    const QChar q = s_[pos_++];
    QString text;
    for (;;) {
      if (atEnd()) fail(QStringLiteral("niezamknięty cudzysłów"));
      const QChar c = s_[pos_++];
      if (c == q) {
        if (peek() == q) {  // a doubled quote stands for itself
          text += q;
          ++pos_;
          continue;
        }
        return text;
      }
      text += c;
    }
  }

  // Letters, digits and underscores, plus at most one trailing "#", so "Page#" is read as one
  // word. May return an empty string.
  QString name() {
    const int start = pos_;
    while (!atEnd() && isNameChar(s_[pos_])) ++pos_;
    if (peek() == QLatin1Char('#')) ++pos_;
    return s_.mid(start, pos_ - start);
  }

  // Every nesting passes through operand(), so counting here bounds the recursion.
  struct Nesting {
    explicit Nesting(Parser& p) : p_(p) {
      if (p_.depth_ == kMaxExpressionDepth)
        p_.fail(QStringLiteral("wyrażenie zagnieżdżone zbyt głęboko (więcej niż %1 poziomów)").arg(kMaxExpressionDepth));
      ++p_.depth_;
    }
    ~Nesting() { --p_.depth_; }
    Parser& p_;
  };

  ExprPtr operand() {
    const Nesting nesting(*this);
    skipSpaces();
    if (atEnd()) fail(QStringLiteral("wyrażenie urywa się"));
    const QChar c = peek();
    // The angle brackets hold one operand, not a whole expression: in "<a * b>" expect() finds "*"
    // where it wants ">" and fails.
    if (c == QLatin1Char('<')) {  // <dataset."column">
      ++pos_;
      ExprPtr inner = operand();
      expect(QLatin1Char('>'));
      return inner;
    }
    if (c == QLatin1Char('(')) {
      ++pos_;
      ExprPtr inner = expression();
      expect(QLatin1Char(')'));
      return inner;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      ExprNode n;
      n.text = quoted();
      return node(std::move(n));
    }
    // A minus counts only directly before a digit; "-x" and "- 2" are reported as unexpected.
    if (c.isDigit() || (c == QLatin1Char('-') && peek(1).isDigit())) return number();
    if (!isNameChar(c)) unexpected();

    const QString word = name();
    const QString upper = word.toUpper();
    skipSpaces();
    // IIF and SUM are recognised in any case and only when "(" follows, spaces allowed; without it
    // "sum" is read as a variable.
    if (peek() == QLatin1Char('(') && (upper == QLatin1String("IIF") || upper == QLatin1String("SUM"))) {
      ++pos_;
      return upper == QLatin1String("IIF") ? iif() : sum();
    }
    // Any word ending in "#" must be Page# or TotalPages#; Date takes no brackets, so "Date()"
    // fails at the "(".
    if (word.endsWith(QLatin1Char('#')) || upper == QLatin1String("DATE")) {
      ExprNode n;
      if (upper == QLatin1String("PAGE#")) n.kind = ExprNode::Kind::Page;
      else if (upper == QLatin1String("TOTALPAGES#")) n.kind = ExprNode::Kind::TotalPages;
      else if (upper == QLatin1String("DATE")) n.kind = ExprNode::Kind::Date;
      else fail(QStringLiteral("nieznana nazwa „%1”").arg(word));
      return node(std::move(n));
    }
    // Only a double quote opens a quoted column name; an unquoted one is read by name(), and an
    // empty result, including "", is refused.
    if (peek() == QLatin1Char('.')) {  // dataset."column" (or dataset.column)
      ++pos_;
      skipSpaces();
      ExprNode n;
      n.kind = ExprNode::Kind::Column;
      n.text = word;
      if (peek() == QLatin1Char('"')) n.column = quoted();
      else n.column = name();
      if (n.column.isEmpty()) fail(QStringLiteral("po „%1.” brak nazwy kolumny").arg(word));
      return node(std::move(n));
    }
    ExprNode n;
    n.kind = ExprNode::Kind::Variable;
    n.text = word;
    return node(std::move(n));
  }

  // Digits and dots are taken greedily, so "1.2.3" reaches TextToReal as a whole; a valid number
  // is stored as RealToText prints it, not as written.
  ExprPtr number() {
    const int start = pos_;
    if (peek() == QLatin1Char('-')) ++pos_;
    while (!atEnd() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.'))) ++pos_;
    const auto v = TextToReal(s_.mid(start, pos_ - start));
    if (!v) fail(QStringLiteral("błędna liczba „%1”").arg(s_.mid(start, pos_ - start)));
    ExprNode n;
    n.text = RealToText(*v);
    return node(std::move(n));
  }

  // Exactly three arguments, each a full expression, so the condition may hold a comparison.
  ExprPtr iif() {
    ExprNode n;
    n.kind = ExprNode::Kind::Iif;
    n.args.push_back(expression());
    expect(QLatin1Char(','));
    n.args.push_back(expression());
    expect(QLatin1Char(','));
    n.args.push_back(expression());
    expect(QLatin1Char(')'));
    return node(std::move(n));
  }

  // The first argument stays unevaluated, for the scope to evaluate over the band's rows; the
  // second is a bare band name, not an expression.
  ExprPtr sum() {
    ExprNode n;
    n.kind = ExprNode::Kind::Sum;
    n.args.push_back(expression());
    expect(QLatin1Char(','));
    skipSpaces();
    n.band = name();
    if (n.band.isEmpty()) fail(QStringLiteral("SUM wymaga nazwy pasma danych jako drugiego argumentu"));
    expect(QLatin1Char(')'));
    return node(std::move(n));
  }

  const QString& s_;
  int pos_ = 0;
  int depth_ = 0;
};

// Where the "]" closing the "[" at start is, skipping quoted texts; -1 when there is none.
int ClosingBracket(const QString& text, int start) {
  int depth = 0;
  QChar quote;
  for (int i = start; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      ++depth;
    } else if (c == QLatin1Char(']') && --depth == 0) {
      return i;
    }
  }
  return -1;
}

}  // namespace

ExprPtr ParseExpression(const QString& source, QString* error) { return Parser(source).parse(error); }

// "a [x] b" gives the literal "a ", the expression x and the literal " b". Adjacent text joins the
// previous part only when that part is a plain literal, never a failed expression, which keeps
// each error on its own source.
QVector<TextPart> CompileText(const QString& text) {
  QVector<TextPart> parts;
  auto literal = [&](const QString& s) {
    if (s.isEmpty()) return;
    if (!parts.isEmpty() && !parts.last().expr && parts.last().error.isEmpty()) parts.last().literal += s;
    else parts.append(TextPart{s, nullptr, QString(), QString()});
  };
  int pos = 0;
  while (pos < text.size()) {
    const int open = text.indexOf(QLatin1Char('['), pos);
    if (open < 0) {
      literal(text.mid(pos));
      break;
    }
    literal(text.mid(pos, open - pos));
    const int close = ClosingBracket(text, open);
    TextPart part;
    // An unclosed "[" turns everything after it into a single failed part that prints itself.
    if (close < 0) {
      part.source = part.literal = text.mid(open);
      part.error = QStringLiteral("brak zamykającego „]”");
      parts.append(part);
      break;
    }
    part.source = text.mid(open, close - open + 1);
    part.expr = ParseExpression(text.mid(open + 1, close - open - 1), &part.error);
    if (!part.expr) part.literal = part.source;
    parts.append(part);
    pos = close + 1;
  }
  return parts;
}

// "True" in any case and any non-zero number hold; "False", "" and other text do not.
bool IsTrue(const QString& value) {
  if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  const auto v = TextToReal(value);
  return v && *v != 0;
}

// Failures come only from the scope. An IIF evaluates just its chosen branch, so an unknown name
// in the other branch causes no error.
bool Evaluate(const ExprNode& node, const ExpressionScope& scope, QString* value, QString* error) {
  using Kind = ExprNode::Kind;
  switch (node.kind) {
    case Kind::Literal:
      *value = node.text;
      return true;
    case Kind::Column:
      return scope.column(node.text, node.column, value, error);
    case Kind::Variable:
      return scope.variable(node.text, value, error);
    case Kind::Page:
      *value = QString::number(scope.page());
      return true;
    case Kind::TotalPages:
      *value = QString::number(scope.totalPages());
      return true;
    case Kind::Date:
      *value = scope.date();
      return true;
    case Kind::Iif: {
      QString condition;
      if (!Evaluate(*node.args[0], scope, &condition, error)) return false;
      return Evaluate(*node.args[IsTrue(condition) ? 1 : 2], scope, value, error);
    }
    case Kind::Sum: {
      double total = 0;
      if (!scope.sum(*node.args[0], node.band, &total, error)) return false;
      *value = RealToText(total);
      return true;
    }
    case Kind::Product: {
      QString a, b;
      if (!Evaluate(*node.args[0], scope, &a, error) || !Evaluate(*node.args[1], scope, &b, error)) return false;
      const auto x = TextToReal(a), y = TextToReal(b);
      *value = x && y ? RealToText(R2(*x * *y)) : QString();
      return true;
    }
    case Kind::Equal:
    case Kind::NotEqual: {
      QString a, b;
      if (!Evaluate(*node.args[0], scope, &a, error) || !Evaluate(*node.args[1], scope, &b, error)) return false;
      const auto x = TextToReal(a), y = TextToReal(b);
      // Numbers compare by value when both sides read as numbers; otherwise the texts compare
      // exactly, case included. The "True" or "False" produced is what IsTrue reads back.
      const bool equal = x && y ? *x == *y : a == b;
      *value = equal == (node.kind == Kind::Equal) ? QStringLiteral("True") : QStringLiteral("False");
      return true;
    }
  }
  // Reached only for a kind outside the enum; *value and *error are left untouched.
  return false;
}

}  // namespace ravelta
