// Player names: the rules a name must meet and the form in which two names are compared.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tpserver {

inline constexpr std::size_t kNameMinLength = 3;  // in Unicode code points
inline constexpr std::size_t kNameMaxLength = 15;

enum class NameProblem {
  kNone,
  kNotUtf8,
  kTooShort,
  kTooLong,
  kControlCharacter,  // C0/C1 controls, line separators and bidirectional overrides
  kBlank,             // nothing but spaces and invisible characters
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);

NameProblem CheckName(std::string_view utf8);
const char* Describe(NameProblem problem);

// Simple lower-case folding for ASCII, the accented Latin letters (Latin-1 and Latin
// Extended-A), Greek and Cyrillic capitals. Other code points are returned unchanged.
char32_t FoldCase(char32_t c);

// The key under which a name is unique: case folded, with leading and trailing blanks dropped
// so that "Ana " cannot sit on the records page next to "Ana". `utf8` must pass CheckName.
std::string NameKey(std::string_view utf8);

}  // namespace tpserver
