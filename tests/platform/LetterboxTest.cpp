/*
 * Checks how a window in pixels is fitted to a design space that changes with its shape: 480 units
 * high for 4:3 and wider, 640 units wide for anything narrower. The sizes tested all fill the
 * window without bars. Points are then mapped through the same fit in both directions, and an
 * empty window must still give finite results.
 */
#include <gtest/gtest.h>

#include "platform/Letterbox.h"

namespace plat {
namespace {

TEST(Letterbox, CoversEveryShape) {
  struct Case {
    int outW, outH;
    // Offsets and w, h are output pixels, the design size is in design units. For 1920x1080 the
    // width is 480 * 1920 / 1080 = 853.3; for 480x854 the height is 640 * 854 / 480 = 1138.7.
    int offX, offY, w, h;
    float designW, designH;
  };
  const Case cases[] = {
      {854, 480, 0, 0, 854, 480, 854, 480},         // the design size itself
      {1708, 960, 0, 0, 1708, 960, 854, 480},       // exactly twice
      {1920, 1080, 0, 0, 1920, 1080, 853.3f, 480},  // 16:9 is a hair narrower than 854:480
      {1024, 768, 0, 0, 1024, 768, 640, 480},       // 4:3: the whole window, narrower design
      {2340, 1080, 0, 0, 2340, 1080, 1040, 480},    // a long phone: the whole window
      {2000, 480, 0, 0, 2000, 480, 2000, 480},      // very wide: no bars either
      {1280, 1024, 0, 0, 1280, 1024, 640, 512},     // 5:4: the 4:3 width, a few rows more
      {800, 800, 0, 0, 800, 800, 640, 640},         // square: the 4:3 width, more rows
      {640, 1136, 0, 0, 640, 1136, 640, 1136},      // a phone held upright
      {480, 854, 0, 0, 480, 854, 640, 1138.7f},
  };
  for (const Case& c : cases) {
    const Letterbox lb = Letterbox::Fit(c.outW, c.outH);
    SCOPED_TRACE(::testing::Message() << c.outW << "x" << c.outH);
    EXPECT_EQ(lb.offsetX, c.offX);
    EXPECT_EQ(lb.offsetY, c.offY);
    EXPECT_EQ(lb.width, c.w);
    EXPECT_EQ(lb.height, c.h);
    EXPECT_NEAR(lb.designW, c.designW, 0.1f);
    EXPECT_NEAR(lb.designH, c.designH, 0.1f);
    // One scale serves both axes, so the picture isn't distorted: 1280x1024 has scale 2, and
    // 640x512 doubled fills it. One pixel is left for rounding.
    EXPECT_NEAR(lb.scale * lb.designW, c.w, 1.0f);
    EXPECT_NEAR(lb.scale * lb.designH, c.h, 1.0f);
    EXPECT_NEAR(lb.designW, DesignWidthFor(c.outW, c.outH), 1e-3f);  // the camera's view
    EXPECT_NEAR(lb.designH, DesignHeightFor(c.outW, c.outH), 1e-3f);
  }
}

TEST(Letterbox, MapsBothWays) {
  struct Probe {
    int outW, outH;
    Point design, output;
  };
  // At 800x800 the scale is 800 / 640 = 1.25, so 320 maps to 400. At 1920x1080 it is 2.25, and
  // 426.67 maps to 960; the rounded inputs are why the checks allow 0.2.
  const Probe probes[] = {
      {1920, 1080, {0, 0}, {0, 0}},
      {1920, 1080, {853.33f, 480}, {1920, 1080}},
      {1920, 1080, {426.67f, 240}, {960, 540}},
      {800, 800, {0, 0}, {0, 0}},
      {800, 800, {320, 320}, {400, 400}},
      {800, 800, {640, 640}, {800, 800}},
      {2000, 480, {100, 50}, {100, 50}},
  };
  for (const Probe& p : probes) {
    const Letterbox lb = Letterbox::Fit(p.outW, p.outH);
    SCOPED_TRACE(::testing::Message()
                 << p.outW << "x" << p.outH << " at " << p.design.x << "," << p.design.y);
    const Point o = lb.ToOutput(p.design);
    EXPECT_NEAR(o.x, p.output.x, 0.2f);
    EXPECT_NEAR(o.y, p.output.y, 0.2f);
    const Point d = lb.ToDesign(p.output);
    EXPECT_NEAR(d.x, p.design.x, 0.2f);
    EXPECT_NEAR(d.y, p.design.y, 0.2f);
  }
}

// A zero-sized window has no usable scale, so ToDesign must answer 0,0 instead of infinity or NaN.
TEST(Letterbox, EmptyWindowDoesNotDivideByZero) {
  const Letterbox lb = Letterbox::Fit(0, 0);
  EXPECT_EQ(lb.width, 0);
  const Point d = lb.ToDesign({10, 10});
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
}

}  // namespace
}  // namespace plat
