#include "Store.h"

#include <future>

#include "Database.h"
#include "Log.h"
#include "PgStore.h"

namespace tpserver {

namespace {

// Set on the threads of an event loop; see DeferCommitsOnThisThread.
thread_local Store::Deferrer commitDeferrer;

// Waits for an asynchronous call and hands back its value or throws its error.
template <typename T>
struct Waiter {
  std::promise<T> promise;
  void Finish(std::exception_ptr error, T value) {
    if (error) {
      promise.set_exception(error);
    } else {
      promise.set_value(std::move(value));
    }
  }
  T Get() { return promise.get_future().get(); }
};

}  // namespace

void Store::DeferCommitsOnThisThread(Deferrer defer) { commitDeferrer = std::move(defer); }

const Store::Deferrer& Store::CommitDeferrer() { return commitDeferrer; }

WorldRecords Store::StoreFigures(std::string_view id, const Figures& figures) {
  Waiter<WorldRecords> waiter;
  StoreFiguresAsync(std::string(id), figures,
                    [&waiter](const WorldRecords& records, std::exception_ptr error) {
                      waiter.Finish(error, records);
                    });
  return waiter.Get();
}

namespace {

void Answer(const Store::StoreDone& done, const WorldRecords& records, std::exception_ptr error) {
  try {
    done(records, error);
  } catch (const std::exception& e) {
    LogLine(std::string("internal error: ") + e.what());
  }
}

}  // namespace

Store::Waiting Store::WaitOnThisThread(StoreDone done) {
  return {std::move(done), commitDeferrer ? &commitDeferrer : nullptr};
}

void Store::AnswerAll(std::vector<Waiting>& waiting, const WorldRecords& records,
                      std::exception_ptr error) {
  const Deferrer* here = commitDeferrer ? &commitDeferrer : nullptr;
  // Other loops first, so that they can get on with their answers while this thread does its
  // own. A batch comes from a few loops at most: one pass over it per loop.
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const Deferrer* loop = waiting[i].loop;
    if (!loop || loop == here || !waiting[i].done) continue;
    std::vector<StoreDone> group;
    for (std::size_t j = i; j < waiting.size(); ++j) {
      if (waiting[j].loop != loop || !waiting[j].done) continue;
      group.push_back(std::move(waiting[j].done));
      waiting[j].done = nullptr;
    }
    (*loop)([group = std::move(group), records, error] {
      for (const StoreDone& done : group) Answer(done, records, error);
    });
  }
  for (Waiting& send : waiting) {
    if (send.done) Answer(send.done, records, error);
  }
}

Store::ClaimResult Store::ClaimName(std::string_view id, std::string_view name, int32_t version,
                                    int32_t product) {
  Waiter<ClaimResult> waiter;
  ClaimNameAsync(std::string(id), std::string(name), version, product,
                 [&waiter](ClaimResult claim, std::exception_ptr error) {
                   waiter.Finish(error, claim);
                 });
  return waiter.Get();
}

void Store::CheckWritable() {
  Waiter<bool> waiter;
  CheckWritableAsync([&waiter](std::exception_ptr error) { waiter.Finish(error, true); });
  waiter.Get();
}

bool IsPostgresLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Store> MakeStore(const std::string& location, bool fullSync, int poolSize,
                                 SqliteMemory memory) {
  if (IsPostgresLocation(location)) return std::make_unique<PgStore>(location, poolSize);
  return std::make_unique<Database>(location, fullSync, memory);
}

std::string RedactLocation(std::string_view location) {
  if (!IsPostgresLocation(location)) return std::string(location);
  std::string out(location);
  std::size_t start = out.find("://") + 3;
  std::size_t end = out.find_first_of("/?", start);
  std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
  if (at != std::string::npos && at > start) {
    std::size_t colon = out.find(':', start);
    if (colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  for (std::size_t key = out.find("password="); key != std::string::npos;
       key = out.find("password=", key + 1)) {
    std::size_t value = key + 9;
    std::size_t valueEnd = out.find('&', value);
    out.replace(value, (valueEnd == std::string::npos ? out.size() : valueEnd) - value, "***");
  }
  return out;
}

std::size_t CopyStore(Store& from, Store& to) {
  constexpr std::size_t kBatch = 1000;
  std::vector<StoredInstallation> batch;
  std::size_t copied = 0;
  from.ForEachInstallation([&](const StoredInstallation& row) {
    batch.push_back(row);
    if (batch.size() == kBatch) {
      to.Import(batch);
      copied += batch.size();
      batch.clear();
    }
  });
  to.Import(batch);
  return copied + batch.size();
}

}  // namespace tpserver
