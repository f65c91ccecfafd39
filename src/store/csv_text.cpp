/*
 * Reads delimited text files in limited memory. The constructor refuses a missing, unreadable or
 * oversized file, then scan() makes one pass over the bytes to choose the decoder. That decoder is
 * the one a byte-order mark names, else UTF-8 when every byte is valid UTF-8, else windows-1250;
 * mixed files and over-long lines are refused through Utf8Scan. next() then pulls decoded physical
 * lines through readLine, which fills pending_ 64 KiB at a time, and joins the lines a quoted
 * field spans into one CsvRecord. Every refusal is a CsvError carrying its kind and line.
 */
#include "store/csv_text.h"

#include <QFileInfo>
#include <QStringConverter>
#include <cmath>

#include "store/numbers.h"

namespace ravelta {
namespace {

constexpr qint64 kBlock = 64 * 1024;

// Mebibytes rounded to one decimal: 3670016 bytes is 3.5 × 2^20, times 10 rounds to 35, and it is
// shown as 3.5 with the decimal comma.
QString Megabytes(qint64 bytes) { return RealToText(std::round(double(bytes) / (1 << 20) * 10) / 10); }

QStringDecoder CodePageDecoder(const char* encoding) {
  QStringDecoder decoder(encoding);
  // Thrown when this Qt build cannot decode the encoding, so the file is refused rather than read
  // wrongly.
  if (!decoder.isValid())
    throw CsvError(CsvError::Kind::NoDecoder, 0,
                   QStringLiteral("Nie można odczytać pliku: nie jest zapisany w UTF-8, a program nie ma dekodera "
                                  "kodowania %1 (biblioteka Qt bez obsługi tego kodowania). Zapisz plik w UTF-8 "
                                  "i spróbuj ponownie.")
                       .arg(QString::fromLatin1(encoding)));
  return decoder;
}

// Checks UTF-8 byte by byte across blocks, counting lines (LF, CRLF or CR each end one) and
// refusing a line longer than the limit.
class Utf8Scan {
 public:
  explicit Utf8Scan(const std::function<void(int)>& longLine, qint64 maxLine) : longLine_(longLine), maxLine_(maxLine) {}
  void feed(const char* data, qint64 size) {
    for (qint64 i = 0; i < size; ++i) {
      const auto b = static_cast<unsigned char>(data[i]);
      // CR, LF and CRLF each end one line, because an LF right after a CR does not count again. A
      // break inside a multi-byte sequence makes that sequence invalid.
      if (b == '\n' || b == '\r') {
        if (need_ > 0) invalid();
        if (!(b == '\n' && lastCr_)) ++line_;
        lastCr_ = b == '\r';
        lineBytes_ = 0;
        continue;
      }
      lastCr_ = false;
      // Line length counts bytes without the break. The callback throws, so scanning stops at the
      // first over-long line.
      if (++lineBytes_ > maxLine_) longLine_(line_);
      if (need_ > 0) {
        // low_ and high_ bound the next continuation byte; only the first one after a lead byte
        // can be narrower, and after it they return to 80..BF. Example: C3 A9 sets need_ to 1, A9
        // lies in 80..BF, need_ drops to 0 and multiByte_ is set.
        if (b >= low_ && b <= high_) {
          low_ = 0x80, high_ = 0xBF;
          if (--need_ == 0) multiByte_ = true;
          continue;
        }
        // Falling through, the byte that broke the sequence is judged again as a lead byte.
        invalid();  // the sequence broke off: this byte starts afresh
      }
      if (b < 0x80) continue;
      low_ = 0x80, high_ = 0xBF;
      // C2..DF lead two-byte sequences, since C0 and C1 only give overlong forms. E0 demands
      // A0..BF next and ED demands 80..9F, ruling out overlong forms and surrogates. F0 demands
      // 90..BF and F4 demands 80..8F, keeping four-byte sequences within U+10000..U+10FFFF. Any
      // other byte, such as a stray continuation byte or F5..FF, is invalid.
      if (b >= 0xC2 && b <= 0xDF) {
        need_ = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        need_ = 2;
        if (b == 0xE0) low_ = 0xA0;
        if (b == 0xED) high_ = 0x9F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        need_ = 3;
        if (b == 0xF0) low_ = 0x90;
        if (b == 0xF4) high_ = 0x8F;
      } else {
        invalid();
      }
    }
  }
  // A file that ends inside a sequence is invalid at its last line.
  void finish() {
    if (need_ > 0) invalid();
  }
  bool multiByte() const { return multiByte_; }          // a valid multi-byte sequence was seen
  int firstInvalidLine() const { return firstInvalid_; }  // 0: the whole file is valid UTF-8

