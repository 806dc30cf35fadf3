// Text helpers shared by the real and the headless display: the game's small
// rich-text markup and the ladder of sizes text pictures are rendered at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct TextSpan {
  std::string text;
  bool bold = false;
};
using TextLine = std::vector<TextSpan>;

// Splits `text` into lines at "\n" and each line into spans. "<b>" and "</b>"
// (any case, nestable) switch bold on and off and are not shown; with
// `allBold` everything is bold and the tags are only stripped. A line with no
// visible text is an empty vector, so blank lines keep their height.
std::vector<TextLine> ParseRichText(std::string_view text, bool allBold);

// Number of UTF-8 code points (continuation bytes are not counted).
size_t CountCodePoints(std::string_view utf8);

// Text is rendered at a size from a fixed ladder (whole pixels up to 24, then
// steps of at most 4%) and scaled down slightly to the exact size, so text whose
// size animates reuses a few pictures instead of making one per frame.
// The result is never smaller than `px` (up to the largest rung, 400).
int TextRenderPx(float px);

}  // namespace plat
