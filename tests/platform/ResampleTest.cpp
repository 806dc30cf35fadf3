#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SoftPictures.h"
#include "platform/soft/Resample.h"

namespace plat::soft {
namespace {

std::shared_ptr<const Image> Shared(Image img) {
  return std::make_shared<const Image>(std::move(img));
}

// A glow: see-through at its rim, opaque at its heart.
Image Glow(int size) {
  return Picture(size, size, [size](int x, int y) {
    const double c = (size - 1) / 2.0, r = std::hypot(x - c, y - c) / c;
    const uint32_t a = r >= 1 ? 0 : r < 0.4 ? 255 : static_cast<uint32_t>(255 * (1 - r) / 0.6);
    return Argb(a, 250, 180 + static_cast<uint32_t>(x) % 50, 40 + static_cast<uint32_t>(y) * 3);
  });
}

// A frame drawn through the cache and the same frame drawn without it give the same bytes:
// the picture resampled once, laid down again wherever the draw lies, tinted, blended or
// copied as the draw asks.
TEST(ResampleCache, DrawsGiveTheBytesTheyGaveUncached) {
  const auto glow = Shared(Glow(29));
  const auto card = Shared(Numbered(23, 31));
  struct Case {
    const char* name;
    std::shared_ptr<const Image> img;
    float w, h;
    bool flipH;
  };
  const Case cases[] = {
      {"shrunk to half", card, 11.5f, 15.5f, false},
      {"shrunk a little", card, 20.2f, 27.1f, false},
      {"a glow shrunk", glow, 21.4f, 21.4f, false},
      {"magnified a little", glow, 33.3f, 32.6f, false},
      {"magnified", glow, 61.7f, 44.2f, false},
      {"stretched one way", card, 9.6f, 77.3f, false},
      {"mirrored", card, 40.5f, 35.5f, true},
  };
  const Rect clip{0, 0, 200, 120};
  for (const Case& c : cases) {
    for (const bool blend : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (blend ? "" : ", copied"));
      ResampleCache cache;
      // Three frames, the draws moved by whole pixels each time.
      for (int frame = 0; frame < 3; ++frame) {
        std::vector<Draw> draws;
        for (int i = 0; i < 3; ++i) {
          Draw d =
              Place(*c.img, 3.3f + 62.7f * i + 2 * frame, 5.6f + 9.1f * i + 3 * frame, c.w, c.h);
          d.flipH = c.flipH;
          d.blend = blend;
          if (i == 1) d.r = 90, d.a = 170;  // tinted, half see-through
          draws.push_back(OnPixels(d));
        }
        Canvas direct(200, 120, Argb(255, 30, 90, 40)), cached(200, 120, Argb(255, 30, 90, 40));
        direct.Draw(draws);
        cache.BeginFrame(direct.w, direct.h);
        std::vector<Draw> through;
        int served = 0;
        for (const Draw& d : draws) {
          through.push_back(cache.Use(cached.T(), d, clip, c.img));
          served += through.back().img != d.img;
        }
        cached.Draw(through);
        EXPECT_EQ(Difference(cached.buf, direct.buf), "") << "frame " << frame;
        EXPECT_TRUE(cached.RimIntact());
        // Laid on whole pixels the draws come to sizes a pixel apart, each its own picture,
        // made when drawn a second time.
        if (frame == 2) {
          EXPECT_EQ(served, 3);
        }
      }
    }
  }
}

// Laid on whole pixels a draw covers the pixels it covered, no more and no fewer.
TEST(ResampleCache, OnPixelsCoversTheSamePixels) {
  const Image white = Picture(8, 8, [](int, int) { return Argb(255, 255, 255, 255); });
  const float places[][4] = {{2.5f, 3.5f, 10, 7},
                             {2.49f, 3.51f, 10.02f, 6.98f},
                             {0.1f, 0.9f, 0.7f, 0.7f},
                             {-3.3f, 4.7f, 17.25f, 9.5f},
                             {5, 6, 8, 8}};
  for (const auto& p : places) {
    SCOPED_TRACE(::testing::Message() << p[0] << "," << p[1] << " " << p[2] << "x" << p[3]);
    Canvas a(30, 20, 0xFF000000u), b(30, 20, 0xFF000000u);
    const Draw d = Place(white, p[0], p[1], p[2], p[3]);
    const Draw on = OnPixels(d);
    EXPECT_EQ(on.x, std::floor(on.x));
    EXPECT_EQ(on.w, std::floor(on.w));
    a.Draw(d);
    b.Draw(on);
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x)
        ASSERT_EQ(a.At(x, y) != 0xFF000000u, b.At(x, y) != 0xFF000000u) << x << "," << y;
  }
  Draw turned = Place(white, 2.5f, 3.5f, 10, 7);
  turned.angle = 30;
  EXPECT_EQ(OnPixels(turned).x, 2.5f) << "a turned draw keeps its place";
}

