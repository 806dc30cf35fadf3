#include "PgStore.h"

#include <libpq-fe.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "Log.h"
#include "Names.h"

namespace tpserver {

namespace {

// Held while the schema is created or upgraded, so that servers starting together take turns.
constexpr const char* kSchemaLockKey = "7346512308";

// 1: the first schema. 2: a second key of the name, its shape, with look-alikes compared
// before case is folded, and both keys of every stored name recomputed. 3: the verified
// scores, replayed from their games' lines, which alone are world records.
constexpr int kSchemaVersion = 3;
constexpr int kShapeKeyVersion = 2;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS installation (
  seq            bigint GENERATED ALWAYS AS IDENTITY,  -- order of arrival
  id             text PRIMARY KEY,
  name           text,
  name_key       text UNIQUE,
  shape_key      text UNIQUE,
  version        integer NOT NULL DEFAULT 0,
  product        integer NOT NULL DEFAULT 0,
  classic_score  integer NOT NULL DEFAULT 0,
  classic_stage  integer NOT NULL DEFAULT 0,
  classic_games  integer NOT NULL DEFAULT 0,
  fun_score      integer NOT NULL DEFAULT 0,
  fun_stage      integer NOT NULL DEFAULT 0,
  fun_games      integer NOT NULL DEFAULT 0,
  extreme_score  integer NOT NULL DEFAULT 0,
  extreme_games  integer NOT NULL DEFAULT 0,
  extreme_combo  integer NOT NULL DEFAULT 0,
  banner_opens   integer NOT NULL DEFAULT 0,
  interstitials  integer NOT NULL DEFAULT 0,
  videos         integer NOT NULL DEFAULT 0,
  language       text NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS installation_classic ON installation (classic_score DESC, seq);
CREATE INDEX IF NOT EXISTS installation_fun ON installation (fun_score DESC, seq);
CREATE INDEX IF NOT EXISTS installation_extreme ON installation (extreme_score DESC, seq);
CREATE TABLE IF NOT EXISTS health (
  id         integer PRIMARY KEY CHECK (id = 1),
  checked_at bigint NOT NULL,
  checks     bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS verified (
  seq   bigint GENERATED ALWAYS AS IDENTITY,  -- order of arrival
  id    text NOT NULL,
  game  integer NOT NULL,
  score integer NOT NULL,
  stage integer NOT NULL,
  line  text NOT NULL,
  PRIMARY KEY (id, game)
);
CREATE INDEX IF NOT EXISTS verified_best ON verified (game, score DESC, seq);
CREATE TABLE IF NOT EXISTS schema_version (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  version  integer NOT NULL
);
)sql";

#define TP_MERGE(column) #column " = GREATEST(installation." #column ", excluded." #column ")"
#define TP_FIGURE_MERGES \
  TP_MERGE(version) ", " TP_MERGE(product) ", " TP_MERGE(classic_score) ", " TP_MERGE(     \
      classic_stage) ", " TP_MERGE(classic_games) ", " TP_MERGE(fun_score) ", "            \
      TP_MERGE(fun_stage) ", " TP_MERGE(fun_games) ", " TP_MERGE(extreme_score) ", "       \
      TP_MERGE(extreme_games) ", " TP_MERGE(extreme_combo) ", " TP_MERGE(banner_opens) ", " \
      TP_MERGE(interstitials) ", " TP_MERGE(videos) ", language = excluded.language"
// A whole batch of sends in one statement, one round trip and its own transaction: the rows
// come in as one array per column ($1 the ids, then the figures in the order of
// kFigureFields, $16 the languages), at most one row per id, sorted by id so that every
// transaction of every server takes its row locks in one order. The world records it answers
// are the verified scores', which a send of figures never changes.
#define TP_VERIFIED_BEST                                            \
  "coalesce((SELECT max(score) FROM verified WHERE game = 0), 0), " \
  "coalesce((SELECT max(score) FROM verified WHERE game = 1), 0), " \
  "coalesce((SELECT max(score) FROM verified WHERE game = 2), 0)"
#define TP_INT_ARRAY(n) "$" #n "::integer[]"
#define TP_FIGURE_BATCH \
  "WITH written AS (INSERT INTO installation (id, version, product, classic_score, "        \
  "classic_stage, classic_games, fun_score, fun_stage, fun_games, extreme_score, "          \
  "extreme_games, extreme_combo, banner_opens, interstitials, videos, language) "          \
  "SELECT * FROM unnest($1::text[], " TP_INT_ARRAY(2) ", " TP_INT_ARRAY(3) ", "             \
  TP_INT_ARRAY(4) ", " TP_INT_ARRAY(5) ", " TP_INT_ARRAY(6) ", " TP_INT_ARRAY(7) ", "       \
  TP_INT_ARRAY(8) ", " TP_INT_ARRAY(9) ", " TP_INT_ARRAY(10) ", " TP_INT_ARRAY(11) ", "     \
  TP_INT_ARRAY(12) ", " TP_INT_ARRAY(13) ", " TP_INT_ARRAY(14) ", " TP_INT_ARRAY(15) ", "   \
  "$16::text[]) ON CONFLICT (id) DO UPDATE SET " TP_FIGURE_MERGES " RETURNING 1) "         \
  "SELECT " TP_VERIFIED_BEST ", (SELECT count(*) FROM written)"

// Every statement the store runs, prepared on each connection as it opens.
enum Statement {
  kStoreBatch,
  kClaimName,
  kImportName,
  kHealthWrite,
  kWorldRecords,
  kStoreVerified,
  kTopVerified,
  kTopClassic,
  kTopFun,
  kTopExtreme,
  kFind,
  kCount,
  kPing,
  kAll,
  kAllVerified,
  kStatementCount
};

// The name identifies the prepared statement on the server and also labels the error messages that
// Check and Fail build.
struct StatementText {
  const char* name;
  const char* sql;
};

constexpr StatementText kStatements[kStatementCount] = {
    {"store_batch", TP_FIGURE_BATCH},
    {"claim_name",
     "INSERT INTO installation (id, name, name_key, shape_key, version, product) VALUES ($1, "
     "$2, $3, $4, $5, $6) ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
     "name_key = excluded.name_key, shape_key = excluded.shape_key, " TP_MERGE(
         version) ", " TP_MERGE(product)},
    // A copied name takes its keys only where nobody else holds either; otherwise it stays on
    // the page without holding its look, as names do after a change of the keys.
    {"import_name",
     "UPDATE installation SET name = $2, name_key = CASE WHEN look.free THEN $3 END, "
     "shape_key = CASE WHEN look.free THEN $4 END FROM (SELECT NULLIF($3, '') IS NOT NULL AND "
     "NOT EXISTS (SELECT 1 FROM installation WHERE (name_key = $3 OR shape_key = $4) AND "
     "id <> $1) AS free) AS look WHERE id = $1"},
    {"health_write",
     "INSERT INTO health (id, checked_at, checks) VALUES (1, $1, 1) ON CONFLICT (id) DO UPDATE "
     "SET checked_at = excluded.checked_at, checks = health.checks + 1"},
    {"world_records", "SELECT " TP_VERIFIED_BEST},
    {"store_verified",
     "INSERT INTO verified (id, game, score, stage, line) VALUES ($1, $2, $3, $4, $5) "
     "ON CONFLICT (id, game) DO UPDATE SET score = excluded.score, stage = excluded.stage, "
     "line = excluded.line WHERE excluded.score > verified.score"},
    {"top_verified",
     "SELECT coalesce(installation.name, ''), verified.score FROM verified "
     "LEFT JOIN installation ON installation.id = verified.id WHERE verified.game = $1 "
     "ORDER BY verified.score DESC, verified.seq LIMIT $2"},
    {"top_classic",
     "SELECT coalesce(name, ''), classic_score FROM installation WHERE classic_score > 0 "
     "ORDER BY classic_score DESC, seq LIMIT $1"},
    {"top_fun",
     "SELECT coalesce(name, ''), fun_score FROM installation WHERE fun_score > 0 "
     "ORDER BY fun_score DESC, seq LIMIT $1"},
    {"top_extreme",
     "SELECT coalesce(name, ''), extreme_score FROM installation WHERE extreme_score > 0 "
     "ORDER BY extreme_score DESC, seq LIMIT $1"},
    {"find",
     "SELECT coalesce(name, ''), version, product, classic_score, classic_stage, classic_games, "
     "fun_score, fun_stage, fun_games, extreme_score, extreme_games, extreme_combo, "
     "banner_opens, interstitials, videos, language FROM installation WHERE id = $1"},
    {"count", "SELECT count(*) FROM installation"},
    {"ping", "SELECT 1"},
    {"all",
     "SELECT id, coalesce(name, ''), coalesce(name_key, ''), coalesce(shape_key, ''), version, "
     "product, classic_score, "
     "classic_stage, classic_games, fun_score, fun_stage, fun_games, extreme_score, "
     "extreme_games, extreme_combo, banner_opens, interstitials, videos, language "
     "FROM installation ORDER BY seq"},
    {"all_verified", "SELECT id, game, score, stage, line FROM verified ORDER BY seq"},
};

#undef TP_FIGURE_BATCH
#undef TP_INT_ARRAY
#undef TP_FIGURE_MERGES
#undef TP_MERGE

constexpr const char* kUniqueViolation = "23505";

// Frees a libpq result on every way out of a scope, including a throw from Check.
struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// NULL reads as 0. That matters for world_records, where max() over an empty table yields NULL
// rather than a number.
int32_t Int(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return 0;
  return static_cast<int32_t>(std::strtol(PQgetvalue(result, row, column), nullptr, 10));
}

// Copies the bytes, so the string outlives the result it came from. libpq gives an empty string
// for NULL.
std::string Text(const PGresult* result, int row, int column) {
  return std::string(PQgetvalue(result, row, column),
                     static_cast<std::size_t>(PQgetlength(result, row, column)));
}

// Appends `text` to an array literal as one quoted element.
void AppendQuoted(std::string& array, std::string_view text) {
  array += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') array += '\\';
    array += c;
  }
  array += '"';
}

// The parameters of kStoreBatch, one array literal per column, for `rows` (id and figures of
// each, ids unique and in order).
std::vector<std::string> BatchParams(
    const std::vector<std::pair<std::string_view, const Figures*>>& rows) {
  std::vector<std::string> params(kFigureCount + 2, "{");
  for (const auto& [id, figures] : rows) {
    const bool first = params[0].size() == 1;
    if (!first) {
      for (std::string& param : params) param += ',';
    }
    AppendQuoted(params[0], id);
    for (int i = 0; i < kFigureCount; ++i)
      params[i + 1] += std::to_string(figures->*kFigureFields[i]);
    AppendQuoted(params[kFigureCount + 1], figures->language);
  }
  for (std::string& param : params) param += '}';
  return params;
}

// One row per id, in id order: the sends of one installation within a batch merge as they
// would one after the other (each figure the larger, the language the last sent), since a
// statement may change a row only once.
std::vector<std::pair<std::string_view, Figures>> MergeById(
    const std::vector<std::pair<std::string_view, const Figures*>>& sends) {
  std::vector<std::pair<std::string_view, Figures>> rows;
  rows.reserve(sends.size());
  for (const auto& [id, figures] : sends) rows.emplace_back(id, *figures);
  // Stable: among one id's sends the last one sent stays last.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (kept > 0 && rows[kept - 1].first == rows[i].first) {
      Figures& merged = rows[kept - 1].second;
      for (int32_t Figures::*field : kFigureFields) {
        merged.*field = std::max(merged.*field, rows[i].second.*field);
      }
      merged.language = rows[i].second.language;
    } else {
      rows[kept++] = rows[i];
    }
  }
  rows.resize(kept);
  return rows;
}

}  // namespace

