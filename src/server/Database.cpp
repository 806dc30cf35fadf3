#include "Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <limits>
#include <unordered_map>

#include "Log.h"
#include "Names.h"

namespace tpserver {

// One SQLite handle and its prepared statements. Used by one thread at a time.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {
    sqlite3_create_function_v2(db_, "seen_scores", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                               &Connection::SeeScores, nullptr, nullptr, nullptr);
  }
  ~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
    if (writeback_ >= 0) ::close(writeback_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[noreturn]] void Fail(std::string_view what) const {
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db_));
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("query failed");
  }

  // `sql` is one of the constants or literals of this file, never built at run time: its
  // address keys the cache (comparing the texts cost more than running the statement).
  sqlite3_stmt* Prepare(std::string_view sql) {
    auto found = statements_.find(sql.data());
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
      Fail("prepare failed");
    }
    statements_.emplace(sql.data(), statement);
    return statement;
  }

  sqlite3* handle() const { return db_; }

  // Has the system start writing the database file's changed pages, without waiting for
  // them. Durability stays SQLite's own flushes; this only gets ahead of them.
  void StartWriteback() {
#if defined(__linux__)
    if (writeback_ < 0) {
      const char* file = sqlite3_db_filename(db_, "main");
      writeback_ = file ? ::open(file, O_RDONLY | O_CLOEXEC) : -1;
    }
    if (writeback_ >= 0) ::sync_file_range(writeback_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }
  // Rows changed by the last statement that ran.
  int Changes() const { return sqlite3_changes(db_); }

  // A statement that calls seen_scores(a, b, c) (always true) leaves its arguments here: the
  // update of a row reads the stored scores on the way, which spares a lookup of its own.
  std::array<int32_t, 3> seenScores{};

 private:
  static void SeeScores(sqlite3_context* context, int, sqlite3_value** values) {
    auto* connection = static_cast<Connection*>(sqlite3_user_data(context));
    for (int i = 0; i < 3; ++i) connection->seenScores[i] = sqlite3_value_int(values[i]);
    sqlite3_result_int(context, 1);
  }

  sqlite3* db_;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
  int writeback_ = -1;  // the database file, for StartWriteback
};

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS installation (
  id             TEXT PRIMARY KEY NOT NULL,
  name           TEXT,
  name_key       TEXT UNIQUE,
  shape_key      TEXT,
  version        INTEGER NOT NULL DEFAULT 0,
  product        INTEGER NOT NULL DEFAULT 0,
  classic_score  INTEGER NOT NULL DEFAULT 0,
  classic_stage  INTEGER NOT NULL DEFAULT 0,
  classic_games  INTEGER NOT NULL DEFAULT 0,
  fun_score      INTEGER NOT NULL DEFAULT 0,
  fun_stage      INTEGER NOT NULL DEFAULT 0,
  fun_games      INTEGER NOT NULL DEFAULT 0,
  extreme_score  INTEGER NOT NULL DEFAULT 0,
  extreme_games  INTEGER NOT NULL DEFAULT 0,
  extreme_combo  INTEGER NOT NULL DEFAULT 0,
  banner_opens   INTEGER NOT NULL DEFAULT 0,
  interstitials  INTEGER NOT NULL DEFAULT 0,
  videos         INTEGER NOT NULL DEFAULT 0,
  language       TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS installation_classic ON installation (classic_score DESC);
CREATE INDEX IF NOT EXISTS installation_fun ON installation (fun_score DESC);
CREATE INDEX IF NOT EXISTS installation_extreme ON installation (extreme_score DESC);
CREATE UNIQUE INDEX IF NOT EXISTS installation_shape_key ON installation (shape_key);
CREATE TABLE IF NOT EXISTS health (
  id         INTEGER PRIMARY KEY CHECK (id = 1),
  checked_at INTEGER NOT NULL,
  checks     INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS verified (
  id    TEXT NOT NULL,
  game  INTEGER NOT NULL,
  score INTEGER NOT NULL,
  stage INTEGER NOT NULL,
  line  TEXT NOT NULL,
  PRIMARY KEY (id, game)
);
CREATE INDEX IF NOT EXISTS verified_best ON verified (game, score DESC);
)sql";

// 1: the first schema. 2: the health row, and name keys that also fold compatibility forms,
// drop invisible characters and compare confusable look-alikes. 3: a second key, the shape,
// with look-alikes compared before case is folded. 4: the verified scores, replayed from their
// games' lines, which alone are world records.
constexpr int kSchemaVersion = 4;
// The first schema with the shape key.
constexpr int kShapeKeyVersion = 3;

// WAL size, in pages (1 KiB in files this server created, 4 KiB in older ones), at which the
// background thread starts copying the log back into the database. It copies on its own connection
// (PASSIVE: it never holds up a commit), but the log only starts again from the top once every
// frame in it has been copied, which under an unbroken stream of sends never happens between two
// commits. So past kWalBoundPages the writer copies the last few frames itself after a commit, when
// the background thread has already copied all but kTailPages of them: a short wait once per
// bound's worth of sends, instead of copying the whole log inline. When every send changes a page
// of its own (a large population), copying costs about as much as logging and the thread would
// never get that close, so past the bound the writer pauses kCatchUpPause after each batch while
// it is further behind. kHardBoundPages caps the log should the background thread fall behind for
// good (a disk slower than the sends).
constexpr int kCheckpointPages = 1000;
constexpr int kWalBoundPages = 65536;
constexpr int kTailPages = 512;
constexpr int kHardBoundPages = 131072;
constexpr auto kCatchUpPause = std::chrono::microseconds(1000);

// Whether another installation holds either key of a name.
constexpr std::string_view kNameHeldByAnother =
    "SELECT 1 FROM installation WHERE (name_key = ?1 OR shape_key = ?2) AND id <> ?3 LIMIT 1";

constexpr std::string_view kClaimName = R"sql(
INSERT INTO installation (id, name, name_key, shape_key, version, product)
VALUES (?1, ?2, ?3, ?4, ?5, ?6)
ON CONFLICT (id) DO UPDATE SET
  name = excluded.name,
  name_key = excluded.name_key,
  shape_key = excluded.shape_key,
  version = max(version, excluded.version),
  product = max(product, excluded.product)
)sql";