TEST(ResampleCache, StaysWithinItsBudgetAndForgetsWhatIsNoLongerDrawn) {
  const auto glow = Shared(Glow(29));
  Canvas cv(64, 64);
  // One frame's worth of pixels: 16 KB.
  ResampleCache cache(0, 1);
  const size_t budget = size_t{64} * 64 * sizeof(uint32_t);
  for (int frame = 0; frame < 40; ++frame) {
    cache.BeginFrame(cv.w, cv.h);
    for (int size = 12; size < 40; size += 3) {
      const Draw d =
          OnPixels(Place(*glow, 4, 4, static_cast<float>(size), static_cast<float>(size)));
      cache.Use(cv.T(), d, cv.All(), glow);
    }
    ASSERT_LE(cache.Bytes(), budget) << "frame " << frame;
  }
  EXPECT_GT(cache.Entries(), 0u);
  // Pictures no frame draws go after a while.
  for (uint64_t frame = 0; frame <= ResampleCache::kKeepFrames; ++frame)
    cache.BeginFrame(cv.w, cv.h);
  EXPECT_EQ(cache.Entries(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(ResampleCache, ANewWindowSizeDropsEveryPicture) {
  const auto glow = Shared(Glow(29));
  ResampleCache cache;
  const Draw d = OnPixels(Place(*glow, 10, 10, 40, 40));
  for (int w : {100, 100, 140}) {
    Canvas cv(w, 80);
    cache.BeginFrame(cv.w, cv.h);
    cache.Use(cv.T(), d, cv.All(), glow);
    cache.Use(cv.T(), d, cv.All(), glow);
    EXPECT_EQ(cache.Entries(), 1u) << "made at the second draw of a frame";
  }
  Canvas cv(160, 80);
  cache.BeginFrame(cv.w, cv.h);
  EXPECT_EQ(cache.Entries(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

// What gains nothing or would not give the same bytes is drawn as it is.
TEST(ResampleCache, LeavesDrawsItCannotServe) {
  const auto glow = Shared(Glow(29));
  const auto other = Shared(Glow(29));
  Canvas cv(100, 80);
  const Rect clip{10, 10, 80, 60};
  Draw turned = OnPixels(Place(*glow, 30, 30, 40, 40));
  turned.angle = 12;
  struct Case {
    const char* name;
    Draw d;
    std::shared_ptr<const Image> keep;
  };
  const Case cases[] = {
      {"turned", turned, glow},
      {"at its own size", OnPixels(Place(*glow, 30, 30, 29, 29)), glow},
      {"cut by the clip", OnPixels(Place(*glow, 0, 20, 40, 40)), glow},
      {"tiny", OnPixels(Place(*glow, 30, 30, 5, 5)), glow},
      {"between pixels", Place(*glow, 30.5f, 30, 40, 40), glow},
      {"its picture not the one kept", OnPixels(Place(*glow, 30, 30, 40, 40)), other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResampleCache cache;
    for (int frame = 0; frame < 3; ++frame) {
      cache.BeginFrame(cv.w, cv.h);
      EXPECT_EQ(cache.Use(cv.T(), c.d, clip, c.keep).img, c.d.img);
    }
    EXPECT_EQ(cache.Entries(), 0u);
  }
}

}  // namespace
}  // namespace plat::soft