// One libpq connection with every statement prepared. Used by one thread at a time.
class PgConnection {
 public:
  // `connectTimeout` ("5", or empty for none) comes first, so that the URI's own wins.
  PgConnection(const std::string& location, const std::string& connectTimeout)
      : connection_(Open(location, connectTimeout)) {
    if (!connection_) throw DatabaseError("PostgreSQL: out of memory");
    // libpq would print the server's notices to standard error as they are, one line per
    // connection when the database shuts down; what matters comes back as an error anyway.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    if (PQstatus(connection_) != CONNECTION_OK) {
      // No destructor runs for a constructor that throws.
      std::string message = ErrorText();
      PQfinish(connection_);
      throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
  }
  ~PgConnection() { PQfinish(connection_); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Reports what libpq already knows and sends nothing. A connection the server dropped while idle
  // still looks sound until a statement on it fails, which is why Run tests this after an error
  // and not before the call.
  bool broken() const { return PQstatus(connection_) != CONNECTION_OK; }

  // Ends a transaction that a failed statement left open, so the connection can be used again.
  void RollBack() {
    // A statement that failed outside BEGIN leaves the connection idle, and then no round trip is
    // made.
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) Result(PQexec(connection_, "ROLLBACK"));
  }

  // Every statement, or only `only`: preparing a statement locks the tables it names for a
  // moment, which waits for a session that holds them.
  void Prepare(Statement only = kStatementCount) {
    for (int i = 0; i < kStatementCount; ++i) {
      if (only != kStatementCount && i != only) continue;
      const StatementText& statement = kStatements[i];
      Check(Result(PQprepare(connection_, statement.name, statement.sql, 0, nullptr)),
            statement.name);
    }
  }

