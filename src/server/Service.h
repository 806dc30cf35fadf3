// Everything the server answers, without sockets: the HTTP layer hands each GET here and sends
// back what it returns, so tests and the fuzzer drive the same code as real players.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Config.h"
#include "Store.h"
#include "RateLimiter.h"

#include <memory>

namespace tpserver {

struct Request {
  std::string_view path;            // percent-decoded path
  std::string_view query;           // raw query, without the '?'
  std::string_view acceptLanguage;  // Accept-Language header, possibly empty
  std::string_view client;          // client address (after the trusted-proxy rule)
  bool head = false;                // HEAD: answered as GET would be, but nothing is written
  std::string_view rawPath = {};    // the path as sent, before percent-decoding
  std::string_view acceptEncoding = {};  // Accept-Encoding header, possibly empty
  std::string_view ifNoneMatch = {};     // If-None-Match header, possibly empty
};

struct Response {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

inline constexpr std::size_t kMaxQueryLength = 2048;

class StaticFiles;

class Service {
 public:
  Service(const Config& config, Store& database);

  // Answers that wait for the database arrive on its writer thread, after Handle has returned;
  // the others before it returns. The request's views need not outlive the call. The forms
  // that return a Response wait for it.
  using Reply = std::function<void(Response)>;
  void Handle(const Request& request, Reply reply);
  Response Handle(const Request& request);

  // The two game requests at /juegos/<dir_conex>/conexmovil.php, told apart by nno.
  void GameRequest(std::string_view query, Reply reply);
  Response GameRequest(std::string_view query);
  Response RecordsPage(std::string_view acceptLanguage);
  void Health(Reply reply);
  Response Health();

  // Forgets what it no longer needs to remember about clients; call it every few seconds.
  void Tidy(std::chrono::steady_clock::time_point now);

  const std::string& gamePath() const { return gamePath_; }
  const std::string& recordsPath() const { return recordsPath_; }

 private:
  void NameRequest(int32_t version, std::string_view id, std::string_view encodedName,
                   int32_t product, Reply& reply);

  Config config_;
  Store& database_;
  RateLimiter limiter_;
  std::string gamePath_;
  std::string recordsPath_;
  std::string privacySpanish_;
  std::string privacyEnglish_;
  std::shared_ptr<const StaticFiles> web_;  // the folder served at "/", if any
};

}  // namespace tpserver
