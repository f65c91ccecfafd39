#pragma once
// Reading delimited text files made by this program or by other systems: the text's encoding
// and its records of fields. Shared by the report engine (CSV datasets) and the imports.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ravelta {

// A byte-order mark selects UTF-8 or UTF-16 (the mark is dropped); otherwise valid UTF-8 is
// read as UTF-8 and anything else as Windows-1250, the Polish 8-bit code page. Throws DbError
// when that decoder is missing (see DecodeCodePage).
QString DecodeTextFile(const QByteArray& bytes);

// Bytes in a named 8-bit code page. Throws DbError when this build of Qt has no decoder for it:
// read as Latin-1 instead, Polish letters would be stored wrong without a word.
QString DecodeCodePage(const QByteArray& bytes, const char* encoding);

// One record and the line of the file it starts on (1 = the first line).
struct CsvRecord {
  int line = 0;
  QStringList fields;
};

// Splits text into records of fields separated by `separator`. Line ends are LF or CRLF. A
// field that starts with a double quote runs to the matching quote, separators and line breaks
// included, and a doubled quote inside stands for one; anywhere else a quote is an ordinary
// character. Returns false at a quote never closed, with the line it opened on in *openLine.
bool SplitCsv(const QString& text, QChar separator, QVector<CsvRecord>* records, int* openLine);

// A value as an exported field: between double quotes (quotes doubled) when it holds the
// separator, a quote or a line break; as it is otherwise.
QString CsvField(const QString& value, QChar separator = QLatin1Char(';'));

}  // namespace ravelta
