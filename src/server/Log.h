// One-line diagnostics on standard error. Callers never pass request queries here: they carry
// the installation id.
#pragma once

#include <string>
#include <string_view>

namespace tpserver {

// `text` with every control character escaped: a newline as \n, a tab as \t, any other as \xNN.
// For messages that quote outside text and travel as C strings, which would end at a NUL.
std::string Printable(std::string_view text);

// Writes "trespicos-server: <line>\n" atomically with respect to other LogLine calls, always one
// line: `line` goes through Printable.
void LogLine(std::string_view line);

}  // namespace tpserver
