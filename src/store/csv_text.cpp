#include "store/csv_text.h"

#include <QStringConverter>
#include <QStringDecoder>

#include "store/database.h"

namespace ravelta {

QString DecodeTextFile(const QByteArray& bytes) {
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
  return DecodeCodePage(bytes, "windows-1250");
}

QString DecodeCodePage(const QByteArray& bytes, const char* encoding) {
  QStringDecoder decoder(encoding);
  if (!decoder.isValid())
    throw DbError(QStringLiteral("Nie można odczytać pliku: nie jest zapisany w UTF-8, a program nie ma dekodera "
                                 "kodowania %1 (biblioteka Qt bez obsługi tego kodowania). Zapisz plik w UTF-8 "
                                 "i spróbuj ponownie.")
                      .arg(QString::fromLatin1(encoding)));
  return decoder(bytes);
}

bool SplitCsv(const QString& text, QChar separator, QVector<CsvRecord>* records, int* openLine) {
  CsvRecord record;
  QString field;
  bool quoted = false;     // inside a quoted field
  bool fieldStart = true;  // nothing of the current field read yet
  int line = 1, quoteLine = 1;
  record.line = 1;
  auto endField = [&] {
    record.fields << field;
    field.clear();
    fieldStart = true;
  };
  auto endRecord = [&] {
    endField();
    records->append(record);
    record.fields.clear();
    record.line = line;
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
    } else if (c == separator) {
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
  if (field.endsWith(QLatin1Char('\r'))) field.chop(1);
  if (!field.isEmpty() || !record.fields.isEmpty()) endRecord();
  return true;
}

QString CsvField(const QString& value, QChar separator) {
  if (!value.contains(separator) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
      !value.contains(QLatin1Char('\r')))
    return value;
  QString quoted = value;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace ravelta
