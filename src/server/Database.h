// Every installation's figures in one SQLite file (WAL mode). One writer connection, taken
// under a mutex so writers queue here instead of in SQLite's sleeping busy handler, and a small
// pool of reader connections for the records page and health checks. WAL checkpoints, which
// fsync, run on a thread of their own so that no request waits for the disk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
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

  enum class ClaimResult { kAccepted, kTaken };
  // Gives `name` to installation `id` unless another installation holds `nameKey`.
  ClaimResult ClaimName(std::string_view id, std::string_view name, std::string_view nameKey,
                        int32_t version, int32_t product);

  // Merges `figures` into installation `id` and returns the world records including them.
  // Returns once the merge is committed. Sends that arrive together share one transaction
  // (group commit): a commit costs far more than an upsert.
  WorldRecords StoreFigures(std::string_view id, const Figures& figures);

  WorldRecords GetWorldRecords();
  // Best scores first; installations that never scored in `type` are left out. Equal scores
  // keep the order in which the installations first reached the server.
  std::vector<LeaderboardRow> Top(GameType type, int limit);
  std::optional<Installation> Find(std::string_view id);
  std::size_t CountInstallations();

  // Throws DatabaseError unless the database answers a query.
  void Ping();

 private:
  std::unique_ptr<Connection> OpenConnection(bool setUp);
  Connection& Writer();  // writerMutex_ held
  template <typename Fn>
  auto WithWriter(Fn&& fn);
  template <typename Fn>
  auto WithReader(Fn&& fn);

  std::string path_;
  bool fullSync_;
  std::mutex writerMutex_;
  std::unique_ptr<Connection> writer_;
  std::atomic<bool> ready_{false};  // the tables exist
  struct PendingStore {
    std::string_view id;
    const Figures* figures = nullptr;
    bool done = false;
    WorldRecords result;
    std::exception_ptr error;
    std::condition_variable wake;
  };
  void CommitBatch(const std::vector<PendingStore*>& batch);
  std::mutex queueMutex_;
  std::deque<PendingStore*> queue_;  // the front one commits for everybody queued behind it

  friend int OnWalCommit(void*, sqlite3*, const char*, int);
  void RequestCheckpoint();
  void CheckpointLoop();
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool stopping_ = false;
  std::thread checkpointer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
};

}  // namespace tpserver
