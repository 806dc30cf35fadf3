/*
 * Checks the pixels the CPU compositor produces. The first tests cover how pictures are prepared:
 * premultiplying, shrinking and finding the opaque rectangle. The drawing tests render into a
 * Canvas and compare it with hand-worked bytes, with the floating-point model in Reference, or
 * with a second render made along another path: shortcuts off, portable loops, split rows, tiles
 * or threads. Scene supplies repeatable frames of mixed sprites for the broad checks, Card the
 * pictures that hide one another. detail::Options picks the path, so where two paths must agree, a
 * change to one has to be matched in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SoftPictures.h"
#include "platform/soft/Raster.h"
#include "platform/soft/RasterDetail.h"

namespace plat::soft {
namespace {

TEST(SoftImage, PremultipliesStraightPixels) {
  struct Case {
    uint32_t straight, premultiplied;
  };
  const Case cases[] = {
      {Argb(0, 255, 128, 7), 0},  // transparent lends no colour
      {Argb(255, 12, 34, 56), Argb(255, 12, 34, 56)},
      {Argb(128, 255, 100, 0), Argb(128, 128, 50, 0)},  // 100 * 128 / 255 = 50.2
      {Argb(1, 255, 255, 128), Argb(1, 1, 1, 1)},       // 128 / 255 rounds up
      {Argb(64, 3, 2, 1), Argb(64, 1, 1, 0)},           // 0.75, 0.5 up, 0.25 down
  };
  for (const Case& c : cases) {
    // Each pixel in a row padded past its end, as a surface's pitch may be.
    const uint32_t rows[2][3] = {{c.straight, c.straight, 0xDEADBEEF},
                                 {c.straight, c.straight, 0xDEADBEEF}};
    // The pitch is 12 bytes for two visible pixels. A reader that ignored it would take the
    // 0xDEADBEEF padding as the first pixel of row two.
    const Image img = FromStraight(rows, 2, 2, sizeof rows[0]);
    ASSERT_EQ(img.px.size(), 4u);
    for (uint32_t px : img.px) EXPECT_EQ(px, c.premultiplied) << std::hex << c.straight;
    EXPECT_EQ(img.opaque, (c.straight >> 24) == 255);
  }
}

TEST(SoftImage, ShrinksByAreaAverage) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint32_t> px;  // premultiplied
    int toW, toH;
    std::vector<uint32_t> expected;
  };
  const uint32_t A = Argb(255, 200, 0, 0), B = Argb(255, 0, 100, 0), C = Argb(255, 0, 0, 40),
                 D = Argb(255, 60, 60, 60), red = Argb(255, 255, 0, 0);
  // Outputs are means weighted by covered area. In "checks averaged" red is (200 + 0 + 0 + 60) / 4
  // = 65. In "fractional cover" an output spans 1.5 texels, so the left red is (90 + 30 / 2) / 1.5
  // = 70 and the right one (30 / 2) / 1.5 = 10.
  const Case cases[] = {
      {"2x2 blocks to one pixel each",
       4,
       4,
       {A, A, B, B, A, A, B, B, C, C, D, D, C, C, D, D},
       2,
       2,
       {A, B, C, D}},
      {"checks averaged", 2, 2, {A, B, C, D}, 1, 1, {Argb(255, 65, 40, 25)}},
      // Three to two: each output takes one whole texel and half the middle one.
      {"fractional cover",
       3,
       1,
       {Argb(255, 90, 0, 0), Argb(255, 30, 0, 0), Argb(255, 0, 0, 150)},
       2,
       1,
       {Argb(255, 70, 0, 0), Argb(255, 10, 0, 100)}},
      // Premultiplied: the transparent half darkens nothing, it only thins the red.
      {"transparent lends no colour", 2, 1, {red, 0}, 1, 1, {Argb(128, 128, 0, 0)}},
      {"same size is a copy", 2, 1, {A, B}, 2, 1, {A, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image src;
    src.w = c.w, src.h = c.h, src.px = c.px;
    const Image out = Shrink(src, c.toW, c.toH);
    ASSERT_EQ(out.w, c.toW);
    ASSERT_EQ(out.h, c.toH);
    EXPECT_EQ(out.px, c.expected);
    bool opaque = true;
    for (uint32_t p : c.expected) opaque = opaque && (p >> 24) == 255;
    EXPECT_EQ(out.opaque, opaque);
  }
  Image one;
  one.w = one.h = 1, one.px = {A};
  EXPECT_TRUE(Shrink(one, 0, 1).px.empty());
}

TEST(SoftImage, FindsTheLargestOpaqueRectangle) {
  struct Case {
    const char* name;
    int w, h;
    std::function<uint32_t(int, int)> alpha;
    Rect expected;
  };
  // The hole leaves four strips of 10 texels each: two full rows above or below it, two full
  // columns left or right. The case settles the tie: the top strip wins. A new search order that
  // picks another strip fails here though its area is as large.
  const Case cases[] = {
      {"opaque", 3, 2, [](int, int) { return 255u; }, {0, 0, 3, 2}},
      {"transparent", 3, 2, [](int, int) { return 0u; }, {0, 0, 0, 0}},
      {"nearly opaque is not opaque", 3, 2, [](int, int) { return 254u; }, {0, 0, 0, 0}},
      // Cut corners: the tall middle (4x5) beats the wide middle (6x3).
      {"rounded card",
       6,
       5,
       [](int x, int y) { return (x == 0 || x == 5) && (y == 0 || y == 4) ? 0u : 255u; },
       {1, 0, 4, 5}},
      {"hole in the middle",
       5,
       5,
       [](int x, int y) { return x == 2 && y == 2 ? 40u : 255u; },
       {0, 0, 5, 2}},
      {"one opaque texel",
       3,
       3,
       [](int x, int y) { return x == 1 && y == 2 ? 255u : 9u; },
       {1, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image img =
        Picture(c.w, c.h, [&](int x, int y) { return Argb(c.alpha(x, y), 200, 100, 50); });
    EXPECT_EQ(img.opaqueRect.x, c.expected.x);
    EXPECT_EQ(img.opaqueRect.y, c.expected.y);
    EXPECT_EQ(img.opaqueRect.w, c.expected.w);
    EXPECT_EQ(img.opaqueRect.h, c.expected.h);
    // Shrunk to its own size it keeps the same rectangle.
    const Image same = Shrink(img, c.w, c.h);
    EXPECT_EQ(same.opaqueRect.w * same.opaqueRect.h, c.expected.w * c.expected.h);
  }
}

// Draws that land on texel centres give the texels themselves, moved as the turn or flip
// moves them. `at(i, j)` names the texel shown at pixel (i, j) of the box the draw covers.
TEST(SoftRender, TurnsAndFlipsMoveTexelsExactly) {
  const int W = 4, H = 2;
  const Image img = Numbered(W, H);
  struct Case {
    const char* name;
    double angle;
    bool flipH, flipV;
    int boxW, boxH;
    std::function<std::pair<int, int>(int, int)> at;
  };
  // A clockwise quarter turn brings the picture's bottom-left corner to the top left: pixel (0, 0)
  // of the 2x4 box shows texel (0, 1). With the mirror first, the same pixel shows texel (3, 1),
  // which was the bottom right.
  const Case cases[] = {
      {"unturned", 0, false, false, W, H,
       [](int i, int j) {
         return std::pair{i, j};
       }},
      {"quarter turn clockwise", 90, false, false, H, W,
       [](int i, int j) {
         return std::pair{j, H - 1 - i};
       }},
      {"half turn", 180, false, false, W, H,
       [](int i, int j) {
         return std::pair{W - 1 - i, H - 1 - j};
       }},
      {"quarter turn back", -90, false, false, H, W,
       [](int i, int j) {
         return std::pair{W - 1 - j, i};
       }},
      {"full turn", 720, false, false, W, H,
       [](int i, int j) {
         return std::pair{i, j};
       }},
      {"mirrored", 0, true, false, W, H,
       [](int i, int j) {
         return std::pair{W - 1 - i, j};
       }},
      {"upside down", 0, false, true, W, H,
       [](int i, int j) {
         return std::pair{i, H - 1 - j};
       }},
      {"both flips", 0, true, true, W, H,
       [](int i, int j) {
         return std::pair{W - 1 - i, H - 1 - j};
       }},
      // The mirror is inside the rectangle, before the turn.
      {"mirrored then turned", 90, true, false, H, W,
       [](int i, int j) {
         return std::pair{W - 1 - j, H - 1 - i};
       }},
  };
  for (const Case& c : cases) {
    // Every placement here has to give the same bytes four ways. The picture is opaque, so
    // blending and copying agree, and turning shortcuts off sends the draw along the general path.
    for (bool shortcuts : {true, false}) {
      for (bool blend : {true, false}) {
        SCOPED_TRACE(::testing::Message() << c.name << (shortcuts ? "" : ", general path")
                                          << (blend ? ", blended" : ", copied"));
        Canvas cv(10, 10, Argb(255, 1, 2, 3));
        // Centred on (5, 5): every turned box has whole-pixel corners.
        Draw d = Place(img, 5 - W / 2.0f, 5 - H / 2.0f, W, H);
        d.angle = c.angle, d.flipH = c.flipH, d.flipV = c.flipV, d.blend = blend;
        detail::Options o;
        o.shortcuts = shortcuts;
        detail::Render(o, cv.T(), std::span(&d, 1), cv.All(), 0, cv.h);
        // Left and top of the box around the centre (5, 5). Unturned it is 4x2 and starts at (3,
        // 4); after a quarter turn it is 2x4 and starts at (4, 3).
        const int bx = 5 - c.boxW / 2, by = 5 - c.boxH / 2;
        for (int y = 0; y < cv.h; ++y)
          for (int x = 0; x < cv.w; ++x) {
            const bool in = x >= bx && x < bx + c.boxW && y >= by && y < by + c.boxH;
            uint32_t want = Argb(255, 1, 2, 3);
            if (in) {
              const auto [u, v] = c.at(x - bx, y - by);
              want = img.px[static_cast<size_t>(v) * W + u];
            }
            ASSERT_EQ(cv.At(x, y), want) << "at " << x << "," << y;
          }
        EXPECT_TRUE(cv.RimIntact());
      }
    }
  }
}

// Bytes worked out by hand, one pixel each, over a background.
TEST(SoftRender, BlendsAndModulatesToKnownBytes) {
  struct Case {
    const char* name;
    uint32_t texel;  // straight alpha
    // Modulation factors, where 255 means unchanged. Colour factors scale in both modes; the alpha
    // factor counts only when blending.
    uint8_t r, g, b, a;
    bool blend;
    uint32_t under, expected;
  };
  const uint32_t black = Argb(255, 0, 0, 0), white = Argb(255, 255, 255, 255);
  // Blending adds the premultiplied, modulated source to under * (255 - alpha) / 255. Half red
  // over blue: red is 128, and blue 255 * 127 / 255 = 127. In the quarter grey case green is 25 +
  // 40 * 191 / 255 = 25 + 30 = 55.
  const Case cases[] = {
      {"half white over black", Argb(128, 255, 255, 255), 255, 255, 255, 255, true, black,
       Argb(255, 128, 128, 128)},
      {"half white over white", Argb(128, 255, 255, 255), 255, 255, 255, 255, true, white, white},
      {"half red over blue", Argb(128, 255, 0, 0), 255, 255, 255, 255, true, Argb(255, 0, 0, 255),
       Argb(255, 128, 0, 127)},
      {"quarter grey over a colour", Argb(64, 100, 100, 100), 255, 255, 255, 255, true,
       Argb(255, 200, 40, 0), Argb(255, 175, 55, 25)},  // 25 + 200*191/255 = 25 + 149.8
      {"alpha modulation", Argb(255, 255, 255, 255), 255, 255, 255, 64, true,
       Argb(255, 200, 200, 200), Argb(255, 214, 214, 214)},  // 64 + 200*191/255
      {"colour modulation", Argb(255, 255, 255, 255), 255, 128, 0, 255, true, black,
       Argb(255, 255, 128, 0)},
      {"colour and alpha", Argb(255, 255, 255, 255), 255, 128, 0, 128, true, black,
       Argb(255, 128, 64, 0)},
      {"transparent texel leaves the pixel", Argb(0, 255, 255, 255), 255, 255, 255, 255, true,
       Argb(0, 9, 8, 7), Argb(0, 9, 8, 7)},
      {"copied, alpha mod ignored", Argb(255, 200, 100, 50), 255, 255, 255, 10, false, white,
       Argb(255, 200, 100, 50)},
      {"copied with colour", Argb(255, 200, 100, 50), 128, 255, 0, 255, false, white,
       Argb(255, 100, 100, 0)},
      {"under's alpha replaced", Argb(255, 1, 2, 3), 255, 255, 255, 255, true, Argb(0, 50, 50, 50),
       Argb(255, 1, 2, 3)},
  };
  for (const Case& c : cases) {
    for (bool sse2 : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (sse2 ? "" : ", portable"));
      // With a single texel, clamped sampling reads the same colour at every position, so
      // stretching it to seven pixels adds no filtering to the expected bytes.
      const Image img = Picture(1, 1, [&](int, int) { return c.texel; });
      // Wide enough that the four-pixel loops run as well as the one-pixel tail.
      Canvas cv(7, 1, c.under);
      Draw d = Place(img, 0, 0, 7, 1);
      d.r = c.r, d.g = c.g, d.b = c.b, d.a = c.a, d.blend = c.blend;
      detail::Options o;
      o.sse2 = sse2;
      detail::Render(o, cv.T(), std::span(&d, 1), cv.All(), 0, 1);
      for (int x = 0; x < 7; ++x) EXPECT_EQ(cv.At(x, 0), c.expected) << std::hex << cv.At(x, 0);
      // And drawn at its own size, where the picture is laid on without sampling.
      Canvas one(1, 1, c.under);
      d.w = 1;
      detail::Render(o, one.T(), std::span(&d, 1), one.All(), 0, 1);
      EXPECT_EQ(one.At(0, 0), c.expected) << std::hex << one.At(0, 0);
    }
  }
}

// Linear filtering with texel centres at i + 0.5 and the edges clamped.
TEST(SoftRender, SamplesBetweenTexelCentres) {
  struct Case {
    const char* name;
    float x, w;
    std::vector<uint32_t> expected;  // grey levels from the left
  };
  // The sample for pixel x sits at (x + 0.5 - draw.x) * 2 / draw.w - 0.5. Doubled, pixel 1 gives
  // 1.5 * 0.5 - 0.5 = 0.25, a quarter of the way from 0 to 200, so 50. Samples below 0 or above 1
  // clamp to the end texels. Shrunk to one pixel, 0.5 * 2 - 0.5 = 0.5, so 100.
  const Case cases[] = {
      // Texels of 0 and 200 over four pixels: samples at -0.25, 0.25, 0.75, 1.25.
      {"doubled", 0, 4, {0, 50, 150, 200}},
      // Half a pixel on: samples at -0.5, 0, 0.5, 1; the centre at 4.5 is on the right
      // edge, so that pixel is left alone.
      {"half-pixel offset", 0.5f, 4, {0, 0, 100, 200}},
      {"shrunk to one pixel", 0, 1, {100}},
  };
  const Image img =
      Picture(2, 1, [](int x, int) { return x ? Argb(255, 200, 200, 200) : Argb(255, 0, 0, 0); });
  for (const Case& c : cases) {
    for (bool shortcuts : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (shortcuts ? "" : ", general path"));
      Canvas cv(5, 2, Argb(255, 7, 7, 7));
      Draw d = Place(img, c.x, 0, c.w, 2);
      detail::Options o;
      o.shortcuts = shortcuts;
      detail::Render(o, cv.T(), std::span(&d, 1), cv.All(), 0, cv.h);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
          const size_t k = static_cast<size_t>(x);
          const uint32_t g = k < c.expected.size() ? c.expected[k] : 7;
          EXPECT_EQ(cv.At(x, y), Argb(255, g, g, g)) << x << "," << y;
        }
    }
  }
}

TEST(SoftRender, DrawsNothingForDrawsThatCoverNoPixel) {
  const Image img = Numbered(4, 4);
  Image empty;
  Image broken;  // says 4x4, holds no pixels
  broken.w = broken.h = 4;
  struct Case {
    const char* name;
    Draw d;
  };
  // The draw is taken by value, so a case edits its own copy and base stays the visible 4x4 draw
  // at (2, 2) that the others start from.
  const auto with = [&](Draw d, const std::function<void(Draw&)>& f) {
    f(d);
    return d;
  };
  const Draw base = Place(img, 2, 2, 4, 4);
  const float nan = std::nanf("");
  // Left as it is, base would paint pixels 2 to 5, so an unchanged buffer is down to the few
  // fields a case alters. The thin draw runs from 2.6 to 3.4 and misses the centres at 2.5 and
  // 3.5.
  const Case cases[] = {
      {"far right", with(base, [](Draw& d) { d.x = 1e6f; })},
      {"far up", with(base, [](Draw& d) { d.y = -1e9f; })},
      {"turned far away", with(base, [](Draw& d) { d.x = -500, d.angle = 33; })},
      {"zero width", with(base, [](Draw& d) { d.w = 0; })},
      {"negative height", with(base, [](Draw& d) { d.h = -3; })},
      {"between pixel centres", with(base, [](Draw& d) { d.x = 2.6f, d.w = 0.8f; })},
      {"not a number", with(base, [&](Draw& d) { d.x = nan; })},
      {"turned by not a number", with(base, [&](Draw& d) { d.angle = nan; })},
      {"no picture", with(base, [](Draw& d) { d.img = nullptr; })},
      {"empty picture", with(base, [&](Draw& d) { d.img = &empty; })},
      {"picture without pixels", with(base, [&](Draw& d) { d.img = &broken; })},
      {"blended at alpha zero", with(base, [](Draw& d) { d.a = 0; })},
      {"outside the clip", with(base, [](Draw& d) { d.x = 10; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv(16, 16, Argb(255, 3, 3, 3));
    const std::vector<uint32_t> before = cv.buf;
    // The clip is 9 wide in a target of 16, so the draw moved to x = 10 is inside the target and
    // only the clip keeps it out.
    Render(cv.T(), std::span(&c.d, 1), Rect{0, 0, 9, 16}, 0, cv.h);
    EXPECT_EQ(Difference(cv.buf, before), "");
  }
  // An empty clip or row range draws nothing either.
  Canvas cv(16, 16);
  const std::vector<uint32_t> before = cv.buf;
  Render(cv.T(), std::span(&base, 1), Rect{4, 4, 0, 5}, 0, cv.h);
  Render(cv.T(), std::span(&base, 1), cv.All(), 9, 9);
  Render(cv.T(), std::span(&base, 1), cv.All(), 12, 3);
  EXPECT_EQ(Difference(cv.buf, before), "");
}

// A frame's worth of sprites: scaled, turned, flipped, tinted, half outside the target.
struct Scene {
  // The draws hold the addresses of these pictures. A Scene must outlive its draws, and in a copy
  // they would still point at the pictures of the original.
  Image glow, card, felt;
  std::vector<Draw> draws;

  Scene(int w, int h, int sprites) {
    glow = Picture(29, 29, [](int x, int y) {
      const double r = std::hypot(x - 14, y - 14) / 14.0;
      // Alpha falls with the square of the distance to the rim: 255 at the centre texel, 63
      // halfway out (255 * 0.5 * 0.5, cut down), 0 from radius 14 outwards.
      const uint32_t a = r >= 1 ? 0 : static_cast<uint32_t>(255 * (1 - r) * (1 - r));
      return Argb(a, 255, 220, 150);
    });
    card = Picture(23, 31, [](int x, int y) {
      const bool rim = x == 0 || y == 0 || x == 22 || y == 30;
      return rim ? Argb(255, 20, 20, 20) : Argb(255, 250, 248, 240 - 5 * ((x + y) % 8));
    });
    felt = Picture(
        w, h, [](int x, int y) { return Argb(255, 20 + x % 50, 90 + (x * y) % 60, 30 + y % 40); });
    Draw f = Place(felt, 0, 0, static_cast<float>(w), static_cast<float>(h));
    // The felt covers the whole target, is copied rather than blended, and goes first, so a full
    // render does not depend on what the buffer held before. Tests also rely on it being draws[0].
    f.blend = false;
    draws.push_back(f);
    uint32_t seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic repeat the same sequence on every run. The top
    // 24 bits, which a float holds exactly, are divided by 2^24 to give a fraction below 1. Adding
    // or dropping a call shifts the values of the sprites that follow.
    const auto rnd = [&](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < sprites; ++i) {
      const bool isCard = i % 5 == 0;
      const Image& img = isCard ? card : glow;
      const float scale = isCard ? rnd(0.6f, 2.5f) : rnd(0.8f, 4.0f);
      Draw d = Place(img, rnd(-30, w + 10.0f), rnd(-30, h + 10.0f), img.w * scale,
                     img.h * scale * (isCard ? 1.0f : rnd(0.7f, 1.3f)));
      if (i % 3 == 0) d.angle = rnd(-400, 400);
      // This overrides the random angle where both apply: sprite 21 ends at 90 * (21 % 4) = 90. So
      // exact quarter turns are in the mix as well as odd angles.
      if (i % 7 == 0) d.angle = 90 * (i % 4);
      d.pivotX = rnd(0, d.w);
      d.pivotY = rnd(0, d.h);
      d.flipH = i % 4 == 1;
      d.flipV = i % 6 == 2;
      if (i % 2) {
        d.r = static_cast<uint8_t>(rnd(0, 255));
        d.g = static_cast<uint8_t>(rnd(0, 255));
        d.b = static_cast<uint8_t>(rnd(0, 255));
        // Starts at 1 because a blended draw with alpha 0 paints nothing and would test nothing.
        d.a = static_cast<uint8_t>(rnd(1, 255));
      }
      if (i % 11 == 3)
        d.x = std::floor(d.x), d.y = std::floor(d.y), d.w = img.w, d.h = img.h,
        d.angle = 0;  // laid on unscaled
      draws.push_back(d);
    }
  }
};

// What a draw should give, in floating point: each pixel centre taken back through the
// placement, sampled, modulated and laid over.
void Reference(std::vector<double>& rgb, int tw, int th, const Draw& d, Rect clip) {
  const Image& img = *d.img;
  const double rad = d.angle * M_PI / 180.0, cs = std::cos(rad), sn = std::sin(rad);
  const double px = d.x + double{d.pivotX}, py = d.y + double{d.pivotY};
  const auto texel = [&](int x, int y, int c) {
    x = std::clamp(x, 0, img.w - 1), y = std::clamp(y, 0, img.h - 1);
    return double(Ch(img.px[static_cast<size_t>(y) * img.w + x], c));
  };
  for (int y = std::max(clip.y, 0); y < std::min(clip.y + clip.h, th); ++y)
    for (int x = std::max(clip.x, 0); x < std::min(clip.x + clip.w, tw); ++x) {
      const double qx = x + 0.5 - px, qy = y + 0.5 - py;
      // Undoes the turn, then measures from the draw's corner. For a 4x2 draw at (3, 4) turned by
      // 90 the pivot is (5, 5); pixel (4, 3) has qx = -0.5 and qy = -1.5, so lx = -1.5 + 2 = 0.5
      // and ly = 0.5 + 1 = 1.5, the centre of texel (0, 1).
      const double lx = qx * cs + qy * sn + px - d.x, ly = -qx * sn + qy * cs + py - d.y;
      // Left and top edges belong to the draw, right and bottom do not, so two unturned draws that
      // share an edge do not both paint a pixel centre lying on it.
      if (lx < 0 || ly < 0 || lx >= d.w || ly >= d.h) continue;
      double u = lx / d.w, v = ly / d.h;
      // The flip acts inside the box, after the turn has been undone, which is the same as
      // mirroring first and turning afterwards.
      if (d.flipH) u = 1 - u;
      if (d.flipV) v = 1 - v;
      const double s = u * img.w - 0.5, t = v * img.h - 0.5;
      // It takes floor, not a plain cast: a sample at -0.25 needs i = -1 and fx = 0.75, where
      // truncation would give i = 0 and a negative weight.
      const int i = static_cast<int>(std::floor(s)), j = static_cast<int>(std::floor(t));
      const double fx = s - i, fy = t - j;
      double c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = (texel(i, j, k) * (1 - fx) + texel(i + 1, j, k) * fx) * (1 - fy) +
               (texel(i, j + 1, k) * (1 - fx) + texel(i + 1, j + 1, k) * fx) * fy;
      // Blue first, to match the channel order of Ch.
      const double mod[3] = {d.b / 255.0, d.g / 255.0, d.r / 255.0};
      double* out = &rgb[(static_cast<size_t>(y) * tw + x) * 3];
      // The texel is premultiplied, so it is scaled by the modulation but not by its own alpha
      // again. What lies under keeps 1 - alpha, with both alphas brought down from 255. A copy
      // ignores d.a.
      for (int k = 0; k < 3; ++k) {
        if (d.blend)
          out[k] = c[k] * mod[k] * d.a / 255.0 + out[k] * (1 - c[3] * d.a / 255.0 / 255.0);
        else
          out[k] = c[k] * mod[k];
      }
    }
}

TEST(SoftRender, MatchesAFloatingPointReference) {
  const int w = 96, h = 64;
  const Scene scene(w, h, 40);
  const Rect clip{3, 2, 90, 59};
  for (bool sse2 : {true, false}) {
    SCOPED_TRACE(sse2 ? "SSE2" : "portable");
    Canvas cv(w, h, Argb(255, 0, 0, 0));
    std::vector<double> ref(static_cast<size_t>(w) * h * 3, 0.0);
    detail::Options o;
    o.sse2 = sse2;
    // Each draw compared on its own, over what the ones before it left, so rounding
    // does not pile up across the layers.
    int worst = 0;
    for (const Draw& d : scene.draws) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < 3; ++k)
            ref[(static_cast<size_t>(y) * w + x) * 3 + k] = Ch(cv.At(x, y), k);
      Reference(ref, w, h, d, clip);
      detail::Render(o, cv.T(), std::span(&d, 1), clip, 0, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < 3; ++k) {
            const int diff = std::abs(
                static_cast<int>(Ch(cv.At(x, y), k)) -
                static_cast<int>(std::lround(ref[(static_cast<size_t>(y) * w + x) * 3 + k])));
            worst = std::max(worst, diff);
            ASSERT_LE(diff, 2) << "draw " << (&d - scene.draws.data()) << " at " << x << "," << y;
          }
    }
    EXPECT_TRUE(cv.RimIntact());
    RecordProperty("worst", worst);
  }
}

TEST(SoftRender, ClipAndTargetEdgesHoldForEveryPlacement) {
  const Scene scene(40, 30, 60);
  // The whole target, a part inside it, one larger on every side, and one that begins inside and
  // runs off the bottom right, leaving just a 5x5 corner to draw.
  const Rect clips[] = {{0, 0, 40, 30}, {7, 5, 13, 11}, {-20, -20, 100, 100}, {35, 25, 50, 50}};
  for (const Rect& clip : clips) {
    SCOPED_TRACE(::testing::Message() << clip.x << "," << clip.y << " " << clip.w << "x" << clip.h);
    Canvas cv(40, 30, Argb(255, 1, 2, 3));
    // The felt paints everything, so skip it to see the untouched pixels.
    Render(cv.T(), std::span(scene.draws).subspan(1), clip, 0, cv.h);
    EXPECT_TRUE(cv.RimIntact());
    for (int y = 0; y < cv.h; ++y)
      for (int x = 0; x < cv.w; ++x) {
        if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) {
          ASSERT_EQ(cv.At(x, y), Argb(255, 1, 2, 3)) << x << "," << y;
        }
      }
  }
}

TEST(SoftRender, ShortcutsGiveTheGeneralPathsBytes) {
  const Image card = Numbered(6, 5);
  const Image dot = Picture(1, 1, [](int, int) { return Argb(160, 250, 120, 10); });
  const Image glow = Scene(8, 8, 0).glow;
  struct Case {
    const char* name;
    const Image* img;
    float x, y, w, h;
    double angle;
    bool flipH, flipV;
    uint8_t a;
  };
  const Case cases[] = {
      {"own size, whole pixels", &card, 3, 4, 6, 5, 0, false, false, 255},
      {"own size, tinted and blended", &glow, -5, 7, 29, 29, 0, false, false, 100},
      {"own size, half a pixel off", &card, 3.5f, 4.25f, 6, 5, 0, false, false, 255},
      {"magnified", &glow, 1.3f, 2.7f, 61.4f, 40.2f, 0, false, false, 255},
      {"magnified a lot", &glow, -40, -100, 348, 348, 0, false, false, 200},
      {"shrunk", &glow, 5, 6, 11, 9, 0, false, false, 255},
      {"mirrored and scaled", &card, 2, 1, 17, 13, 0, true, false, 255},
      {"upside down", &card, 2, 1, 6, 5, 0, false, true, 255},
      {"half turn, scaled", &glow, 9, 3, 40, 30, 180, true, false, 180},
      {"full turn", &card, 0, 0, 12, 10, -360, false, false, 255},
      {"one texel stretched", &dot, 2.5f, 3, 41, 7.5f, 0, false, false, 255},
      {"one texel turned", &dot, 10, 8, 30, 20, 33, false, true, 90},
  };
  for (const Case& c : cases) {
    for (bool blend : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (blend ? "" : ", copied"));
      Draw d = Place(*c.img, c.x, c.y, c.w, c.h);
      // Green is tinted in every case, so the shortcuts are compared with modulation at work even
      // where the alpha is 255.
      d.angle = c.angle, d.flipH = c.flipH, d.flipV = c.flipV, d.a = c.a, d.g = 120;
      d.blend = blend;
      Canvas fast(50, 40, Argb(255, 90, 60, 30)), general(50, 40, Argb(255, 90, 60, 30));
      detail::Options o;
      detail::Render(o, fast.T(), std::span(&d, 1), fast.All(), 0, fast.h);
      o.shortcuts = false;
      detail::Render(o, general.T(), std::span(&d, 1), general.All(), 0, general.h);
      EXPECT_EQ(Difference(fast.buf, general.buf), "");
    }
  }
}

// A card with cut corners, whose pixels a later card covers but at the corners.
Image Card(int w, int h) {
  return Picture(w, h, [&](int x, int y) {
    // Corners are 2x2 texels. Only texel (0, 0) is fully clear; the other corner texels have alpha
    // 120, so lower cards show through them partly.
    const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
    return corner ? Argb(x + y == 0 ? 0 : 120, 30, 30, 30)
                  : Argb(255, 250 - 3 * static_cast<uint32_t>(x), 240,
                         10 + 4 * static_cast<uint32_t>(y));
  });
}

TEST(SoftRender, PixelsThatLaterDrawsCoverAreLeftOutWithTheSameResult) {
  const Image card = Card(24, 32), glow = Scene(8, 8, 0).glow;
  const auto at = [](const Image& img, float x, float y, float w, float h) {
    return Place(img, x, y, w, h);
  };
  struct Case {
    const char* name;
    std::vector<Draw> draws;
    // Draws that are wholly hidden have no entry, so this list can be shorter than draws. The last
    // draw is false, since nothing comes after it to hide it.
    std::vector<bool> holed;  // for each draw still drawn: whether some of it is hidden
  };
  std::vector<Case> cases;
  {
    // A pile: every card but the top one shows only at the corners.
    std::vector<Draw> pile;
    for (int i = 0; i < 5; ++i) pile.push_back(at(card, 10.3f, 7.6f, 18.2f, 24.4f));
    cases.push_back({"pile of shrunk cards", pile, {true, true, true, true, false}});
  }
  {
    std::vector<Draw> pile;
    for (int i = 0; i < 4; ++i) pile.push_back(at(card, 5.0f + i, 4, 48, 64));
    pile[3].flipH = true;
    cases.push_back({"fanned, magnified, the top one mirrored", pile, {true, true, true, false}});
  }
  {
    // Under a card drawn whole: a glow falls away, a turned card keeps what sticks out.
    Draw turned = at(card, 36, 30, 24, 32);
    turned.angle = 30;
    Draw small = at(glow, 18, 18, 10, 10);
    // The glow spans 18 to 28 both ways, well inside the top card's 12 to 52 by 10 to 62 and away
    // from its cut corners, so it vanishes from the list. The turned card reaches past x = 52 and
    // stays, with a hole.
    Draw top = at(card, 12, 10, 40, 52);
    cases.push_back({"under a big card", {turned, small, top}, {true, false}});
  }
  {
    // Nothing covers: what comes later is see-through, turned, or a glow.
    Draw faded = at(card, 10, 10, 24, 32);
    faded.a = 200;
    Draw turned = at(card, 10, 10, 24, 32);
    turned.angle = 10;
    Draw light = at(glow, 5, 5, 40, 40);
    // The glow's centre texel is opaque, 255 at radius 0; an alpha of 250 keeps even that from
    // hiding what lies below.
    light.a = 250;
    cases.push_back({"nothing that covers",
                     {at(card, 10, 10, 24, 32), faded, turned, light},
                     {false, false, false, false}});
  }
  {
    Draw copy = at(glow, 0, 0, 30, 30);
    copy.blend = false;  // replaces even where its picture is clear
    // The copy spans 0 to 30. The first card, 3 to 23, is gone entirely; the second runs on to x =
    // 44 and keeps its right part.
    cases.push_back({"a copy covers all it touches",
                     {at(card, 3, 3, 20, 20), at(card, 20, 3, 24, 32), copy},
                     {true, false}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas fast(64, 80, Argb(255, 5, 80, 20)), every(64, 80, Argb(255, 5, 80, 20));
    detail::Options o;
    detail::Render(o, fast.T(), c.draws, fast.All(), 0, fast.h);
    o.shortcuts = false;
    detail::Render(o, every.T(), c.draws, every.All(), 0, every.h);
    EXPECT_EQ(Difference(fast.buf, every.buf), "");

    std::vector<detail::Placed> placed;
    // This is the renderer's placement step, not the Place helper. Equal bytes alone would also
    // pass if nothing were ever left out, so its holes are checked as well.
    detail::Place(fast.T(), c.draws, fast.All(), placed);
    std::vector<bool> holed;
    for (const detail::Placed& p : placed) holed.push_back(p.hole.w > 0 && p.hole.h > 0);
    EXPECT_EQ(holed, c.holed);
  }
}

TEST(SoftRender, FramesDrawTheSameHoweverTheyAreSplit) {
  const Scene scene(120, 90, 150);
  Canvas whole(120, 90);
  whole.Draw(scene.draws);
  const Rect clip = whole.All();
  {
    Canvas split(120, 90);
    const int cuts[] = {0, 1, 17, 18, 50, 89, 90};
    for (size_t i = 0; i + 1 < std::size(cuts); ++i)
      Render(split.T(), scene.draws, clip, cuts[i], cuts[i + 1]);
    EXPECT_EQ(Difference(split.buf, whole.buf), "") << "row ranges";
  }
  {
    // Rectangles, as the browser draws again only where a frame changed: a draw cut
    // by a rectangle's left edge samples as it does drawn whole.
    Canvas tiled(120, 90);
    // Includes a column strip one pixel wide, 13 to 14, and a row strip one pixel high, 40 to 41.
    // A sampler that stepped from the clip's edge instead of the draw's own position could round
    // differently in these tiles.
    const int xs[] = {0, 13, 14, 61, 97, 120}, ys[] = {0, 9, 40, 41, 90};
    for (size_t j = 0; j + 1 < std::size(ys); ++j)
      for (size_t i = 0; i + 1 < std::size(xs); ++i)
        Render(tiled.T(), scene.draws, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, ys[j],
               ys[j + 1]);
    EXPECT_EQ(Difference(tiled.buf, whole.buf), "") << "rectangles";
  }
  for (int threads : {1, 2, 3, 4, 7, 0}) {
    Compositor comp(threads);
    // Even for a request of 0 the compositor must report at least one thread and draw the full
    // frame.
    EXPECT_GE(comp.Threads(), 1);
    Canvas cv(120, 90);
    comp.Render(cv.T(), scene.draws, clip);
    EXPECT_EQ(Difference(cv.buf, whole.buf), "") << threads << " threads";
    // Again, on the same workers, into a different frame.
    Canvas again(120, 90);
    comp.Render(again.T(), scene.draws, clip);
    EXPECT_EQ(Difference(again.buf, whole.buf), "") << threads << " threads, second frame";
  }
}

TEST(SoftRender, PortableLoopsGiveTheSse2Bytes) {
  if (!detail::HaveSse2()) GTEST_SKIP() << "built without SSE2";
  // Odd widths so the four-pixel loops leave tails.
  const Scene scene(131, 77, 200);
  // Neither canvas is cleared between the two rounds; the felt, copied over the whole target
  // first, wipes what the round before left.
  Canvas fast(131, 77), portable(131, 77);
  detail::Options o;
  for (bool shortcuts : {true, false}) {
    o.shortcuts = shortcuts;
    o.sse2 = true;
    detail::Render(o, fast.T(), scene.draws, fast.All(), 0, fast.h);
    o.sse2 = false;
    detail::Render(o, portable.T(), scene.draws, portable.All(), 0, portable.h);
    EXPECT_EQ(Difference(fast.buf, portable.buf), "") << (shortcuts ? "" : "general path");
  }
  // A picture whose colour is above its alpha (not premultiplied, made by hand): both
  // saturate at 255 alike.
  Image odd;
  odd.w = 3, odd.h = 2;
  // The first texel has alpha 64 with colours of 255. Laid over 250 it sums to 255 + 250 * 191 /
  // 255 = 442, far above a byte, so a loop that wrapped instead of clamping would show.
  odd.px = {0x40FFFFFFu, 0x80FF10FFu, 0x00FFFFFFu, 0xFF808080u, 0x10F0F0F0u, 0x40FF00FFu};
  std::vector<Draw> draws;
  for (int i = 0; i < 6; ++i) {
    // Sizes grow from the picture's own 3x2 at i = 0 to 28x22 at i = 5, and the odd draws are
    // turned as well, so unscaled, scaled and turned draws all meet the clamping.
    Draw d = Place(odd, 3.0f * i, 2.5f * i, 3.0f + 5 * i, 2.0f + 4 * i);
    d.angle = i % 2 ? 25 * i : 0;
    d.a = static_cast<uint8_t>(255 - 30 * i), d.g = static_cast<uint8_t>(255 - 40 * i);
    draws.push_back(d);
  }
  Canvas bright(40, 36, Argb(255, 250, 240, 230)), brightPortable(40, 36, Argb(255, 250, 240, 230));
  o.shortcuts = true;
  o.sse2 = true;
  detail::Render(o, bright.T(), draws, bright.All(), 0, bright.h);
  o.sse2 = false;
  detail::Render(o, brightPortable.T(), draws, brightPortable.All(), 0, brightPortable.h);
  EXPECT_EQ(Difference(bright.buf, brightPortable.buf), "") << "not premultiplied";
}

}  // namespace
}  // namespace plat::soft
