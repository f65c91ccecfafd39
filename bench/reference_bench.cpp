// The data work of a login: RefreshReferenceData (eleven deletes, nine texts, about 2,000 rows)
// and the pick lists, against the same deletes and rows written straight through the sqlite3
// library with pre-split values (the floor: no text parsing, no Qt in between).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <variant>
#include <vector>

#include "store/database_setup.h"
#include "store/pick_lists.h"
#include "store/database.h"
#include "store/reference_data.h"

using namespace ravelta;

namespace {

// Path of the file copy that BM_SqliteFloor opens. main sets it before any benchmark runs.
QString g_floorPath;

// The nine reference numbers passed to ReferenceTable and ReferenceText. Number 7 is the one whose
// leading Id column SplitTexts steps over.
const int kRefreshed[] = {1, 7, 8, 9, 12, 13, 14, 15, 16};
// The eleven tables the floor empties, in this order and inside the same transaction as its
// inserts, to match the deletes of the refresh.
const char* const kDeletes[] = {"vesk_djp",      "vesk_prod_nawoz_natural", "vesk_pobr_jedn_ravelta2", "vesk_azot_gleba",
                                "vesk_nawozy",   "vesk_dawki_siarki",       "vesk_uprawy",             "vesk_irz",
                                "vesk_prod_zwierzeca_irz", "vesk_zwierzeta", "vesk_ogrodnictwo"};

using Value = std::variant<std::monostate, double, std::string>;
// One table's INSERT text and its pre-split rows. Each value is null (monostate), a number or
// text.
struct FloorTable {
  std::string insert;
  std::vector<std::vector<Value>> rows;
};

// Treats SQLITE_OK, SQLITE_DONE and SQLITE_ROW as success, so the same check can wrap open, exec,
// prepare and step. Any other code throws with the connection's message.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The texts split once, outside the timing, with the loader's rules (Id skipped in vesk_nawozy).
std::vector<FloorTable> SplitTexts(sqlite3* db) {
  std::vector<FloorTable> tables;
  for (int n : kRefreshed) {
    const QString table = ReferenceTable(n);
    std::vector<std::string> names, types;
    sqlite3_stmt* info = nullptr;
    const std::string tableName = table.toStdString();
    // Names and lowercased types come back in cid order, so names[pos] lines up with the pos-th
    // value of a line.
    Check(sqlite3_prepare_v2(db, "SELECT name, lower(type) FROM pragma_table_info(?) ORDER BY cid", -1, &info, nullptr), db);
    sqlite3_bind_text(info, 1, tableName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
      types.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    }
    sqlite3_finalize(info);
    FloorTable t;
    // Empty lines are dropped, then the first remaining line is removed before the rows are split.
    QStringList lines = ReferenceText(n).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    size_t width = 0;
    for (const QString& line : lines) {
      std::vector<Value> row;
      size_t pos = 0;
      for (const QString& field : line.split(QLatin1Char(';'))) {
        // For text 7 an Id column at the current position is stepped over. Otherwise a column
        // named Id, or running past the last column, ends the row.
        if (names[pos] == "Id" && n == 7) ++pos;
        if (pos >= names.size() || names[pos] == "Id") break;
        // Empty fields become NULL. For real or int columns a comma decimal mark becomes a point
        // before conversion, so 12,5 becomes 12.5; any other type is kept as text.
        if (field.isEmpty())
          row.emplace_back(std::monostate{});
        else if (types[pos] == "real" || types[pos] == "int")
          row.emplace_back(QString(field).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
        else
          row.emplace_back(field.toStdString());
        ++pos;
      }
      // width is the longest row's value count and sets how many columns the INSERT names.
      width = std::max(width, row.size());
      t.rows.push_back(std::move(row));
    }
    std::string cols, marks;
    // A second index p skips an Id column the same way rows do. For example, with columns Id, a, b
    // and width 2, p moves from 0 to 1, and the list becomes a,b.
    for (size_t i = 0, p = 0; i < width; ++i, ++p) {
      if (names[p] == "Id") ++p;
      cols += (i ? "," : "") + names[p];
      marks += i ? ",?" : "?";
    }
    t.insert = "INSERT INTO " + table.toStdString() + " (" + cols + ") VALUES (" + marks + ")";
    tables.push_back(std::move(t));
  }
  return tables;
}

// Each iteration does both steps of a login in order, refresh then pick lists, on the database
// main prepared. The next two benchmarks time each step alone.
void BM_LoginDataWork(benchmark::State& state) {
  for (auto _ : state) {
    RefreshReferenceData();
    PickLists lists = RefreshPickLists();
    benchmark::DoNotOptimize(lists);
  }
}
BENCHMARK(BM_LoginDataWork)->Unit(benchmark::kMillisecond);

void BM_RefreshReferenceData(benchmark::State& state) {
  for (auto _ : state) RefreshReferenceData();
}
BENCHMARK(BM_RefreshReferenceData)->Unit(benchmark::kMillisecond);

void BM_RefreshPickLists(benchmark::State& state) {
  for (auto _ : state) {
    PickLists lists = RefreshPickLists();
    benchmark::DoNotOptimize(lists);
  }
}
BENCHMARK(BM_RefreshPickLists)->Unit(benchmark::kMillisecond);

// Opens its own connection to the copy rather than the store's database and switches it to WAL.
// The texts are split and one INSERT per table prepared before the loop, so an iteration only
// deletes, binds, steps and commits.
void BM_SqliteFloor(benchmark::State& state) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(g_floorPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
  const std::vector<FloorTable> tables = SplitTexts(db);
  std::vector<sqlite3_stmt*> inserts;
  for (const FloorTable& t : tables) {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db, t.insert.c_str(), -1, &s, nullptr), db);
    inserts.push_back(s);
  }
  long rows = 0;
  for (auto _ : state) {
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const char* table : kDeletes) Check(sqlite3_exec(db, (std::string("delete from ") + table).c_str(), nullptr, nullptr, nullptr), db);
    for (size_t i = 0; i < tables.size(); ++i) {
      sqlite3_stmt* s = inserts[i];
      for (const auto& row : tables[i].rows) {
        for (size_t c = 0; c < row.size(); ++c) {
          const int at = static_cast<int>(c) + 1;
          // The held alternative picks the bind call. Text is bound with SQLITE_STATIC, without a
          // copy, since `tables` outlives every step.
          if (const double* d = std::get_if<double>(&row[c]))
            sqlite3_bind_double(s, at, *d);
          else if (const std::string* t = std::get_if<std::string>(&row[c]))
            sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
          else
            sqlite3_bind_null(s, at);
        }
        Check(sqlite3_step(s), db);
        // Reset, then clear_bindings, so a shorter next row leaves its trailing parameters NULL
        // instead of the previous row's values.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        ++rows;
      }
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  // rows counts inserts over all iterations; for example, 6,000 over 3 iterations shows 2,000 per
  // run.
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows) / state.iterations());
  for (sqlite3_stmt* s : inserts) sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteFloor)->Unit(benchmark::kMillisecond);

}  // namespace

// The database is built once for every benchmark, and the floor gets a file copy. The TRUNCATE
// checkpoint moves the WAL contents into the main file first, so copying that one file carries all
// the prepared data.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // A database as a login finds it, and a copy of it for the floor.
  SetDatabasePath(dir.path() + QStringLiteral("/Baza_vesk2.db"));
  CreateDatabase();
  PrepareDatabaseForLogin();  // as a login leaves it
  Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  g_floorPath = dir.path() + QStringLiteral("/floor.db");
  QFile::copy(DatabasePath(), g_floorPath);

  benchmark::Initialize(&argc, argv);
  // Unrecognised command-line arguments end the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The store is closed after the benchmarks shut down, while dir and its files still exist.
  CloseDatabase();
  return 0;
}
