#include "platform/Shrink.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

constexpr uint32_t kOpaqueRed = 0xffff0000, kOpaqueWhite = 0xffffffff, kClearBlue = 0x000000ff;
constexpr uint32_t kOpaqueBlack = 0xff000000;

TEST(ShrinkArgb, AveragesTheAreaEachPixelCovers) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint32_t> src;
    int dw, dh;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"one colour stays that colour", 3, 3, std::vector<uint32_t>(9, kOpaqueRed), 2, 2,
       std::vector<uint32_t>(4, kOpaqueRed)},
      {"a checkerboard halves to grey", 2, 2,
       {kOpaqueWhite, kOpaqueBlack, kOpaqueBlack, kOpaqueWhite}, 1, 1, {0xff808080}},
      // A transparent pixel's colour (blue here) must not tint the edge of what shows.
      {"transparent pixels lend no colour", 2, 1, {kOpaqueRed, kClearBlue}, 1, 1, {0x80ff0000}},
      // Three to two: each new pixel is one old pixel and half of the middle one.
      {"a ratio that is not whole weighs the shared pixel", 3, 1,
       {kOpaqueWhite, kOpaqueBlack, kOpaqueBlack}, 2, 1, {0xffaaaaaa, kOpaqueBlack}},
      {"a larger size is clamped to the source", 2, 1, {kOpaqueRed, kOpaqueWhite}, 5, 3,
       {kOpaqueRed, kOpaqueWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = ShrinkArgb(c.src.data(), c.w, c.h, c.w, c.dw, c.dh);
    ASSERT_EQ(out.size(), c.want.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], c.want[i]) << std::hex << out[i];
  }
}

TEST(ShrinkArgb, ReadsRowsByTheirPitch) {
  // Two visible pixels a row, and a padding pixel the result must never see.
  const std::vector<uint32_t> src = {kOpaqueRed, kOpaqueRed, kOpaqueWhite,
                                     kOpaqueRed, kOpaqueRed, kOpaqueWhite};
  EXPECT_EQ(ShrinkArgb(src.data(), 2, 2, 3, 1, 1), std::vector<uint32_t>{kOpaqueRed});
}

}  // namespace
}  // namespace plat
