// Where the server keeps every installation's figures and names. Two kinds: one SQLite file
// (Database.h, the default) and PostgreSQL (PgStore.h), which any number of servers may share.
// Both keep the same rules: figures only rise, merged in the statement that writes them; a
// name's folded key is unique in the table; the world records are read from indexes.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/TipoJuego.h"

namespace tpserver {

// The game's own type: the integer is what the game stores and sends.
using GameType = reglas::TipoJuego;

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

// The number figures in the order both stores keep their columns.
inline constexpr int32_t Figures::*kFigureFields[] = {
    &Figures::version,       &Figures::product,      &Figures::classicScore, &Figures::classicStage,
    &Figures::classicGames,  &Figures::funScore,     &Figures::funStage,     &Figures::funGames,
    &Figures::extremeScore,  &Figures::extremeGames, &Figures::extremeCombo, &Figures::bannerOpens,
    &Figures::interstitials, &Figures::videos,
};
inline constexpr int kFigureCount = static_cast<int>(std::size(kFigureFields));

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

// One row as stored, for copying a whole store into another.
struct StoredInstallation {
  std::string id;
  std::string name;     // empty when none was registered
  std::string nameKey;  // empty when the name holds no key
  Figures figures;
};

class Store {
 public:
  virtual ~Store() = default;

  // Connects and creates or upgrades the tables. Throws DatabaseError. Every other call also
  // connects on demand, so a store that was down at start is used once it is back.
  virtual void Open() = 0;

  // The asynchronous forms call `done` on a thread of the store once the write is committed,
  // or with the error that kept it out; the others wait for that.
  enum class ClaimResult { kAccepted, kTaken };
  using ClaimDone = std::function<void(ClaimResult, std::exception_ptr)>;
  // Gives `name` to installation `id` unless another installation holds the name's key.
  virtual void ClaimNameAsync(std::string id, std::string name, int32_t version,
                              int32_t product, ClaimDone done) = 0;
  ClaimResult ClaimName(std::string_view id, std::string_view name, int32_t version,
                        int32_t product);

  // Merges `figures` into installation `id` and gives the world records including them.
  using StoreDone = std::function<void(const WorldRecords&, std::exception_ptr)>;
  virtual void StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) = 0;
  WorldRecords StoreFigures(std::string_view id, const Figures& figures);

  // A real small write. `done` gets nullptr when the write was committed.
  using WriteDone = std::function<void(std::exception_ptr)>;
  virtual void CheckWritableAsync(WriteDone done) = 0;
  void CheckWritable();

  virtual WorldRecords GetWorldRecords() = 0;
  // Best scores first; installations that never scored in `type` are left out. Equal scores
  // keep the order in which the installations first reached the server.
  virtual std::vector<LeaderboardRow> Top(GameType type, int limit) = 0;
  virtual std::optional<Installation> Find(std::string_view id) = 0;
  virtual std::size_t CountInstallations() = 0;
  // Throws DatabaseError unless the store answers a query.
  virtual void Ping() = 0;

  // Every row, in the order the installations first arrived.
  virtual void ForEachInstallation(const std::function<void(const StoredInstallation&)>& visit) = 0;
  // Merges rows in by the usual rules (figures as the larger, a name only where its key is
  // free or already this installation's), all in one transaction: importing twice changes
  // nothing the second time.
  virtual void Import(const std::vector<StoredInstallation>& rows) = 0;

  // A commit that a send on this thread would start at once is handed to `defer` instead,
  // to run soon on this same thread, and so are the answers to this thread's sends. An event
  // loop passes one that queues the work behind the requests it has already read, so that
  // they share the commit. `defer` is called from any thread, and must run what it was given
  // as long as answers to this thread's sends are outstanding.
  using Deferrer = std::function<void(std::function<void()>)>;
  static void DeferCommitsOnThisThread(Deferrer defer);
  // The one set on this thread, or an empty one.
  static const Deferrer& CommitDeferrer();

 protected:
  // A send waiting for its batch: its answer, and the deferrer of the event loop it came
  // from (null when it came from an ordinary thread).
  struct Waiting {
    StoreDone done;
    const Deferrer* loop = nullptr;
  };
  // Remembers the calling thread's loop, if it has one.
  static Waiting WaitOnThisThread(StoreDone done);
  // Gives every send of one committed (or failed) batch its answer. Those that came from
  // another event loop are handed back to it, a batch's worth in one go, so that the thread
  // that commits spends its time committing and each loop builds its own answers; the others
  // are answered here. An answer that throws is logged and never stops the others.
  static void AnswerAll(std::vector<Waiting>& waiting, const WorldRecords& records,
                        std::exception_ptr error);
  // The same for a batch of queued sends, each holding its `waiting`.
  template <class Pending>
  static void AnswerBatch(std::vector<Pending>& batch, const WorldRecords& records,
                          std::exception_ptr error) {
    std::vector<Waiting> waiting;
    waiting.reserve(batch.size());
    for (Pending& pending : batch) waiting.push_back(std::move(pending.waiting));
    AnswerAll(waiting, records, error);
  }
};

// Memory of a SQLite store, in MiB: the writer's page cache (private memory, used as the
// database grows into it) and the memory map its connections read the file through (address
// space over the operating system's file cache, shared with it, no copy of its own).
struct SqliteMemory {
  int cacheMiB = 16;
  int mmapMiB = 2048;
};

// "postgresql://..." or "postgres://..." is PostgreSQL; anything else is a SQLite file.
bool IsPostgresLocation(std::string_view location);
// `poolSize` 0 sizes PostgreSQL's pool from the machine's cores.
std::unique_ptr<Store> MakeStore(const std::string& location, bool fullSync, int poolSize,
                                 SqliteMemory memory = {});
// The location fit for a log: a password in it is replaced by "***".
std::string RedactLocation(std::string_view location);

// Merges every row of `from` into `to`, a thousand rows to a transaction; returns how many.
// Running it again changes nothing.
std::size_t CopyStore(Store& from, Store& to);

}  // namespace tpserver
