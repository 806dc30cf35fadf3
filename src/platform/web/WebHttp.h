// HTTP in the browser. Start goes through emscripten_fetch and never holds a frame;
// its answer arrives between frames. Get, for the one request the game waits for on
// purpose (the name check, which holds the game on the desktop too), is a synchronous
// request of the page: the browser gives it no time-out of ours, so it waits as long
// as the browser's own. What is under way when the page is left is sent once more, as
// a request the browser lets outlive the page (the desktop waits for it at quit).
#pragma once

#include "platform/Http.h"

namespace plat {

class WebHttp final : public Http {
 public:
  HttpResult Get(const std::string& url, long connectTimeoutMs, long totalTimeoutMs) override;
  bool Asynchronous() const override { return true; }
  void Start(const std::string& url, long connectTimeoutMs, long totalTimeoutMs,
             std::function<void(const HttpResult&)> done) override;
  HttpResult Post(const std::string& url, const std::string& body, long connectTimeoutMs,
                  long totalTimeoutMs) override;
  void StartPost(const std::string& url, const std::string& body, long connectTimeoutMs,
                 long totalTimeoutMs, std::function<void(const HttpResult&)> done) override;
  // Requests started and not yet answered.
  static int InFlight();

 private:
  static HttpResult Sync(const std::string& url, const std::string* post);
  static void Fetch(const std::string& url, const std::string* post, long totalTimeoutMs,
                    std::function<void(const HttpResult&)> done);
};

}  // namespace plat
