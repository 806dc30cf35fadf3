/*
 * Turns the callback-based calls that a concrete store implements into blocking ones, and holds
 * the store-neutral work around them: choosing a store, masking its location and copying one into
 * another. A blocking call starts the asynchronous form with a callback that fills a Waiter, then
 * sleeps until it is filled, so the result or the error surfaces in the caller. It must not run on
 * the thread that has to deliver that callback, or it waits for ever. Copying uses only the
 * visiting and importing calls, so either kind of store can stand at either end.
 */
#include "Store.h"

#include <future>

#include "Database.h"
#include "JobThreads.h"
#include "Log.h"
#include "PgStore.h"

namespace tpserver {

namespace {

// Waits for an asynchronous call and hands back its value or throws its error.
template <typename T>
struct Waiter {
  // Good for one result: a second Finish or a second Get would throw std::future_error.
  std::promise<T> promise;
  void Finish(std::exception_ptr error, T value) {
    // A null `error` means success; otherwise `value` is dropped and Get rethrows the error.
    if (error) {
      promise.set_exception(std::move(error));
    } else {
      promise.set_value(std::move(value));
    }
  }
  T Get() { return promise.get_future().get(); }
};

}  // namespace

WorldRecords Store::StoreFigures(std::string_view id, const Figures& figures) {
  Waiter<WorldRecords> waiter;
  StoreFiguresAsync(std::string(id), figures,
                    [&waiter](const WorldRecords& records, std::exception_ptr error) {
                      waiter.Finish(std::move(error), records);
                    });
  return waiter.Get();
}

WorldRecords Store::StoreVerified(std::string_view id, const VerifiedScore& verified) {
  Waiter<WorldRecords> waiter;
  StoreVerifiedAsync(std::string(id), verified,
                     [&waiter](const WorldRecords& records, std::exception_ptr error) {
                       waiter.Finish(std::move(error), records);
                     });
  return waiter.Get();
}

// AnswerBatch loops over this, so an exception that got out would leave the sends after it
// unanswered.
void Store::Answer(const StoreDone& done, const WorldRecords& records, std::exception_ptr error) {
  try {
    done(records, std::move(error));
  } catch (const std::exception& e) {
    LogLine(std::string("internal error: ") + e.what());
  }
}

// When Post refuses the job, `done` gets the Overloaded error on the calling thread, before this
// returns.
void Store::ReadBoardsOn(JobThreads& threads, int limit, BoardsDone done) {
  auto read = [this, limit, done = std::move(done)](std::exception_ptr refused) {
    Leaderboards boards;
    std::exception_ptr error = std::move(refused);
    if (!error) {
      try {
        for (GameType type : reglas::kTiposJuegoTodos) {
          // Up to 2 * `limit` rows per type: with a limit of 10, at most 10 verified ones, then at
          // most 10 reported ones.
          std::vector<LeaderboardRow>& rows = boards[reglas::Indice(type)];
          rows = TopVerified(type, limit);
          for (LeaderboardRow& row : Top(type, limit)) rows.push_back(std::move(row));
        }
      } catch (...) {
        error = std::current_exception();
      }
    }
    // After an error `boards` may be partly filled, so `done` has to look at the error first.
    done(std::move(boards), error);
  };
  if (!threads.Post([read] { read(nullptr); })) read(Overloaded());
}

std::exception_ptr Store::Overloaded() {
  return std::make_exception_ptr(
      DatabaseError("too many requests wait for the database; it is slow or stopped"));
}

Store::ClaimResult Store::ClaimName(std::string_view id, std::string_view name, int32_t version,
                                    int32_t product) {
  Waiter<ClaimResult> waiter;
  ClaimNameAsync(std::string(id), std::string(name), version, product,
                 [&waiter](ClaimResult claim, std::exception_ptr error) {
                   waiter.Finish(std::move(error), claim);
                 });
  return waiter.Get();
}

void Store::CheckWritable() {
  Waiter<bool> waiter;
  CheckWritableAsync(
      [&waiter](std::exception_ptr error) { waiter.Finish(std::move(error), true); });
  waiter.Get();
}

bool IsPostgresLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

// The store comes back unopened. `poolSize` matters only to PostgreSQL, `fullSync` and `memory`
// only to SQLite.
std::unique_ptr<Store> MakeStore(const std::string& location, bool fullSync, int poolSize,
                                 std::chrono::milliseconds timeout, SqliteMemory memory) {
  if (IsPostgresLocation(location)) return std::make_unique<PgStore>(location, poolSize, timeout);
  return std::make_unique<Database>(location, fullSync, timeout, memory);
}

std::string RedactLocation(std::string_view location) {
  if (!IsPostgresLocation(location)) return std::string(location);
  std::string out(location);
  std::size_t start = out.find("://") + 3;
  std::size_t end = out.find_first_of("/?", start);
  // The last '@' before the path or query ends the credentials, so a password that itself holds an
  // '@' is masked whole.
  std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
  if (at != std::string::npos && at > start) {
    std::size_t colon = out.find(':', start);
    if (colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // The password may also be a query parameter: 9 is the length of "password=", and the value runs
  // to the next '&' or the end.
  for (std::size_t key = out.find("password="); key != std::string::npos;
       key = out.find("password=", key + 1)) {
    std::size_t value = key + 9;
    std::size_t valueEnd = out.find('&', value);
    out.replace(value, (valueEnd == std::string::npos ? out.size() : valueEnd) - value, "***");
  }
  return out;
}

std::vector<NameKeys> RekeyStoredNames(const std::vector<std::string>& names) {
  std::vector<NameKeys> keys = KeysInOrder(names);
  std::size_t released = 0;
  for (const NameKeys& key : keys) released += key.folded.empty() ? 1 : 0;
  if (released > 0) {
    LogLine(std::to_string(released) +
            " stored names look like an earlier player's; they stay on the records page but no "
            "longer hold their name");
  }
  return keys;
}

namespace {
// Hands `visit`'s rows to `import` a thousand at a time; returns how many.
template <class Row, class ForEach, class Import>
std::size_t CopyInBatches(ForEach forEach, Import import) {
  constexpr std::size_t kBatch = 1000;
  std::vector<Row> batch;
  std::size_t copied = 0;
  forEach([&](const Row& row) {
    batch.push_back(row);
    if (batch.size() == kBatch) {
      import(batch);
      copied += batch.size();
      batch.clear();
    }
  });
  import(batch);
  // The remainder goes in here: 2500 rows make two imports of 1000 and one of 500. For 0 or 2000
  // rows this last batch is empty, so `import` must accept an empty vector.
  return copied + batch.size();
}
}  // namespace

// An exception midway leaves the batches already imported in `to`.
std::size_t CopyStore(Store& from, Store& to) {
  const std::size_t installations =
      CopyInBatches<StoredInstallation>([&](const auto& visit) { from.ForEachInstallation(visit); },
                                        [&](const auto& rows) { to.Import(rows); });
  CopyInBatches<StoredVerified>([&](const auto& visit) { from.ForEachVerified(visit); },
                                [&](const auto& rows) { to.ImportVerified(rows); });
  return installations;
}

}  // namespace tpserver
