// One-line diagnostics on standard error. Callers never pass request queries here: they carry
// the installation id.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tpserver {

// `text` with every control character escaped: a newline as \n, a tab as \t, any other as \xNN.
// For messages that quote outside text and travel as C strings, which would end at a NUL.
std::string Printable(std::string_view text);

// Writes "trespicos-server: <line>\n" atomically with respect to other LogLine calls, always one
// line: `line` goes through Printable.
void LogLine(std::string_view line);

// One line when a run of failures begins, with its cause, and one when a success ends it, with
// how many failed and for how long: a database that is down fails every request, and a line
// for each would bury the log. Answers do not come back in the order their requests came: an
// answer to a request made before the last change of state (a send committed just before the
// database went down, a connection refused while it was still starting) changes nothing.
class OutageLog {
 public:
  using Clock = std::chrono::steady_clock;

  // "database error", "the database answers again", "failed requests".
  OutageLog(std::string failed, std::string recovered, std::string counted);
  void Failed(std::string_view why, Clock::time_point asked);
  void Succeeded(Clock::time_point asked) {
    if (failing_.load(std::memory_order_relaxed)) Recover(asked);
  }

 private:
  void Recover(Clock::time_point asked);

  std::string failed_;
  std::string recovered_;
  std::string counted_;
  std::mutex mutex_;
  std::atomic<bool> failing_{false};
  uint64_t failures_ = 0;
  Clock::time_point changed_{};  // when the run of failures began, or the last one ended
};

// Refused requests by reason: the first of each reason gets a line, then one at every
// kEvery-th with the count, so that a client sending the same bad request in a loop fills no
// log. Reasons are the server's own texts, a bounded set.
class RefusalLog {
 public:
  static constexpr uint64_t kEvery = 1000;
  explicit RefusalLog(std::string what = "game line refused") : what_(std::move(what)) {}
  void Refused(const std::string& reason);

 private:
  std::string what_;
  std::mutex mutex_;
  std::map<std::string, uint64_t> counts_;
};

}  // namespace tpserver
