/*
 * Splits the game's bold markup into styled spans per line, counts code points, and rounds text
 * sizes up to a ladder of render sizes.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

bool TagAt(std::string_view s, size_t i, std::string_view tag) {
  // Keeps a tag cut off at the end from reading past the text; i must not exceed the size, or the
  // subtraction wraps.
  if (s.size() - i < tag.size()) return false;
  for (size_t k = 0; k < tag.size(); ++k) {
    char c = s[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tag[k]) return false;
  }
  return true;
}

}  // namespace

std::vector<TextLine> ParseRichText(std::string_view text, bool allBold) {
  std::vector<TextLine> lines(1);
  int depth = 0;
  std::string run;
  bool runBold = allBold;
  auto flush = [&] {
    if (!run.empty()) lines.back().push_back({std::move(run), runBold});
    run.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      flush();
      lines.emplace_back();
      ++i;
    } else if (TagAt(text, i, "<b>")) {
      ++depth;
      i += 3;
    } else if (TagAt(text, i, "</b>")) {
      depth = std::max(0, depth - 1);
      i += 4;
    } else {
      const bool bold = allBold || depth > 0;
      // The pending run is closed only when the style really changes, so nested or empty tags do
      // not split a span.
      if (bold != runBold) flush();
      runBold = bold;
      run.push_back(text[i]);
      ++i;
    }
  }
  flush();
  return lines;
}

size_t CountCodePoints(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

int TextRenderPx(float px) {
  constexpr float kStep = 1.04f, kBase = 24, kMax = 400;
  // Written as a negation so that NaN gives 1 too.
  if (!(px > 0)) return 1;
  if (px <= kBase) return static_cast<int>(std::ceil(px));
  if (px >= kMax) return static_cast<int>(kMax);
  // The small subtraction keeps rounding error from lifting a size already on a rung to the next.
  // For 25 the rung is 2, and 24 * 1.04^2 = 25.96 gives 26.
  const float rung = std::ceil(std::log(px / kBase) / std::log(kStep) - 1e-4f);
  const int size = static_cast<int>(std::ceil(kBase * std::pow(kStep, rung)));
  return std::max(size, static_cast<int>(std::ceil(px)));
}

}  // namespace plat
