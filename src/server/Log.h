// One-line diagnostics on standard error. Callers never pass request queries here: they carry
// the installation id.
#pragma once

#include <string_view>

namespace tpserver {

// Writes "trespicos-server: <line>\n" atomically with respect to other LogLine calls.
void LogLine(std::string_view line);

}  // namespace tpserver
