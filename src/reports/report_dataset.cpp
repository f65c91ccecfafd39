#include "reports/report_dataset.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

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

// Splits CSV text into records of fields. A field that starts with a quote runs to the
// matching quote, ";" and line breaks included, and a doubled quote inside it stands for one;
// anywhere else a quote is an ordinary character. Returns false at a quote never closed,
// with the line it opened on.
bool SplitCsv(const QString& text, QVector<QStringList>* records, int* openLine) {
  QStringList record;
  QString field;
  bool quoted = false;      // inside a quoted field
  bool fieldStart = true;   // nothing of the current field read yet
  int line = 1, quoteLine = 1;
  auto endField = [&] {
    record << field;
    field.clear();
    fieldStart = true;
  };
  auto endRecord = [&] {
    endField();
    records->append(record);
    record.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\n')) ++line;
    if (quoted) {
      if (c != QLatin1Char('"')) {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == QLatin1Char('"') && fieldStart) {
      quoted = true;
      fieldStart = false;
      quoteLine = line;
    } else if (c == QLatin1Char(';')) {
      endField();
    } else if (c == QLatin1Char('\n')) {
      if (field.endsWith(QLatin1Char('\r'))) field.chop(1);
      endRecord();
    } else {
      field += c;
      fieldStart = false;
    }
  }
  if (quoted) {
    *openLine = quoteLine;
    return false;
  }
  if (!field.isEmpty() || !record.isEmpty()) endRecord();
  return true;
}

}  // namespace

std::shared_ptr<TableReportDataset> ReadCsvReportDataset(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Nie można otworzyć pliku: %1").arg(path);
    return nullptr;
  }
  QVector<QStringList> records;
  int openLine = 0;
  if (!SplitCsv(DecodeText(file.readAll()), &records, &openLine)) {
    if (error) *error = QStringLiteral("Cudzysłów otwarty w wierszu %1 nie jest zamknięty: %2").arg(openLine).arg(path);
    return nullptr;
  }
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
