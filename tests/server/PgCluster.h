// A throw-away PostgreSQL cluster in a temporary folder, run as an unprivileged user (nobody
// when the tests run as root), listening only on a unix socket inside that folder. And the
// two stores the server tests run against.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestSupport.h"

namespace tptest {

class PgCluster {
 public:
  // The cluster of this test process, started on first use; nullptr when PostgreSQL's
  // programs are not installed (`why` says so).
  static PgCluster* Shared(std::string* why);

  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // A new empty database, as the connection URI the server takes.
  std::string NewDatabase();
  // Stops the server (fast: open connections are cut) and starts it again.
  void Stop();
  void Start();

 private:
  PgCluster(std::string binDir, bool asNobody);
  void Run(const std::string& program, const std::vector<std::string>& args);

  std::string binDir_;
  bool asNobody_;
  int port_;
  TempDir dir_;
  TempDir output_;  // what the programs print
  int databases_ = 0;
};

enum class Backend { kSqlite, kPostgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
}

inline void PrintTo(Backend b, std::ostream* os) {
  *os << (b == Backend::kSqlite ? "SQLite" : "PostgreSQL");
}

inline auto AllBackends() { return ::testing::Values(Backend::kSqlite, Backend::kPostgres); }

// A fresh store of `backend`: a file in `dir`, or a new database on the shared cluster.
// Empty when PostgreSQL is wanted but not installed; `why` then says so.
std::string NewStoreLocation(Backend backend, const TempDir& dir, std::string* why);

}  // namespace tptest

// Skips the test when PostgreSQL is missing, except under CI, where that is a failure.
#define TP_NEW_STORE(location, backend, dir)                           \
  do {                                                                 \
    std::string tp_why;                                                \
    (location) = ::tptest::NewStoreLocation(backend, dir, &tp_why);    \
    if ((location).empty()) {                                          \
      if (std::getenv("CI")) FAIL() << tp_why << " (CI must have it)"; \
      GTEST_SKIP() << tp_why;                                          \
    }                                                                  \
  } while (false)

namespace tptest {

// A fixture with a fresh store in db_: a SQLite file, unless made a test table over both
// backends with OnEachBackend.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { TP_NEW_STORE(db_, backend(), dir_); }
  virtual Backend backend() const { return Backend::kSqlite; }

  TempDir dir_;
  std::string db_;
};

template <typename Fixture>
class OnEachBackend : public Fixture, public ::testing::WithParamInterface<Backend> {
 protected:
  Backend backend() const override { return this->GetParam(); }
};

}  // namespace tptest