// Most sends come from an installation already stored: a plain update of the row, which
// leaves the indexes alone, comes first, and the insert only when no row was there. (An
// upsert prepares the insert into every index before it finds the conflict.) The parameters
// are the insert's; the scores, ?4, ?7 and ?10, are raised on their own (kRaiseScores) when
// one of them is above the stored one that seen_scores hands back.
constexpr std::string_view kUpdateFigures = R"sql(
UPDATE installation SET
  version = max(version, ?2),
  product = max(product, ?3),
  classic_stage = max(classic_stage, ?5),
  classic_games = max(classic_games, ?6),
  fun_stage = max(fun_stage, ?8),
  fun_games = max(fun_games, ?9),
  extreme_games = max(extreme_games, ?11),
  extreme_combo = max(extreme_combo, ?12),
  banner_opens = max(banner_opens, ?13),
  interstitials = max(interstitials, ?14),
  videos = max(videos, ?15),
  language = ?16
WHERE id = ?1 AND seen_scores(classic_score, fun_score, extreme_score)
)sql";

constexpr std::string_view kStoreFigures = R"sql(
INSERT INTO installation (id, version, product,
  classic_score, classic_stage, classic_games, fun_score, fun_stage, fun_games,
  extreme_score, extreme_games, extreme_combo, banner_opens, interstitials, videos, language)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)
ON CONFLICT (id) DO UPDATE SET
  version = max(version, excluded.version),
  product = max(product, excluded.product),
  classic_stage = max(classic_stage, excluded.classic_stage),
  classic_games = max(classic_games, excluded.classic_games),
  fun_stage = max(fun_stage, excluded.fun_stage),
  fun_games = max(fun_games, excluded.fun_games),
  extreme_games = max(extreme_games, excluded.extreme_games),
  extreme_combo = max(extreme_combo, excluded.extreme_combo),
  banner_opens = max(banner_opens, excluded.banner_opens),
  interstitials = max(interstitials, excluded.interstitials),
  videos = max(videos, excluded.videos),
  language = excluded.language
)sql";

// A copied name takes its keys only where nobody else holds either; otherwise it stays on the
// page without holding its look, as names do after a change of the keys.
constexpr std::string_view kImportName = R"sql(
UPDATE installation SET name = ?2,
  name_key = CASE WHEN ?5 THEN ?3 END,
  shape_key = CASE WHEN ?5 THEN ?4 END
WHERE id = ?1
)sql";

