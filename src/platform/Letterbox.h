// Fitting the design screen into a window of any shape. The design screen is
// 480 design pixels high and as wide as the window's shape makes it, so a
// window of 4:3 or wider is covered edge to edge; a narrower one (a phone held
// upright) keeps the 4:3 width and gets black bars above and below.
#pragma once

#include <algorithm>

namespace plat {

struct Point {
  float x = 0, y = 0;
};

struct Letterbox {
  static constexpr float kDesignW = 854, kDesignH = 480;
  static constexpr float kMinAspect = 4.0f / 3.0f;  // narrowest shape still covered

  float scale = 1;               // output pixels per design pixel
  int offsetX = 0, offsetY = 0;  // top-left of the design area, output pixels
  int width = 0, height = 0;     // size of the design area, output pixels
  float designW = kDesignW;      // design pixels across the design area

  // `outW` x `outH` is the target in pixels: the renderer's output for drawing,
  // the window's size for mouse coordinates (they differ on HiDPI screens).
  static Letterbox Fit(int outW, int outH);

  Point ToOutput(Point design) const;
  Point ToDesign(Point output) const;
};

// Design pixels across a window of `w` x `h`; the design width for an empty window.
inline float DesignWidthFor(int w, int h) {
  if (w <= 0 || h <= 0) return Letterbox::kDesignW;
  return Letterbox::kDesignH * std::max(Letterbox::kMinAspect, static_cast<float>(w) / h);
}

}  // namespace plat
