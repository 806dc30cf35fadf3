// Fullscreen is the window manager's to make. With none (nothing takes the request) or
// one that ignores it, SDL still reports the screen's size; the window must go on
// showing the game laid out at the size it really has, and F11 again must not break it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "XServer.h"
#include "Xvfb.h"
#include "platform/sdl/SdlVideo.h"

namespace plat {
namespace {

constexpr int kW = 427, kH = 240;  // the window; the screen is 1024x768

struct Manager {
  const char* name;
  bool claimed;  // the root window names a window manager (which never answers)
};
void PrintTo(const Manager& m, std::ostream* os) { *os << m.name; }

class SdlFullscreen : public ::testing::TestWithParam<Manager> {
 protected:
  void Open(const SdlVideo::Options& o) {
    window = test::OpenXWindow("1024x768x24", o, [&](const std::string& display) {
      if (GetParam().claimed) {
        ASSERT_TRUE(test::ClaimWindowManager(display));
      }
    });
    if (!window.video) GTEST_SKIP() << "no Xvfb to open a window on";
    video = window.video.get();
  }
  SdlVideo::Options Small() const {
    SdlVideo::Options o;
    o.width = kW;
    o.height = kH;
    return o;
  }
  // The events of now (a pushed key among them), then one frame.
  std::vector<InputEvent> Frame() {
    std::vector<InputEvent> got;
    video->PollEvents(got);
    video->BeginFrame({0, 0.4f, 0, 1});
    video->EndFrame();
    return got;
  }
  void PushF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // The window as it stays: its size, the frame's layout and the mouse all at 427x240.
  void ExpectLaidOutInTheWindow(const std::string& when) {
    SCOPED_TRACE(when);
    int xw = 0, xh = 0;
    ASSERT_TRUE(test::XClientSize(SDL_GetWindowFromID(video->WindowId()), &xw, &xh));
    EXPECT_EQ(xw, kW);
    EXPECT_EQ(xh, kH);
    EXPECT_FALSE(video->Fullscreen());
    EXPECT_FALSE(video->Place().fullscreen);
    int w = 0, h = 0;
    video->WindowSize(&w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    const Letterbox lb = video->OutputLetterbox();
    EXPECT_EQ(lb.width, kW);
    EXPECT_EQ(lb.height, kH);
    // A click in the middle of the window lands in the middle of the design screen.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = video->WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = kW / 2;
    e.button.y = kH / 2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    bool pressed = false;
    for (const InputEvent& ev : Frame())
      if (ev.kind == InputKind::PointerDown) {
        pressed = true;
        EXPECT_NEAR(ev.x, Letterbox::kDesignW / 2, 2);
        EXPECT_NEAR(ev.y, Letterbox::kDesignH / 2, 2);
      }
    EXPECT_TRUE(pressed);
  }

  test::TempDir dir;  // outlives the window, which writes its place there as it closes
  test::XWindow window;
  SdlVideo* video = nullptr;
};

TEST_P(SdlFullscreen, F11ThatNothingMakesKeepsTheWindowAndItsLayout) {
  Open(Small());
  Frame();
  ExpectLaidOutInTheWindow("at the start");
  PushF11();
  Frame();
  ExpectLaidOutInTheWindow("after F11");
  PushF11();
  Frame();
  ExpectLaidOutInTheWindow("after a second F11");
}

TEST_P(SdlFullscreen, ARememberedFullscreenThatNothingMakesOpensAsTheWindow) {
  SdlVideo::Options o = Small();
  o.placeFile = dir.File("window.toml");
  {
    std::ofstream f(o.placeFile);
    f << "[window]\nx = 100\ny = 80\nwidth = " << kW << "\nheight = " << kH
      << "\nfullscreen = true\n";
  }
  Open(o);
  Frame();
  ExpectLaidOutInTheWindow("at the start");
  PushF11();
  Frame();
  ExpectLaidOutInTheWindow("after F11");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SdlFullscreen,
                         ::testing::Values(Manager{"none", false},
                                           Manager{"one that ignores it", true}),
                         [](const auto& i) { return i.param.claimed ? "Ignoring" : "None"; });

}  // namespace
}  // namespace plat
