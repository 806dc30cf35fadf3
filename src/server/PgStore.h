// The figures in PostgreSQL, which any number of servers may share: nothing that decides an
// answer is kept here in memory. A fixed set of worker threads, each with a connection of its
// own, runs the writes; sends that queue up while they are busy share one transaction (group
// commit, as on SQLite: a commit waits for the disk, an upsert does not). Every statement is
// prepared once per connection and run with bound parameters. A broken connection is dropped and opened again, so a database that went away
// is used again once it is back.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Store.h"

namespace tpserver {

class PgConnection;

class PgStore : public Store {
 public:
  // `location` is a libpq connection URI; `poolSize` the number of writer threads, each with
  // its own connection (readers borrow from a pool of up to as many more).
  PgStore(std::string location, int poolSize);
  ~PgStore() override;
  PgStore(const PgStore&) = delete;
  PgStore& operator=(const PgStore&) = delete;

  void Open() override;
  void ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                      ClaimDone done) override;
  void StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) override;
  void CheckWritableAsync(WriteDone done) override;
  WorldRecords GetWorldRecords() override;
  std::vector<LeaderboardRow> Top(GameType type, int limit) override;
  std::optional<Installation> Find(std::string_view id) override;
  std::size_t CountInstallations() override;
  void Ping() override;
  void ForEachInstallation(const std::function<void(const StoredInstallation&)>& visit) override;
  void Import(const std::vector<StoredInstallation>& rows) override;

 private:
  using Job = std::function<void(std::unique_ptr<PgConnection>&)>;
  void Enqueue(Job job);
  struct PendingStore {
    std::string id;
    Figures figures;
    Waiting waiting;
  };
  void CommitBatch(std::unique_ptr<PgConnection>& connection, std::vector<PendingStore>& batch);
  void WorkerLoop();
  // Runs `fn` on `connection` (opened when missing). A connection that broke is dropped and
  // `fn` runs once more on a fresh one: every write here may safely run twice.
  template <typename Fn>
  auto Run(std::unique_ptr<PgConnection>& connection, Fn&& fn);
  template <typename Fn>
  auto WithReader(Fn&& fn);
  std::unique_ptr<PgConnection> Connect();
  void EnsureSchema();

  std::string location_;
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
};

}  // namespace tpserver