  void Exec(const char* sql) { Check(Result(PQexec(connection_, sql)), "query"); }

  // Runs a prepared statement with text parameters. Throws DatabaseError; `sqlState`, when
  // given, gets the error's code instead for the caller to judge.
  Result Run(Statement statement, const std::vector<std::string>& params,
             std::string* sqlState = nullptr) {
    // The pointers refer into params, which has to stay unchanged until the call returns.
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const std::string& param : params) {
      values.push_back(param.c_str());
      lengths.push_back(static_cast<int>(param.size()));
    }
    // The final 0 asks for results as text, which Int and Text depend on.
    Result result(PQexecPrepared(connection_, kStatements[statement].name,
                                 static_cast<int>(params.size()), values.data(), lengths.data(),
                                 nullptr, 0));
    // Only a unique violation is returned to the caller. Any other error also leaves its code in
    // sqlState but goes on to Check and throws, so a lost connection still reaches the retry in
    // PgStore::Run.
    if (sqlState && result && PQresultStatus(result.get()) == PGRES_FATAL_ERROR) {
      const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
      *sqlState = state ? state : "";
      if (*sqlState == kUniqueViolation) return result;
    }
    Check(result, kStatements[statement].name);
    return result;
  }

  // Rows one at a time, for tables too large to hold at once.
  void Stream(Statement statement, const std::function<void(const PGresult*)>& row) {
    if (!PQsendQueryPrepared(connection_, kStatements[statement].name, 0, nullptr, nullptr, nullptr,
                             0) ||
        !PQsetSingleRowMode(connection_)) {
      Fail(kStatements[statement].name);
    }
    std::string error;
    while (Result result{PQgetResult(connection_)}) {
      ExecStatusType status = PQresultStatus(result.get());
      if (status == PGRES_SINGLE_TUPLE) {
        if (error.empty()) row(result.get());
      } else if (status != PGRES_TUPLES_OK && error.empty()) {
        error = PQresultErrorMessage(result.get());
      }
    }
    if (!error.empty()) throw DatabaseError(std::string("PostgreSQL: ") + error);
  }

  // For calls whose rows are needed from plain SQL, since Exec discards its result.
  PGconn* handle() const { return connection_; }

 private:
  static PGconn* Open(const std::string& location, const std::string& connectTimeout) {
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {connectTimeout.c_str(), location.c_str(), nullptr};
    return PQconnectdbParams(connectTimeout.empty() ? keywords + 1 : keywords,
                             connectTimeout.empty() ? values + 1 : values, 1);
  }
  std::string ErrorText() const {
    std::string message = PQerrorMessage(connection_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
      message.pop_back();
    }
    return message;
  }
  [[noreturn]] void Fail(std::string_view what) const {
    throw DatabaseError(std::string(what) + ": " + ErrorText());
  }
  void Check(const Result& result, std::string_view what) const {
    if (!result) Fail(what);
    ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(what);
  }

  PGconn* connection_;
};

