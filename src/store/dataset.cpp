#include "store/dataset.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "store/database.h"
#include "store/engine.h"
#include "store/numbers.h"
#include "store/schema.h"

namespace ravelta {

Dataset::Dataset(QObject* parent) : QObject(parent) {}

void Dataset::setSql(const QString& sql, const QVariantList& values) {
  lines_ = QStringList{sql};
  values_ = values;
}

void Dataset::clearSql() {
  lines_.clear();
  values_.clear();
}

void Dataset::addLine(const QString& line) { lines_ << line; }
void Dataset::setValues(const QVariantList& values) { values_ = values; }

QString Dataset::updateTable() const {
  if (!updateTable_.isEmpty()) return updateTable_;
  static const QRegularExpression re(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\w+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(sql());
  return m.hasMatch() ? m.captured(1) : QString();
}

void Dataset::open() {
  QSqlQuery q = Exec(sql(), values_);
  const QSqlRecord rec = q.record();
  // On PostgreSQL the adviser's column stays out of every list (and so out of exports and
  // printouts), and names come back as the program declares them ("Id", not the server's "id").
  const bool shared = CurrentEngine() == Engine::Postgres;
  QStringList cols;
  QList<int> fields;
  for (int i = 0; i < rec.count(); ++i) {
    const QString name = rec.fieldName(i);
    if (shared && name == kOwnerColumn) continue;
    cols << (shared ? DeclaredColumnName(updateTable(), name) : name);
    fields << i;
  }
  QVector<QVector<QVariant>> rows;
  while (q.next()) {
    QVector<QVariant> row(cols.size());
    for (int i = 0; i < cols.size(); ++i) row[i] = q.value(fields[i]);
    rows.push_back(std::move(row));
  }
  columns_ = cols;
  index_.clear();
  for (int i = 0; i < cols.size(); ++i) index_.insert(cols[i].toLower(), i);
  types_.clear();
  rows_ = std::move(rows);
  buffer_.clear();
  changed_.clear();
  current_ = rows_.isEmpty() ? -1 : 0;
  eof_ = rows_.isEmpty();
  setState(State::Browse);
  emit reset();
  emit currentRowChanged(current_);
}

void Dataset::close() {
  rows_.clear();
  buffer_.clear();
  changed_.clear();
  current_ = -1;
  setState(State::Inactive);
  emit reset();
  emit currentRowChanged(current_);
}

void Dataset::refresh() {
  const QVariant id = current_ >= 0 && hasColumn(QStringLiteral("Id")) ? valueAt(current_, columnIndex(QStringLiteral("Id"))) : QVariant();
  open();
  if (id.isValid() && !id.isNull()) locate(QStringLiteral("Id"), id);
}

void Dataset::setCurrentRow(int row) {
  // A row whose edit cannot be stored keeps the focus, so nothing typed is lost.
  if (isEditing() && !tryPost()) {
    emit currentRowChanged(current_);
    return;
  }
  eof_ = false;
  if (rows_.isEmpty()) {
    current_ = -1;
    eof_ = true;
  } else {
    current_ = std::clamp(row, 0, int(rows_.size()) - 1);
  }
  emit currentRowChanged(current_);
}

void Dataset::next() {
  if (current_ + 1 >= rows_.size()) {
    eof_ = true;
    return;
  }
  setCurrentRow(current_ + 1);
}

bool Dataset::locate(const QString& column, const QVariant& value) {
  const int c = columnIndex(column);
  if (c < 0) return false;
  for (int r = 0; r < rows_.size(); ++r) {
    const QVariant& v = rows_[r][c];
    if (v == value || (!v.isNull() && ValueToText(v) == ValueToText(value))) {
      setCurrentRow(r);
      return true;
    }
  }
  return false;
}

int Dataset::columnIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

QString Dataset::columnType(const QString& name) const {
  const QString table = updateTable();
  if (table.isEmpty()) return QString();
  if (types_.isEmpty()) {
    for (const CatalogueColumn& c : CatalogueColumns(table)) types_.insert(c.name.toLower(), c.type);
  }
  return types_.value(name.toLower());
}

QString Dataset::ValueToText(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return RealToText(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
      return QString::number(v.toLongLong());
    default:
      return v.toString();
  }
}

QVariant Dataset::value(const QString& column) const {
  const int c = columnIndex(column);
  if (c < 0 || current_ < 0) return QVariant();
  if (isEditing() && !buffer_.isEmpty()) return buffer_[c];
  return rows_[current_][c];
}

QString Dataset::text(const QString& column) const { return ValueToText(value(column)); }

double Dataset::number(const QString& column) const {
  const QVariant v = value(column);
  if (v.isNull() || !v.isValid()) return 0.0;
  if (v.typeId() == QMetaType::QString) return TextToRealOr0(v.toString());
  return v.toDouble();
}

QVariant Dataset::valueAt(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size()) return QVariant();
  if (row == current_ && isEditing() && !buffer_.isEmpty()) return buffer_[column];
  return rows_[row][column];
}

QString Dataset::textAt(int row, int column) const { return ValueToText(valueAt(row, column)); }

QVariant Dataset::fromText(const QString& column, const QString& text) const {
  const QString type = columnType(column);
  if (IsNumberColumnType(type) || type.startsWith(QLatin1String("integer"))) {
    if (text.trimmed().isEmpty()) return QVariant();
    const auto v = TextToReal(text);
    if (!v) throw DbError(QStringLiteral("\u201E%1\u201D nie jest poprawną liczbą (pole %2).").arg(text, column));
    const bool real = type == QLatin1String("real") || type == QLatin1String("double precision");
    if (!real && *v == std::floor(*v) && std::fabs(*v) < 9e15) return QVariant(qlonglong(*v));
    // PostgreSQL's integer column would round a fraction silently; SQLite keeps it as typed.
    if (!real && CurrentEngine() == Engine::Postgres)
      throw DbError(QStringLiteral("\u201E%1\u201D nie jest liczbą całkowitą (pole %2).").arg(text, column));
    return *v;
  }
  return text;
}

void Dataset::setValue(const QString& column, const QVariant& value) {
  const int c = columnIndex(column);
  if (c < 0) throw DbError(DatabaseMessage(QStringLiteral("brak kolumny %1 w danych").arg(column)));
  if (current_ < 0 && state_ != State::Insert) throw DbError(QStringLiteral("Brak bieżącego wiersza."));
  if (!isEditing()) edit();
  buffer_[c] = value;
  changed_.insert(c);
  emit rowValuesChanged(current_);
}

void Dataset::setText(const QString& column, const QString& text) { setValue(column, fromText(column, text)); }

void Dataset::edit() {
  if (isEditing()) return;
  if (current_ < 0) throw DbError(QStringLiteral("Brak bieżącego wiersza."));
  buffer_ = rows_[current_];
  changed_.clear();
  setState(State::Edit);
}

void Dataset::append() {
  if (isEditing()) post();
  rows_.push_back(QVector<QVariant>(columns_.size()));
  current_ = rows_.size() - 1;
  eof_ = false;
  buffer_ = rows_[current_];
  changed_.clear();
  setState(State::Insert);
  emit reset();  // one row more
  emit currentRowChanged(current_);
}

void Dataset::post() {
  if (!isEditing()) throw DbError(QStringLiteral("Brak edytowanego wiersza."));
  emit aboutToPost();
  const QString table = updateTable();
  if (table.isEmpty()) throw DbError(QStringLiteral("Tego zestawu danych nie można zapisać."));
  const int idCol = columnIndex(QStringLiteral("Id"));
  QStringList names;
  QVariantList vals;
  for (int c : std::as_const(changed_)) {
    if (c == idCol) continue;
    // A text put into a number column is converted here, or refused before anything is written
    // (SQLite would keep "12x" where PostgreSQL refuses it mid-statement).
    if (buffer_[c].typeId() == QMetaType::QString && IsNumberColumnType(columnType(columns_[c])))
      buffer_[c] = fromText(columns_[c], buffer_[c].toString());
    names << columns_[c];
    vals << buffer_[c];
  }
  if (state_ == State::Insert) {
    QString sql;
    if (names.isEmpty()) {
      sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    } else {
      QStringList marks;
      for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    const QVariant id = InsertReturningId(sql, vals);
    if (idCol >= 0) buffer_[idCol] = id;
  } else if (!names.isEmpty()) {
    if (idCol < 0) throw DbError(DatabaseMessage(QStringLiteral("brak kolumny Id w danych")));
    QStringList sets;
    for (const QString& n : names) sets << n + QStringLiteral("=?");
    vals << rows_[current_][idCol];
    Exec(QStringLiteral("UPDATE %1 SET %2 WHERE Id=?").arg(table, sets.join(QLatin1Char(','))), vals);
  }
  rows_[current_] = buffer_;
  buffer_.clear();
  changed_.clear();
  setState(State::Browse);
  emit rowValuesChanged(current_);
}

bool Dataset::tryPost() {
  try {
    post();
    return true;
  } catch (const DbError&) {
    return false;
  }
}

void Dataset::cancel() {
  if (!isEditing()) return;
  const bool inserting = state_ == State::Insert;
  buffer_.clear();
  changed_.clear();
  if (inserting) {
    rows_.removeAt(current_);
    current_ = std::min(current_, int(rows_.size()) - 1);
  }
  setState(State::Browse);
  if (inserting) emit reset();  // the appended row is gone
  emit currentRowChanged(current_);
}

void Dataset::remove() {
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  if (current_ < 0) throw DbError(QStringLiteral("Brak bieżącego wiersza."));
  const int idCol = columnIndex(QStringLiteral("Id"));
  if (idCol < 0 || updateTable().isEmpty()) throw DbError(QStringLiteral("Tego wiersza nie można usunąć."));
  Exec(QStringLiteral("DELETE FROM %1 WHERE Id=?").arg(updateTable()), {rows_[current_][idCol]});
  buffer_.clear();
  changed_.clear();
  rows_.removeAt(current_);
  current_ = std::min(current_, int(rows_.size()) - 1);
  setState(State::Browse);
  emit reset();
  emit currentRowChanged(current_);
}

void Dataset::setState(State s) {
  if (s == state_) return;
  state_ = s;
  emit stateChanged(s);
}

}  // namespace ravelta
