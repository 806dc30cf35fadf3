// A plain HTTP GET with bounded waits.
#pragma once

#include <string>

namespace plat {

struct HttpResult {
  bool ok = false;        // transport succeeded and the status was 2xx
  long status = 0;
  std::string body;
  std::string error;      // for the log, never shown to the player
};

class Http {
 public:
  virtual ~Http() = default;
  // Safe to call from any thread.
  virtual HttpResult Get(const std::string& url, long connectTimeoutMs, long totalTimeoutMs) = 0;
};

}  // namespace plat
