// Every installation's figures in one SQLite file (WAL mode). One connection writes, one
// thread at a time: writes queue here instead of in SQLite's sleeping busy handler, and sends
// that queue up together share one transaction (group commit). Readers use a small pool of
// connections of their own. WAL checkpoints, which fsync, run on another thread so that no
// request waits for the disk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "JobThreads.h"
#include "Store.h"

struct sqlite3;

namespace tpserver {

class Connection;

class Database : public Store {
 public:
  // `timeout` bounds the wait for a lock that another process holds (5 s when zero).
  Database(std::string path, bool fullSync, std::chrono::milliseconds timeout = {},
           SqliteMemory memory = {});
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }

  // A database that was unusable at start is picked up once it is fixed: every call opens
  // on demand. The asynchronous forms call `done` on the writer thread.
  void Open() override;
  // Sends that arrive together share one transaction (group commit): a commit costs far more
  // than an upsert.
  void StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) override;
  void ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                      ClaimDone done) override;
  // Writes one row of its own, so that a full disk, a file gone or a database that refuses
  // writes all show.
  void CheckWritableAsync(WriteDone done) override;
  // One transaction of its own, between the commits of the sends.
  void StoreVerifiedAsync(std::string id, VerifiedScore verified, StoreDone done) override;
  std::vector<LeaderboardRow> TopVerified(GameType type, int limit) override;
  // On reader threads of its own: WAL readers never wait for the writer.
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
  std::unique_ptr<Connection> OpenConnection(bool setUp);
  Connection& Writer();  // writerMutex_ held
  // Throws DatabaseError when the file at path_ is no longer the one the connections have
  // open (deleted, or another file moved over it): writes would go where nobody finds them.
  void CheckSameFile();
  void ForgetConnections();  // writerMutex_ held
  template <typename Fn>
  auto WithWriter(Fn&& fn);
  template <typename Fn>
  auto WithReader(Fn&& fn);

  std::string path_;
  bool fullSync_;
  int busyTimeoutMs_;
  SqliteMemory memory_;
  std::mutex writerMutex_;
  std::unique_ptr<Connection> writer_;
  std::atomic<bool> ready_{false};  // the tables exist
  // Once the file has been opened, a missing file is trouble to report, never a reason to
  // start an empty one.
  bool openedOnce_ = false;
  struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
  };
  FileIdentity identity_;
  // Bumped whenever the connections are dropped, so pooled ones from before are not reused.
  std::atomic<uint64_t> generation_{0};

  struct PendingStore {
    std::string id;
    Figures figures;
    StoreDone done;
  };
  // The one thread that writes: every send that queued while it committed goes into its next
  // commit, and the other writes (names, health) run between commits.
  void WriterLoop();
  void CommitBatch(std::vector<PendingStore>& batch);
  // Other writes, one transaction each. A job is called with nullptr on the writer thread, or
  // at once with the error to answer when too many wait already.
  using Job = std::function<void(std::exception_ptr refused)>;
  void Enqueue(Job job);
  std::mutex queueMutex_;
  std::condition_variable queueWanted_;
  std::vector<PendingStore> stores_;
  std::vector<Job> jobs_;
  bool writerStopping_ = false;
  std::thread writerThread_;

  friend int OnWalCommit(void*, sqlite3*, const char*, int);
  void RequestCheckpoint();
  // Frames of the log the background thread had copied at its last pass.
  std::atomic<int> checkpointed_{0};
  // Set by a commit past the log's bound while the copying is behind: the writer pauses.
  std::atomic<bool> catchUp_{false};
  void CheckpointLoop();
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool stopping_ = false;
  std::mutex checkpointConnectionMutex_;
  std::unique_ptr<Connection> checkpointConnection_;
  std::thread checkpointer_;
  std::mutex readersMutex_;
  std::vector<std::pair<uint64_t, std::unique_ptr<Connection>>> idleReaders_;
  // Last, so that it is stopped before anything its reads use goes.
  JobThreads readers_{2, 64};
};

}  // namespace tpserver