// Each score has an index, and an update that sets an indexed column rewrites its index
// entry even when the value stays: more pages for the commit to log. Scores rarely rise, so
// the row's update leaves them alone and each of these sets one score only when it rises.
constexpr std::string_view kRaiseScore[] = {
    "UPDATE installation SET classic_score = ?2 WHERE id = ?1 AND classic_score < ?2",
    "UPDATE installation SET fun_score = ?2 WHERE id = ?1 AND fun_score < ?2",
    "UPDATE installation SET extreme_score = ?2 WHERE id = ?1 AND extreme_score < ?2",
};

constexpr std::string_view kWorldRecords = R"sql(
SELECT (SELECT max(score) FROM verified WHERE game = 0),
       (SELECT max(score) FROM verified WHERE game = 1),
       (SELECT max(score) FROM verified WHERE game = 2)
)sql";

constexpr std::string_view kStoreVerified = R"sql(
INSERT INTO verified (id, game, score, stage, line) VALUES (?1, ?2, ?3, ?4, ?5)
ON CONFLICT (id, game) DO UPDATE SET
  score = excluded.score, stage = excluded.stage, line = excluded.line
WHERE excluded.score > verified.score
)sql";

constexpr std::string_view kTopVerified =
    "SELECT installation.name, verified.score FROM verified "
    "LEFT JOIN installation ON installation.id = verified.id WHERE verified.game = ?1 "
    "ORDER BY verified.score DESC, verified.rowid LIMIT ?2";

constexpr std::string_view kTopClassic =
    "SELECT name, classic_score FROM installation WHERE classic_score > 0 "
    "ORDER BY classic_score DESC, rowid LIMIT ?1";
constexpr std::string_view kTopFun =
    "SELECT name, fun_score FROM installation WHERE fun_score > 0 "
    "ORDER BY fun_score DESC, rowid LIMIT ?1";
constexpr std::string_view kTopExtreme =
    "SELECT name, extreme_score FROM installation WHERE extreme_score > 0 "
    "ORDER BY extreme_score DESC, rowid LIMIT ?1";

constexpr std::string_view kFind = R"sql(
SELECT name, version, product,
  classic_score, classic_stage, classic_games, fun_score, fun_stage, fun_games,
  extreme_score, extreme_games, extreme_combo, banner_opens, interstitials, videos, language
FROM installation WHERE id = ?1
)sql";

constexpr std::string_view kCount = "SELECT count(*) FROM installation";
// The count changes the row every time: SQLite writes nothing for an update that leaves the
// bytes as they were, which would make two checks within a second one check of the disk.
constexpr std::string_view kHealthWrite =
    "INSERT INTO health (id, checked_at, checks) VALUES (1, ?1, 1) "
    "ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at, checks = checks + 1";
constexpr std::string_view kPing = "SELECT 1 FROM installation LIMIT 1";

// Runs a statement to completion and leaves it reset and unbound for the next use, also when
// something throws in between.
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql)
      : connection_(connection), statement_(connection.Prepare(sql)) {}
  ~Statement() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  // Without a copy: `text` must stay as it is until the statement has run.
  Statement& BindUncopied(int index, std::string_view text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_STATIC));
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }

  // True while a row is available.
  bool Step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_.Fail("step failed");
  }
  void Run() {
    while (Step()) {
    }
  }
  // Ready to run again with new values.
  void Reset() { sqlite3_reset(statement_); }

  int32_t Int(int column) const { return sqlite3_column_int(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) connection_.Fail("bind failed");
  }
  Connection& connection_;
  sqlite3_stmt* statement_;
};

// BEGIN IMMEDIATE takes the write lock at once, so the reads inside see what the writes will
// be merged with. Rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) {
    connection_.Exec("BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (!done_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    connection_.Exec("COMMIT");
    done_ = true;
  }

 private:
  Connection& connection_;
  bool done_ = false;
};

// Merges one installation's figures: the row, then the scores where one rises.
class FigureWriter {
 public:
  explicit FigureWriter(Connection& connection)
      : connection_(connection),
        update_(connection, kUpdateFigures),
        insert_(connection, kStoreFigures),
        raise_{Statement(connection, kRaiseScore[0]), Statement(connection, kRaiseScore[1]),
               Statement(connection, kRaiseScore[2])} {}

