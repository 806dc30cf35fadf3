// Where the server keeps every installation's figures and names. Two kinds: one SQLite file
// (Database.h, the default) and PostgreSQL (PgStore.h), which any number of servers may share.
// Both keep the same rules: figures only rise, merged in the statement that writes them; a
// name's folded key is unique in the table; the world records are read from indexes.
#pragma once

#include <array>
#include <chrono>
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

#include "Names.h"
#include "rules/TipoJuego.h"

namespace tpserver {

class JobThreads;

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
  bool verified = false;  // a score the server replayed from its game's line
};

// A score the server replayed from the line of its game: only these are world records.
struct VerifiedScore {
  GameType type = GameType::Clasico;
  int32_t score = 0;
  int32_t stage = 0;
  std::string line;  // kept, so that the operator can replay it again
};

// The top rows of classic, fun and extreme, in that order: the verified scores first, best
// first, then the installations' own best scores as their sends report them.
using Leaderboards = std::array<std::vector<LeaderboardRow>, reglas::kTiposJuego>;

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row as stored, for copying a whole store into another.
struct StoredInstallation {
  std::string id;
  std::string name;  // empty when none was registered
  NameKeys keys;     // empty when the name holds no look
  Figures figures;
};

// One verified score as stored, for the same copy.
struct StoredVerified {
  std::string id;
  VerifiedScore verified;
};

class Store {
 public:
  virtual ~Store() = default;

  // Connects and creates or upgrades the tables. Throws DatabaseError. Every other call also
  // connects on demand, so a store that was down at start is used once it is back.
  virtual void Open() = 0;

  // The asynchronous forms run on threads of the store, never the caller's, and call `done`
  // there once the write is committed, or with the error that kept it out; the others wait
  // for that. An event loop calls only the asynchronous forms: a database that is slow or
  // holds a lock then stalls the requests that wait for it, never the loop.
  enum class ClaimResult { kAccepted, kTaken };
  using ClaimDone = std::function<void(ClaimResult, std::exception_ptr)>;
  // Gives `name` to installation `id` unless another installation holds the name's key.
  virtual void ClaimNameAsync(std::string id, std::string name, int32_t version, int32_t product,
                              ClaimDone done) = 0;
  ClaimResult ClaimName(std::string_view id, std::string_view name, int32_t version,
                        int32_t product);

  // Merges `figures` into installation `id` and gives the world records including them.
  using StoreDone = std::function<void(const WorldRecords&, std::exception_ptr)>;
  virtual void StoreFiguresAsync(std::string id, const Figures& figures, StoreDone done) = 0;
  WorldRecords StoreFigures(std::string_view id, const Figures& figures);

  // Keeps `verified` as installation `id`'s best verified score of its type when it is higher
  // than the one kept, and gives the world records including it. Called once the line has been
  // replayed (Service), on the store's writer.
  virtual void StoreVerifiedAsync(std::string id, VerifiedScore verified, StoreDone done) = 0;
  WorldRecords StoreVerified(std::string_view id, const VerifiedScore& verified);

  // A real small write. `done` gets nullptr when the write was committed.
  using WriteDone = std::function<void(std::exception_ptr)>;
  virtual void CheckWritableAsync(WriteDone done) = 0;
  void CheckWritable();

  // The records page's rows: the best `limit` of each game type, as Top gives them.
  using BoardsDone = std::function<void(Leaderboards, std::exception_ptr)>;
  virtual void ReadBoardsAsync(int limit, BoardsDone done) = 0;

  // The best verified score of each type (0 where none is).
  virtual WorldRecords GetWorldRecords() = 0;
  // The best verified scores of `type`, best first; equal ones in the order they were kept.
  virtual std::vector<LeaderboardRow> TopVerified(GameType type, int limit) = 0;
  // The installations' own best scores as their sends report them (never world records):
  // best scores first; installations that never scored in `type` are left out. Equal scores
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
  // The same for the verified scores: every one, and merged in keeping the higher.
  virtual void ForEachVerified(const std::function<void(const StoredVerified&)>& visit) = 0;
  virtual void ImportVerified(const std::vector<StoredVerified>& rows) = 0;

  // Sends that may wait for the database at once; past that a send is refused at once (the
  // game sends again after its next game), so a database that stopped answering does not
  // fill the memory with them.
  static constexpr std::size_t kMaxWaitingSends = 10000;

 protected:
  // Gives every send of one committed (or failed) batch its answer. An answer that throws is
  // logged and never stops the others.
  template <class Pending>
  static void AnswerBatch(std::vector<Pending>& batch, const WorldRecords& records,
                          const std::exception_ptr& error) {
    for (Pending& pending : batch) Answer(pending.done, records, error);
  }
  static void Answer(const StoreDone& done, const WorldRecords& records, std::exception_ptr error);
  // ReadBoardsAsync with Top, on one of `threads`.
  void ReadBoardsOn(JobThreads& threads, int limit, BoardsDone done);
  // The error a send gets when kMaxWaitingSends already wait, and a read when its threads are
  // that far behind.
  static std::exception_ptr Overloaded();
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
// `timeout` bounds every wait of the store's own threads for the database (a lock another
// connection holds, a statement that runs long, a connection being opened); zero waits as
// long as it takes, which copying a whole store may need. `poolSize` 0 sizes PostgreSQL's
// pool from the machine's cores.
std::unique_ptr<Store> MakeStore(const std::string& location, bool fullSync, int poolSize,
                                 std::chrono::milliseconds timeout = {}, SqliteMemory memory = {});
// The location fit for a log: a password in it is replaced by "***".
std::string RedactLocation(std::string_view location);

// Today's keys for the stored names of an older schema, in the order they were registered:
// KeysInOrder, and one log line saying how many lost their hold on a look.
std::vector<NameKeys> RekeyStoredNames(const std::vector<std::string>& names);

// Merges every row of `from` into `to`, installations and then verified scores, a thousand
// rows to a transaction; returns how many installations. Running it again changes nothing.
std::size_t CopyStore(Store& from, Store& to);

}  // namespace tpserver
