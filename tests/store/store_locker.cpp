// Helper of the store tests: another program holding the store's lock.
// "store_locker FILE write" takes the write lock (readers may still read);
// "store_locker FILE all" takes the file for itself, readers included. It
// says "held" once the lock is taken and lets go when its standard input
// closes (or after `seconds` when given).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE write|all [SECONDS]\n", argv[0]);
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(argv[1], &db) != SQLITE_OK) return 1;
  const bool all = std::strcmp(argv[2], "all") == 0;
  std::string sql = all ? "PRAGMA locking_mode=EXCLUSIVE;" : "";
  sql +=
      "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO settings(key, kind, ival) VALUES('locker', 0, 1);";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_locker: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  if (argc > 3) {
    usleep(static_cast<useconds_t>(std::atof(argv[3]) * 1e6));
  } else {
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
  }
  // Nothing it wrote is kept: the store's values are as they were.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
