// The window opens where it last closed, unless the screens have changed since; F11 and
// Alt+Enter switch fullscreen and the switch is remembered.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "TestFiles.h"
#include "platform/WindowPlace.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlVideo.h"

namespace plat {

// Lives in plat beside Rect, not in the unnamed namespace, so that GoogleTest finds it by
// argument-dependent lookup and a failed comparison prints as "100,80 1280x720".
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

namespace {

// Desktop coordinates: kRight starts at x 1920, where kPrimary ends, and kSmall lies to the left,
// covering x -1280 to 0 and y 300 to 1020, so negative positions can be valid.
const Rect kPrimary{0, 0, 1920, 1080};
const Rect kRight{1920, 0, 2560, 1440};
const Rect kSmall{-1280, 300, 1280, 720};

// A place that was stored from a real position, windowed: positioned is true and fullscreen false.
WindowPlace At(int x, int y, int w, int h) { return {{x, y, w, h}, true, false}; }

// The expected rectangle covers only the windowed part; the two flags are checked by the same rule
// for all cases.
struct Case {
  const char* what;
  WindowPlace saved;
  std::vector<Rect> displays;
  Rect expected;
};

std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.what; }

class ChoosePlace : public ::testing::TestWithParam<Case> {};

// The result must be positioned even when the saved place was not, and the fullscreen flag must
// come through unchanged.
TEST_P(ChoosePlace, OpensOnADisplayThatIsThere) {
  const Case& c = GetParam();
  const WindowPlace got = ChooseWindowPlace(c.saved, c.displays);
  EXPECT_EQ(got.windowed, c.expected);
  EXPECT_TRUE(got.positioned);
  EXPECT_EQ(got.fullscreen, c.saved.fullscreen);
}

// The expected numbers follow the window's centre. Saved at 2200,300 with 1280x720, it is
// 2840,660: on kRight, but on nothing once only kPrimary is left, so the window is centred at
// (1920-1280)/2 = 320 and (1080-720)/2 = 180. A window at 1500,-50 has its centre on the primary
// and only moves: x to 1920-800 = 1120, y to 0. Tests are named by index because GoogleTest names
// can't hold the spaces and colons of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Displays, ChoosePlace,
    ::testing::Values(Case{"kept on the primary",
                           At(100, 80, 1280, 720),
                           {kPrimary, kRight},
                           {100, 80, 1280, 720}},
                      Case{"kept on the second display",
                           At(2200, 300, 1280, 720),
                           {kPrimary, kRight},
                           {2200, 300, 1280, 720}},
                      Case{"second display gone: centred on the primary",
                           At(2200, 300, 1280, 720),
                           {kPrimary},
                           {320, 180, 1280, 720}},
                      Case{"display on the left gone",
                           At(-1200, 400, 1000, 600),
                           {kPrimary, kRight},
                           {460, 240, 1000, 600}},
                      Case{"centre in the gap below a shorter display",
                           At(100, 700, 1280, 900),
                           {{0, 0, 1920, 1080}, {1920, 0, 1280, 720}},
                           {320, 90, 1280, 900}},
                      Case{"never placed: centred on the primary",
                           {{0, 0, 1280, 720}, false, false},
                           {kPrimary, kRight},
                           {320, 180, 1280, 720}},
                      Case{"larger than the display it opens on: shrunk onto it",
                           At(-1300, 250, 1400, 900),
                           {kPrimary, kSmall},
                           {-1280, 300, 1280, 720}},
                      Case{"hanging off its display's edge: pulled back on",
                           At(1500, -50, 800, 600),
                           {kPrimary},
                           {1120, 0, 800, 600}},
                      Case{"fullscreen is kept with the place",
                           {{2200, 300, 1280, 720}, true, true},
                           {kPrimary},
                           {320, 180, 1280, 720}}),
    [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

TEST(WindowPlaceFile, RoundTripsAndRejectsWhatIsNotAPlace) {
  test::TempDir dir;
  const std::string file = dir.File("ventana.toml");
  EXPECT_FALSE(LoadWindowPlace(file)) << "no file yet";

  // A negative x and both flags set, so a lost sign or a dropped flag breaks the equality.
  const WindowPlace place{{-1500, 40, 1600, 900}, true, true};
  ASSERT_TRUE(SaveWindowPlace(file, place));
  EXPECT_EQ(LoadWindowPlace(file), place);
  // Saving must leave no ".tmp" neighbour behind.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  // Saved over the earlier file, so a flag left over from the first place would show.
  const WindowPlace unplaced{{0, 0, 1024, 576}, false, false};
  ASSERT_TRUE(SaveWindowPlace(file, unplaced));
  EXPECT_EQ(LoadWindowPlace(file), unplaced);

  // In turn: text that doesn't parse, a size too small to accept, a missing width, and a width of
  // the wrong type.
  for (const char* bad :
       {"not = [toml", "[window]\nwidth = 10\nheight = 10\n", "[window]\nheight = 720\n",
        "[window]\nwidth = \"wide\"\nheight = 720\n"}) {
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // load below sees the whole text.
    std::ofstream(file) << bad;
    EXPECT_FALSE(LoadWindowPlace(file)) << bad;
  }
}

// A window is placed by its frame and reports its client area: the place kept is the
// frame's, so a window under a window manager opens where it closed.
TEST(WindowPlaceFrame, TheFramesPlaceIsKept) {
  const struct {
    const char* que;
    int top, left;
    Rect client, frame;
  } casos[] = {
      {"no window manager", 0, 0, {100, 80, 1280, 720}, {100, 80, 1280, 720}},
      {"a title bar and a thin border", 20, 1, {101, 100, 1280, 720}, {100, 80, 1280, 720}},
      {"at the display's corner", 28, 2, {2, 28, 800, 450}, {0, 0, 800, 450}},
  };
  for (const auto& c : casos) {
    // The frame's corner is the client's less the border: 101-1 = 100 and 100-20 = 80, with the
    // size untouched.
    EXPECT_EQ(FrameOf(c.client, c.top, c.left), c.frame) << c.que;
    // Reopened at the frame kept, the window manager puts the client back where it was.
    const Rect again = FrameOf(c.client, c.top, c.left);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((Rect{again.x + c.left, again.y + c.top, again.w, again.h}), c.client) << c.que;
  }
}

// The real window on SDL's offscreen driver, which keeps the flags and sizes it is given.
class WindowSwitch : public ::testing::Test {
 protected:
  // Runs once, before the suite opens a window, because SDL reads these variables when it starts
  // up; the final 1 overrides values already in the environment.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // no GL driver: sanitizer-clean
  }
  // Each call within a test uses the same place file, so a later window can pick up what an
  // earlier one left. The 800x450 request is what a test sees when no stored size applies.
  std::unique_ptr<SdlVideo> Open(bool sizeAsked = false) {
    SdlVideo::Options o;
    o.width = 800;
    o.height = 450;
    o.placeFile = dir.File("ventana.toml");
    o.sizeAsked = sizeAsked;
    return std::make_unique<SdlVideo>(SdlContext::Acquire(), o);
  }
  // Queues a key press for the next PollEvents. Call it after Open, since SDL's event queue must
  // be running.
  static void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // New for each test, so none inherits another's place file, and it outlives the windows local to
  // the test body.
  test::TempDir dir;
};

// The inner blocks destroy one window before the next opens.
TEST_F(WindowSwitch, F11AndAltEnterSwitchFullscreenAndTheWindowRemembersIt) {
  std::vector<InputEvent> events;
  {
    auto video = Open();
    EXPECT_FALSE(video->Fullscreen());
    Key(SDLK_F11);
    video->PollEvents(events);
    EXPECT_TRUE(video->Fullscreen());
    EXPECT_TRUE(events.empty()) << "the switch is the window's, not a key for the game";
  }
  {
    auto video = Open();
    EXPECT_TRUE(video->Fullscreen()) << "reopened as it closed";
    EXPECT_EQ(video->Place().windowed.w, 800) << "the windowed size survives fullscreen";
    Key(SDLK_RETURN, KMOD_LALT);
    video->PollEvents(events);
    EXPECT_FALSE(video->Fullscreen());
    EXPECT_TRUE(events.empty());
    // The list is still empty here, so exactly one event must come from this press.
    Key(SDLK_RETURN);  // Enter alone is still the game's
    video->PollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputKind::KeyEnter);
  }
  // A third window checks that leaving fullscreen is remembered as well as entering it.
  auto video = Open();
  EXPECT_FALSE(video->Fullscreen());
}

TEST_F(WindowSwitch, SizeAndPositionComeBackUnlessASizeIsAsked) {
  // The stored 960x540 differs from the 800x450 in Open, which shows whose size won; the file has
  // no fullscreen entry.
  std::ofstream(dir.File("ventana.toml"))
      << "[window]\nx = 40\ny = 30\nwidth = 960\nheight = 540\n";
  {
    auto video = Open();
    const WindowPlace p = video->Place();
    EXPECT_EQ(p.windowed.w, 960);
    EXPECT_EQ(p.windowed.h, 540);
  }
  // With sizeAsked set, the requested size wins over the stored one.
  auto video = Open(true);
  EXPECT_EQ(video->Place().windowed.w, 800);
  EXPECT_EQ(video->Place().windowed.h, 450);
}

}  // namespace
}  // namespace plat
