#include "PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "Log.h"
#include "Names.h"

namespace tpserver {

namespace {

// Held while the schema is created or upgraded, so that servers starting together take turns.
constexpr const char* kSchemaLockKey = "7346512308";

constexpr int kSchemaVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS installation (
  seq            bigint GENERATED ALWAYS AS IDENTITY,  -- order of arrival
  id             text PRIMARY KEY,
  name           text,
  name_key       text UNIQUE,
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
CREATE TABLE IF NOT EXISTS schema_version (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  version  integer NOT NULL
);
)sql";

#define TP_MERGE(column) #column " = GREATEST(installation." #column ", excluded." #column ")"
#define TP_FIGURE_MERGES                                                                    \
  TP_MERGE(version) ", " TP_MERGE(product) ", " TP_MERGE(classic_score) ", " TP_MERGE(     \
      classic_stage) ", " TP_MERGE(classic_games) ", " TP_MERGE(fun_score) ", "            \
      TP_MERGE(fun_stage) ", " TP_MERGE(fun_games) ", " TP_MERGE(extreme_score) ", "       \
      TP_MERGE(extreme_games) ", " TP_MERGE(extreme_combo) ", " TP_MERGE(banner_opens) ", " \
      TP_MERGE(interstitials) ", " TP_MERGE(videos) ", language = excluded.language"
#define TP_FIGURE_UPSERT                                                                  \
  "INSERT INTO installation (id, version, product, classic_score, classic_stage, "       \
  "classic_games, fun_score, fun_stage, fun_games, extreme_score, extreme_games, "       \
  "extreme_combo, banner_opens, interstitials, videos, language) VALUES ($1, $2, $3, $4, " \
  "$5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) ON CONFLICT (id) DO UPDATE SET " \
  TP_FIGURE_MERGES

// Every statement the store runs, prepared on each connection as it opens.
enum Statement {
  kStoreFigures,
  kClaimName,
  kImportName,
  kHealthWrite,
  kWorldRecords,
  kTopClassic,
  kTopFun,
  kTopExtreme,
  kFind,
  kCount,
  kPing,
  kAll,
  kStatementCount
};

struct StatementText {
  const char* name;
  const char* sql;
};

constexpr StatementText kStatements[kStatementCount] = {
    {"store_figures", TP_FIGURE_UPSERT},
    {"claim_name",
     "INSERT INTO installation (id, name, name_key, version, product) VALUES ($1, $2, $3, $4, "
     "$5) ON CONFLICT (id) DO UPDATE SET name = excluded.name, name_key = excluded.name_key, "
     TP_MERGE(version) ", " TP_MERGE(product)},
    // A copied name takes its key only where nobody else holds it; otherwise it stays on the
    // page without holding its look, as names do after a change of the key.
    {"import_name",
     "UPDATE installation SET name = $2, name_key = CASE WHEN NULLIF($3, '') IS NULL THEN NULL "
     "WHEN EXISTS (SELECT 1 FROM installation WHERE name_key = $3 AND id <> $1) THEN NULL "
     "ELSE $3 END WHERE id = $1"},
    {"health_write",
     "INSERT INTO health (id, checked_at, checks) VALUES (1, $1, 1) ON CONFLICT (id) DO UPDATE "
     "SET checked_at = excluded.checked_at, checks = health.checks + 1"},
    {"world_records",
     "SELECT (SELECT max(classic_score) FROM installation), "
     "(SELECT max(fun_score) FROM installation), (SELECT max(extreme_score) FROM installation)"},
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
     "SELECT id, coalesce(name, ''), coalesce(name_key, ''), version, product, classic_score, "
     "classic_stage, classic_games, fun_score, fun_stage, fun_games, extreme_score, "
     "extreme_games, extreme_combo, banner_opens, interstitials, videos, language "
     "FROM installation ORDER BY seq"},
};

#undef TP_FIGURE_UPSERT
#undef TP_FIGURE_MERGES
#undef TP_MERGE


constexpr const char* kUniqueViolation = "23505";

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

int32_t Int(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return 0;
  return static_cast<int32_t>(std::strtol(PQgetvalue(result, row, column), nullptr, 10));
}

std::string Text(const PGresult* result, int row, int column) {
  return std::string(PQgetvalue(result, row, column),
                     static_cast<std::size_t>(PQgetlength(result, row, column)));
}

// The figures' parameters $1..$16 of the upsert, as text.
std::vector<std::string> FigureParams(const std::string& id, const Figures& figures) {
  std::vector<std::string> params;
  params.reserve(kFigureCount + 2);
  params.push_back(id);
  for (int32_t Figures::*field : kFigureFields) params.push_back(std::to_string(figures.*field));
  params.push_back(figures.language);
  return params;
}

}  // namespace

