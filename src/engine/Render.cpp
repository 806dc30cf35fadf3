/*
 * Turns sprites and text labels into quads and text runs for the platform's video service,
 * converting world units to pixels through the camera. Text to be wrapped passes through Lines,
 * which splits the markup into bold and plain spans, and then BreakLines, which measures the words
 * and writes the markup back with extra line breaks. Draw reaches that path through the cache in
 * Wrapped, while LinesAt calls BreakLines afresh each time.
 */
#include "engine/Render.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {
plat::Rgba ToRgba(Color c) { return {c.r, c.g, c.b, c.a}; }

struct Span {
  std::string text;
  bool bold = false;
};

// The markup the display understands: lines at "\n", bold between <b> and </b>.
std::vector<std::vector<Span>> Lines(const std::string& text, bool allBold) {
  // Starting with one line keeps lines.back() valid and makes empty text yield one empty line.
  std::vector<std::vector<Span>> lines(1);
  // Depth counts nested tags, so bold ends only at the outermost closing tag, and it carries over
  // a "\n".
  int depth = 0;
  Span cur{"", allBold};
  auto flush = [&] {
    if (!cur.text.empty()) lines.back().push_back(cur);
    // The tag branches flush before they change depth, so each must set cur.bold again afterwards.
    cur = {"", allBold || depth > 0};
  };
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "<b>") == 0 || text.compare(i, 3, "<B>") == 0) {
      flush();
      cur.bold = true;
      ++depth;
      i += 3;
    } else if (text.compare(i, 4, "</b>") == 0 || text.compare(i, 4, "</B>") == 0) {
      flush();
      // A stray closing tag leaves the depth at 0 rather than making it negative.
      depth = depth > 0 ? depth - 1 : 0;
      cur.bold = allBold || depth > 0;
      i += 4;
    } else if (text[i] == '\n') {
      flush();
      lines.emplace_back();
      ++i;
    } else {
      cur.text += text[i++];
    }
  }
  flush();
  return lines;
}

// Greedy breaking between words: each line's bold spans are closed at its end
// and reopened on the next, so a break inside a bold run keeps it bold.
std::string BreakLines(const std::string& text, float sizePx, float widthPx, bool allBold) {
  plat::Video& video = *Engine::Get().services().video;
  const float space = video.MeasureText(" ", sizePx, allBold);
  std::string out;
  bool firstLine = true;
  for (const auto& line : Lines(text, allBold)) {
    if (!firstLine) out += '\n';
    firstLine = false;
    float x = 0;
    bool lineOpen = false;   // something already on this output line
    bool afterSpace = true;  // a word may only move to a new line where a space was
    for (const Span& span : line) {
      const char* open = span.bold && !allBold ? "<b>" : "";
      const char* close = span.bold && !allBold ? "</b>" : "";
      std::string piece;
      size_t i = 0;
      while (i <= span.text.size()) {
        size_t j = span.text.find(' ', i);
        if (j == std::string::npos) j = span.text.size();
        const std::string word = span.text.substr(i, j - i);
        const float w = video.MeasureText(word, sizePx, span.bold);
        // With width 100, a space of 10 and words of 60 and 50, x is 70 after the first word and
        // its space; 70 + 50 exceeds 100, so the second word moves down. A first word wider than
        // the line stays where it is and overflows.
        if (lineOpen && afterSpace && x + w > widthPx && !word.empty()) {
          if (!piece.empty()) out += open + piece + close;
          out += '\n';
          piece.clear();
          x = 0;
          lineOpen = false;
        }
        piece += word;
        x += w;
        lineOpen = lineOpen || !word.empty() || x > 0;
        // A word may continue in the next span, as in "ab<b>cd</b>"; clearing this keeps the two
        // halves on one line.
        if (!word.empty()) afterSpace = false;
        if (j < span.text.size()) {
          piece += ' ';
          x += space;
          afterSpace = true;
        }
        i = j + 1;
      }
      if (!piece.empty()) out += open + piece + close;
    }
  }
  return out;
}
}  // namespace

const std::string& TextLabel::Wrapped(float sizePx, float widthPx) const {
  // Measuring every word on each draw is costly, so the result is reused until the text, pixel
  // size or pixel width differs.
  if (wrapSource_ != text || wrapSize_ != sizePx || wrapPx_ != widthPx) {
    wrapSource_ = text;
    wrapSize_ = sizePx;
    wrapPx_ = widthPx;
    wrapped_ = BreakLines(text, sizePx, widthPx, bold);
  }
  return wrapped_;
}

int TextLabel::LinesAt(float width) const {
  const float ppu = Engine::Get().camera.PixelsPerUnit();
  // Both the text's own breaks and the added ones are counted, so "a\nb" with width 0 gives 2.
  const std::string lines = width > 0 ? BreakLines(text, size * ppu, width * ppu, bold) : text;
  return static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1;
}

void SpriteRenderer::Draw(const Camera& cam) const {
  if (!sprite || sprite->texture < 0 || color.a <= 0) return;
  GameObject* o = gameObject();
  const Vec2 s = o->WorldScale();
  const float ppu = cam.PixelsPerUnit();
  const Vec2 c = cam.WorldToDesign(o->WorldPosition());
  plat::Quad q;
  q.cx = c.x;
  q.cy = c.y;
  // A flip is passed on as a negative width, with the centre unchanged.
  q.w = sprite->WorldWidth() * s.x * size.x * ppu * (flipX ? -1.f : 1.f);
  q.h = sprite->WorldHeight() * s.y * size.y * ppu;
  if (q.w == 0 || q.h == 0) return;
  q.rotationDeg = -o->WorldRotation();
  Engine::Get().services().video->DrawTexture(sprite->texture, q, ToRgba(color));
}

void TextLabel::Draw(const Camera& cam) const {
  if (text.empty() || color.a <= 0) return;
  GameObject* o = gameObject();
  const Vec2 s = o->WorldScale();
  const float ppu = cam.PixelsPerUnit();
  const Vec2 c = cam.WorldToDesign(o->WorldPosition());
  plat::TextRun run;
  run.x = c.x;
  run.y = c.y;
  run.sizePx = size * s.y * ppu;
  if (run.sizePx < 1) return;
  run.text = wrapWidth > 0 ? Wrapped(run.sizePx, wrapWidth * s.x * ppu) : text;
  run.align = align;
  run.color = ToRgba(color);
  // The outline fades with the text: an outline alpha of 0.8 on text at 0.5 is drawn at 0.4.
  run.outline = ToRgba({outline.r, outline.g, outline.b, outline.a * color.a});
  run.outlinePx = outlineWidth * s.y * ppu;
  run.rotationDeg = -o->WorldRotation();
  run.bold = bold;
  Engine::Get().services().video->DrawText(run);
}

}  // namespace eng
