/*
 * Escapes text, writes it to standard error as whole lines, and thins out repeated messages.
 * OutageLog and RefusalLog each count under their own mutex and hand LogLine only what deserves a
 * line. OutageLog is in an outage while failures_ is above zero.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>

namespace tpserver {

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would fail the comparison
    // with 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out;
}

void LogLine(std::string_view line) {
  static std::mutex mutex;
  // A setting's value or a database's message may hold a newline or any control character:
  // written as they are they would split the line, forge another, or drive the terminal.
  std::string text = "trespicos-server: " + Printable(line) + "\n";
  std::lock_guard lock(mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

OutageLog::OutageLog(std::string failed, std::string recovered, std::string counted)
    : failed_(std::move(failed)), recovered_(std::move(recovered)), counted_(std::move(counted)) {}

void OutageLog::Failed(std::string_view why, Clock::time_point asked) {
  std::lock_guard lock(mutex_);
  if (failures_ > 0) {
    ++failures_;
    return;
  }
  // After a recovery at 10 s, a late failure of a request asked at 9 s opens no new outage.
  if (asked < changed_) return;
  failures_ = 1;
  changed_ = Clock::now();
  failing_.store(true, std::memory_order_relaxed);
  LogLine(failed_ + ": " + std::string(why));
}

void OutageLog::Recover(Clock::time_point asked) {
  std::lock_guard lock(mutex_);
  // Succeeded read failing_ without the lock, so another thread may have ended the run already;
  // failures_ decides.
  if (failures_ == 0 || asked < changed_) return;
  const Clock::time_point now = Clock::now();
  std::chrono::duration<double> lasted = now - changed_;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", lasted.count());
  LogLine(recovered_ + " after " + std::to_string(failures_) + " " + counted_ + " in " + seconds +
          " s");
  failures_ = 0;
  changed_ = now;
  failing_.store(false, std::memory_order_relaxed);
}

void RefusalLog::Refused(const std::string& reason) {
  uint64_t count = 0;
  {
    // Only the count needs the lock; the line is written after its release, at counts 1, 1000,
    // 2000 and so on.
    std::lock_guard lock(mutex_);
    count = ++counts_[reason];
  }
  if (count == 1) {
    LogLine(what_ + ": " + reason);
  } else if (count % kEvery == 0) {
    LogLine(what_ + ": " + reason + " (" + std::to_string(count) + " times so far)");
  }
}

}  // namespace tpserver
