#pragma once
// Reading delimited text files made by this program or by other systems: the text's encoding
// and its records of fields, read a block at a time. Shared by the report engine (CSV
// datasets) and the imports.
#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <functional>

#include "store/database.h"

namespace ravelta {

// Bytes in a named 8-bit code page. Throws DbError when this build of Qt has no decoder for it:
// read as Latin-1 instead, Polish letters would be stored wrong without a word.
QString DecodeCodePage(const QByteArray& bytes, const char* encoding);

// One record and the line of the file it starts on (1 = the first line).
struct CsvRecord {
  int line = 0;
  QStringList fields;
};

// How much of a file is read: a file or a line beyond these is refused before a record is read.
struct CsvLimits {
  qint64 maxFileBytes = 64 << 20;
  qint64 maxLineBytes = 64 * 1024;
  // Added to a refusal of what the file holds (its size, a line, a quote), e.g.
  // " Nic nie zaczytano.".
  QString refusalNote;
};

// Why a file cannot be read; the message is the user's, in Polish.
class CsvError : public DbError {
 public:
  enum class Kind { Missing, Unreadable, TooLarge, LongLine, MixedEncoding, OpenQuote, NoDecoder };
  CsvError(Kind kind, int line, const QString& message) : DbError(message), kind(kind), line(line) {}
  Kind kind;
  int line;  // the line named (LongLine, MixedEncoding, OpenQuote), else 0
};

// A file's records, one at a time, with memory bounded by the longest record.
//
// Opening reads the file once to check it: its size, the length of its lines and its
// encoding. A byte-order mark names the encoding (UTF-8 or UTF-16); otherwise a file that is
// valid UTF-8 is UTF-8, one without a single valid multi-byte sequence is Windows-1250 (the
// Polish 8-bit code page), and one that has both is refused: read either way, some of its
// letters would be wrong.
//
// Records are fields separated by `separator`. Lines end with LF, CRLF or CR. A field that
// starts with a double quote runs to the matching quote, separators and line breaks included
// (kept as written), and a doubled quote inside stands for one; anywhere else a quote is an
// ordinary character. Every line is a record, blank ones too.
class CsvReader {
 public:
  // Throws CsvError: no file ("Brak pliku o tej nazwie."), not readable, too large, a line too
  // long, mixed encodings, no decoder for Windows-1250.
  CsvReader(const QString& path, QChar separator, const CsvLimits& limits = {});

  // The next record; false at the end of the file. Throws CsvError (a line too long, a quote
  // never closed, a read failing).
  bool next(CsvRecord& record);

  // Told every physical line as it is read (the import's text panel).
  void setLineObserver(std::function<void(const QString&)> observer) { observer_ = std::move(observer); }

  qint64 position() const { return file_.pos(); }  // bytes read so far
  qint64 size() const { return size_; }

 private:
  void scan();
  bool readLine(QString& text, QString& end);
  bool fill();
  [[noreturn]] void refuseLongLine(int line) const;

  QFile file_;
  QChar separator_;
  CsvLimits limits_;
  QStringDecoder decoder_;
  qint64 size_ = 0;
  qint64 textStart_ = 0;
  QString pending_;
  qsizetype scanFrom_ = 0;
  bool atEnd_ = false;
  int lineNo_ = 0;
  std::function<void(const QString&)> observer_;
};

// A value as an exported field: between double quotes (quotes doubled) when it holds the
// separator, a quote or a line break; as it is otherwise.
QString CsvField(const QString& value, QChar separator = QLatin1Char(';'));

}  // namespace ravelta
