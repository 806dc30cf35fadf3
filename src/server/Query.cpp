/*
 * Breaks a raw query into key and value views, then decodes or checks one value at a time.
 * SplitQuery leaves values encoded, so a %26 inside a value cannot be mistaken for a separator;
 * PercentDecode comes after it. Bad input is reported through the return value.
 */
#include "Query.h"

namespace tpserver {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The views in `out` point into `query`, whose buffer must outlive them. On failure `out` keeps
// the pieces read before the bad one.
bool SplitQuery(std::string_view query, std::vector<QueryParam>& out, std::string& reason) {
  out.clear();
  if (query.empty()) {
    reason = "empty query";
    return false;
  }
  std::size_t start = 0;
  // `<=` lets a trailing '&' count as an empty piece: "a=1&" has size 4, start becomes 4, and the
  // query is refused.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view piece = query.substr(start, end - start);
    if (piece.empty()) {
      reason = "empty parameter";
      return false;
    }
    std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      reason = "parameter without a name or '='";
      return false;
    }
    out.push_back({piece.substr(0, eq), piece.substr(eq + 1)});
    start = end + 1;
  }
  return true;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexValue(text[i + 1]);
    int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::optional<int32_t> ParseCount(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

bool IsLanguageCode(std::string_view text) {
  if (text.size() > 3) return false;
  for (char c : text) {
    if (!IsAsciiLetter(c)) return false;
  }
  return true;
}

}  // namespace tpserver
