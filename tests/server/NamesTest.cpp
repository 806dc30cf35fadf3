#include <gtest/gtest.h>

#include "CasosNombre.h"
#include "Names.h"

namespace tpserver {
namespace {

// The game's table: the server keeps exactly the names the game sends.
TEST(CheckName, JudgesANameAsTheGameDoes) {
  using enum casos::Veredicto;
  for (const casos::CasoNombre& c : casos::CasosNombre()) {
    const NameProblem esperado = c.veredicto == Valido  ? NameProblem::kNone
                                 : c.veredicto == Corto ? NameProblem::kTooShort
                                 : c.veredicto == Largo ? NameProblem::kTooLong
                                                        : NameProblem::kControlCharacter;
    EXPECT_EQ(CheckName(c.nombre), esperado) << c.que << ": " << Describe(CheckName(c.nombre));
  }
}

TEST(CheckName, AppliesTheServerRules) {
  struct Case {
    std::string_view name;
    NameProblem problem;
  };
  const Case cases[] = {
      {"Ana", NameProblem::kNone},
      {"Jos\xC3\xA9", NameProblem::kNone},
      {" a ", NameProblem::kNone},
      {"a+b", NameProblem::kNone},
      // 15 accented letters: 30 bytes, 15 code points.
      {"\xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9A\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA"
       "\xC3\x91\xC3\xB1\xC3\x9C\xC3\xBC\xC3\xA7",
       NameProblem::kNone},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", NameProblem::kNone},  // 3 emoji
      {"123456789012345", NameProblem::kNone},
      {"1234567890123456", NameProblem::kTooLong},
      {"Al", NameProblem::kTooShort},
      {"\xC3\xA9\xC3\xA9", NameProblem::kTooShort},  // 4 bytes but 2 letters
      {"", NameProblem::kTooShort},
      {"a\tb", NameProblem::kControlCharacter},
      {std::string_view("ab\0c", 4), NameProblem::kControlCharacter},
      {"abc\x7F", NameProblem::kControlCharacter},
      {"ab\xC2\x85", NameProblem::kControlCharacter},  // C1 next line
      {"ab\xE2\x80\xAE"
       "cd",
       NameProblem::kControlCharacter},  // right-to-left override
      {"ab\xE2\x80\xA8"
       "cd",
       NameProblem::kControlCharacter},  // line separator
      {"   ", NameProblem::kBlank},
      {"\xC2\xA0\xC2\xA0\xC2\xA0", NameProblem::kBlank},
      {" \xE2\x80\x8B ", NameProblem::kBlank},  // zero-width space between spaces
      // Each of these draws nothing, three times over.
      {"\xC2\xAD\xC2\xAD\xC2\xAD", NameProblem::kBlank},              // soft hyphen
      {"\xE2\xA0\x80\xE2\xA0\x80\xE2\xA0\x80", NameProblem::kBlank},  // blank braille
      {"\xCD\x8F\xCD\x8F\xCD\x8F", NameProblem::kBlank},              // grapheme joiner
      {"\xEF\xB8\x8F\xEF\xB8\x8F\xEF\xB8\x8F", NameProblem::kBlank},  // variation selector
      {"\xF3\xA0\x81\x81\xF3\xA0\x81\x82\xF3\xA0\x81\x83", NameProblem::kBlank},  // tags
      {"\xE2\x81\xA2\xE2\x81\xA2\xE2\x81\xA2", NameProblem::kBlank},              // invisible times
      {"\xE1\xA0\x8E\xE1\xA0\x8E\xE1\xA0\x8E", NameProblem::kBlank},  // Mongolian separator
      {"\xD8\x9C\xD8\x9C\xD8\x9C", NameProblem::kBlank},              // Arabic letter mark
      {"\xC2\xAD\xE2\xA0\x80 \xEF\xB8\x8F", NameProblem::kBlank},     // a mixture
      {"\xC2\xAD"
       "Ana",
       NameProblem::kNone},  // with something visible the name stands
      {"\xFF\xFE"
       "abc",
       NameProblem::kNotUtf8},
      {"\xC0\xAF"
       "abc",
       NameProblem::kNotUtf8},                        // overlong '/'
      {"ab\xED\xA0\x80", NameProblem::kNotUtf8},      // surrogate
      {"ab\xF4\x90\x80\x80", NameProblem::kNotUtf8},  // above U+10FFFF
      {"abc\xC3", NameProblem::kNotUtf8},             // cut short
      {"ab\xE2\x82"
       "c",
       NameProblem::kNotUtf8},  // continuation missing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckName(c.name), c.problem) << c.name << " gave " << Describe(CheckName(c.name));
  }
}

TEST(NameKey, FoldsCaseInEveryScript) {
  const std::pair<std::string_view, std::string_view> same[] = {
      {"Ana", "ANA"},
      {"Jos\xC3\xA9", "JOS\xC3\x89"},              // José / JOSÉ
      {"\xC3\x86r\xC3\xB8", "\xC3\xA6R\xC3\x98"},  // Ærø / æRØ
      {"\xC5\x81ukasz", "\xC5\x82UKASZ"},          // Łukasz / łUKASZ
      {"\xC4\x9E\xC3\xBCl", "\xC4\x9F\xC3\x9CL"},  // Ğül / ğÜL
      {"\xC5\xB8ves", "\xC3\xBFVES"},              // Ÿves / ÿVES
      {"\xC5\xBD"
       "ofie",
       "\xC5\xBE"
       "OFIE"},                                                                  // Žofie / žOFIE
      {"\xCE\xA9mega", "\xCF\x89MEGA"},                                          // Ωmega / ωMEGA
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\xB8\xD0\x92\xD0\x90\xD0\x9D"},  // Иван
      {"Ana ", "ana"},
      {"\xC2\xA0"
       "Ana",
       "ANA"},
      {"BIII99", "biii99"},
      {"\xCE\x97\xCE\x9B\xCE\x99\xCE\x9F\xCE\xA3",
       "\xCE\xB7\xCE\xBB\xCE\xB9\xCE\xBF\xCF\x82"},  // ΗΛΙΟΣ / ηλιος
  };
  for (const auto& [a, b] : same) {
    EXPECT_TRUE(SameName(a, b)) << a << " / " << b;
  }
  const std::pair<std::string_view, std::string_view> different[] = {
      {"Jos\xC3\xA9", "Jose"},  // accents are not case
      {"Jos\xC3\xA8", "Jos\xC3\xA9"},
      {"Ana", "Anna"},
      {"A na", "Ana"},
      {"\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D",
       "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"},  // 中文名 / 中文字
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x83\xF0\x9F\x98\x83\xF0\x9F\x98\x83"},
      // Look-alikes taken before case do not merge letters that only share a capital.
      {"Ali", "All"},
      {"\xD0\xB2\xD0\xBE\xD0\xB2", "bob"},  // вов / bob
      {"Sara Luz", "SaraLuz"},
  };
  for (const auto& [a, b] : different) {
    EXPECT_FALSE(SameName(a, b)) << a << " / " << b;
  }
}

// Names that read the same on the records page are one name, however they were typed.
TEST(NameKey, LookAlikesShareOneKey) {
  const std::pair<std::string_view, std::string_view> same[] = {
      {"Ana M\xC2\xAA", "Ana Ma"},  // feminine ordinal
      {"An\xE2\x80\x8B"
       "a M\xC2\xAA",
       "Ana M\xC2\xAA"},                                // zero-width space inside
      {"\xD0\x90na M\xC2\xAA", "Ana M\xC2\xAA"},        // Cyrillic capital A
      {"Jose\xCC\x81", "Jos\xC3\xA9"},                  // combining acute / precomposed
      {"\xEF\xBC\xA1\xEF\xBD\x8E\xEF\xBD\x81", "Ana"},  // full-width letters
      {"An\xC2\xAD"
       "a",
       "Ana"},                  // soft hyphen
      {"A  na", "A na"},        // HTML shows one space either way
      {"A\xC2\xA0na", "A na"},  // no-break space
      {"Carrnen", "Carmen"},    // "rn" reads as "m"
      {"Paco1", "Pacol"},
      {"Stra\xC3\x9F"
       "e",
       "STRASSE"},
      // A capital that reads as another letter only before it is folded.
      {"\xE1\x8F\xA2"
       "ablo",
       "Pablo"},                            // Cherokee TLV, U+13E2
      {"M\xE1\x8E\xAATEO", "Mateo"},        // Cherokee GO, U+13AA
      {"BiII99", "Bill99"},                 // capital I reads as l
      {"\xD0\x92\xD0\x9E\xD0\x92", "BOB"},  // Cyrillic ВОВ
      // A Hangul filler draws a blank: it is one, not an invisible character.
      {"Sara\xE3\x85\xA4Luz", "Sara Luz"},  // U+3164
      {"Sara\xE1\x85\x9FLuz", "Sara Luz"},  // U+115F
      {"Sara\xE1\x85\xA0Luz", "Sara Luz"},  // U+1160
      {"Sara\xEF\xBE\xA0Luz", "Sara Luz"},  // U+FFA0
  };
  for (const auto& [a, b] : same) {
    EXPECT_TRUE(SameName(a, b)) << a << " / " << b;
  }
}

TEST(Utf8, EncodeReversesDecode) {
  std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  auto decoded = DecodeUtf8(text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), 4u);
  EXPECT_EQ(EncodeUtf8(*decoded), text);
}

}  // namespace
}  // namespace tpserver
