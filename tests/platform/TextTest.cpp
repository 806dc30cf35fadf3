#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/WebAddress.h"

namespace plat {
namespace {

// Lines as "text/b" tokens: "Hola|mundo/b" is two spans, the second bold.
std::vector<std::string> Flatten(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) {
    std::string s;
    for (const TextSpan& span : line)
      s += (s.empty() ? "" : "|") + span.text + (span.bold ? "/b" : "");
    out.push_back(s);
  }
  return out;
}

TEST(RichText, SpansAndLines) {
  struct Case {
    const char* text;
    bool allBold;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Hola", false, {"Hola"}},
      {"Hola", true, {"Hola/b"}},
      {"Mejor <b>1.234</b> puntos", false, {"Mejor |1.234/b| puntos"}},
      {"Mejor <b>1.234</b> puntos", true, {"Mejor 1.234 puntos/b"}},
      {"<B>x</B>y", false, {"x/b|y"}},
      {"<b>a<b>b</b>c</b>d", false, {"abc/b|d"}},  // nested
      {"a</b>b", false, {"ab"}},                   // stray close tag
      {"<b>Uno\nDos</b>\nTres", false, {"Uno/b", "Dos/b", "Tres"}},
      {"a\n\nb", false, {"a", "", "b"}},    // a blank line keeps its place
      {"x < y <i>", false, {"x < y <i>"}},  // other markup is text
      {"", false, {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Flatten(ParseRichText(c.text, c.allBold)), c.lines) << c.text;
}

TEST(RichText, CountsCodePointsNotBytes) {
  EXPECT_EQ(CountCodePoints("Hola"), 4u);
  EXPECT_EQ(CountCodePoints("Añadir"), 6u);
  EXPECT_EQ(CountCodePoints("♠♥"), 2u);
  EXPECT_EQ(CountCodePoints(""), 0u);
}

TEST(TextRenderPx, NeverSmallerAndCloseAbove) {
  int previous = 0;
  std::set<int> rungs;
  for (float px = 0.5f; px < 400; px += 0.25f) {
    const int r = TextRenderPx(px);
    EXPECT_GE(r, px) << px;
    EXPECT_LE(r, px * 1.04f + 1) << px;  // scaled down by at most ~4% plus rounding
    EXPECT_GE(r, previous) << px;        // a growing text never jumps to a smaller picture
    previous = r;
    if (px >= 24) rungs.insert(r);
  }
  // An animation from 24 to 400 pixels reuses a few dozen sizes, not hundreds.
  EXPECT_LT(rungs.size(), 90u);
  EXPECT_EQ(TextRenderPx(1000), 400);
  EXPECT_EQ(TextRenderPx(0), 1);
}

TEST(WebAddress, OnlyHttpAndHttps) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8480/records/tp/", true},
      {"https://example.org/privacidad.html", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.c", false},
      {"ftp://example.org", false},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"http://exa mple.org", false},
      {"http://example.org/\n--flag", false},
      {"", false},
      {" http://example.org", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(IsWebAddress(url), ok) << url;
}

}  // namespace
}  // namespace plat
