/*
 * Adapts data sources to the report's row and column reads. DatasetReportSource forwards to a
 * program Dataset through a pointer; a null pointer gives zero rows, empty values and current row
 * -1. TableReportDataset keeps rows of text in memory and looks up columns regardless of letter
 * case. ReadCsvReportDataset builds a TableReportDataset from a semicolon-separated file, taking
 * its first non-blank record as the header.
 */
#include "reports/report_dataset.h"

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
  // An unknown column returns false. A known column returns true even for a negative row, and the
  // value is then empty.
  if (c < 0) return false;
  *value = row >= 0 ? dataset_->textAt(row, c) : QString();
  return true;
}

int DatasetReportSource::currentRow() const {
  // When rows exist but none is current, row 0 is reported, so a report still reads the first row.
  if (!dataset_ || dataset_->isEmpty()) return -1;
  return dataset_->currentRow() >= 0 ? dataset_->currentRow() : 0;
}

void TableReportDataset::setColumns(const QStringList& columns) {
  columns_ = columns;
  // columnIndex searches only lowerColumns_, so it is rebuilt here together with columns_.
  lowerColumns_.clear();
  for (const QString& c : columns) lowerColumns_ << c.toLower();
}

void TableReportDataset::addRow(const QStringList& values) { rows_.append(values); }

int TableReportDataset::columnIndex(const QString& column) const {
  int i = lowerColumns_.indexOf(column);  // the usual case: written as in the header
  // Lowering the query makes the lookup case-insensitive: a header "Nr" is stored as "nr" and a
  // query "Nr" finds it on this second search.
  if (i < 0) i = lowerColumns_.indexOf(column.toLower());
  return i;
}

QString TableReportDataset::value(int row, const QString& column) const {
  if (row < 0 || row >= rows_.size()) return QString();
  const int c = columnIndex(column);
  const QStringList& r = rows_[row];
  // A row shorter than the header reads as empty in its missing columns.
  return c >= 0 && c < r.size() ? r[c] : QString();
}

std::shared_ptr<TableReportDataset> ReadCsvReportDataset(const QString& path, QString* error) {
  // A dataset is a list as exported: far below these, whatever its rows.
  CsvLimits limits;
  // These are 256 MiB for the file and 1 MiB for any single line.
  limits.maxFileBytes = 256 << 20;
  limits.maxLineBytes = 1 << 20;
  std::shared_ptr<TableReportDataset> dataset;
  try {
    CsvReader reader(path, QLatin1Char(';'), limits);
    CsvRecord record;
    // Blank lines carry no row (a record of one empty field).
    const auto blank = [&record] { return record.fields.size() == 1 && record.fields[0].isEmpty(); };
    while (reader.next(record)) {
      if (blank()) continue;
      if (!dataset) {
        QStringList header = record.fields;
        // The trailing empty name is dropped only when the header has more than one field; data
        // rows are kept as read, untrimmed.
        if (header.size() > 1 && header.last().trimmed().isEmpty()) header.removeLast();  // a closing ";"
        for (QString& name : header) name = name.trimmed();
        dataset = std::make_shared<TableReportDataset>(header);
      } else {
        dataset->addRow(record.fields);
      }
    }
  } catch (const CsvError& e) {
    // Without an error pointer a failure just returns null; in both cases any rows already read
    // are discarded.
    if (!error) return nullptr;
    if (e.kind == CsvError::Kind::Missing || e.kind == CsvError::Kind::Unreadable)
      *error = QStringLiteral("Nie można otworzyć pliku: %1").arg(path);
    else if (e.kind == CsvError::Kind::OpenQuote)
      *error = QStringLiteral("Cudzysłów otwarty w wierszu %1 nie jest zamknięty: %2").arg(e.line).arg(path);
    else
      *error = e.message() + QStringLiteral(" Plik: ") + path;
    return nullptr;
  }
  // A file that is empty or holds only blank lines gives null.
  if (!dataset && error) *error = QStringLiteral("Plik nie ma wiersza nagłówka: %1").arg(path);
  return dataset;
}

}  // namespace ravelta
