#include <gtest/gtest.h>

#include "platform/Letterbox.h"

namespace plat {
namespace {

TEST(Letterbox, FitsTheDesignShape) {
  struct Case {
    int outW, outH;
    int offX, offY, w, h;
  };
  const Case cases[] = {
      {854, 480, 0, 0, 854, 480},      // the design size itself
      {1708, 960, 0, 0, 1708, 960},    // exactly twice
      {1920, 1080, 0, 0, 1920, 1079},  // 16:9 is a hair taller than 854:480
      {800, 800, 0, 175, 800, 450},    // square: bars above and below
      {2000, 480, 573, 0, 854, 480},   // very wide: bars left and right
      {640, 1136, 0, 388, 640, 360},   // a phone held upright
  };
  for (const Case& c : cases) {
    const Letterbox lb = Letterbox::Fit(c.outW, c.outH);
    SCOPED_TRACE(::testing::Message() << c.outW << "x" << c.outH);
    EXPECT_EQ(lb.offsetX, c.offX);
    EXPECT_EQ(lb.offsetY, c.offY);
    EXPECT_EQ(lb.width, c.w);
    EXPECT_EQ(lb.height, c.h);
    EXPECT_NEAR(lb.scale * Letterbox::kDesignW, c.w, 1.0f);
    EXPECT_NEAR(lb.scale * Letterbox::kDesignH, c.h, 1.0f);
  }
}

TEST(Letterbox, MapsBothWays) {
  struct Probe {
    int outW, outH;
    Point design, output;
  };
  const Probe probes[] = {
      {1920, 1080, {0, 0}, {0, 0}},
      {1920, 1080, {854, 480}, {1920, 1079.2f}},
      {1920, 1080, {427, 240}, {960, 539.6f}},
      {800, 800, {0, 0}, {0, 175}},
      {800, 800, {427, 240}, {400, 399.8f}},
      {800, 800, {854, 480}, {800, 624.7f}},
      {800, 800, {427, -100}, {400, 81.3f}},  // above the design: in the top bar
      {2000, 480, {100, 50}, {673, 50}},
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

TEST(Letterbox, EmptyWindowDoesNotDivideByZero) {
  const Letterbox lb = Letterbox::Fit(0, 0);
  EXPECT_EQ(lb.width, 0);
  const Point d = lb.ToDesign({10, 10});
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
}

}  // namespace
}  // namespace plat
