/*
 * Works out scale and offsets once in Fit; ToOutput and ToDesign then apply them in opposite
 * directions.
 */
#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace plat {

Letterbox Letterbox::Fit(int outW, int outH) {
  Letterbox lb;
  if (outW <= 0 || outH <= 0) {
    lb.scale = 0;
    return lb;
  }
  lb.designW = DesignWidthFor(outW, outH);
  lb.designH = DesignHeightFor(outW, outH);
  // For 600x1200 the design is 640x1280, so both ratios are 0.9375; the smaller one absorbs float
  // error.
  lb.scale = std::min(outW / lb.designW, outH / lb.designH);
  lb.width = std::min(outW, static_cast<int>(std::lround(lb.designW * lb.scale)));
  lb.height = std::min(outH, static_cast<int>(std::lround(lb.designH * lb.scale)));
  // Whole-pixel offsets keep the bars' edges and the art on the pixel grid.
  lb.offsetX = (outW - lb.width) / 2;
  lb.offsetY = (outH - lb.height) / 2;
  return lb;
}

Point Letterbox::ToOutput(Point d) const { return {offsetX + d.x * scale, offsetY + d.y * scale}; }

Point Letterbox::ToDesign(Point o) const {
  // Fit leaves scale 0 for an empty window, which must not become a divisor.
  if (scale <= 0) return {0, 0};
  return {(o.x - offsetX) / scale, (o.y - offsetY) / scale};
}

}  // namespace plat
