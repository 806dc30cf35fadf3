#include "platform/store/SqliteStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <thread>

namespace plat {

namespace {

// WAL with synchronous=FULL syncs the log at every commit, so a value is on
// disk when its Set returns. Measured on ext4: about 0.2 ms per write, against
// 0.8 ms for a rollback journal with the same guarantee, because the rollback
// journal needs several syncs per commit and WAL needs one.
constexpr const char* kJournal =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"  // 0 integer, 1 text
    "  ival INTEGER,"
    "  sval TEXT"
    ") WITHOUT ROWID;";

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

constexpr const char* kSql[] = {
    "SELECT 1 FROM settings WHERE key = ?1",
    "SELECT kind, ival, sval FROM settings WHERE key = ?1",
    "INSERT INTO settings(key, kind, ival, sval) VALUES(?1, 0, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET kind = 0, ival = excluded.ival, sval = NULL",
    "INSERT INTO settings(key, kind, ival, sval) VALUES(?1, 1, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = 1, ival = NULL, sval = excluded.sval",
    "DELETE FROM settings",
    "SELECT key, kind, ival, sval FROM settings ORDER BY key",
    // A figure that only rises and a count, each settled by the statement
    // itself, so that no other writer's value is lost between a read and a write.
    "INSERT INTO settings(key, kind, ival, sval) VALUES(?1, 0, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET kind = 0, sval = NULL, ival = CASE "
    "WHEN settings.kind = 0 AND settings.ival > excluded.ival THEN settings.ival "
    "ELSE excluded.ival END RETURNING ival",
    "INSERT INTO settings(key, kind, ival, sval) VALUES(?1, 0, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET kind = 0, sval = NULL, ival = CASE "
    "WHEN settings.kind = 0 THEN settings.ival + excluded.ival ELSE excluded.ival END "
    "RETURNING ival",
};

// SQLite's own side files; a stale log left beside a fresh database would be
// replayed into it, so they move with the database they belong to.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

int ClampToInt(sqlite3_int64 v) {
  return static_cast<int>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  const auto* p = sqlite3_column_text(st, col);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<size_t>(sqlite3_column_bytes(st, col)));
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// The integrity check may report a page per line; the log gets the first.
std::string OneLine(std::string s) {
  s = s.substr(0, s.find('\n'));
  if (s.size() > 160) s = s.substr(0, 160) + "...";
  return s;
}

std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

constexpr int kBusyWaitMs = 100;
constexpr auto kRetryEvery = std::chrono::milliseconds(50);

// Only a file that is not a database, or is damaged, is replaced. Anything
// else means a healthy file that cannot be written now, and must survive.
enum class Trouble { kDamaged, kPassing, kReadOnly };
Trouble Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Trouble::kDamaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_PROTOCOL:
      return Trouble::kPassing;
    default:
      return Trouble::kReadOnly;
  }
}

// SQLite names the symptom ("unable to open database file"); say the cause
// when the file or its folder is plainly read-only.
std::string ReadOnlyReason(const std::string& path, const std::string& fallback) {
  const auto parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? "." : parent.string();
  if (::access(dir.c_str(), W_OK) != 0) return "its folder is read-only";
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
    return "the file is read-only";
  return fallback;
}

bool DiskFull(const std::string& path) {
  const auto parent = std::filesystem::path(path).parent_path();
  struct statvfs fs {};
  if (::statvfs(parent.empty() ? "." : parent.c_str(), &fs) != 0) return false;
  // Less than a few pages free: not even the write-ahead log can start.
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 64ull * 1024;
}

// True when the check ran; `verdict` is "ok" for a healthy file.
bool QuickCheck(sqlite3* db, std::string* verdict) {
  sqlite3_stmt* check = nullptr;
  bool ran = false;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    *verdict = ColumnText(check, 0);
    ran = true;
  }
  sqlite3_finalize(check);
  return ran;
}

