// Fitting the 854x480 design screen into a window of any shape: the largest
// uniform scale that fits, centred, with black bars on the spare sides.
#pragma once

namespace plat {

struct Point {
  float x = 0, y = 0;
};

struct Letterbox {
  static constexpr float kDesignW = 854, kDesignH = 480;

  float scale = 1;               // output pixels per design pixel
  int offsetX = 0, offsetY = 0;  // top-left of the design area, output pixels
  int width = 0, height = 0;     // size of the design area, output pixels

  // `outW` x `outH` is the target in pixels: the renderer's output for drawing,
  // the window's size for mouse coordinates (they differ on HiDPI screens).
  static Letterbox Fit(int outW, int outH);

  Point ToOutput(Point design) const;
  Point ToDesign(Point output) const;
};

}  // namespace plat
