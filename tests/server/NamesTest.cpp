#include <gtest/gtest.h>

#include "Names.h"

namespace tpserver {
namespace {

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

TEST(NameKey, IgnoresCaseOfAsciiAndAccentedLettersOnly) {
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
  };
  for (const auto& [a, b] : same) {
    EXPECT_EQ(NameKey(a), NameKey(b)) << a << " / " << b;
  }
  const std::pair<std::string_view, std::string_view> different[] = {
      {"Jos\xC3\xA9", "Jose"},  // accents are not case
      {"Ana", "Anna"},
      {"A na", "Ana"},
  };
  for (const auto& [a, b] : different) {
    EXPECT_NE(NameKey(a), NameKey(b)) << a << " / " << b;
  }
}

TEST(FoldCase, LeavesSmallLettersAndSymbolsAlone) {
  for (char32_t c : {U'a', U'z', U'1', U'\u00D7', U'\u00DF', U'\u0131', U'\u0138', U'\u0149',
                     U'\u4E2D', U'\U0001F600'}) {
    EXPECT_EQ(FoldCase(c), c) << static_cast<uint32_t>(c);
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