 private:
  void invalid() {
    need_ = 0;
    if (firstInvalid_ == 0) firstInvalid_ = line_;
  }
  // Held by reference, so the function must outlive the scanner, as the local in scan() does.
  const std::function<void(int)>& longLine_;
  qint64 maxLine_;
  int line_ = 1, firstInvalid_ = 0, need_ = 0;
  qint64 lineBytes_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  bool lastCr_ = false, multiByte_ = false;
};

}  // namespace

QString DecodeCodePage(const QByteArray& bytes, const char* encoding) {
  QStringDecoder decoder = CodePageDecoder(encoding);
  return decoder(bytes);
}

CsvReader::CsvReader(const QString& path, QChar separator, const CsvLimits& limits)
    : file_(path), separator_(separator), limits_(limits) {
  if (path.isEmpty() || !file_.exists()) throw CsvError(CsvError::Kind::Missing, 0, QStringLiteral("Brak pliku o tej nazwie."));
  // A path that exists but is not a regular file, or cannot be opened, is Unreadable rather than
  // Missing.
  if (!QFileInfo(path).isFile() || !file_.open(QIODevice::ReadOnly))
    throw CsvError(CsvError::Kind::Unreadable, 0, QStringLiteral("Nie można odczytać pliku \u201E%1\u201D.").arg(path));
  size_ = file_.size();
  if (size_ > limits_.maxFileBytes)
    throw CsvError(CsvError::Kind::TooLarge, 0,
                   QStringLiteral("Plik ma %1 MB, a plik tego rodzaju najwyżej %2 MB: to nie jest plik tego rodzaju.")
                           .arg(Megabytes(size_), Megabytes(limits_.maxFileBytes)) +
                       limits_.refusalNote);
  // scan() has read to the end, so the file is rewound past any byte-order mark and readLine
  // starts at the text.
  scan();
  file_.seek(textStart_);
}

void CsvReader::refuseLongLine(int line) const {
  throw CsvError(CsvError::Kind::LongLine, line,
                 QStringLiteral("Wiersz %1 jest za długi (ponad %2 KB): to nie jest plik tego rodzaju.")
                         .arg(line)
                         .arg(limits_.maxLineBytes / 1024) +
                     limits_.refusalNote);
}

// The first reading: the lines' lengths and the encoding.
void CsvReader::scan() {
  // peek leaves the read position unchanged. textStart_ is the mark's length: 3 for UTF-8, 2 for
  // UTF-16 and 4 for UTF-32.
  const QByteArray head = file_.peek(4);
  if (const auto bom = QStringConverter::encodingForData(head)) {
    textStart_ = *bom == QStringConverter::Utf8                                          ? 3
                 : (*bom == QStringConverter::Utf16LE || *bom == QStringConverter::Utf16BE) ? 2
                                                                                            : 4;
    decoder_ = QStringDecoder(*bom);
    if (*bom != QStringConverter::Utf8) return;  // line lengths are checked as the text is read
    // Past a UTF-8 mark the rest is still scanned, so a marked file with invalid bytes is refused
    // below as mixed.
    file_.seek(textStart_);
  }
  const std::function<void(int)> longLine = [this](int line) { refuseLongLine(line); };
  Utf8Scan scan(longLine, limits_.maxLineBytes);
  QByteArray block;
  while (!(block = file_.read(kBlock)).isEmpty()) scan.feed(block.constData(), block.size());
  if (file_.error() != QFileDevice::NoError)
    throw CsvError(CsvError::Kind::Unreadable, 0, QStringLiteral("Nie można odczytać pliku \u201E%1\u201D.").arg(file_.fileName()));
  scan.finish();
  // Valid UTF-8, plain ASCII included, is read as UTF-8.
  if (scan.firstInvalidLine() == 0) {
    decoder_ = QStringDecoder(QStringConverter::Utf8);
    return;
  }
  // Invalid bytes beside valid multi-byte sequences, or beside a UTF-8 mark, mean two encodings in
  // one file. Only a file with no valid multi-byte sequence at all is taken as windows-1250.
  if (scan.multiByte() || textStart_ > 0)
    throw CsvError(CsvError::Kind::MixedEncoding, scan.firstInvalidLine(),
                   QStringLiteral("Plik ma mieszane kodowanie znaków (wiersz %1).").arg(scan.firstInvalidLine()));
  decoder_ = CodePageDecoder("windows-1250");
}

// The next physical line and what ended it ("" at the end of the file).
bool CsvReader::readLine(QString& text, QString& end) {
  for (;;) {
    // scanFrom_ marks how far pending_ was already searched, so a long line spread over several
    // blocks is not searched again from its start.
    qsizetype i = scanFrom_;
    for (; i < pending_.size(); ++i) {
      const QChar c = pending_[i];
      if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) break;
    }
    if (i < pending_.size()) {
      const bool cr = pending_[i] == QLatin1Char('\r');
      if (cr && i + 1 == pending_.size() && !atEnd_) {  // a CR at the block's end: LF may follow
        scanFrom_ = i;
        fill();
        continue;
      }
      // A CR followed by LF ends the line with both characters; a lone CR or LF ends it with one.
      // The break is kept in `end` so that a quoted field can restore it exactly.
      const qsizetype endLength = cr && i + 1 < pending_.size() && pending_[i + 1] == QLatin1Char('\n') ? 2 : 1;
      text = pending_.left(i);
      end = pending_.mid(i, endLength);
      pending_.remove(0, i + endLength);
      scanFrom_ = 0;
      break;
    }
    scanFrom_ = pending_.size();
    // There is no break in all the pending text. A line already longer than the limit, counted in
    // decoded characters, is refused without reading further, and the error names the line about
    // to be read.
    if (pending_.size() > limits_.maxLineBytes) refuseLongLine(lineNo_ + 1);
    // At the end of the file, whatever remains is the last line, with an empty `end`; if nothing
    // remains, there are no more lines.
    if (atEnd_) {
      if (pending_.isEmpty()) return false;
      text = pending_;
      end.clear();
      pending_.clear();
      scanFrom_ = 0;
      break;
    }
    fill();
  }
  ++lineNo_;
  // The observer sees every physical line, including those inside a quoted field.
  if (observer_) observer_(text);
  return true;
}

