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
    for (int s = static_cast<int>(a); s < from && s < b; ++s) {
      const double w = std::min<double>(b, s + 1) - std::max<double>(a, s);
      if (w > 0) taps[static_cast<size_t>(i)].push_back({s, static_cast<float>(w / step)});
    }
  }
  return taps;
}

}  // namespace

std::vector<uint32_t> ShrinkArgb(const uint32_t* src, int w, int h, int pitch, int dw, int dh) {
  dw = std::clamp(dw, 1, w);
  dh = std::clamp(dh, 1, h);
  const auto across = Taps(w, dw), down = Taps(h, dh);
  // One new row at a time, as alpha-weighted colour {a, r*a, g*a, b*a}: the working
  // memory is two rows of the result, not the whole picture.
  std::vector<std::array<float, 4>> row(static_cast<size_t>(dw)), sum(static_cast<size_t>(dw));
  std::vector<uint32_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh));
  auto level = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < dh; ++y) {
    std::fill(sum.begin(), sum.end(), std::array<float, 4>{});
    for (const Tap& down_tap : down[static_cast<size_t>(y)]) {
      const uint32_t* line = src + static_cast<size_t>(down_tap.src) * static_cast<size_t>(pitch);
      for (int x = 0; x < dw; ++x) {
        std::array<float, 4> acc{};
        for (const Tap& t : across[static_cast<size_t>(x)]) {
          const uint32_t p = line[t.src];
          const float a = static_cast<float>(p >> 24) * t.weight;
          acc[0] += a;
          acc[1] += static_cast<float>((p >> 16) & 0xff) * a;
          acc[2] += static_cast<float>((p >> 8) & 0xff) * a;
          acc[3] += static_cast<float>(p & 0xff) * a;
        }
        row[static_cast<size_t>(x)] = acc;
      }
      for (size_t x = 0; x < row.size(); ++x)
        for (size_t k = 0; k < 4; ++k) sum[x][k] += row[x][k] * down_tap.weight;
    }
    uint32_t* o = out.data() + static_cast<size_t>(y) * static_cast<size_t>(dw);
    for (size_t x = 0; x < sum.size(); ++x) {
      const auto& c = sum[x];
      uint32_t p = level(c[0]) << 24;
      if (c[0] > 0) p |= level(c[1] / c[0]) << 16 | level(c[2] / c[0]) << 8 | level(c[3] / c[0]);
      o[x] = p;
    }
  }
  return out;
}

}  // namespace plat
