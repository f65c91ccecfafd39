#pragma once
// What a report reads its rows from. A template names a dataset ("frxDBDataset1") and the
// screen binds one of these to that name. Values are texts exactly as the data layer reads
// them: reals with the decimal comma and no trailing zeros, a missing value as "".
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace ravelta {

class Dataset;

class ReportDataset {
 public:
  virtual ~ReportDataset() = default;
  virtual int rowCount() const = 0;
  // Column names are matched without regard to case, as in the database.
  virtual bool hasColumn(const QString& column) const = 0;
  // The value of a column in row (0 = first row); "" for an unknown column or row.
  virtual QString value(int row, const QString& column) const = 0;
  // The row an expression outside the dataset's own data band reads (a title band showing
  // the current farm). Rows start at 0; -1 when there is none.
  virtual int currentRow() const { return rowCount() > 0 ? 0 : -1; }
  // The value of a known column in row ("" for no row); false for an unknown column. One
  // look-up of the column where hasColumn() and value() make two.
  virtual bool lookup(int row, const QString& column, QString* value) const {
    if (!hasColumn(column)) return false;
    *value = row >= 0 ? this->value(row, column) : QString();
    return true;
  }
};

// Reads a program dataset (store/dataset.h) in its current order. It never opens, closes,
// refreshes or moves the dataset, so binding it to a report leaves the screen as it was.
// A dataset destroyed after binding reads as having no rows.
class DatasetReportSource : public ReportDataset {
 public:
  explicit DatasetReportSource(const Dataset* dataset);
  int rowCount() const override;
  bool hasColumn(const QString& column) const override;
  QString value(int row, const QString& column) const override;
  int currentRow() const override;
  bool lookup(int row, const QString& column, QString* value) const override;

 private:
  QPointer<const Dataset> dataset_;
};

// Rows held in memory as texts: CSV files, computed lists, tests and benchmarks.
class TableReportDataset : public ReportDataset {
 public:
  TableReportDataset() = default;
  explicit TableReportDataset(const QStringList& columns) { setColumns(columns); }
  void setColumns(const QStringList& columns);
  void addRow(const QStringList& values);  // missing trailing values read as ""
  const QStringList& columns() const { return columns_; }

  int rowCount() const override { return int(rows_.size()); }
  bool hasColumn(const QString& column) const override { return columnIndex(column) >= 0; }
  QString value(int row, const QString& column) const override;

 private:
  int columnIndex(const QString& column) const;
  QStringList columns_;
  QStringList lowerColumns_;
  QVector<QStringList> rows_;
};

// Reads a CSV file in the program's export layout: a header line of column names, then one
// line per row, fields separated by ";". A field may stand in double quotes, and then holds
// ";" and line breaks as text and "" as one quote. Read a block at a time (CsvReader): a
// byte-order mark selects UTF-8 or UTF-16; otherwise valid UTF-8 is UTF-8, a file without a
// UTF-8 letter the Polish Windows code page, and one mixing both is refused. Returns nullptr
// and sets *error (Polish) when the file cannot be read or a quote is never closed.
std::shared_ptr<TableReportDataset> ReadCsvReportDataset(const QString& path, QString* error = nullptr);

}  // namespace ravelta
