// Player names: the rules a name must meet and the form in which two names are compared.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The two keys under which a name is unique, so that no name can pass for another player's on
// the records page. A name is taken when another installation holds either of them. Both fold
// compatibility forms ("ª", full-width letters) and case, drop invisible characters, collapse
// and trim blanks ("Ana " is "Ana"; a Hangul filler is a blank, not an invisible character),
// and compare letters that look alike as one (Unicode's confusable skeleton: Cyrillic "А" is
// Latin "A", "rn" is "m"). They differ in the order of the last two, for case folding can
// hide a look-alike ("I" reads as "l" but folds to "i") and a skeleton can hide a case ("В"
// reads as "B", "в" does not):
// - `folded`: case first, then look-alikes: "Иван" is "иВАН", "ΗΛΙΟΣ" is "ηλιος";
// - `shape`: look-alikes first, then case: "BiII99" is "Bill99", "ВОВ" is "BOB".
// Accents count: "José" and "Jose" differ, however the accent is encoded. `utf8` must pass
// CheckName. The skeleton comes with ICU's data: stored keys are recomputed when the schema
// changes, not when ICU does.
struct NameKeys {
  std::string folded;
  std::string shape;
};
NameKeys KeysOf(std::string_view utf8);

// Whether two names count as one: either key is the same.
bool SameName(std::string_view a, std::string_view b);

// Today's keys for stored names, given in the order they were registered. A name that looks
// like an earlier one under either key gets empty keys: it stays on the records page but no
// longer holds its look, which stays with the first.
std::vector<NameKeys> KeysInOrder(const std::vector<std::string>& names);

}  // namespace tpserver