// One libpq connection with every statement prepared. Used by one thread at a time.
class PgConnection {
 public:
  explicit PgConnection(const std::string& location) : connection_(PQconnectdb(location.c_str())) {
    if (!connection_) throw DatabaseError("PostgreSQL: out of memory");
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

  bool broken() const { return PQstatus(connection_) != CONNECTION_OK; }

  // Ends a transaction that a failed statement left open, so the connection can be used again.
  void RollBack() {
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) Result(PQexec(connection_, "ROLLBACK"));
  }

  void Prepare() {
    for (const StatementText& statement : kStatements) {
      Check(Result(PQprepare(connection_, statement.name, statement.sql, 0, nullptr)),
            statement.name);
    }
  }

  void Exec(const char* sql) { Check(Result(PQexec(connection_, sql)), "query"); }

  // Runs a prepared statement with text parameters. Throws DatabaseError; `sqlState`, when
  // given, gets the error's code instead for the caller to judge.
  Result Run(Statement statement, const std::vector<std::string>& params,
             std::string* sqlState = nullptr) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const std::string& param : params) {
      values.push_back(param.c_str());
      lengths.push_back(static_cast<int>(param.size()));
    }
    Result result(PQexecPrepared(connection_, kStatements[statement].name,
                                 static_cast<int>(params.size()), values.data(), lengths.data(),
                                 nullptr, 0));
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
    if (!PQsendQueryPrepared(connection_, kStatements[statement].name, 0, nullptr, nullptr,
                             nullptr, 0) ||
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

  PGconn* handle() const { return connection_; }

 private:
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

// Writes are PostgreSQL's CPU more than ours: half the cores keep it busy without a crowd of
// transactions that only wait for each other's log flush.
int PoolSize(int asked) {
  if (asked > 0) return asked;
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 16);
}

}  // namespace