namespace {

// The cores this process may run on (its affinity: a server pinned to a few cores, or given a
// few by its container, sizes itself for those), else every core of the machine.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

// A batch costs PostgreSQL about as much CPU as its statement, whatever its size, so fewer
// connections writing bigger batches give more writes: a quarter of the cores (2 to 8) keeps
// a few batches in flight while one is committing, and leaves the cores to PostgreSQL and the
// other servers. Readers borrow up to as many connections again.
int PoolSize(int asked) {
  if (asked > 0) return asked;
  return std::clamp(UsableCores() / 4, 2, 8);
}

}  // namespace

PgStore::PgStore(std::string location, int poolSize, std::chrono::milliseconds timeout)
    : location_(std::move(location)),
      timeout_(timeout),
      maxIdleReaders_(static_cast<std::size_t>((poolSize = PoolSize(poolSize)))) {
  for (int i = 0; i < poolSize; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

// Blocks until the workers have emptied both queues, so callbacks may still run during
// destruction. The flag is set under the mutex so that no worker can miss it between testing its
// condition and going to sleep.
PgStore::~PgStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;  // what is queued is still written
  }
  queueWanted_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::unique_ptr<PgConnection> PgStore::Connect(bool forHealth) {
  EnsureSchema();
  auto connection = std::make_unique<PgConnection>(location_, ConnectTimeout());
  // A lock that another session holds (VACUUM FULL, ALTER TABLE, a LOCK TABLE) would hold
  // this connection's thread for as long as it lasts.
  if (timeout_.count() > 0) {
    connection->Exec(("SET statement_timeout = " + std::to_string(timeout_.count())).c_str());
  }
  // The health check's connection names only its own table, so that a lock on the figures
  // leaves it alone.
  connection->Prepare(forHealth ? kHealthWrite : kStatementCount);
  return connection;
}

std::string PgStore::ConnectTimeout() const {
  if (timeout_.count() <= 0) return {};
  // Whole seconds (libpq's unit), never below its least of 2.
  return std::to_string(std::max<long long>(2, (timeout_.count() + 999) / 1000));
}

namespace {

// Names registered under older keys are given today's, as on SQLite: where two now look the
// same, the one registered first keeps the keys. Runs in the schema's transaction.
void RecomputeNameKeys(PgConnection& connection) {
  Result named(PQexec(connection.handle(),
                      "SELECT id, name FROM installation WHERE name IS NOT NULL ORDER BY seq"));
  if (PQresultStatus(named.get()) != PGRES_TUPLES_OK) {
    throw DatabaseError(std::string("reading the stored names: ") +
                        PQerrorMessage(connection.handle()));
  }
  std::vector<std::string> ids;
  std::vector<std::string> names;
  for (int row = 0; row < PQntuples(named.get()); ++row) {
    ids.push_back(Text(named.get(), row, 0));
    names.push_back(Text(named.get(), row, 1));
  }
  connection.Exec("UPDATE installation SET name_key = NULL, shape_key = NULL");
  std::vector<NameKeys> keys = RekeyStoredNames(names);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (keys[i].folded.empty()) continue;
    const char* values[] = {ids[i].c_str(), keys[i].folded.c_str(), keys[i].shape.c_str()};
    Result update(PQexecParams(
        connection.handle(), "UPDATE installation SET name_key = $2, shape_key = $3 WHERE id = $1",
        3, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(update.get()) != PGRES_COMMAND_OK) {
      throw DatabaseError(std::string("giving a name its keys: ") +
                          PQerrorMessage(connection.handle()));
    }
  }
}

}  // namespace

// Created or upgraded in one transaction under an advisory lock: a second server starting at
// the same moment waits, then finds the tables made.
void PgStore::EnsureSchema() {
  std::lock_guard lock(schemaMutex_);
  if (schemaReady_) return;
  PgConnection connection(location_, ConnectTimeout());
  connection.Exec("SET client_min_messages = warning");  // no notices for tables that exist
  connection.Exec("BEGIN");
  connection.Exec((std::string("SELECT pg_advisory_xact_lock(") + kSchemaLockKey + ")").c_str());
  connection.Exec(kSchema);
  Result version(PQexec(connection.handle(), "SELECT version FROM schema_version"));
  if (PQresultStatus(version.get()) != PGRES_TUPLES_OK) {
    throw DatabaseError(std::string("reading the schema version: ") +
                        PQerrorMessage(connection.handle()));
  }
  int stored = PQntuples(version.get()) > 0 ? Int(version.get(), 0, 0) : 0;
  if (stored > kSchemaVersion) throw DatabaseError("the database was set up by a newer server");
  if (stored > 0 && stored < kShapeKeyVersion) {
    connection.Exec("ALTER TABLE installation ADD COLUMN IF NOT EXISTS shape_key text UNIQUE");
    RecomputeNameKeys(connection);
  }
  if (stored < kSchemaVersion) {
    connection.Exec(("INSERT INTO schema_version (version) VALUES (" +
                     std::to_string(kSchemaVersion) +
                     ") ON CONFLICT (only_row) DO UPDATE SET version = excluded.version")
                        .c_str());
  }
  connection.Exec("COMMIT");
  schemaReady_ = true;
}

template <typename Fn>
auto PgStore::Run(std::unique_ptr<PgConnection>& connection, Fn&& fn, bool forHealth) {
  bool fresh = !connection;
  if (!connection) connection = Connect(forHealth);
  try {
    return fn(*connection);
  } catch (const DatabaseError&) {
    if (!connection->broken()) {
      connection->RollBack();
      throw;
    }
    connection.reset();
    if (fresh) throw;
  }
  connection = Connect(forHealth);
  try {
    return fn(*connection);
  } catch (const DatabaseError&) {
    if (connection->broken()) {
      connection.reset();
    } else {
      connection->RollBack();
    }
    throw;
  }
}

// Takes an idle reader or lets Run open one, so the mutex is never held during a query. When fn
// throws, the connection is closed rather than returned to the pool. The result is kept in a
// variable, so fn has to return a value, which is why Open's lambda returns 0.
template <typename Fn>
auto PgStore::WithReader(Fn&& fn) {
  std::unique_ptr<PgConnection> connection;
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      connection = std::move(idleReaders_.back());
      idleReaders_.pop_back();
    }
  }
  auto result = Run(connection, fn);
  if (connection) {
    std::lock_guard lock(readersMutex_);
    if (idleReaders_.size() < maxIdleReaders_) idleReaders_.push_back(std::move(connection));
  }
  return result;
}