// Decodes the next block into the pending text; false (and atEnd_) when there is none.
bool CsvReader::fill() {
  const QByteArray block = file_.read(kBlock);
  if (file_.error() != QFileDevice::NoError)
    throw CsvError(CsvError::Kind::Unreadable, 0, QStringLiteral("Nie można odczytać pliku \u201E%1\u201D.").arg(file_.fileName()));
  if (block.isEmpty()) {
    atEnd_ = true;
    return false;
  }
  // The decoder keeps its state between calls, so a multi-byte character split across two blocks
  // is decoded whole on the next read.
  pending_ += decoder_.decode(block);
  return true;
}

bool CsvReader::next(CsvRecord& record) {
  QString text, end;
  if (!readLine(text, end)) return false;
  // The record's line is its first physical line, fixed before any continuation lines are read.
  record.line = lineNo_;
  record.fields.clear();
  QString field;
  bool quoted = false, fieldStart = true;
  int quoteLine = lineNo_;
  qsizetype length = 0;
  for (;;) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      // Inside quotes a doubled quote stands for one quote, and a single one closes the field.
      // Text after the closing quote is still added, so "ab"c reads as abc.
      if (quoted) {
        if (c != QLatin1Char('"')) {
          field += c;
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else if (c == QLatin1Char('"') && fieldStart) {
        quoted = true;
        fieldStart = false;
        quoteLine = lineNo_;
      } else if (c == separator_) {
        record.fields << field;
        field.clear();
        fieldStart = true;
      } else {
        field += c;
        fieldStart = false;
      }
    }
    if (!quoted) break;
    // A quoted field goes on over the line break, kept as written.
    field += end;
    // The lines a record spans are added up and limited like a single line, and a refusal names
    // the line where the quote opened.
    length += text.size();
    if (length > limits_.maxLineBytes) refuseLongLine(quoteLine);
    // End of file while still inside quotes is an error, not a silently cut field.
    if (!readLine(text, end))
      throw CsvError(CsvError::Kind::OpenQuote, quoteLine,
                     QStringLiteral("Wiersz %1: cudzysłów nie został zamknięty.").arg(quoteLine) + limits_.refusalNote);
  }
  // The last field is added after the loop, so a line ending in the separator has an empty last
  // field and an empty line gives one empty field.
  record.fields << field;
  return true;
}

// A value is quoted only if it holds the separator, a quote or a line break, and each quote inside
// is doubled. So a"b becomes "a""b", which next() reads back as a"b.
QString CsvField(const QString& value, QChar separator) {
  if (!value.contains(separator) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
      !value.contains(QLatin1Char('\r')))
    return value;
  QString quoted = value;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace ravelta
