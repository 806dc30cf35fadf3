// The pointer is the system's own, made from our pictures: it needs a display with real
// pointers, so these tests start a private Xvfb server (Xvfb.h).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "Xvfb.h"
#include "platform/sdl/SdlVideo.h"

namespace plat {
namespace {

class SdlPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlVideo::Options o;
    o.width = 427;
    o.height = 240;
    window = test::OpenXWindow("1024x768x24", o);
    // The skip ends SetUp before `video` is set, and gtest then leaves out the test body, so no
    // test runs with it null.
    if (!window.video) GTEST_SKIP() << "no Xvfb to show a real pointer on";
    video = window.video.get();
  }
  // Each picture needs its own name, since a repeated one would overwrite the earlier file in
  // `dir`.
  TextureId Picture(const std::string& name, test::Rgb colour) {
    test::WritePng(dir.File(name), 24, 24, colour);
    return video->LoadTexture(dir.File(name), nullptr, nullptr);
  }
  test::XWindow window;
  test::TempDir dir;
  SdlVideo* video = nullptr;
};

TEST_F(SdlPointer, PicturesBecomeTheSystemPointerAndChangeOverWhatCanBeTouched) {
  const TextureId plain = Picture("plain.png", {255, 255, 255});
  const TextureId gold = Picture("gold.png", {246, 193, 44});
  video->SetCursor(plain, 2, 2);
  // SDL hands back the pointer in use, so comparing addresses tells which one is active.
  SDL_Cursor* arrow = SDL_GetCursor();
  EXPECT_NE(arrow, SDL_GetDefaultCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "shown by the system, not hidden and drawn";

  video->SetPointerOverTouchable(true);
  EXPECT_EQ(SDL_GetCursor(), arrow) << "no touch picture yet: the plain one serves";
  // The pointer already counts as over something touchable, so the new picture must show at once,
  // without another hover call.
  video->SetTouchCursor(gold, 2, 2);
  SDL_Cursor* over = SDL_GetCursor();
  EXPECT_NE(over, arrow);
  EXPECT_NE(over, SDL_GetDefaultCursor());
  video->SetPointerOverTouchable(false);
  EXPECT_NE(SDL_GetCursor(), over);
  video->SetPointerOverTouchable(true);
  // The same address again: the touch pointer is kept between hovers, not made anew.
  EXPECT_EQ(SDL_GetCursor(), over);

  // -1 stands for no picture. Hover is still on, so both must go before the default returns.
  video->SetCursor(-1, 0, 0);
  video->SetTouchCursor(-1, 0, 0);
  EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

}  // namespace
}  // namespace plat