  void Write(std::string_view id, const Figures& figures) {
    BindFigures(update_, id, figures);
    update_.Run();
    update_.Reset();
    if (connection_.Changes() == 0) {
      BindFigures(insert_, id, figures);
      insert_.Run();
      insert_.Reset();
      return;  // the scores went in with the row
    }
    const std::array<int32_t, 3>& stored = connection_.seenScores;
    const int32_t sent[] = {figures.classicScore, figures.funScore, figures.extremeScore};
    for (int i = 0; i < 3; ++i) {
      if (sent[i] <= stored[i]) continue;
      raise_[i].BindUncopied(1, id).Bind(2, sent[i]);
      raise_[i].Run();
      raise_[i].Reset();
    }
  }

 private:
  static void BindFigures(Statement& statement, std::string_view id, const Figures& figures) {
    statement.BindUncopied(1, id);
    for (int i = 0; i < kFigureCount; ++i) statement.Bind(i + 2, figures.*kFigureFields[i]);
    statement.BindUncopied(kFigureCount + 2, figures.language);
  }

  Connection& connection_;
  Statement update_;
  Statement insert_;
  Statement raise_[3];
};

WorldRecords ReadWorldRecords(Connection& connection) {
  Statement statement(connection, kWorldRecords);
  WorldRecords records;
  if (statement.Step()) {
    records.classic = statement.Int(0);
    records.fun = statement.Int(1);
    records.extreme = statement.Int(2);
  }
  return records;
}

// Names registered under older keys are given today's. Where two now look the same, the one
// registered first keeps the keys; the others keep their names on the page but no longer hold
// them, so nobody new can take that look either. One transaction with the version bump: a
// server stopped half-way leaves the file as it was.
void MigrateNameKeys(Connection& connection) {
  std::vector<std::string> ids;
  std::vector<std::string> names;
  {
    Statement named(connection,
                    "SELECT id, name FROM installation WHERE name IS NOT NULL ORDER BY rowid");
    while (named.Step()) {
      ids.push_back(named.Text(0));
      names.push_back(named.Text(1));
    }
  }
  connection.Exec("UPDATE installation SET name_key = NULL, shape_key = NULL");
  std::vector<NameKeys> keys = RekeyStoredNames(names);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (keys[i].folded.empty()) continue;
    Statement update(connection,
                     "UPDATE installation SET name_key = ?2, shape_key = ?3 WHERE id = ?1");
    update.Bind(1, ids[i]).Bind(2, keys[i].folded).Bind(3, keys[i].shape);
    update.Run();
  }
}

}  // namespace

// Runs on the writer right after each commit, with the log's size in frames.
int OnWalCommit(void* context, sqlite3* db, const char* schema, int pages) {
  if (pages < kCheckpointPages) return SQLITE_OK;
  auto* database = static_cast<Database*>(context);
  int behind = pages - database->checkpointed_.load(std::memory_order_relaxed);
  const bool tailOnly = pages >= kWalBoundPages && behind >= 0 && behind <= kTailPages;
  const bool hard = pages >= kHardBoundPages;
  if (!tailOnly && !hard) {
    database->RequestCheckpoint();
    // Past the bound with the copying behind: the writer pauses a moment after answering
    // this batch, leaving its core to the copying, so that the tail it must copy itself
    // stays short (a pause of a millisecond now and then, rather than one of a hundred).
    if (pages >= kWalBoundPages) database->catchUp_.store(true, std::memory_order_relaxed);
    return SQLITE_OK;
  }
  // The background thread is not asked again until the log has started over, so that it
  // leaves the tail to this one. The tail is copied only while that thread is idle: in the
  // middle of a pass or of its flush, the copy's own flush would wait for all of that thread's
  // pages too (tens of milliseconds with every send waiting), so the next commit tries again.
  // Past the hard bound the writer waits for it.
  std::unique_lock idle(database->checkpointConnectionMutex_, std::defer_lock);
  if (hard) {
    idle.lock();
  } else if (!idle.try_lock()) {
    return SQLITE_OK;
  }
  if (sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
      SQLITE_OK)
    database->checkpointed_.store(0, std::memory_order_relaxed);
  return SQLITE_OK;
}

namespace {

// SQLite counts every allocation under one process-wide mutex unless told otherwise before
// its first use; nothing here reads the counts, and every statement allocates. Too late (SQLite
// already in use) is harmless: the counting stays on.
void StopAllocationCounts() {
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)once;
}

}  // namespace

