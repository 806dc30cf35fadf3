#include <gtest/gtest.h>

#include "Pages.h"

namespace tpserver {
namespace {

TEST(GroupDigits, GroupsByThreeWithTheLanguageSeparator) {
  struct Case {
    int64_t value;
    Language language;
    std::string_view text;
  };
  const Case cases[] = {
      {0, Language::kEnglish, "0"},
      {999, Language::kEnglish, "999"},
      {1000, Language::kEnglish, "1,000"},
      {1234567, Language::kEnglish, "1,234,567"},
      {1234567, Language::kSpanish, "1.234.567"},
      {100000, Language::kSpanish, "100.000"},
      {2147483647, Language::kEnglish, "2,147,483,647"},
      {-1234, Language::kEnglish, "-1,234"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupDigits(c.value, c.language), c.text) << c.value;
  }
}

TEST(ChooseLanguage, SpanishOnlyWhenTheBrowsersFirstChoiceIsSpanish) {
  struct Case {
    std::string_view header;
    Language language;
  };
  const Case cases[] = {
      {"", Language::kEnglish},
      {"es", Language::kSpanish},
      {"ES-mx", Language::kSpanish},
      {"es-419,en;q=0.5", Language::kSpanish},
      {"es-ES,es;q=0.9,en;q=0.8", Language::kSpanish},
      {"en-US,en;q=0.9,es;q=0.8", Language::kEnglish},
      {"en;q=0.5, es;q=0.9", Language::kSpanish},  // highest q wins, not the first
      {"es;q=0.5, en;q=0.5", Language::kSpanish},  // equal q: the first listed
      {"en;q=0.5, es;q=0.5", Language::kEnglish},
      {"es;q=0, en;q=0.1", Language::kEnglish},  // q=0 means "not this one"
      {"fr, es", Language::kEnglish},
      {"*", Language::kEnglish},
      {"est", Language::kEnglish},
      {"en;q=2, es;q=0.3", Language::kSpanish},  // an invalid q drops its item
      {"en;level=1, es", Language::kSpanish},
      {";;;,,,", Language::kEnglish},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLanguage(c.header), c.language) << c.header;
  }
}

TEST(EscapeHtml, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(EscapeHtml("<script>alert('x&y')</script>\""),
            "&lt;script&gt;alert(&#39;x&amp;y&#39;)&lt;/script&gt;&quot;");
  EXPECT_EQ(EscapeHtml("Jos\xC3\xA9"), "Jos\xC3\xA9");
}

TEST(RecordsPage, RanksTiesTogetherAndShowsADashForUnnamedPlayers) {
  Leaderboards boards;
  boards[0] = {{"Ana", 5000, true}, {"", 4000, true}, {"Luis", 4000, true}, {"Eva", 1234567, true}};
  std::string page = RecordsPage(boards, Language::kEnglish);
  EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"rank\">1</td><td class=\"name\">Ana</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"rank\">2</td><td class=\"name\">-</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"rank\">2</td><td class=\"name\">Luis</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"rank\">4</td><td class=\"name\">Eva</td>"), std::string::npos);
  EXPECT_NE(page.find("1,234,567"), std::string::npos);
  // Fun and extreme have nobody yet.
  std::size_t empty = page.find("No scores yet.");
  ASSERT_NE(empty, std::string::npos);
  EXPECT_NE(page.find("No scores yet.", empty + 1), std::string::npos);
}

TEST(PrivacyPage, NamesTheKeptDataAndTheContactInBothLanguages) {
  std::string english = PrivacyPage(Language::kEnglish, "privacy@example.org");
  for (std::string_view needle :
       {"internal id", "player name", "best score", "highest stage", "games you played",
        "advert counters", "language", "mailto:privacy@example.org", "<html lang=\"en\">",
        "/politicas/politica-privacidad-aplicaciones/"}) {
    EXPECT_NE(english.find(needle), std::string::npos) << needle;
  }
  std::string spanish = PrivacyPage(Language::kSpanish, "privacy@example.org");
  for (std::string_view needle :
       {"id interna", "nombre de jugador", "mejor puntuaci", "fase", "partidas",
        "contadores de publicidad", "idioma", "mailto:privacy@example.org", "<html lang=\"es\">",
        "/en/policy/privacy-policy/"}) {
    EXPECT_NE(spanish.find(needle), std::string::npos) << needle;
  }
  std::string hostile = PrivacyPage(Language::kEnglish, "a\"><script>@x");
  EXPECT_EQ(hostile.find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace tpserver