// Forces a connection to be made, so an unreachable database or a refused schema shows up here as
// a DatabaseError. The connection then waits in the pool for the first read.
void PgStore::Open() {
  WithReader([](PgConnection&) { return 0; });
}

void PgStore::Enqueue(Job job) {
  {
    std::lock_guard lock(queueMutex_);
    if (jobs_.size() < kMaxWaitingSends) {
      jobs_.push_back(std::move(job));
      job = nullptr;
    }
  }
  if (job) {
    std::unique_ptr<PgConnection> none;
    return job(none, Overloaded());
  }
  queueWanted_.notify_one();
}

void PgStore::WorkerLoop() {
  std::unique_ptr<PgConnection> connection;
  std::vector<PendingStore> batch;
  std::unique_lock lock(queueMutex_);
  while (true) {
    queueWanted_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !stores_.empty(); });
    if (!jobs_.empty()) {
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      try {
        job(connection, nullptr);
      } catch (const std::exception& e) {
        LogLine(std::string("internal error: ") + e.what());
      }
    } else if (!stores_.empty()) {
      // Everything that queued while the workers were busy, up to a bound that keeps one
      // transaction's row locks short.
      constexpr std::size_t kMaxBatch = 256;
      while (!stores_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(std::move(stores_.front()));
        stores_.pop_front();
      }
      lock.unlock();
      CommitBatch(connection, batch);
      batch.clear();
    } else {
      return;  // stopping, and everything is written
    }
    lock.lock();
  }
}

