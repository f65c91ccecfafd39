#include "reports/report_dataset.h"

#include <QFile>
#include <algorithm>

#include "store/csv_text.h"
#include "store/database.h"
#include "store/dataset.h"

namespace ravelta {

DatasetReportSource::DatasetReportSource(const Dataset* dataset) : dataset_(dataset) {}

int DatasetReportSource::rowCount() const { return dataset_ ? dataset_->rowCount() : 0; }

bool DatasetReportSource::hasColumn(const QString& column) const { return dataset_ && dataset_->hasColumn(column); }

QString DatasetReportSource::value(int row, const QString& column) const {
  if (!dataset_) return QString();
  // textAt reads the edit buffer for the row being edited, so the report shows what the
  // screen shows.
  return dataset_->textAt(row, dataset_->columnIndex(column));
}

bool DatasetReportSource::lookup(int row, const QString& column, QString* value) const {
  if (!dataset_) return false;
  const int c = dataset_->columnIndex(column);
  if (c < 0) return false;
  *value = row >= 0 ? dataset_->textAt(row, c) : QString();
  return true;
}

int DatasetReportSource::currentRow() const {
  if (!dataset_ || dataset_->isEmpty()) return -1;
  return dataset_->currentRow() >= 0 ? dataset_->currentRow() : 0;
}

void TableReportDataset::setColumns(const QStringList& columns) {
  columns_ = columns;
  lowerColumns_.clear();
  for (const QString& c : columns) lowerColumns_ << c.toLower();
}

void TableReportDataset::addRow(const QStringList& values) { rows_.append(values); }

int TableReportDataset::columnIndex(const QString& column) const {
  int i = lowerColumns_.indexOf(column);  // the usual case: written as in the header
  if (i < 0) i = lowerColumns_.indexOf(column.toLower());
  return i;
}

QString TableReportDataset::value(int row, const QString& column) const {
  if (row < 0 || row >= rows_.size()) return QString();
  const int c = columnIndex(column);
  const QStringList& r = rows_[row];
  return c >= 0 && c < r.size() ? r[c] : QString();
}

std::shared_ptr<TableReportDataset> ReadCsvReportDataset(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Nie można otworzyć pliku: %1").arg(path);
    return nullptr;
  }
  QString text;
  try {
    text = DecodeTextFile(file.readAll());
  } catch (const DbError& e) {  // no decoder for the file's code page
    if (error) *error = e.message() + QStringLiteral(" Plik: ") + path;
    return nullptr;
  }
  QVector<CsvRecord> split;
  int openLine = 0;
  if (!SplitCsv(text, QLatin1Char(';'), &split, &openLine)) {
    if (error) *error = QStringLiteral("Cudzysłów otwarty w wierszu %1 nie jest zamknięty: %2").arg(openLine).arg(path);
    return nullptr;
  }
  QVector<QStringList> records;
  for (const CsvRecord& r : split) records << r.fields;
  // Blank lines carry no row (a record of one empty field).
  const auto blank = [](const QStringList& r) { return r.size() == 1 && r[0].isEmpty(); };
  records.erase(std::remove_if(records.begin(), records.end(), blank), records.end());
  if (records.isEmpty()) {
    if (error) *error = QStringLiteral("Plik nie ma wiersza nagłówka: %1").arg(path);
    return nullptr;
  }
  QStringList header = records.takeFirst();
  if (header.size() > 1 && header.last().trimmed().isEmpty()) header.removeLast();  // a closing ";"
  for (QString& name : header) name = name.trimmed();
  auto dataset = std::make_shared<TableReportDataset>(header);
  for (const QStringList& record : records) dataset->addRow(record);
  return dataset;
}

}  // namespace ravelta