Database::Database(std::string path, bool fullSync, std::chrono::milliseconds timeout,
                   SqliteMemory memory)
    : path_((StopAllocationCounts(), std::move(path))),
      fullSync_(fullSync),
      busyTimeoutMs_(timeout.count() > 0 ? static_cast<int>(timeout.count()) : 5000),
      memory_(memory),
      writerThread_([this] { WriterLoop(); }),
      checkpointer_([this] { CheckpointLoop(); }) {}

Database::~Database() {
  {
    std::lock_guard lock(queueMutex_);
    writerStopping_ = true;  // what is queued is still written
  }
  queueWanted_.notify_one();
  writerThread_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWanted_.notify_one();
  checkpointer_.join();
}

void Database::RequestCheckpoint() {
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointDue_ = true;
  }
  checkpointWanted_.notify_one();
}

void Database::CheckpointLoop() {
  int started = 0;  // frames copied by the last pass, their writing started
  std::unique_lock lock(checkpointMutex_);
  while (true) {
    checkpointWanted_.wait(lock, [this] { return checkpointDue_ || stopping_; });
    if (stopping_) return;
    checkpointDue_ = false;
    lock.unlock();
    {
      std::lock_guard connectionLock(checkpointConnectionMutex_);
      try {
        if (!checkpointConnection_ && ready_) checkpointConnection_ = OpenConnection(false);
        // PASSIVE never waits for readers or the writer; whatever it cannot copy now is
        // copied next time.
        int logged = 0;
        int copied = 0;
        if (checkpointConnection_ &&
            sqlite3_wal_checkpoint_v2(checkpointConnection_->handle(), nullptr,
                                      SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) == SQLITE_OK) {
          // A pass that stops short of the log's end leaves the pages it copied to be
          // written whenever the system likes; the pass that reaches the end flushes them all
          // before the log may start over. That last pass is the writer's, while every send
          // waits, so their writing starts now, beside the next pass's copying: the writer's
          // flush then waits for little more than the pages it copies itself.
          if (copied < started) started = 0;  // the log started over
          if (copied > started) checkpointConnection_->StartWriteback();
          started = copied;
          checkpointed_.store(copied, std::memory_order_relaxed);
        }
      } catch (const DatabaseError&) {
        checkpointConnection_.reset();  // the writer reports the trouble; try again next time
      }
    }
    lock.lock();
  }
}