namespace {

// Merges `sends` (id and figures) in one statement; its one row holds the world records.
Result StoreBatch(PgConnection& connection,
                  const std::vector<std::pair<std::string_view, const Figures*>>& sends) {
  std::vector<std::pair<std::string_view, Figures>> rows = MergeById(sends);
  std::vector<std::pair<std::string_view, const Figures*>> merged;
  merged.reserve(rows.size());
  for (const auto& [id, figures] : rows) merged.emplace_back(id, &figures);
  return connection.Run(kStoreBatch, BatchParams(merged));
}

}  // namespace

void PgStore::CommitBatch(std::unique_ptr<PgConnection>& connection,
                          std::vector<PendingStore>& batch) {
  std::vector<std::pair<std::string_view, const Figures*>> sends;
  sends.reserve(batch.size());
  for (const PendingStore& pending : batch) sends.emplace_back(pending.id, &pending.figures);
  WorldRecords records;
  std::exception_ptr error;
  try {
    records = Run(connection, [&](PgConnection& c) {
      Result result = StoreBatch(c, sends);
      return WorldRecords{Int(result.get(), 0, 0), Int(result.get(), 0, 1),
                          Int(result.get(), 0, 2)};
    });
  } catch (...) {
    // Nothing of the batch was committed, so nobody in it may be told otherwise.
    error = std::current_exception();
  }
  AnswerBatch(batch, records, error);
}

