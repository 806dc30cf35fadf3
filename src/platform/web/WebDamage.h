// Where a frame differs from the one the canvas shows. The canvas keeps its pixels
// (preserveDrawingBuffer), so a frame whose draws are mostly those of the one before
// (the felt, the light, the cards at rest) draws again only inside the rectangles the
// changed draws cover, before and now: a software WebGL fills a phone's 2.6 million
// pixels a few times a second, the few thousand a flying card touches at once.
//
// A draw is known by a hash of what it draws (its texture and corners) and by its
// bounds in output pixels. The draws both frames have must come in the same order
// (else one draw may now cover another it lay under); then each pixel outside the
// changed rectangles sees the same draws as before. The rectangles are one per cell of
// a grid over the frame, so scissored passes cover scattered changes tightly.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plat::web {

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // output pixels, [x0, x1) x [y0, y1)
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct DrawMark {
  uint64_t hash = 0;
  Box bounds;
};

class Damage {
 public:
  static constexpr int kRows = 8, kColumns = 4;
  static constexpr double kMostOfFrame = 0.6;  // past this the frame is drawn whole

  // The rectangles (inside `area`) to draw again so that a picture of `before` becomes
  // one of `now`; nullopt when the whole frame should be drawn. Empty: nothing changed.
  static std::optional<std::vector<Box>> Between(const std::vector<DrawMark>& before,
                                                 const std::vector<DrawMark>& now, const Box& area);
};

}  // namespace plat::web
