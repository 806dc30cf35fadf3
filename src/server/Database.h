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

struct sqlite3;

namespace tpserver {

enum class GameType { kClassic = 0, kFun = 1, kExtreme = 2 };

// One installation's numbers as the game reports them. Every number only ever rises on the
// server: sends may arrive out of order, so each is merged as the larger of stored and received.
struct Figures {
  int32_t version = 0;
  int32_t product = 0;
  int32_t classicScore = 0;
  int32_t classicStage = 0;
  int32_t classicGames = 0;
  int32_t funScore = 0;
  int32_t funStage = 0;
  int32_t funGames = 0;
  int32_t extremeScore = 0;
  int32_t extremeGames = 0;
  int32_t extremeCombo = 0;
  int32_t bannerOpens = 0;
  int32_t interstitials = 0;
  int32_t videos = 0;
  std::string language;  // the last one sent

  bool operator==(const Figures&) const = default;
};

struct WorldRecords {
  int32_t classic = 0;
  int32_t fun = 0;
  int32_t extreme = 0;
};

struct Installation {
  std::string name;  // empty when none was registered
  Figures figures;
};

struct LeaderboardRow {
  std::string name;  // empty when none was registered
  int32_t score = 0;
};

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection;

class Database {
 public:
  Database(std::string path, bool fullSync);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }

  // Opens the file and sets up the tables. Every other call also opens on demand, so a
  // database that was unusable at start is picked up once it is fixed. Throws DatabaseError.
  void Open();

  // The asynchronous forms call `done` on the writer thread once the write is committed, or
  // with the error that kept it out; the others wait for that.
  enum class ClaimResult { kAccepted, kTaken };
  using ClaimDone = std::function<void(ClaimResult, std::exception_ptr)>;
  // Gives `name` to installation `id` unless another installation holds the name's key.
  void ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                      ClaimDone done);
  ClaimResult ClaimName(std::string_view id, std::string_view name, int32_t version,
                        int32_t product);

  // Merges `figures` into installation `id` and gives the world records including them. Sends
  // that arrive together share one transaction (group commit): a commit costs far more than an
  // upsert.
  using StoreDone = std::function<void(const WorldRecords&, std::exception_ptr)>;
  void StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done);
  WorldRecords StoreFigures(std::string_view id, const Figures& figures);

  // A real small write (one row of its own), so that a full disk, a file gone or a database
  // that refuses writes all show. `done` gets nullptr when the write was committed.
  using WriteDone = std::function<void(std::exception_ptr)>;
  void CheckWritableAsync(WriteDone done);
  void CheckWritable();

  WorldRecords GetWorldRecords();
  // Best scores first; installations that never scored in `type` are left out. Equal scores
  // keep the order in which the installations first reached the server.
  std::vector<LeaderboardRow> Top(GameType type, int limit);
  std::optional<Installation> Find(std::string_view id);
  std::size_t CountInstallations();

  // Throws DatabaseError unless the database answers a query.
  void Ping();

  // A commit that a send on this thread would start at once is handed to `defer` instead,
  // to run soon on this same thread. An event loop passes one that queues it behind the
  // requests it has already read, so that they share the commit.
  using Deferrer = std::function<void(std::function<void()>)>;
  static void DeferCommitsOnThisThread(Deferrer defer);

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
  void WriterLoop();
  // Commits what is queued, batch after batch, until the queue is empty or `rounds` batches
  // are done; then hands the queue to the writer thread. Called by the one thread that set
  // committing_.
  void CommitQueued(int rounds);
  void CommitBatch(std::vector<PendingStore>& batch);
  void Enqueue(std::function<void()> job);
  std::mutex queueMutex_;
  std::condition_variable queueWanted_;
  std::vector<PendingStore> stores_;
  // One thread at a time commits sends: the one that found nobody committing, or the writer
  // thread once it was handed the queue. Set whenever stores_ is not empty.
  bool committing_ = false;
  bool handedOver_ = false;
  std::vector<std::function<void()>> jobs_;  // other writes, one transaction each
  bool writerStopping_ = false;
  std::thread writerThread_;

  friend int OnWalCommit(void*, sqlite3*, const char*, int);
  void RequestCheckpoint();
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
};

}  // namespace tpserver
