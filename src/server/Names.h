// Player names: the rules a name must meet and the form in which two names are compared.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tpserver {

enum class NameProblem {
  kNone,
  kNotUtf8,
  kTooShort,  // the length is the game's own rule, protocolo::MedirNombre
  kTooLong,
  kControlCharacter,  // C0/C1 controls, line separators and bidirectional overrides
  kBlank,             // nothing but spaces and characters that draw nothing
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);

NameProblem CheckName(std::string_view utf8);
const char* Describe(NameProblem problem);

// The key under which a name is unique, so that no name can pass for another player's on the
// records page: compatibility forms ("ª", full-width letters) and case folded, invisible
// characters dropped, blanks collapsed and trimmed ("Ana " is "Ana"), and letters that look
// alike compared as one (Unicode's confusable skeleton: Cyrillic "А" is Latin "A", "rn" is
// "m"). Accents count: "José" and "Jose" differ, however the accent is encoded. `utf8` must
// pass CheckName. The skeleton comes with ICU's data: stored keys are recomputed when the
// schema changes, not when ICU does.
std::string NameKey(std::string_view utf8);

}  // namespace tpserver
