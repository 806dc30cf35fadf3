/*
 * Writes prefixed diagnostic lines to standard error, building each before taking the lock that
 * keeps concurrent lines whole.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace tpserver {

void LogLine(std::string_view line) {
  static std::mutex mutex;
  std::string text = "trespicos-server: ";
  text.append(line);
  text.push_back('\n');
  std::lock_guard lock(mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tpserver
