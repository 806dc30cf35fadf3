// HTTP GET and POST through libcurl: bounded waits, no redirects, a capped body.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Http.h"

namespace plat {

class CurlHttp final : public Http {
 public:
  // Answers bigger than this are cut off and reported as failures, so a hostile
  // server cannot fill the game's memory.
  static constexpr size_t kMaxBodyBytes = size_t{64} * 1024;
  // Used when a caller passes a time-out of zero or less: every wait stays bounded.
  static constexpr long kDefaultConnectMs = 5000;
  static constexpr long kDefaultTotalMs = 15000;

  CurlHttp();  // initialises libcurl once per program, whichever thread gets here first
  // Only http and https URLs; a redirect is returned as it is (3xx, not ok).
  // Safe to call from several threads at once: each call has its own handle.
  HttpResult Get(const std::string& url, long connectTimeoutMs, long totalTimeoutMs) override;
  HttpResult Post(const std::string& url, const std::string& body, long connectTimeoutMs,
                  long totalTimeoutMs) override;

 private:
  // A GET, or a POST of `*post`.
  static HttpResult Perform(const std::string& url, const std::string* post, long connectTimeoutMs,
                            long totalTimeoutMs);
};

}  // namespace plat
