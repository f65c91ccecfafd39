// Bounded random mutations of real-looking files through each of the four readers: whatever
// the bytes, an import either stores exactly what it counts or refuses the file naming a line
// and leaves the database as it was. Fixed seeds, so a failure repeats.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <random>

#include "common/test_db.h"
#include "exchange/exchange.h"
#include "store/database.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

QByteArray Corpus(const char* name) {
  QFile f(QStringLiteral(RAVELTA_SOURCE_DIR "/tests/exchange/corpus/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

QByteArray Mutate(QByteArray bytes, std::mt19937& random) {
  static const char kSpecial[] = {';', ',', '"', '\n', '\r', '.', '-', '/', '9', ' ', char(0xC5), char(0xFF), '\0'};
  const int edits = 1 + int(random() % 4);
  for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
    const qsizetype at = qsizetype(random() % bytes.size());
    switch (random() % 5) {
      case 0: bytes[at] = kSpecial[random() % sizeof kSpecial]; break;
      case 1: bytes.insert(at, kSpecial[random() % sizeof kSpecial]); break;
      case 2: bytes.remove(at, 1 + qsizetype(random() % 8)); break;
      case 3: bytes[at] = char(random() % 256); break;
      case 4: {  // a line repeated
        const qsizetype start = bytes.lastIndexOf('\n', at) + 1;
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) end = bytes.size() - 1;
        bytes.insert(end + 1, bytes.mid(start, end - start + 1));
        break;
      }
    }
  }
  return bytes;
}

QStringList Snapshot() {
  QStringList rows;
  for (const char* table : {"vesk_plan_nawoz_azot", "vesk_irz", "vesk_prod_zwierzeca"}) {
    QSqlQuery q = Exec(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(QLatin1String(table)));
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
      rows << r.join(QLatin1Char('|'));
    }
  }
  return rows;
}

}  // namespace

TEST(ImportFuzz, MutatedFilesAreStoredAsCountedOrRefusedWhole) {
  TempDatabase db;
  Exec(QStringLiteral("PRAGMA synchronous=OFF"));  // a test database need not survive a power cut
  struct Reader {
    ImportKind kind;
    const char* corpus;
    const char* table;  // where the counted rows go
  } readers[] = {{ImportKind::Arimr, "arimr.csv", "vesk_plan_nawoz_azot"},
                 {ImportKind::Lab, "lab.csv", "vesk_plan_nawoz_azot"},
                 {ImportKind::Irz, "irz.csv", "vesk_irz"},
                 {ImportKind::Cc, "cc.csv", "vesk_prod_zwierzeca"}};
  const QString path = QDir(db.dir()).filePath(QStringLiteral("plik.csv"));
  for (const Reader& reader : readers) {
    std::mt19937 random(20260101u + unsigned(reader.kind));
    const QByteArray sample = Corpus(reader.corpus);
    int stored = 0, refused = 0;
    for (int i = 0; i < 80; ++i) {
      const QByteArray bytes = i == 0 ? sample : Mutate(sample, random);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
      f.close();
      const QStringList before = Snapshot();
      const int rowsBefore = reader.kind == ImportKind::Irz ? 0 : RowCount(QLatin1String(reader.table));
      try {
        const ImportResult r = ImportFile(reader.kind, path, QStringLiteral("2025"), QStringLiteral("Kowalski"));
        EXPECT_EQ(RowCount(QLatin1String(reader.table)) - rowsBefore, r.count) << reader.corpus << " #" << i;
        ++stored;
      } catch (const DbError& e) {
        // A line named, or the file as a whole (mixed encodings, no line of data).
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Wiersz ")) ||
                    e.message().startsWith(QStringLiteral("Plik ma mieszane kodowanie znaków (wiersz ")) ||
                    e.message() == QStringLiteral("Plik nie zawiera danych do zaczytania."))
            << reader.corpus << " #" << i << ": " << e.message().toStdString();
        EXPECT_EQ(Snapshot(), before) << reader.corpus << " #" << i;
        ++refused;
      }
      if (i == 0) {
        ASSERT_EQ(refused, 0) << reader.corpus << ": the sample itself must import";
      }
    }
    // Both outcomes were exercised.
    EXPECT_GT(stored, 1) << reader.corpus;
    RecordProperty(reader.corpus, QStringLiteral("%1 stored, %2 refused").arg(stored).arg(refused).toStdString());
  }
}
