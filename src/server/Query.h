// The pieces of a game query: splitting, percent-decoding and the checks of single values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Protocolo.h"

namespace tpserver {

struct QueryParam {
  std::string_view key;
  std::string_view value;  // still percent-encoded
};

// Splits "a=1&b=2" at '&' and at the first '=' of each piece. An empty piece or a piece
// without '=' is an error: the game never sends either.
bool SplitQuery(std::string_view query, std::vector<QueryParam>& out, std::string& reason);

// Decodes %XX escapes only. Every other byte stands for itself, '+' included: the game writes a
// space as %20, so a '+' on the wire is a plus sign. nullopt when a '%' is not followed by two
// hex digits.
std::optional<std::string> PercentDecode(std::string_view text);

// A count or score: decimal digits only (no sign, no spaces), at most 2147483647.
std::optional<int32_t> ParseCount(std::string_view text);

// An id of the form the game draws: 15 characters of its alphabet.
inline bool IsInstallationId(std::string_view text) { return protocolo::EsIdInstalacion(text); }

// The device language the game sends: the first three letters of its English name ("Spa",
// "Eng", "Unk"). Up to three ASCII letters.
bool IsLanguageCode(std::string_view text);

}  // namespace tpserver