PgStore::PgStore(std::string location, int poolSize)
    : location_(std::move(location)),
      maxIdleReaders_(static_cast<std::size_t>((poolSize = PoolSize(poolSize)))) {
  for (int i = 0; i < poolSize; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

PgStore::~PgStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;  // what is queued is still written
  }
  queueWanted_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::unique_ptr<PgConnection> PgStore::Connect() {
  EnsureSchema();
  auto connection = std::make_unique<PgConnection>(location_);
  connection->Prepare();
  return connection;
}

// Created or upgraded in one transaction under an advisory lock: a second server starting at
// the same moment waits, then finds the tables made.
void PgStore::EnsureSchema() {
  std::lock_guard lock(schemaMutex_);
  if (schemaReady_) return;
  PgConnection connection(location_);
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
  if (stored == 0) {
    connection.Exec(("INSERT INTO schema_version (version) VALUES (" +
                     std::to_string(kSchemaVersion) + ")")
                        .c_str());
  }
  connection.Exec("COMMIT");
  schemaReady_ = true;
}

template <typename Fn>
auto PgStore::Run(std::unique_ptr<PgConnection>& connection, Fn&& fn) {
  bool fresh = !connection;
  if (!connection) connection = Connect();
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
  connection = Connect();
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

void PgStore::Open() {
  WithReader([](PgConnection&) { return 0; });
}

void PgStore::Enqueue(Job job) {
  {
    std::lock_guard lock(queueMutex_);
    jobs_.push_back(std::move(job));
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
        job(connection);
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

void PgStore::CommitBatch(std::unique_ptr<PgConnection>& connection,
                          std::vector<PendingStore>& batch) {
  // Rows are locked in the order of their ids, the same in every transaction of every server,
  // so that two batches never wait for each other in a circle.
  std::vector<const PendingStore*> order;
  for (const PendingStore& pending : batch) order.push_back(&pending);
  std::sort(order.begin(), order.end(), [](const PendingStore* a, const PendingStore* b) {
    return a->params[0] < b->params[0];
  });
  WorldRecords records;
  std::exception_ptr error;
  try {
    records = Run(connection, [&](PgConnection& c) {
      c.Exec("BEGIN");
      for (const PendingStore* pending : order) c.Run(kStoreFigures, pending->params);
      Result result = c.Run(kWorldRecords, {});
      c.Exec("COMMIT");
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
    stores_.push_back({FigureParams(id, figures), WaitOnThisThread(std::move(done))});
  }
  queueWanted_.notify_one();
}

void PgStore::ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                             ClaimDone done) {
  Enqueue([this, id = std::move(id), name = std::move(name), version, product,
           done = std::move(done)](std::unique_ptr<PgConnection>& connection) {
    ClaimResult claim = ClaimResult::kTaken;
    std::exception_ptr error;
    try {
      std::vector<std::string> params = {id, name, NameKey(name), std::to_string(version),
                                         std::to_string(product)};
      // The unique index decides: a key another installation holds fails the insert.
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
  Enqueue([this, done = std::move(done)](std::unique_ptr<PgConnection>& connection) {
    std::exception_ptr error;
    try {
      std::string now = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
      Run(connection, [&](PgConnection& c) { return c.Run(kHealthWrite, {now}); });
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

WorldRecords PgStore::GetWorldRecords() {
  return WithReader([](PgConnection& c) {
    Result result = c.Run(kWorldRecords, {});
    return WorldRecords{Int(result.get(), 0, 0), Int(result.get(), 0, 1), Int(result.get(), 0, 2)};
  });
}

std::vector<LeaderboardRow> PgStore::Top(GameType type, int limit) {
  Statement statement = type == GameType::Clasico ? kTopClassic
                        : type == GameType::Divertido   ? kTopFun
                                                   : kTopExtreme;
  return WithReader([&](PgConnection& c) {
    Result result = c.Run(statement, {std::to_string(limit)});
    std::vector<LeaderboardRow> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
      rows.push_back({Text(result.get(), row, 0), Int(result.get(), row, 1)});
    }
    return rows;
  });
}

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
    return static_cast<std::size_t>(std::strtoull(PQgetvalue(result.get(), 0, 0), nullptr, 10));
  });
}

void PgStore::Ping() {
  WithReader([](PgConnection& c) { return c.Run(kPing, {}); });
}

void PgStore::ForEachInstallation(const std::function<void(const StoredInstallation&)>& visit) {
  std::unique_ptr<PgConnection> connection = Connect();
  StoredInstallation row;
  connection->Stream(kAll, [&](const PGresult* result) {
    row.id = Text(result, 0, 0);
    row.name = Text(result, 0, 1);
    row.nameKey = Text(result, 0, 2);
    for (int i = 0; i < kFigureCount; ++i) row.figures.*kFigureFields[i] = Int(result, 0, i + 3);
    row.figures.language = Text(result, 0, kFigureCount + 3);
    visit(row);
  });
}

void PgStore::Import(const std::vector<StoredInstallation>& rows) {
  std::unique_ptr<PgConnection> connection = Connect();
  connection->Exec("BEGIN");
  for (const StoredInstallation& row : rows) {
    connection->Run(kStoreFigures, FigureParams(row.id, row.figures));
    if (!row.name.empty()) connection->Run(kImportName, {row.id, row.name, row.nameKey});
  }
  connection->Exec("COMMIT");  // a throw above closes the connection, which rolls back
}

}  // namespace tpserver
