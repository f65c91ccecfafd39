#pragma once
// A dataset: an open SELECT with its rows in memory, a current row and an edit state.
// Posting writes the edited row back to its table by Id (INSERT or UPDATE with bound values).
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace ravelta {

class Dataset : public QObject {
  Q_OBJECT
 public:
  enum class State { Inactive, Browse, Edit, Insert };
  Q_ENUM(State)

  explicit Dataset(QObject* parent = nullptr);

  // SQL text as lines, sent joined by line breaks. Values are bound to the "?" in order.
  void setSql(const QString& sql, const QVariantList& values = {});
  void clearSql();
  void addLine(const QString& line);
  void setValues(const QVariantList& values);
  QString sql() const { return lines_.join(QLatin1Char('\n')); }
  // The table rows are posted to; found from "select * from <table>" when not set.
  void setUpdateTable(const QString& table) { updateTable_ = table; }
  QString updateTable() const;

  // Typing into a bound field starts editing when on (the default).
  void setAutoEdit(bool on) { autoEdit_ = on; }
  bool autoEdit() const { return autoEdit_; }

  void open();     // throws DbError
  void close();
  void refresh();  // reopens and returns to the row with the same Id, if it is still there
  bool isOpen() const { return state_ != State::Inactive; }
  State state() const { return state_; }
  bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

  int rowCount() const { return rows_.size(); }
  bool isEmpty() const { return rows_.isEmpty(); }
  int currentRow() const { return current_; }
  // Posts a pending edit first; when it cannot be stored the current row stays.
  void setCurrentRow(int row);
  void first() { setCurrentRow(0); }
  void last() { setCurrentRow(rows_.size() - 1); }
  void next();
  bool eof() const { return eof_ || rows_.isEmpty(); }
  // Moves to the first row whose column equals value (exact); false when none.
  bool locate(const QString& column, const QVariant& value);

  const QStringList& columns() const { return columns_; }
  int columnIndex(const QString& name) const;
  bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
  QString columnType(const QString& name) const;  // declared type in the update table, lower case

  // Reading the current row (the edit buffer while editing). NULL reads as "" or 0.
  QVariant value(const QString& column) const;
  QString text(const QString& column) const;
  double number(const QString& column) const;
  bool flag(const QString& column) const { return text(column) == QLatin1String("True"); }
  QVariant valueAt(int row, int column) const;
  QString textAt(int row, int column) const;

  // Writing into the current row; enters editing when browsing. setText converts by the
  // column's declared type: real/int columns read the decimal comma (or point); empty is
  // NULL; anything else throws DbError naming the column, and the row keeps its value.
  void setValue(const QString& column, const QVariant& value);
  void setText(const QString& column, const QString& text);
  void setNumber(const QString& column, double value) { setValue(column, value); }
  void setFlag(const QString& column, bool on) { setValue(column, on ? QStringLiteral("True") : QStringLiteral("False")); }

  void edit();
  void append();  // posts a pending edit first (throws when it cannot be stored)
  void post();  // throws DbError; also when nothing is being edited
  bool tryPost();
  void cancel();
  void remove();

  static QString ValueToText(const QVariant& v);

 signals:
  void aboutToPost();  // bound widgets flush what is typed
  void currentRowChanged(int row);
  void rowValuesChanged(int row);
  void stateChanged(ravelta::Dataset::State state);
  void reset();  // reopened, closed, or a row appended or removed: the rows are new

 private:
  void setState(State s);
  QVariant fromText(const QString& column, const QString& text) const;

  QStringList lines_;
  QVariantList values_;
  QString updateTable_;
  QStringList columns_;
  QHash<QString, int> index_;
  mutable QHash<QString, QString> types_;
  QVector<QVector<QVariant>> rows_;
  QVector<QVariant> buffer_;
  QSet<int> changed_;
  int current_ = -1;
  bool eof_ = false;
  bool autoEdit_ = true;
  State state_ = State::Inactive;
};

}  // namespace ravelta