// The columns of an existing settings table, in order; none when there is no
// such table yet.
std::vector<std::string> SettingsColumns(sqlite3* db) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(ColumnText(st, 1));
  sqlite3_finalize(st);
  return out;
}

int UserVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int v = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return v;
}

// A path as the file: URI wants it; the few characters with a meaning there
// are escaped.
std::string UriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, std::chrono::milliseconds openWait)
    : path_(std::move(path)) {
  const auto deadline = std::chrono::steady_clock::now() + openWait;
  // What was there before the attempts, so that a launch that cannot write
  // leaves the folder as it found it.
  std::set<std::string> before;
  for (const char* file : {"", "-wal", "-shm"}) {
    std::error_code ec;
    if (std::filesystem::exists(path_ + file, ec)) before.insert(file);
  }
  auto tidy = [&] {
    for (const char* file : {"", "-wal", "-shm"}) {
      std::error_code ec;
      const std::string made = path_ + file;
      // The database itself only when it was made empty just now.
      if (!before.count(file) && std::filesystem::exists(made, ec) &&
          (*file || std::filesystem::file_size(made, ec) == 0))
        std::filesystem::remove(made, ec);
    }
  };
  std::string why;
  Outcome o = OpenWritable(&why);
  // A lock or a full disk may be gone in a moment; the file itself is fine.
  while (o == Outcome::kLater && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kRetryEvery);
    o = OpenWritable(&why);
  }
  if (o == Outcome::kOk) {
    writable_ = true;
    return;
  }
  if (o == Outcome::kBad) {
    ReplaceBad(why);
    return;
  }
  if (o == Outcome::kLater) why += ", still after " + std::to_string(openWait.count()) + " ms";
  // The attempts may have made a file on a full disk, or a log or a
  // shared-memory file beside a file nobody else had open; they go (a
  // shared-memory file made for a read-only database is read-only too, and
  // would keep the next launch from writing once the file is writable).
  tidy();
  std::string whyCopy;
  const bool copied = OpenCopy(&whyCopy);
  tidy();
  if (copied) {
    std::fprintf(stderr,
                 "store: %s cannot be written (%s); playing on the values it holds, "
                 "changes will not be kept\n",
                 path_.c_str(), why.c_str());
    return;
  }
  OpenMemory();
  std::fprintf(stderr,
               "store: %s cannot be written (%s) nor read (%s); settings are kept in memory "
               "for this run\n",
               path_.c_str(), why.c_str(), whyCopy.c_str());
}

SqliteStore::~SqliteStore() { Close(); }

SqliteStore::Outcome SqliteStore::Judge(int code, const std::string& message,
                                        std::string* why) const {
  switch (Classify(code)) {
    case Trouble::kDamaged:
      *why = message;
      return Outcome::kBad;
    case Trouble::kPassing:
      // A full disk often shows as an I/O error of the shared-memory file.
      *why = DiskFull(path_) ? "the disk is full" : message;
      return Outcome::kLater;
    case Trouble::kReadOnly:
      break;
  }
  *why = ReadOnlyReason(path_, message);
  return Outcome::kUnwritable;
}

