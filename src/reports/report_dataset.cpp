#include "reports/report_dataset.h"

#include <QFile>
#include <QStringDecoder>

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

namespace {

QString DecodeText(const QByteArray& bytes) {
  if (auto bom = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*bom);
    QString text = decoder(bytes);
    if (!text.isEmpty() && text.front() == QChar(0xFEFF)) text.remove(0, 1);
    return text;
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  // Files written on a Polish Windows system are in its 8-bit code page.
  QStringDecoder cp1250("windows-1250");
  if (cp1250.isValid()) return cp1250(bytes);
  return QString::fromLatin1(bytes);
}

}  // namespace

std::shared_ptr<TableReportDataset> ReadCsvReportDataset(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Nie można otworzyć pliku: %1").arg(path);
    return nullptr;
  }
  const QString text = DecodeText(file.readAll());
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) {
    if (error) *error = QStringLiteral("Plik nie ma wiersza nagłówka: %1").arg(path);
    return nullptr;
  }
  QStringList header = lines.takeFirst().split(QLatin1Char(';'));
  if (header.size() > 1 && header.last().trimmed().isEmpty()) header.removeLast();  // a closing ";"
  for (QString& name : header) name = name.trimmed();
  auto dataset = std::make_shared<TableReportDataset>(header);
  for (const QString& line : lines)
    if (!line.isEmpty()) dataset->addRow(line.split(QLatin1Char(';')));
  return dataset;
}

}  // namespace ravelta
