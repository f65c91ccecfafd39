// Another program on the same database file: a plain SQLite client in a process of its own,
// with SQLite's usual POSIX locks. The store tests run it to see what a second process may do.
//
//   sqlite_peer read DB               open, read the schema, close (a WAL it may delete, it deletes)
//   sqlite_peer exclusive DB          try to take the exclusive lock once; exit 3 when refused
//   sqlite_peer exec DB SQL [keep]    run SQL waiting up to 5 s; "keep" leaves the change in the WAL
//   sqlite_peer query DB SQL          print the first column of the first row
//   sqlite_peer hold DB               open and read, print "ready", keep it open until stdin ends
//   sqlite_peer hold-write DB MS      take the write lock, insert a row, print "ready", commit after
//                                     MS milliseconds (0: when stdin ends)
// Exit: 0 done, 1 error, 2 usage, 3 busy.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Fail(sqlite3* db, int rc) {
  std::fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_close(db);
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? 3 : 1;
}

void Ready() {
  std::printf("ready\n");
  std::fflush(stdout);
}

void WaitForStdinEnd() {
  char buf[64];
  while (read(0, buf, sizeof buf) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string cmd = argv[1];
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };

  if (cmd == "read" || cmd == "hold") {
    if ((rc = exec("SELECT count(*) FROM sqlite_master")) != SQLITE_OK) return Fail(db, rc);
    if (cmd == "hold") {
      Ready();
      WaitForStdinEnd();
    }
  } else if (cmd == "exclusive") {
    if ((rc = exec("PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return Fail(db, rc);
    if ((rc = exec("BEGIN EXCLUSIVE")) != SQLITE_OK) return Fail(db, rc);
    exec("ROLLBACK");
  } else if (cmd == "exec" && argc >= 4) {
    sqlite3_busy_timeout(db, 5000);
    if (argc >= 5 && std::strcmp(argv[4], "keep") == 0) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if ((rc = exec(argv[3])) != SQLITE_OK) return Fail(db, rc);
  } else if (cmd == "query" && argc >= 4) {
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(db, argv[3], -1, &st, nullptr)) != SQLITE_OK) return Fail(db, rc);
    if (sqlite3_step(st) == SQLITE_ROW) std::printf("%s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  } else if (cmd == "hold-write" && argc >= 4) {
    if ((rc = exec("BEGIN IMMEDIATE")) != SQLITE_OK) return Fail(db, rc);
    if ((rc = exec("INSERT INTO vesk_haslo (haslo) VALUES ('peer')")) != SQLITE_OK) return Fail(db, rc);
    Ready();
    const int ms = std::atoi(argv[3]);
    if (ms > 0)
      usleep(ms * 1000);
    else
      WaitForStdinEnd();
    if ((rc = exec("COMMIT")) != SQLITE_OK) return Fail(db, rc);
  } else {
    sqlite3_close(db);
    return 2;
  }
  sqlite3_close(db);
  return 0;
}