SqliteStore::Outcome SqliteStore::OpenWritable(std::string* why) {
  Close();
  std::error_code ec;
  const auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  auto fail = [&](int code) {
    const Outcome o = Judge(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), why);
    Close();
    return o;
  };
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  // SQLite quietly opens a file it may not write read-only.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *why = ReadOnlyReason(path_, "the file is read-only");
    Close();
    return Outcome::kUnwritable;
  }

  // A file that is not a database fails already here, at its first read.
  std::string verdict;
  if (!QuickCheck(db_, &verdict)) return fail(sqlite3_extended_errcode(db_));
  if (verdict != "ok") {
    *why = "integrity check: " + OneLine(verdict);
    Close();
    return Outcome::kBad;
  }
  // A database of another program, or another shape of ours, would fail
  // every read and write from here on: it goes aside like a damaged file.
  if (const auto cols = SettingsColumns(db_);
      !cols.empty() && cols != std::vector<std::string>{"key", "kind", "ival", "sval"}) {
    *why = "its settings table has other columns";
    Close();
    return Outcome::kBad;
  }
  if (sqlite3_exec(db_, kJournal, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(sqlite3_extended_errcode(db_));
  // Reading works on a full disk and under another program's write lock, so
  // one real write settles whether the values can be kept: the header's
  // user version rewritten as it is changes nothing but needs the disk and
  // the lock a Set needs.
  const std::string probe =
      "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(UserVersion(db_)) + "; COMMIT;";
  if (sqlite3_exec(db_, probe.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    const Outcome o = Judge(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), why);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Close();
    return o;
  }
  if (!Prepare(why)) {
    Close();
    return Outcome::kUnwritable;
  }
  return Outcome::kOk;
}

// Reads the file without writing anything to it or beside it, into a copy in
// memory that serves this run. The plain read-only open sees the latest
// committed values; where it cannot run (no write-ahead log can be made in a
// read-only folder, or another program holds the file exclusively) the
// immutable open reads the database file alone.
bool SqliteStore::OpenCopy(std::string* why) {
  Close();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) {
    *why = "there is no file";
    return false;
  }
  for (const char* mode : {"mode=ro", "immutable=1"}) {
    sqlite3* src = nullptr;
    const std::string uri = "file:" + UriPath(path_) + "?" + mode;
    const int rc =
        sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(src, kBusyWaitMs);
    std::string verdict;
    if (rc != SQLITE_OK || !QuickCheck(src, &verdict)) {
      *why = src ? sqlite3_errmsg(src) : sqlite3_errstr(rc);
    } else if (verdict != "ok") {
      *why = "integrity check: " + OneLine(verdict);
    } else if (sqlite3_open(":memory:", &db_) == SQLITE_OK) {
      sqlite3_backup* b = sqlite3_backup_init(db_, "main", src, "main");
      const bool copied = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
      sqlite3_backup_finish(b);
      if (!copied) *why = sqlite3_errmsg(db_);
      if (copied && Prepare(why)) {
        sqlite3_close_v2(src);
        return true;
      }
    }
    sqlite3_close_v2(src);
    Close();
  }
  return false;
}

bool SqliteStore::OpenMemory() {
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
    Close();
    return false;
  }
  std::string why;
  if (!Prepare(&why)) {
    Close();
    return false;
  }
  return true;
}

bool SqliteStore::Prepare(std::string* why) {
  char* err = nullptr;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
    *why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return false;
  }
  for (int i = 0; i < kStmtCount; ++i) {
    if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr) !=
        SQLITE_OK) {
      *why = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void SqliteStore::Close() {
  for (auto*& st : stmts_) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// A damaged file goes aside, kept as it was for anyone who wants to look at
// it, and a fresh store takes its place.
void SqliteStore::ReplaceBad(const std::string& why) {
  std::string renameError;
  const std::string aside = SetAside(&renameError);
  std::string whyFresh;
  if (renameError.empty() && OpenWritable(&whyFresh) == Outcome::kOk) {
    writable_ = true;
    if (aside.empty())
      std::fprintf(stderr, "store: %s could not be used (%s); started a fresh store\n",
                   path_.c_str(), why.c_str());
    else
      std::fprintf(stderr,
                   "store: %s could not be used (%s); kept it as %s and started a fresh store\n",
                   path_.c_str(), why.c_str(), aside.c_str());
    return;
  }
  // One line for the whole story, however far it got.
  if (!renameError.empty()) whyFresh = "renaming it failed: " + renameError;
  OpenMemory();
  std::fprintf(stderr,
               "store: %s could not be used (%s) and no fresh store could be made there (%s); "
               "settings are kept in memory for this run\n",
               path_.c_str(), why.c_str(), whyFresh.c_str());
}

// Moves the unusable file (and its side files) out of the way so that the
// player's old data can still be looked at. Returns the new name, or empty
// when nothing was there to move; `error` is set when the move failed.
std::string SqliteStore::SetAside(std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path_, ec)) return {};
  const std::string base = path_ + ".bad-" + Timestamp();
  std::string aside = base;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  for (const char* side : kSideFiles) {
    const std::string from = path_ + side;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + side, ec);
    if (ec) fs::remove(from, ec);
  }
  return aside;
}

