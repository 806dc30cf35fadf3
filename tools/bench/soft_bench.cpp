// How fast the CPU compositor draws: nanoseconds a pixel for the common cases on one
// thread, and the process and calling-thread CPU of a busy frame through the Compositor.
//   trespicos-bench-soft [frames] [busy]     (busy: only the busy frames)
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/soft/Raster.h"

using namespace plat::soft;

namespace {

double Now(clockid_t c) {
  timespec ts;
  clock_gettime(c, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

Image Make(int w, int h, bool glow) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = 255;
      if (glow) {
        const double r = std::hypot(x - (w - 1) / 2.0, y - (h - 1) / 2.0) / (w / 2.0);
        a = r >= 1 ? 0 : static_cast<uint32_t>(255 * (1 - r) * (1 - r));
      }
      px[static_cast<size_t>(y) * w + x] = a << 24 | static_cast<uint32_t>(40 + x % 200) << 16 |
                                           static_cast<uint32_t>(90 + y % 150) << 8 | 60;
    }
  return FromStraight(px.data(), w, h, w * 4);
}

struct Rng {
  uint32_t s = 7;
  float operator()(float lo, float hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
  }
};

// Single-thread ns per drawn pixel (the fastest of a few runs: the machine is shared) of `draws`
// into a w x h target.
double NsPerPixel(int w, int h, const std::vector<Draw>& draws, double pixels) {
  std::vector<uint32_t> buf(static_cast<size_t>(w) * h, 0xFF102030u);
  const Target t{buf.data(), w, h, w};
  std::vector<double> runs;
  for (int i = 0; i < 15; ++i) {
    const double t0 = Now(CLOCK_THREAD_CPUTIME_ID);
    Render(t, draws, Rect{0, 0, w, h}, 0, h);
    runs.push_back(Now(CLOCK_THREAD_CPUTIME_ID) - t0);
  }
  std::sort(runs.begin(), runs.end());
  return runs.front() * 1e9 / pixels;
}

// The sprites go into a target that stays in the core's cache, as a band of rows does
// in the Compositor; the full-window cases use a 1920x1080 one.
void PerPixel() {
  const Image glow = Make(29, 29, true), felt = Make(1920, 1080, false);
  int w = 400, h = 400;
  Rng rnd;
  struct Case {
    const char* name;
    float size;
    bool turn;
  };
  for (const Case& c : {Case{"spark 29->60, tinted, blended", 60, false},
                        Case{"spark 29->60, turned, tinted, blended", 60, true},
                        Case{"spark 29->29, tinted, blended", 29, false},
                        Case{"spark 29->350, tinted, blended", 350, false},
                        Case{"spark 29->15, tinted, blended", 15, false},
                        Case{"spark 29->15, turned, tinted, blended", 15, true}}) {
    std::vector<Draw> draws;
    for (int i = 0; i < 100; ++i) {
      Draw d;
      d.img = &glow;
      d.x = rnd(0, w - c.size), d.y = rnd(0, h - c.size);
      if (c.size == 29) d.x = std::floor(d.x), d.y = std::floor(d.y);
      d.w = d.h = c.size;
      d.pivotX = d.pivotY = c.size / 2;
      d.angle = c.turn ? rnd(0, 360) : 0;
      d.r = 255, d.g = 200, d.b = 120, d.a = 220;
      draws.push_back(d);
    }
    std::printf("%-42s %6.2f ns/px\n", c.name, NsPerPixel(w, h, draws, 100.0 * c.size * c.size));
  }
  w = 1920, h = 1080;
  Draw still;
  still.img = &felt;
  still.w = static_cast<float>(w), still.h = static_cast<float>(h);
  still.blend = false;
  std::printf("%-42s %6.2f ns/px\n", "full-window opaque copy 1920x1080",
              NsPerPixel(w, h, {still}, double(w) * h));
  still.blend = true;
  still.a = 200;
  std::printf("%-42s %6.2f ns/px\n", "full-window unscaled blend, alpha 200",
              NsPerPixel(w, h, {still}, double(w) * h));
}

// A busy frame at w x h: the kept still picture, then sparks, cards and pop-ups covering
// about 2.2 window areas, a few of them turned.
void BusyFrame(int w, int h, int frames) {
  const Image glow = Make(29, 29, true), felt = Make(w, h, false), card = Make(60, 84, false),
              text = Make(180, 40, true);
  const float k = h / 480.0f;  // the window's scale over the design size
  Rng rnd;
  std::vector<Draw> draws;
  Draw still;
  still.img = &felt;
  still.w = static_cast<float>(w), still.h = static_cast<float>(h);
  still.blend = false;
  draws.push_back(still);
  double area = 0;
  for (int i = 0; i < 3800; ++i) {
    Draw d;
    d.img = &glow;
    const float s = (i % 1000 == 0 ? 6.0f : rnd(0.3f, 0.7f)) * 29 * k;
    d.w = d.h = s;
    d.x = rnd(-s / 2, w - s / 2), d.y = rnd(-s / 2, h - s / 2);
    d.pivotX = d.pivotY = s / 2;
    if (i % 4 == 0) d.angle = rnd(0, 360);
    d.r = 255, d.g = static_cast<uint8_t>(rnd(120, 255)), d.b = 90,
    d.a = static_cast<uint8_t>(rnd(60, 255));
    draws.push_back(d);
    area += double{s} * s;
  }
  for (int i = 0; i < 20; ++i) {
    Draw d;
    d.img = i % 2 ? &card : &text;
    d.w = d.img->w * k, d.h = d.img->h * k;
    d.x = rnd(0, w - d.w), d.y = rnd(0, h - d.h);
    d.pivotX = d.w / 2, d.pivotY = d.h / 2;
    d.angle = i % 3 ? 0 : rnd(-20, 20);
    draws.push_back(d);
    area += double{d.w} * d.h;
  }
  std::vector<uint32_t> buf(static_cast<size_t>(w) * h);
  const Target t{buf.data(), w, h, w};
  Compositor comp(0);
  std::vector<double> proc, main, wall;
  for (int f = 0; f < frames; ++f) {
    const double p0 = Now(CLOCK_PROCESS_CPUTIME_ID), m0 = Now(CLOCK_THREAD_CPUTIME_ID),
                 w0 = Now(CLOCK_MONOTONIC);
    comp.Render(t, draws, Rect{0, 0, w, h});
    proc.push_back(Now(CLOCK_PROCESS_CPUTIME_ID) - p0);
    main.push_back(Now(CLOCK_THREAD_CPUTIME_ID) - m0);
    wall.push_back(Now(CLOCK_MONOTONIC) - w0);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] * 1e3;
  };
  std::printf(
      "busy frame %dx%d (%.1f window areas of sprites, %d threads): process %.2f ms, "
      "calling thread %.2f ms, wall %.2f ms\n",
      w, h, area / (double(w) * h), comp.Threads(), median(proc), median(main), median(wall));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  if (argc <= 2 || std::string_view(argv[2]) != "busy") PerPixel();
  BusyFrame(854, 480, frames);
  BusyFrame(1920, 1080, frames);
  return 0;
}
