// Plain HTTP GETs and POSTs with bounded waits.
#pragma once

#include <functional>
#include <string>

namespace plat {

struct HttpResult {
  bool ok = false;  // transport succeeded and the status was 2xx
  long status = 0;
  std::string body;
  std::string error;  // for the log, never shown to the player
};

class Http {
 public:
  virtual ~Http() = default;
  // Safe to call from any thread.
  virtual HttpResult Get(const std::string& url, long connectTimeoutMs, long totalTimeoutMs) = 0;
  // A POST of `body` (text/plain), with the same bounds and answer.
  virtual HttpResult Post(const std::string& url, const std::string& body, long connectTimeoutMs,
                          long totalTimeoutMs) = 0;
  // True where a request must not be waited for on the calling thread and no other
  // thread can wait for it (the browser): callers that must not hold a frame use Start.
  virtual bool Asynchronous() const { return false; }
  // The same GET; `done` gets its result later, on the main thread between frames,
  // where the backend is Asynchronous(), and here before Start returns otherwise.
  virtual void Start(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
                     // NOLINTNEXTLINE(performance-unnecessary-value-param): overrides keep it
                     std::function<void(const HttpResult&)> done) {
    done(Get(url, connectTimeoutMs, totalTimeoutMs));
  }
  // The same POST, answered as Start answers.
  virtual void StartPost(const std::string& url, const std::string& body, long connectTimeoutMs,
                         long totalTimeoutMs,
                         // NOLINTNEXTLINE(performance-unnecessary-value-param): overrides keep it
                         std::function<void(const HttpResult&)> done) {
    done(Post(url, body, connectTimeoutMs, totalTimeoutMs));
  }
};

}  // namespace plat