void PgStore::StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) {
  {
    std::lock_guard lock(queueMutex_);
    if (stores_.size() < kMaxWaitingSends) {
      stores_.push_back({std::move(id), figures, std::move(done)});
      done = nullptr;
    }
  }
  if (done) return Answer(done, {}, Overloaded());
  queueWanted_.notify_one();
}

void PgStore::ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                             ClaimDone done) {
  Enqueue(
      [this, id = std::move(id), name = std::move(name), version, product, done = std::move(done)](
          std::unique_ptr<PgConnection>& connection, const std::exception_ptr& refused) {
        if (refused) return done(ClaimResult::kTaken, refused);
        ClaimResult claim = ClaimResult::kTaken;
        std::exception_ptr error;
        try {
          NameKeys keys = KeysOf(name);
          std::vector<std::string> params = {
              id, name, keys.folded, keys.shape, std::to_string(version), std::to_string(product)};
          // The unique indexes decide: a key another installation holds fails the insert.
          claim = Run(connection, [&](PgConnection& c) {
            std::string state;
            c.Run(kClaimName, params, &state);
            return state == kUniqueViolation ? ClaimResult::kTaken : ClaimResult::kAccepted;
          });
        } catch (...) {
          error = std::current_exception();
        }
        done(claim, error);
      });
}

void PgStore::CheckWritableAsync(WriteDone done) {
  auto check = [this, done](const std::exception_ptr& refused) {
    std::exception_ptr error = refused;
    if (!error) {
      try {
        std::string now = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
        auto write = [&](PgConnection& c) { return c.Run(kHealthWrite, {now}); };
        Run(healthConnection_, write, true);
      } catch (...) {
        error = std::current_exception();
      }
    }
    done(error);
  };
  if (!health_.Post([check] { check(nullptr); })) check(Overloaded());
}

void PgStore::StoreVerifiedAsync(std::string id, VerifiedScore verified, StoreDone done) {
  Enqueue([this, id = std::move(id), verified = std::move(verified), done = std::move(done)](
              std::unique_ptr<PgConnection>& connection, const std::exception_ptr& refused) {
    if (refused) return Answer(done, {}, refused);
    WorldRecords records;
    std::exception_ptr error;
    try {
      std::vector<std::string> params = {id, std::to_string(reglas::Entero(verified.type)),
                                         std::to_string(verified.score),
                                         std::to_string(verified.stage), verified.line};
      records = Run(connection, [&](PgConnection& c) {
        c.Run(kStoreVerified, params);
        Result result = c.Run(kWorldRecords, {});
        return WorldRecords{Int(result.get(), 0, 0), Int(result.get(), 0, 1),
                            Int(result.get(), 0, 2)};
      });
    } catch (...) {
      error = std::current_exception();
    }
    Answer(done, records, error);
  });
}

std::vector<LeaderboardRow> PgStore::TopVerified(GameType type, int limit) {
  return WithReader([&](PgConnection& c) {
    Result result =
        c.Run(kTopVerified, {std::to_string(reglas::Entero(type)), std::to_string(limit)});
    const int count = PQntuples(result.get());
    std::vector<LeaderboardRow> rows;
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int row = 0; row < count; ++row) {
      rows.push_back({Text(result.get(), row, 0), Int(result.get(), row, 1), true});
    }
    return rows;
  });
}

void PgStore::ReadBoardsAsync(int limit, BoardsDone done) {
  ReadBoardsOn(readers_, limit, std::move(done));
}

WorldRecords PgStore::GetWorldRecords() {
  return WithReader([](PgConnection& c) {
    Result result = c.Run(kWorldRecords, {});
    return WorldRecords{Int(result.get(), 0, 0), Int(result.get(), 0, 1), Int(result.get(), 0, 2)};
  });
}

