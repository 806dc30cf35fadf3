// Everything the server answers, without sockets: the HTTP layer hands each GET here and sends
// back what it returns, so tests and the fuzzer drive the same code as real players.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Config.h"
#include "JobThreads.h"
#include "Log.h"
#include "RateLimiter.h"
#include "Store.h"
#include "protocol/Protocolo.h"
#include "rules/Partida.h"

namespace tpserver {

struct Request {
  std::string_view path;                 // percent-decoded path
  std::string_view query;                // raw query, without the '?'
  std::string_view acceptLanguage;       // Accept-Language header, possibly empty
  std::string_view client;               // client address (after the trusted-proxy rule)
  bool head = false;                     // HEAD: answered as GET would be, but nothing is written
  std::string_view rawPath = {};         // the path as sent, before percent-decoding
  std::string_view acceptEncoding = {};  // Accept-Encoding header, possibly empty
  std::string_view ifNoneMatch = {};     // If-None-Match header, possibly empty
  std::string_view body = {};            // a POST's body (the only request that has one)
  bool post = false;                     // a POST: only to the game line's address
};

struct Response {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

inline constexpr std::size_t kMaxQueryLength = 2048;
// The body of a game line's POST: the id, a line feed and the longest line a game writes.
inline constexpr std::size_t kMaxLineBodyBytes = protocolo::kLargoId + 1 + partida::kBytesMaximos;

class StaticFiles;
// What an answer still to come waits for, so that the network layer can answer in its place
// once the wait is past its limit.
enum class Wait : uint8_t {
  kNothing,  // answered already
  kRecords,
  kName,
  kHealth,
  kPageEnglish,
  kPageSpanish,
};

class Service {
 public:
  Service(const Config& config, Store& database);

  // Answers that wait for the database arrive on one of its threads, after Handle has
  // returned, and Handle says what they wait for; the others come before it returns. The
  // request's views need not outlive the call. The forms that return a Response wait for it.
  using Reply = std::function<void(Response)>;
  Wait Handle(const Request& request, Reply reply);
  Response Handle(const Request& request);

  // How long an answer may wait for the database, and what is said once that is over: the
  // caller gives Late(wait) and drops the answer that comes after it.
  std::chrono::milliseconds WaitLimit(Wait wait) const;
  Response Late(Wait wait);

  // The two game requests at /juegos/<dir_conex>/conexmovil.php, told apart by nno. `waits`
  // gets what an answer that waits for the database waits for.
  void GameRequest(std::string_view query, Reply reply, Wait& waits);
  Response GameRequest(std::string_view query);
  // A game's line at /juegos/<dir_conex>/partida.php: replayed on a thread of the service's
  // own, and its score kept as verified when the replay reaches it.
  Wait GameLine(std::string_view body, Reply reply);
  Response GameLine(std::string_view body);
  Wait RecordsPage(std::string_view acceptLanguage, Reply reply);
  Response RecordsPage(std::string_view acceptLanguage);
  Wait Health(Reply reply);
  Response Health();

  // Forgets what it no longer needs to remember about clients; call it every few seconds.
  void Tidy(std::chrono::steady_clock::time_point now);

  const std::string& gamePath() const { return gamePath_; }
  const std::string& recordsPath() const { return recordsPath_; }
  const std::string& linePath() const { return linePath_; }

 private:
  void NameRequest(int32_t version, std::string_view id, std::string_view encodedName,
                   int32_t product, Reply& reply, Wait& waits);

  // A database that is down fails every request: one line when that begins, one when it ends.
  // Shared with the answers under way, which may come after the service is gone.
  struct Outages {
    OutageLog database{"database error", "the database answers again", "failed requests"};
    OutageLog health{"health check failed", "the health check passes again", "failed checks"};
  };

  Config config_;
  Store& database_;
  std::shared_ptr<Outages> outages_ = std::make_shared<Outages>();
  RateLimiter limiter_;
  std::string gamePath_;
  std::string linePath_;
  std::string recordsPath_;
  std::string privacySpanish_;
  std::string privacyEnglish_;
  std::shared_ptr<const StaticFiles> web_;  // the folder served at "/", if any
  // Why lines were refused, logged the first time and then at every thousandth of a reason.
  std::shared_ptr<RefusalLog> refusals_ = std::make_shared<RefusalLog>();
  // Last: stopped, and its queued replays run, before what they use goes. A replay costs
  // microseconds; the queue's bound keeps a flood of lines from growing it.
  JobThreads replays_{1, 256};
};

}  // namespace tpserver