std::unique_ptr<Connection> Database::OpenConnection(bool setUp) {
  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (setUp && !openedOnce_) flags |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    sqlite3_close(raw);
    throw DatabaseError("cannot open " + path_ + ": " + message);
  }
  auto connection = std::make_unique<Connection>(raw);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyTimeoutMs_);  // another process (a backup, the sqlite3 shell)
  // Pages of the file are read through the map, straight from the system's cache.
  connection->Exec(
      ("PRAGMA mmap_size=" + std::to_string(int64_t{memory_.mmapMiB} * 1024 * 1024)).c_str());
  if (setUp) {
    // journal_mode answers with the mode in force; anything but wal means the file could not
    // switch (for example a read-only directory) and crash safety would be lost.
    // Only a new, empty file takes it: each send changes one row, and the commit logs the
    // whole page that holds it.
    connection->Exec("PRAGMA page_size=1024");
    {
      Statement mode(*connection, "PRAGMA journal_mode=WAL");
      if (!mode.Step() || mode.Text(0) != "wal") {
        throw DatabaseError("cannot use WAL journal on " + path_);
      }
    }
    connection->Exec(fullSync_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // The log file keeps its size when it starts again from the top, so that its blocks are
    // written over rather than freed and allocated again (a truncation that the file system
    // may also pass on to the disk as a discard, waited for by the commit). Only a log that
    // grew past the hard bound is cut back.
    connection->Exec(
        ("PRAGMA journal_size_limit=" + std::to_string(int64_t{kHardBoundPages} * 4096)).c_str());
    // The writer touches rows all over the file; what its cache misses is read back while the
    // batch waits, but SQLite walks the whole cache at every commit, so its size is a trade
    // between the slowest answers and the CPU of each batch. (Negative: KiB, not pages.)
    connection->Exec(
        ("PRAGMA cache_size=" + std::to_string(-int64_t{memory_.cacheMiB} * 1024)).c_str());
    Transaction transaction(*connection);
    int version = 0;
    {
      Statement read(*connection, "PRAGMA user_version");
      if (read.Step()) version = read.Int(0);
    }
    if (version > kSchemaVersion) throw DatabaseError(path_ + " was written by a newer server");
    // Older files get the new tables from kSchema; the verified table starts empty, so their
    // world records start again from the first replayed line.
    const bool older = version > 0 && version < kShapeKeyVersion;
    if (older) connection->Exec("ALTER TABLE installation ADD COLUMN shape_key TEXT");
    connection->Exec(kSchema);
    if (older) MigrateNameKeys(*connection);
    if (version != kSchemaVersion) {
      connection->Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    }
    transaction.Commit();
  } else {
    connection->Exec(fullSync_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  }
  return connection;
}

void Database::Open() {
  std::lock_guard lock(writerMutex_);
  Writer();
}

Connection& Database::Writer() {
  if (writer_) CheckSameFile();
  if (!writer_) {
    writer_ = OpenConnection(true);
    sqlite3_wal_hook(writer_->handle(), OnWalCommit, this);  // replaces the inline autocheckpoint
    struct stat file {};
    if (::stat(path_.c_str(), &file) != 0) {
      writer_.reset();
      throw DatabaseError(path_ + " vanished while it was being opened");
    }
    identity_ = {static_cast<unsigned long long>(file.st_dev),
                 static_cast<unsigned long long>(file.st_ino)};
    openedOnce_ = true;
    ready_ = true;
  }
  return *writer_;
}

void Database::CheckSameFile() {
  struct stat file {};
  bool same = ::stat(path_.c_str(), &file) == 0 &&
              static_cast<unsigned long long>(file.st_dev) == identity_.device &&
              static_cast<unsigned long long>(file.st_ino) == identity_.inode;
  if (same) return;
  ForgetConnections();
  throw DatabaseError(path_ +
                      " was removed or replaced while open; nothing is written until "
                      "a database is back at that path");
}

// SQLite leaves the log of a file that was moved or deleted where it was, and the next file
// opened at the path would take that log for its own and be overwritten by it. So the writer
// first copies the log into the file it belongs to (wherever it went) and empties it, and
// every handle on the old file is closed before the path is opened again.
void Database::ForgetConnections() {
  std::lock_guard checkpointLock(checkpointConnectionMutex_);
  if (writer_) {
    sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                              nullptr);
  }
  writer_.reset();
  checkpointConnection_.reset();
  ++generation_;
  std::lock_guard lock(readersMutex_);
  idleReaders_.clear();
}

// A failed operation closes its connection: the next one starts from a fresh handle, which is
// also how a database repaired behind our back comes back into use.
template <typename Fn>
auto Database::WithWriter(Fn&& fn) {
  std::lock_guard lock(writerMutex_);
  try {
    return fn(Writer());
  } catch (...) {
    writer_.reset();
    throw;
  }
}

template <typename Fn>
auto Database::WithReader(Fn&& fn) {
  if (!ready_) Open();
  std::unique_ptr<Connection> connection;
  uint64_t generation = generation_;
  {
    std::lock_guard lock(readersMutex_);
    while (!idleReaders_.empty() && !connection) {
      if (idleReaders_.back().first == generation)
        connection = std::move(idleReaders_.back().second);
      idleReaders_.pop_back();
    }
  }
  if (!connection) connection = OpenConnection(false);
  auto result = fn(*connection);  // on a throw the connection is dropped
  std::lock_guard lock(readersMutex_);
  if (idleReaders_.size() < 8 && generation == generation_) {
    idleReaders_.emplace_back(generation, std::move(connection));
  }
  return result;
}

void Database::Enqueue(Job job) {
  {
    std::lock_guard lock(queueMutex_);
    if (jobs_.size() < kMaxWaitingSends) {
      jobs_.push_back(std::move(job));
      job = nullptr;
    }
  }
  if (job) return job(Overloaded());
  queueWanted_.notify_one();
}

void Database::WriterLoop() {
  std::vector<Job> jobs;
  std::vector<PendingStore> batch;
  std::unique_lock lock(queueMutex_);
  while (true) {
    queueWanted_.wait(lock,
                      [this] { return writerStopping_ || !jobs_.empty() || !stores_.empty(); });
    if (jobs_.empty() && stores_.empty()) return;  // stopping, and everything is written
    // Everything that queued while the last commit ran goes into this one; names and health
    // checks take their turn between commits, so that a stream of sends never starves them.
    jobs.swap(jobs_);
    batch.swap(stores_);
    lock.unlock();
    for (Job& job : jobs) job(nullptr);
    jobs.clear();
    if (!batch.empty()) CommitBatch(batch);
    batch.clear();
    if (catchUp_.exchange(false, std::memory_order_relaxed)) {
      std::this_thread::sleep_for(kCatchUpPause);
    }
    lock.lock();
  }
}