std::vector<LeaderboardRow> PgStore::Top(GameType type, int limit) {
  Statement statement = type == GameType::Clasico     ? kTopClassic
                        : type == GameType::Divertido ? kTopFun
                                                      : kTopExtreme;
  return WithReader([&](PgConnection& c) {
    Result result = c.Run(statement, {std::to_string(limit)});
    const int count = PQntuples(result.get());
    std::vector<LeaderboardRow> rows;
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int row = 0; row < count; ++row) {
      rows.push_back({Text(result.get(), row, 0), Int(result.get(), row, 1)});
    }
    return rows;
  });
}

// Gives nullopt for an unknown id. Column 0 is the name, the figures follow from column 1, and the
// language comes after them.
std::optional<Installation> PgStore::Find(std::string_view id) {
  return WithReader([&](PgConnection& c) -> std::optional<Installation> {
    Result result = c.Run(kFind, {std::string(id)});
    if (PQntuples(result.get()) == 0) return std::nullopt;
    Installation installation;
    installation.name = Text(result.get(), 0, 0);
    for (int i = 0; i < kFigureCount; ++i) {
      installation.figures.*kFigureFields[i] = Int(result.get(), 0, i + 1);
    }
    installation.figures.language = Text(result.get(), 0, kFigureCount + 1);
    return installation;
  });
}

std::size_t PgStore::CountInstallations() {
  return WithReader([](PgConnection& c) {
    Result result = c.Run(kCount, {});
    // count(*) is a 64-bit value, so it is not read through Int.
    return static_cast<std::size_t>(std::strtoull(PQgetvalue(result.get(), 0, 0), nullptr, 10));
  });
}

// Throws DatabaseError when the database does not answer. A stale idle reader alone does not make
// it fail, since Run replaces it and asks again.
void PgStore::Ping() {
  WithReader([](PgConnection& c) { return c.Run(kPing, {}); });
}

void PgStore::ForEachInstallation(const std::function<void(const StoredInstallation&)>& visit) {
  std::unique_ptr<PgConnection> connection = Connect();
  StoredInstallation row;
  connection->Stream(kAll, [&](const PGresult* result) {
    row.id = Text(result, 0, 0);
    row.name = Text(result, 0, 1);
    row.keys = {Text(result, 0, 2), Text(result, 0, 3)};
    for (int i = 0; i < kFigureCount; ++i) row.figures.*kFigureFields[i] = Int(result, 0, i + 4);
    row.figures.language = Text(result, 0, kFigureCount + 4);
    visit(row);
  });
}

void PgStore::Import(const std::vector<StoredInstallation>& rows) {
  std::unique_ptr<PgConnection> connection = Connect();
  connection->Exec("BEGIN");
  std::vector<std::pair<std::string_view, const Figures*>> figures;
  figures.reserve(rows.size());
  for (const StoredInstallation& row : rows) figures.emplace_back(row.id, &row.figures);
  StoreBatch(*connection, figures);
  for (const StoredInstallation& row : rows) {
    if (!row.name.empty()) {
      connection->Run(kImportName, {row.id, row.name, row.keys.folded, row.keys.shape});
    }
  }
  connection->Exec("COMMIT");  // a throw above closes the connection, which rolls back
}

void PgStore::ForEachVerified(const std::function<void(const StoredVerified&)>& visit) {
  std::unique_ptr<PgConnection> connection = Connect();
  StoredVerified row;
  connection->Stream(kAllVerified, [&](const PGresult* result) {
    const auto type = reglas::TipoDeEntero(Int(result, 0, 1));
    if (!type) return;  // a game type this server does not know
    row.id = Text(result, 0, 0);
    row.verified = {*type, Int(result, 0, 2), Int(result, 0, 3), Text(result, 0, 4)};
    visit(row);
  });
}

void PgStore::ImportVerified(const std::vector<StoredVerified>& rows) {
  std::unique_ptr<PgConnection> connection = Connect();
  connection->Exec("BEGIN");
  for (const StoredVerified& row : rows) {
    connection->Run(kStoreVerified, {row.id, std::to_string(reglas::Entero(row.verified.type)),
                                     std::to_string(row.verified.score),
                                     std::to_string(row.verified.stage), row.verified.line});
  }
  connection->Exec("COMMIT");  // a throw above closes the connection, which rolls back
}

}  // namespace tpserver
