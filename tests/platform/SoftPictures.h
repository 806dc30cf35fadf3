// Pictures and targets for the CPU compositor's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/soft/Raster.h"

namespace plat::soft {

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
// Channels count from the low byte: 0 is blue, 1 green, 2 red, 3 alpha. Code that lists colours
// for this index must go blue first.
inline uint32_t Ch(uint32_t px, int c) { return (px >> (8 * c)) & 255u; }

// A picture from straight-alpha pixels.
inline Image Picture(int w, int h, const std::function<uint32_t(int, int)>& at) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = at(x, y);
  // This pitch is in bytes, four per pixel, while a Target's pitch counts pixels.
  return FromStraight(px.data(), w, h, w * 4);
}

// Opaque, every texel different.
inline Image Numbered(int w, int h) {
  return Picture(w, h, [](int x, int y) {
    // Red tells the column and green the row, so a misplaced texel shows. Keep both sizes at 13 or
    // less: index 12 gives 250, index 13 would give 270 and spill into the next channel.
    return Argb(255, 10 + 20 * static_cast<uint32_t>(x), 10 + 20 * static_cast<uint32_t>(y), 77);
  });
}

// A target inside a larger buffer whose rim holds a marker, so a write past any edge shows.
struct Canvas {
  static constexpr int kRim = 5;
  static constexpr uint32_t kMarker = 0x5A3C1E0Fu;
  int w, h;
  std::vector<uint32_t> buf;
  explicit Canvas(int w, int h, uint32_t fill = 0xFF000000u)
      : w(w), h(h), buf(static_cast<size_t>(w + 2 * kRim) * (h + 2 * kRim), kMarker) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = fill;
  }
  int Pitch() const { return w + 2 * kRim; }
  // Target coordinates are shifted past the rim: with w = 4 the pitch is 14, so At(0, 0) is
  // buf[75].
  uint32_t& At(int x, int y) { return buf[static_cast<size_t>(y + kRim) * Pitch() + x + kRim]; }
  // Points into buf, so the Target is good only while this Canvas lives and buf keeps its storage.
  Target T() { return {&At(0, 0), w, h, Pitch()}; }
  Rect All() const { return {0, 0, w, h}; }
  void Draw(std::span<const plat::soft::Draw> draws) { Render(T(), draws, All(), 0, h); }
  void Draw(const plat::soft::Draw& d) { Draw(std::span<const plat::soft::Draw>(&d, 1)); }
  bool RimIntact() const {
    for (int y = -kRim; y < h + kRim; ++y)
      for (int x = -kRim; x < w + kRim; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < w && y < h;
        if (!inside && buf[static_cast<size_t>(y + kRim) * Pitch() + x + kRim] != kMarker)
          return false;
      }
    return true;
  }
};

// "" when the buffers hold the same pixels, else where they first differ.
inline std::string Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      std::ostringstream out;
      out << "pixel " << i << ": " << std::hex << a[i] << " against " << b[i];
      return out.str();
    }
  return "";
}

inline Draw Place(const Image& img, float x, float y, float w, float h) {
  Draw d;
  // Only the address is kept: img must outlive the Draw.
  d.img = &img;
  d.x = x, d.y = y, d.w = w, d.h = h;
  // The pivot is measured from the draw's own corner; half the size makes a turn spin about the
  // centre.
  d.pivotX = w / 2, d.pivotY = h / 2;
  return d;
}

}  // namespace plat::soft
