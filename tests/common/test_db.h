#pragma once
// A fresh database file in a temporary folder for each test.
#include <QString>
#include <QTemporaryDir>

namespace ravelta::test {

class TempDatabase {
 public:
  enum class Fill { Empty, Schema, Full };
  // Empty: no tables. Schema: created and migrated. Full: created, reference texts 1-13
  // loaded, migrated and refreshed as at a login (every reference table filled).
  explicit TempDatabase(Fill fill = Fill::Full);
  ~TempDatabase();
  QString path() const { return path_; }
  QString dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

// Number of rows of a table.
int RowCount(const QString& table);

}  // namespace ravelta::test

// Readable QString output in assertion failures.
#include <ostream>
#include <QStringList>
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE
