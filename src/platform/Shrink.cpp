/*
 * Shrinks a picture by area averaging in two passes, first across each row and then down the
 * columns. Both passes take their weights from Taps; the sums stay in float, with colour
 * multiplied by alpha, until the last step divides the alpha out and packs the pixel.
 */
#include "platform/Shrink.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plat {

namespace {

struct Tap {
  int src;
  float weight;
};

// For each of `to` new pixels, the old pixels it covers and how much of each.
std::vector<std::vector<Tap>> Taps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * step, b = (i + 1) * step;
    // Going from 3 pixels to 2, step is 1.5: new pixel 0 takes old pixel 0 with weight 2/3 and
    // half of old pixel 1 with weight 1/3, so the weights sum to 1.
    for (int s = static_cast<int>(a); s < from && s < b; ++s) {
      const double w = std::min<double>(b, s + 1) - std::max<double>(a, s);
      if (w > 0) taps[static_cast<size_t>(i)].push_back({s, static_cast<float>(w / step)});
    }
  }
  return taps;
}

}  // namespace

std::vector<uint32_t> ShrinkArgb(const uint32_t* src, int w, int h, int pitch, int dw, int dh) {
  // Clamping also keeps Taps from dividing by zero; w and h must be at least 1, since clamp needs
  // its lower bound not above its upper.
  dw = std::clamp(dw, 1, w);
  dh = std::clamp(dh, 1, h);
  const auto across = Taps(w, dw), down = Taps(h, dh);
  // Rows shrunk across first, as alpha-weighted colour: {a, r*a, g*a, b*a}.
  std::vector<std::array<float, 4>> rows(static_cast<size_t>(h) * static_cast<size_t>(dw));
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = src + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < dw; ++x) {
      std::array<float, 4> sum{};
      for (const Tap& t : across[static_cast<size_t>(x)]) {
        const uint32_t p = row[t.src];
        const float a = static_cast<float>(p >> 24) * t.weight;
        sum[0] += a;
        sum[1] += static_cast<float>((p >> 16) & 0xff) * a;
        sum[2] += static_cast<float>((p >> 8) & 0xff) * a;
        sum[3] += static_cast<float>(p & 0xff) * a;
      }
      rows[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)] = sum;
    }
  }
  std::vector<uint32_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh));
  auto level = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      std::array<float, 4> sum{};
      for (const Tap& t : down[static_cast<size_t>(y)]) {
        const auto& r = rows[static_cast<size_t>(t.src) * static_cast<size_t>(dw) + static_cast<size_t>(x)];
        for (size_t k = 0; k < 4; ++k) sum[k] += r[k] * t.weight;
      }
      uint32_t p = level(sum[0]) << 24;
      // With zero alpha there is no colour to recover and the division would give NaN, so the
      // pixel stays 0.
      if (sum[0] > 0)
        p |= level(sum[1] / sum[0]) << 16 | level(sum[2] / sum[0]) << 8 | level(sum[3] / sum[0]);
      out[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)] = p;
    }
  return out;
}

}  // namespace plat
