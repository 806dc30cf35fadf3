// A database that holds a lock for twelve seconds (what VACUUM FULL or ALTER TABLE takes, or a
// long transaction of another program), against the real binary: what needs no database
// answers at once, health within its own bound, and what waits for the database answers 503
// once its time-out is over, or its real answer once the lock has gone. The log says so once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "PgCluster.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

using Clock = std::chrono::steady_clock;
using tptest::MakeId;
using tptest::NameQuery;
using tptest::RecordsQuery;
using tptest::ServerProcess;

const std::string kGame = "/juegos/trespicos/conexmovil.php?";
constexpr double kTimeout = 5;        // the shipped [database] timeout
constexpr double kHealthTimeout = 2;  // and health_timeout
constexpr auto kLockHeld = std::chrono::seconds(12);

// Another program's hold on the store: a write transaction on the SQLite file, or an exclusive
// lock on the table in PostgreSQL.
class HeldLock {
 public:
  HeldLock(tptest::Backend backend, const std::string& location) {
    if (backend == tptest::Backend::kSqlite) {
      EXPECT_EQ(sqlite3_open(location.c_str(), &sqlite_), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(sqlite_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      return;
    }
    pg_ = PQconnectdb(location.c_str());
    EXPECT_EQ(PQstatus(pg_), CONNECTION_OK) << PQerrorMessage(pg_);
    for (const char* sql : {"BEGIN", "LOCK TABLE installation IN ACCESS EXCLUSIVE MODE"}) {
      PGresult* result = PQexec(pg_, sql);
      EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(pg_);
      PQclear(result);
    }
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release() {
    if (sqlite_) sqlite3_exec(sqlite_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(sqlite_);
    sqlite_ = nullptr;
    if (pg_) PQclear(PQexec(pg_, "COMMIT"));
    PQfinish(pg_);
    pg_ = nullptr;
  }

 private:
  sqlite3* sqlite_ = nullptr;
  PGconn* pg_ = nullptr;
};

// One request on a connection of its own: its status and how long it took.
struct Timed {
  int status = -1;
  std::string body;
  double seconds = 0;
};

Timed Ask(int port, const std::string& target, const httplib::Headers& headers = {}) {
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(30, 0);
  Clock::time_point start = Clock::now();
  auto result = client.Get(target, headers);
  Timed timed;
  timed.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (result) {
    timed.status = result->status;
    timed.body = result->body;
  }
  return timed;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

using StalledStoreTest = tptest::OnEachBackend<tptest::StoreTest>;
INSTANTIATE_TEST_SUITE_P(Stores, StalledStoreTest, tptest::AllBackends(), tptest::BackendName);

TEST_P(StalledStoreTest, ALockedDatabaseStallsOnlyWhatWaitsForItAndNotForLong) {
  const bool postgres = GetParam() == tptest::Backend::kPostgres;
  ServerProcess server({"--db", db_, "--rate-limit", "0"});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  const int port = server.port();
  ASSERT_EQ(Ask(port, kGame + RecordsQuery(MakeId(1), {100, 1, 1})).status, 200);
  ASSERT_EQ(Ask(port, kGame + NameQuery(MakeId(1), "Ana")).body, "pjok");

  struct Asked {
    const char* what;
    std::string target;
    httplib::Headers headers;
    Timed answer;
  };
  std::vector<Asked> asked;
  // More records pages than the server has network threads, and sends behind them.
  for (int i = 0; i < 6; ++i) {
    asked.push_back({"records page", "/records/trespicos/", {{"Accept-Language", "es"}}, {}});
  }
  for (int i = 0; i < 4; ++i) {
    asked.push_back({"send", kGame + RecordsQuery(MakeId(10 + i), {200 + i}), {}, {}});
  }
  asked.push_back({"name", kGame + NameQuery(MakeId(20), "Luis"), {}, {}});
  for (int i = 0; i < 3; ++i) asked.push_back({"health", "/healthz", {}, {}});
  asked.push_back({"privacy page", "/politicas/politica-privacidad-aplicaciones/", {}, {}});
  asked.push_back({"privacy page", "/en/policy/privacy-policy/", {}, {}});

  HeldLock lock(GetParam(), db_);
  const Clock::time_point locked = Clock::now();
  std::vector<std::thread> askers;
  for (Asked& a : asked) {
    askers.emplace_back([&a, port] {
      // What needs no database is asked once the others are under way.
      if (std::string_view(a.what) == "health" || std::string_view(a.what) == "privacy page") {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      a.answer = Ask(port, a.target, a.headers);
    });
  }
  std::this_thread::sleep_until(locked + kLockHeld);
  lock.Release();
  for (std::thread& asker : askers) asker.join();

  for (const Asked& a : asked) {
    SCOPED_TRACE(std::string(a.what) + " answered " + std::to_string(a.answer.status) + " after " +
                 std::to_string(a.answer.seconds) + " s");
    const std::string what = a.what;
    if (what == "privacy page") {
      EXPECT_EQ(a.answer.status, 200);
      EXPECT_LT(a.answer.seconds, 1.0);
    } else if (what == "health") {
      // Health writes a table of its own: PostgreSQL's lock on the figures leaves it alone,
      // SQLite's lock holds the whole file.
      EXPECT_EQ(a.answer.status, postgres ? 200 : 503);
      EXPECT_LT(a.answer.seconds, kHealthTimeout + 1.0);
    } else if (what == "records page" && !postgres) {
      EXPECT_EQ(a.answer.status, 200) << "a WAL reader never waits for a writer";
      EXPECT_LT(a.answer.seconds, 1.0);
    } else {
      // Refused once the time-out is over, or answered once the lock went.
      if (what == "name") {
        EXPECT_EQ(a.answer.status, 200);
        EXPECT_TRUE(a.answer.body == "pjok" || a.answer.body == "noconex") << a.answer.body;
      } else if (a.answer.status != 200) {
        EXPECT_EQ(a.answer.status, 503);
      }
      EXPECT_LT(a.answer.seconds, kTimeout + 1.5);
    }
  }
  EXPECT_GT(std::count_if(asked.begin(), asked.end(),
                          [](const Asked& a) { return a.answer.status == 503; }),
            0)
      << "the lock held longer than the time-out: something must have been refused";

  // Once the lock has gone, everything is served again.
  auto served = [&](const std::string& target) {
    for (int tries = 0; tries < 50; ++tries) {
      if (Ask(port, target).status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  };
  EXPECT_TRUE(served(kGame + RecordsQuery(MakeId(30), {300})));
  EXPECT_TRUE(served("/records/trespicos/"));
  EXPECT_TRUE(served("/healthz"));
  server.Signal(SIGTERM);
  const std::string log = server.Stderr();
  EXPECT_EQ(Count(log, "database error"), 1u) << log;
  EXPECT_EQ(Count(log, "the database answers again after"), 1u) << log;
  EXPECT_LE(Count(log, "\n"), 6u) << log;
}

}  // namespace
}  // namespace tpserver