void Database::CommitBatch(std::vector<PendingStore>& batch) {
  WorldRecords records;
  std::exception_ptr error;
  try {
    records = WithWriter([&](Connection& connection) {
      Transaction transaction(connection);
      FigureWriter store(connection);
      for (const PendingStore& pending : batch) store.Write(pending.id, pending.figures);
      WorldRecords world = ReadWorldRecords(connection);
      transaction.Commit();
      return world;
    });
  } catch (...) {
    // Nothing of the batch was committed, so nobody in it may be told otherwise.
    error = std::current_exception();
  }
  AnswerBatch(batch, records, error);
}

void Database::StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) {
  bool wake = false;
  {
    std::lock_guard lock(queueMutex_);
    if (stores_.size() < kMaxWaitingSends) {
      wake = stores_.empty();  // otherwise the writer has them in sight already
      stores_.push_back({std::move(id), figures, std::move(done)});
      done = nullptr;
    }
  }
  if (done) return Answer(done, {}, Overloaded());
  if (wake) queueWanted_.notify_one();
}

void Database::ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                              ClaimDone done) {
  Enqueue([this, id = std::move(id), name = std::move(name), version, product,
           done = std::move(done)](const std::exception_ptr& refused) {
    if (refused) return done(ClaimResult::kTaken, refused);
    ClaimResult result = ClaimResult::kTaken;
    std::exception_ptr error;
    try {
      NameKeys keys = KeysOf(name);
      result = WithWriter([&](Connection& connection) {
        Transaction transaction(connection);
        {
          Statement holder(connection, kNameHeldByAnother);
          holder.Bind(1, keys.folded).Bind(2, keys.shape).Bind(3, id);
          if (holder.Step()) return ClaimResult::kTaken;
        }
        Statement claim(connection, kClaimName);
        claim.Bind(1, id).Bind(2, name).Bind(3, keys.folded).Bind(4, keys.shape);
        claim.Bind(5, version).Bind(6, product);
        claim.Run();
        transaction.Commit();
        return ClaimResult::kAccepted;
      });
    } catch (...) {
      error = std::current_exception();
    }
    done(result, error);
  });
}

