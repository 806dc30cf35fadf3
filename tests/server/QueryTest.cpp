/*
 * Checks the helpers that take a game query apart, mostly with tables of inputs and expected
 * results. Splitting yields raw keys and values, and the decoding, count, id and language helpers
 * each work on one such value. A rejected input shows as an empty optional or as false, and a
 * failed split also fills in a reason.
 */
#include <gtest/gtest.h>

#include "Query.h"

namespace tpserver {
namespace {

TEST(PercentDecode, DecodesEscapesAndKeepsEverythingElse) {
  struct Case {
    std::string_view in;
    std::optional<std::string> out;
  };
  // Hex digits may be in either case, so %C3 and %c3 give the same byte. The %00 row builds its
  // string with an explicit length, because a plain literal would end at the NUL and compare as
  // empty.
  const Case cases[] = {
      {"abc", "abc"},
      {"%41%62", "Ab"},
      {"Jos%C3%A9", "Jos\xC3\xA9"},
      {"jos%c3%a9", "jos\xC3\xA9"},
      {"a+b", "a+b"},  // the game writes a space as %20, so '+' is a plus
      {"a%2Bb%20c", "a+b c"},
      {"%00", std::string(1, '\0')},
      {"", ""},
      {"%", std::nullopt},
      {"ab%4", std::nullopt},
      {"%G1", std::nullopt},
      {"%1G", std::nullopt},
      {"100%", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;
  }
}

TEST(ParseCount, AcceptsOnlyPlainNonNegativeInt32) {
  struct Case {
    std::string_view in;
    std::optional<int32_t> out;
  };
  // The limit is on the value, not the digit count: twenty digits with leading zeros still give
  // 2147483647, while 2147483648 is refused instead of wrapping. "%31" fails because a count is
  // never percent-decoded.
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"00000000002147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"%31", std::nullopt},
      {"1,000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCount(c.in), c.out) << c.in;
  }
}

TEST(InstallationId, IsFifteenCharactersOfTheGameAlphabet) {
  EXPECT_TRUE(IsInstallationId("ABCDEFGHIJ12345"));
  EXPECT_TRUE(IsInstallationId("zzzzzzzzzzzzzz0"));
  EXPECT_FALSE(IsInstallationId("ABCDEFGHIJ1234"));
  EXPECT_FALSE(IsInstallationId("ABCDEFGHIJ123456"));
  EXPECT_FALSE(IsInstallationId("ABCDEFGHIJ1234-"));
  EXPECT_FALSE(IsInstallationId("ABCDEFGHIJ1234 "));
  // Thirteen characters plus a two-byte letter make 15 bytes, so the alphabet has to reject this
  // one, not the length.
  EXPECT_FALSE(IsInstallationId("ABCDEFGHIJ123\xC3\xB1"));
  EXPECT_FALSE(IsInstallationId(""));
}

TEST(SplitQuery, SplitsAtAmpersandAndFirstEquals) {
  std::vector<QueryParam> params;
  std::string reason;
  ASSERT_TRUE(SplitQuery("ver=2&nom=a=b&pais=", params, reason));
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].key, "ver");
  EXPECT_EQ(params[0].value, "2");
  EXPECT_EQ(params[1].value, "a=b");
  EXPECT_EQ(params[2].key, "pais");
  EXPECT_EQ(params[2].value, "");

  for (std::string_view bad : {"", "a=1&&b=2", "a=1&", "&a=1", "a", "=1", "a=1&b"}) {
    EXPECT_FALSE(SplitQuery(bad, params, reason)) << bad;
    EXPECT_FALSE(reason.empty());
  }
}

TEST(LanguageCode, IsUpToThreeAsciiLetters) {
  for (std::string_view good : {"Spa", "Eng", "Unk", "es", ""}) {
    EXPECT_TRUE(IsLanguageCode(good)) << good;
  }
  for (std::string_view bad : {"Span", "Sp1", "S-a", "Sp\xC3\xA1"}) {
    EXPECT_FALSE(IsLanguageCode(bad)) << bad;
  }
}

}  // namespace
}  // namespace tpserver