sqlite3_stmt* SqliteStore::Use(Stmt s) {
  sqlite3_stmt* st = stmts_[s];
  if (!st) return nullptr;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return st;
}

bool SqliteStore::Run(Stmt s, const char* what) {
  sqlite3_stmt* st = stmts_[s];
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) return true;
  LogWriteFailure(what);
  return false;
}

void SqliteStore::LogWriteFailure(const char* what) {
  // The game never asks whether a write worked; say it once so a full disk
  // or a locked file is not a silent mystery.
  if (writeFailureLogged_) return;
  writeFailureLogged_ = true;
  std::fprintf(stderr, "store: %s failed on %s: %s\n", what, path_.c_str(), sqlite3_errmsg(db_));
}

bool SqliteStore::HasKey(const std::string& key) {
  sqlite3_stmt* st = Use(kHas);
  if (!st) return false;
  BindKey(st, key);
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_reset(st);
  return found;
}

int SqliteStore::GetInt(const std::string& key) {
  sqlite3_stmt* st = Use(kGet);
  if (!st) return 0;
  BindKey(st, key);
  int value = 0;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kKindInt)
    value = ClampToInt(sqlite3_column_int64(st, 1));
  sqlite3_reset(st);
  return value;
}

std::string SqliteStore::GetString(const std::string& key) {
  sqlite3_stmt* st = Use(kGet);
  if (!st) return {};
  BindKey(st, key);
  std::string value;
  if (sqlite3_step(st) == SQLITE_ROW) {
    if (sqlite3_column_int(st, 0) == kKindText)
      value = ColumnText(st, 2);
    else
      value = std::to_string(ClampToInt(sqlite3_column_int64(st, 1)));
  }
  sqlite3_reset(st);
  return value;
}

void SqliteStore::SetInt(const std::string& key, int value) {
  sqlite3_stmt* st = Use(kSetInt);
  if (!st) return;
  BindKey(st, key);
  sqlite3_bind_int(st, 2, value);
  Run(kSetInt, "writing an integer");
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
  sqlite3_stmt* st = Use(kSetText);
  if (!st) return;
  BindKey(st, key);
  sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  Run(kSetText, "writing a text");
}

int SqliteStore::Settle(Stmt s, const std::string& key, int value, const char* what) {
  sqlite3_stmt* st = Use(s);
  if (!st) return value;
  BindKey(st, key);
  sqlite3_bind_int(st, 2, value);
  int stored = value;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    stored = ClampToInt(sqlite3_column_int64(st, 0));
    rc = sqlite3_step(st);
  }
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) LogWriteFailure(what);
  return stored;
}

int SqliteStore::RaiseInt(const std::string& key, int value) {
  return Settle(kRaiseInt, key, value, "raising an integer");
}

int SqliteStore::AddInt(const std::string& key, int delta) {
  return Settle(kAddInt, key, delta, "adding to an integer");
}

void SqliteStore::DeleteAll() {
  if (!Use(kDeleteAll)) return;
  Run(kDeleteAll, "erasing every setting");
}

std::vector<Store::Entry> SqliteStore::All() {
  std::vector<Entry> out;
  sqlite3_stmt* st = Use(kAll);
  if (!st) return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Entry e;
    e.key = ColumnText(st, 0);
    e.isInt = sqlite3_column_int(st, 1) == kKindInt;
    if (e.isInt) {
      e.intValue = ClampToInt(sqlite3_column_int64(st, 2));
      e.text = std::to_string(e.intValue);
    } else {
      e.text = ColumnText(st, 3);
    }
    out.push_back(std::move(e));
  }
  sqlite3_reset(st);
  return out;
}

}  // namespace plat
