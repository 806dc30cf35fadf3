// The figures in PostgreSQL, which any number of servers may share: nothing that decides an
// answer is kept here in memory. A fixed set of worker threads, each with a connection of its
// own, runs the writes; sends that queue up while they are busy share one transaction (group
// commit, as on SQLite: a commit waits for the disk, an upsert does not). Every statement is
// prepared once per connection and run with bound parameters. A broken connection is dropped and
// opened again, so a database that went away is used again once it is back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JobThreads.h"
#include "Store.h"

namespace tpserver {

class PgConnection;

class PgStore : public Store {
 public:
  // `location` is a libpq connection URI; `poolSize` the number of writer threads, each with
  // its own connection (readers borrow from a pool of up to as many more). With a `timeout`,
  // every statement of the server's connections ends after it (statement_timeout), and so does
  // opening a connection unless the URI sets connect_timeout itself.
  PgStore(std::string location, int poolSize, std::chrono::milliseconds timeout = {});
  ~PgStore() override;
  PgStore(const PgStore&) = delete;
  PgStore& operator=(const PgStore&) = delete;

  void Open() override;
  void ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                      ClaimDone done) override;
  void StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) override;
  // On a thread and a connection of its own: a health check never queues behind sends.
  void CheckWritableAsync(WriteDone done) override;
  void StoreVerifiedAsync(std::string id, VerifiedScore verified, StoreDone done) override;
  std::vector<LeaderboardRow> TopVerified(GameType type, int limit) override;
  void ReadBoardsAsync(int limit, BoardsDone done) override;
  WorldRecords GetWorldRecords() override;
  std::vector<LeaderboardRow> Top(GameType type, int limit) override;
  std::optional<Installation> Find(std::string_view id) override;
  std::size_t CountInstallations() override;
  void Ping() override;
  void ForEachInstallation(const std::function<void(const StoredInstallation&)>& visit) override;
  void Import(const std::vector<StoredInstallation>& rows) override;
  void ForEachVerified(const std::function<void(const StoredVerified&)>& visit) override;
  void ImportVerified(const std::vector<StoredVerified>& rows) override;

 private:
  // Called on a writer thread with its connection, or at once with the error to answer when
  // too many jobs wait already.
  using Job = std::function<void(std::unique_ptr<PgConnection>&, std::exception_ptr refused)>;
  void Enqueue(Job job);
  struct PendingStore {
    std::string id;
    Figures figures;
    StoreDone done;
  };
  void CommitBatch(std::unique_ptr<PgConnection>& connection, std::vector<PendingStore>& batch);
  void WorkerLoop();
  // Runs `fn` on `connection` (opened when missing). A connection that broke is dropped and
  // `fn` runs once more on a fresh one: every write here may safely run twice.
  template <typename Fn>
  auto Run(std::unique_ptr<PgConnection>& connection, Fn&& fn, bool forHealth = false);
  template <typename Fn>
  auto WithReader(Fn&& fn);
  // `forHealth`: prepared for the health check only.
  std::unique_ptr<PgConnection> Connect(bool forHealth = false);
  std::string ConnectTimeout() const;
  void EnsureSchema();

  std::string location_;
  std::chrono::milliseconds timeout_;
  std::mutex schemaMutex_;
  bool schemaReady_ = false;

  std::mutex queueMutex_;
  std::condition_variable queueWanted_;
  std::deque<Job> jobs_;  // other writes, one transaction each
  std::deque<PendingStore> stores_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;

  std::mutex readersMutex_;
  std::vector<std::unique_ptr<PgConnection>> idleReaders_;
  std::size_t maxIdleReaders_;

  // Last, so that they stop before what their jobs use goes.
  std::unique_ptr<PgConnection> healthConnection_;  // the health thread's only
  JobThreads health_{1, 16};
  JobThreads readers_{2, 64};
};

}  // namespace tpserver
