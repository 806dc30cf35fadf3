#include "Log.h"

#include <cstdio>
#include <mutex>

namespace tpserver {

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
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

}  // namespace tpserver
