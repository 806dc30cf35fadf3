// Fitting the design screen into a window of any shape. The game's artwork is
// laid out for 854x480 design pixels and keeps working down to 4:3; the view
// always has the window's shape and covers it edge to edge. A window of 4:3 or
// wider shows 480 design pixels high and as many across as its shape makes; a
// narrower one (a phone held upright) shows the 4:3 width, 640, and more than
// 480 down. The design area (the middle 480 rows) is centred in the view.
#pragma once

#include <algorithm>

namespace plat {

struct Point {
  float x = 0, y = 0;
};

struct Letterbox {
  static constexpr float kDesignW = 854, kDesignH = 480;
  static constexpr float kMinAspect = 4.0f / 3.0f;  // narrowest shape shown whole across

  float scale = 1;               // output pixels per design pixel
  int offsetX = 0, offsetY = 0;  // top-left of the view, output pixels
  int width = 0, height = 0;     // size of the view, output pixels
  float designW = kDesignW;      // design pixels across the view
  float designH = kDesignH;      // design pixels down the view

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

// Design pixels down a window of `w` x `h`: 480, or more for a window narrower than 4:3.
inline float DesignHeightFor(int w, int h) {
  if (w <= 0 || h <= 0) return Letterbox::kDesignH;
  return std::max(Letterbox::kDesignH,
                  Letterbox::kDesignH * Letterbox::kMinAspect * static_cast<float>(h) / w);
}

}  // namespace plat