void Database::CheckWritableAsync(WriteDone done) {
  Enqueue([this, done = std::move(done)](const std::exception_ptr& refused) {
    if (refused) return done(refused);
    std::exception_ptr error;
    try {
      WithWriter([](Connection& connection) {
        Transaction transaction(connection);
        Statement write(connection, kHealthWrite);
        write.Bind(1, static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count()));
        write.Run();
        transaction.Commit();
        return 0;
      });
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

void Database::StoreVerifiedAsync(std::string id, VerifiedScore verified, StoreDone done) {
  Enqueue([this, id = std::move(id), verified = std::move(verified),
           done = std::move(done)](const std::exception_ptr& refused) {
    if (refused) return Answer(done, {}, refused);
    WorldRecords records;
    std::exception_ptr error;
    try {
      records = WithWriter([&](Connection& connection) {
        Transaction transaction(connection);
        Statement write(connection, kStoreVerified);
        write.Bind(1, id).Bind(2, reglas::Entero(verified.type)).Bind(3, verified.score);
        write.Bind(4, verified.stage).Bind(5, verified.line);
        write.Run();
        WorldRecords world = ReadWorldRecords(connection);
        transaction.Commit();
        return world;
      });
    } catch (...) {
      error = std::current_exception();
    }
    Answer(done, records, error);
  });
}

std::vector<LeaderboardRow> Database::TopVerified(GameType type, int limit) {
  return WithReader([&](Connection& connection) {
    Statement statement(connection, kTopVerified);
    statement.Bind(1, reglas::Entero(type)).Bind(2, limit);
    std::vector<LeaderboardRow> rows;
    while (statement.Step()) rows.push_back({statement.Text(0), statement.Int(1), true});
    return rows;
  });
}

void Database::ReadBoardsAsync(int limit, BoardsDone done) {
  ReadBoardsOn(readers_, limit, std::move(done));
}

WorldRecords Database::GetWorldRecords() {
  return WithReader([](Connection& connection) { return ReadWorldRecords(connection); });
}

std::vector<LeaderboardRow> Database::Top(GameType type, int limit) {
  std::string_view sql = type == GameType::Clasico     ? kTopClassic
                         : type == GameType::Divertido ? kTopFun
                                                       : kTopExtreme;
  return WithReader([&](Connection& connection) {
    Statement top(connection, sql);
    top.Bind(1, limit);
    std::vector<LeaderboardRow> rows;
    while (top.Step()) rows.push_back({top.Text(0), top.Int(1)});
    return rows;
  });
}

std::optional<Installation> Database::Find(std::string_view id) {
  return WithReader([&](Connection& connection) -> std::optional<Installation> {
    Statement find(connection, kFind);
    find.Bind(1, id);
    if (!find.Step()) return std::nullopt;
    Installation installation;
    installation.name = find.Text(0);
    for (int i = 0; i < kFigureCount; ++i) installation.figures.*kFigureFields[i] = find.Int(i + 1);
    installation.figures.language = find.Text(kFigureCount + 1);
    return installation;
  });
}

std::size_t Database::CountInstallations() {
  return WithReader([](Connection& connection) {
    Statement count(connection, kCount);
    return count.Step() ? static_cast<std::size_t>(count.Int(0)) : std::size_t{0};
  });
}

void Database::Ping() {
  WithReader([](Connection& connection) {
    Statement ping(connection, kPing);
    ping.Step();
    return 0;
  });
}

void Database::ForEachInstallation(const std::function<void(const StoredInstallation&)>& visit) {
  WithReader([&](Connection& connection) {
    Statement all(connection, R"sql(
SELECT id, name, name_key, shape_key, version, product,
  classic_score, classic_stage, classic_games, fun_score, fun_stage, fun_games,
  extreme_score, extreme_games, extreme_combo, banner_opens, interstitials, videos, language
FROM installation ORDER BY rowid
)sql");
    StoredInstallation row;
    while (all.Step()) {
      row.id = all.Text(0);
      row.name = all.Text(1);
      row.keys = {all.Text(2), all.Text(3)};
      for (int i = 0; i < kFigureCount; ++i) row.figures.*kFigureFields[i] = all.Int(i + 4);
      row.figures.language = all.Text(kFigureCount + 4);
      visit(row);
    }
    return 0;
  });
}

void Database::Import(const std::vector<StoredInstallation>& rows) {
  WithWriter([&](Connection& connection) {
    Transaction transaction(connection);
    FigureWriter store(connection);
    for (const StoredInstallation& row : rows) {
      store.Write(row.id, row.figures);
      if (row.name.empty()) continue;
      bool free = !row.keys.folded.empty();
      if (free) {
        Statement holder(connection, kNameHeldByAnother);
        holder.Bind(1, row.keys.folded).Bind(2, row.keys.shape).Bind(3, row.id);
        free = !holder.Step();
      }
      Statement name(connection, kImportName);
      name.Bind(1, row.id).Bind(2, row.name).Bind(3, row.keys.folded).Bind(4, row.keys.shape);
      name.Bind(5, free ? 1 : 0);
      name.Run();
    }
    transaction.Commit();
    return 0;
  });
}

void Database::ForEachVerified(const std::function<void(const StoredVerified&)>& visit) {
  WithReader([&](Connection& connection) {
    Statement all(connection, "SELECT id, game, score, stage, line FROM verified ORDER BY rowid");
    StoredVerified row;
    while (all.Step()) {
      const auto type = reglas::TipoDeEntero(all.Int(1));
      if (!type) continue;  // a game type this server does not know
      row.id = all.Text(0);
      row.verified = {*type, all.Int(2), all.Int(3), all.Text(4)};
      visit(row);
    }
    return 0;
  });
}

void Database::ImportVerified(const std::vector<StoredVerified>& rows) {
  WithWriter([&](Connection& connection) {
    Transaction transaction(connection);
    Statement write(connection, kStoreVerified);
    for (const StoredVerified& row : rows) {
      write.Bind(1, row.id).Bind(2, reglas::Entero(row.verified.type));
      write.Bind(3, row.verified.score).Bind(4, row.verified.stage).Bind(5, row.verified.line);
      write.Run();
      write.Reset();
    }
    transaction.Commit();
    return 0;
  });
}

}  // namespace tpserver
