#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/DrawPath.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlVideo.h"

namespace plat {
namespace {

using test::Rgb;
using test::TempDir;

// One picture drawn by a test's frame.
struct Draw {
  TextureId tex;
  Quad q;
  Rgba tint;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0},
    kWhite{255, 255, 255};
constexpr Rgba kBlueClear{0, 0, 1, 1}, kBlackClear{0, 0, 0, 1};

// A screenshot read back from its PNG.
class Shot {
 public:
  explicit Shot(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Shot() { SDL_FreeSurface(surface_); }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return surface_ != nullptr; }
  int w() const { return surface_->w; }
  int h() const { return surface_->h; }
  Rgb At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + ptrdiff_t{y} * surface_->pitch +
                    4 * ptrdiff_t{x};
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

bool Near(Rgb a, Rgb b, int tol = 10) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The bounding box of the pixels brighter than `min` in every channel of `want`.
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  int count = 0;
  float CentreX() const { return (minX + maxX) / 2.0f; }
  float CentreY() const { return (minY + maxY) / 2.0f; }
};
template <class Pred>
Ink FindInk(const Shot& s, Pred pred) {
  Ink ink;
  for (int y = 0; y < s.h(); ++y)
    for (int x = 0; x < s.w(); ++x)
      if (pred(s.At(x, y))) {
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
        ++ink.count;
      }
  return ink;
}
bool IsWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool IsRed(Rgb c) { return c.r > 200 && c.g < 80 && c.b < 80; }

// Every case runs on the CPU path ("software"), on what the machine chooses by
// itself ("default": the CPU path where there is no GPU) and, outside sanitizer
// builds, on SDL's OpenGL renderer (on EGL under the offscreen driver where Mesa has
// it). Mesa leaks at exit from a driver it has already unloaded, which the leak
// checker cannot tell from ours.
class SdlVideoTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (std::string(GetParam()) != "default") {
      setenv("SDL_RENDER_DRIVER", GetParam(), 1);
    } else {
      unsetenv("SDL_RENDER_DRIVER");
      unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }
  }
  void TearDown() override {
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  }

  std::unique_ptr<SdlVideo> Open(int w, int h) {
    SdlVideo::Options options;
    options.width = w;
    options.height = h;
    return std::make_unique<SdlVideo>(SdlContext::Acquire(), options);
  }
  TextureId Picture(SdlVideo& v, const std::string& name, Rgb left, Rgb right) {
    test::WritePng(dir.File(name), 16, 16, left, right);
    return v.LoadTexture(dir.File(name), nullptr, nullptr);
  }
  // One frame of `draw`, saved and read back.
  template <class Draw>
  std::unique_ptr<Shot> Frame(SdlVideo& v, Rgba clear, Draw draw) {
    v.BeginFrame(clear);
    draw();
    v.EndFrame();
    const std::string path = dir.File("shot.png");
    EXPECT_TRUE(v.SaveScreenshot(path));
    auto shot = std::make_unique<Shot>(path);
    EXPECT_TRUE(shot->ok());
    return shot;
  }
  // What the window shows now, RGBA32: read from the GL renderer, or on the CPU path
  // from the window's own surface.
  static std::vector<Uint8> WindowPixels(SdlVideo& v, int w, int h) {
    std::vector<Uint8> px(static_cast<size_t>(w * h * 4));
    SDL_Window* window = SDL_GetWindowFromID(v.WindowId());
    if (SDL_Renderer* r = SDL_GetRenderer(window)) {
      if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0)
        px.clear();
      return px;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->w != w || s->h != h ||
        SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                          px.data(), w * 4) != 0)
      px.clear();
    return px;
  }
  // Pixels the window shows unlike the screenshot, shade for shade at most 2 apart.
  static int UnlikeShot(SdlVideo& v, const Shot& shot, int w, int h) {
    const std::vector<Uint8> px = WindowPixels(v, w, h);
    if (px.empty()) return -1;
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Uint8* p =
            &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        if (!Near(Rgb{p[0], p[1], p[2]}, shot.At(x, y), 2)) ++differ;
      }
    return differ;
  }
  TempDir dir;
};

TEST_P(SdlVideoTest, LoadsPicturesWithTheirSize) {
  auto v = Open(427, 240);
  test::WritePng(dir.File("a.png"), 30, 20, kRed);
  int w = 0, h = 0;
  EXPECT_GE(v->LoadTexture(dir.File("a.png"), &w, &h), 0);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  test::WriteBytes(dir.File("bad.png"), "not a picture");
  EXPECT_EQ(v->LoadTexture(dir.File("bad.png"), &w, &h), -1);
  EXPECT_EQ(v->LoadTexture(dir.File("missing.png"), &w, &h), -1);
}

TEST_P(SdlVideoTest, LoadsManyPicturesInOrderOnSeveralThreads) {
  auto v = Open(427, 240);
  std::vector<std::string> paths;
  for (int i = 0; i < 24; ++i) {
    paths.push_back(dir.File("p" + std::to_string(i) + ".png"));
    test::WritePng(paths.back(), 10 + i, 5 + i, kRed);
  }
  paths.insert(paths.begin() + 7, dir.File("missing.png"));
  const auto loaded = v->LoadTextures(paths);
  ASSERT_EQ(loaded.size(), paths.size());
  EXPECT_EQ(loaded[7].id, -1);
  std::set<plat::TextureId> ids;
  for (size_t i = 0, n = 0; i < loaded.size(); ++i) {
    if (i == 7) continue;
    EXPECT_GE(loaded[i].id, 0);
    EXPECT_EQ(loaded[i].widthPx, 10 + static_cast<int>(n));
    EXPECT_EQ(loaded[i].heightPx, 5 + static_cast<int>(n));
    ids.insert(loaded[i].id);
    ++n;
  }
  EXPECT_EQ(ids.size(), 24u);
}

// A 427x240 window is exactly half the design size, so design pixels are easy to probe.
TEST_P(SdlVideoTest, DrawsQuadsWhereTheDesignSays) {
  auto v = Open(427, 240);
  const TextureId red = Picture(*v, "red.png", kRed, kRed);
  const TextureId white = Picture(*v, "white.png", kWhite, kWhite);
  const TextureId split = Picture(*v, "split.png", kRed, kGreen);  // left red, right green
  ASSERT_GE(red, 0);
  ASSERT_GE(split, 0);

  struct Probe {
    float x, y;  // design pixels
    Rgb colour;
  };
  struct Case {
    const char* name;
    std::vector<Draw> draws;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"square in the middle",
       {{red, {427, 240, 200, 200, 0}, {}}},
       {{427, 240, kRed}, {500, 310, kRed}, {560, 240, kBlue}, {50, 50, kBlue}}},
      {"as it is", {{split, {427, 240, 200, 200, 0}, {}}}, {{377, 240, kRed}, {477, 240, kGreen}}},
      {"mirrored by a negative width",
       {{split, {427, 240, -200, 200, 0}, {}}},
       {{377, 240, kGreen}, {477, 240, kRed}}},
      {"rotation is clockwise: the left half ends on top",
       {{split, {427, 240, 200, 200, 90}, {}}},
       {{427, 190, kRed}, {427, 290, kGreen}}},
      {"a wide bar turned upright",
       {{red, {427, 240, 400, 40, 90}, {}}},
       {{427, 400, kRed}, {427, 80, kRed}, {580, 240, kBlue}}},
      {"tint multiplies", {{white, {427, 240, 200, 200, 0}, {0, 1, 0, 1}}}, {{427, 240, kGreen}}},
      {"alpha blends over what is there",
       {{red, {427, 240, 200, 200, 0}, {1, 1, 1, 0.5f}}},
       {{427, 240, Rgb{128, 0, 127}}}},
      {"later draws cover earlier ones",
       {{red, {427, 240, 300, 300, 0}, {}}, {white, {427, 240, 100, 100, 0}, {0, 1, 0, 1}}},
       {{427, 240, kGreen}, {427 + 100, 240, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shot = Frame(*v, kBlueClear, [&] {
      for (const Draw& d : c.draws) v->DrawTexture(d.tex, d.q, d.tint);
    });
    ASSERT_EQ(shot->w(), 427);
    ASSERT_EQ(shot->h(), 240);
    for (const Probe& p : c.probes) {
      const Rgb got = shot->At(static_cast<int>(p.x / 2), static_cast<int>(p.y / 2));
      EXPECT_TRUE(Near(got, p.colour))
          << "at " << p.x << "," << p.y << ": " << Str(got) << " instead of " << Str(p.colour);
    }
  }
}

TEST_P(SdlVideoTest, AWindowNarrowerThanFourThirdsShowsMoreRowsAndNoBars) {
  auto v = Open(400, 400);
  const TextureId red = Picture(*v, "red.png", kRed, kRed);
  // Below the 480 rows of a wide window: a square one shows it.
  auto shot = Frame(*v, kBlueClear, [&] { v->DrawTexture(red, {320, 600, 100, 100, 0}, {}); });
  ASSERT_EQ(shot->w(), 400);
  ASSERT_EQ(shot->h(), 400);
  const Letterbox lb = v->OutputLetterbox();
  EXPECT_EQ(lb.offsetY, 0);  // the 4:3 width, and 640 rows down
  EXPECT_EQ(lb.height, 400);
  EXPECT_NEAR(lb.designH, 640, 0.01f);
  auto at = [&](float dx, float dy) {
    const Point o = lb.ToOutput({dx, dy});
    return shot->At(static_cast<int>(o.x), static_cast<int>(o.y));
  };
  EXPECT_TRUE(Near(shot->At(200, 2), kBlue));   // no bar above
  EXPECT_TRUE(Near(shot->At(200, 397), kRed));  // nor below: the red square reaches the edge
  EXPECT_TRUE(Near(at(320, 600), kRed));
  EXPECT_TRUE(Near(at(20, 470), kBlue));
}

TEST_P(SdlVideoTest, ScreenshotIsTheLastCompletedFrame) {
  auto v = Open(427, 240);
  EXPECT_FALSE(v->SaveScreenshot(dir.File("early.png")));  // nothing drawn yet
  int w = 0, h = 0;
  v->WindowSize(&w, &h);
  EXPECT_EQ(w, 427);
  EXPECT_EQ(h, 240);

  Frame(*v, kBlueClear, [] {});
  std::vector<InputEvent> events;
  v->PollEvents(events);
  // Saved again later, between frames: still that frame.
  ASSERT_TRUE(v->SaveScreenshot(dir.File("later.png")));
  Shot later(dir.File("later.png"));
  ASSERT_TRUE(later.ok());
  EXPECT_TRUE(Near(later.At(100, 100), kBlue));
  EXPECT_FALSE(v->SaveScreenshot(dir.File("no/such/folder/x.png")));
}

// Pictures loaded together are decoded when a frame first draws them; one whose header
// promises a picture that is not there is drawn as nothing, and the frame goes on.
TEST_P(SdlVideoTest, PicturesAreDecodedWhenFirstDrawn) {
  auto v = Open(427, 240);
  test::WritePng(dir.File("red.png"), 16, 16, kRed);
  test::WritePng(dir.File("whole.png"), 16, 16, kGreen);
  {
    std::ifstream whole(dir.File("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    test::WriteBytes(dir.File("cut.png"), bytes.substr(0, 40));  // the header, then nothing
  }
  const auto loaded = v->LoadTextures({dir.File("red.png"), dir.File("cut.png")});
  ASSERT_EQ(loaded.size(), 2u);
  for (const auto& l : loaded) {
    EXPECT_GE(l.id, 0);
    EXPECT_EQ(l.widthPx, 16);
  }
  for (int frame = 0; frame < 2; ++frame) {
    auto shot = Frame(*v, kBlueClear, [&] {
      v->DrawTexture(loaded[0].id, {200, 240, 100, 100, 0}, {});
      v->DrawTexture(loaded[1].id, {600, 240, 100, 100, 0}, {});
    });
    EXPECT_TRUE(Near(shot->At(100, 120), kRed)) << "frame " << frame;
    EXPECT_TRUE(Near(shot->At(300, 120), kBlue)) << "frame " << frame;
  }
  // The pointer is made outside any frame's draws: set before its picture was ever
  // drawn, it is decoded at once, and the system's pointer stays visible either way.
  const auto pointer = v->LoadTextures({dir.File("whole.png")});
  v->SetCursor(pointer[0].id, 0, 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the system's pointer, never a drawn one";
}

// A picture without alpha drawn tinted black (the veil over a table) is black at its
// alpha whatever its pixels: it is drawn without them, so no frame waits for its decoding.
// Here they cannot be read at all; tinted otherwise it is drawn as nothing.
TEST_P(SdlVideoTest, AVeilOfAPictureWithoutAlphaNeedsNoPixels) {
  auto v = Open(427, 240);
  const TextureId felt = Picture(*v, "felt.png", kRed, kRed);
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(rgb, nullptr);
  SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0, 255, 0));
  ASSERT_EQ(IMG_SavePNG(rgb, dir.File("veil.png").c_str()), 0);
  SDL_FreeSurface(rgb);
  {
    std::ifstream whole(dir.File("veil.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    ASSERT_EQ(bytes[25], 2) << "an RGB picture";
    test::WriteBytes(dir.File("cut.png"), bytes.substr(0, 40));  // the header, then nothing
  }
  const TextureId veil = v->LoadTextures({dir.File("cut.png")})[0].id;
  ASSERT_GE(veil, 0);
  struct Case {
    Rgba tint;
    Rgb expected;
  };
  for (const Case& c : {Case{{0, 0, 0, 0.5f}, Rgb{128, 0, 0}}, Case{{0, 0, 0, 1}, kBlack},
                        Case{{1, 1, 1, 0.5f}, kRed}}) {
    auto shot = Frame(*v, kBlueClear, [&] {
      v->DrawTexture(felt, {427, 240, 854, 480, 0}, {});
      v->DrawTexture(veil, {427, 240, 854, 480, 0}, c.tint);
    });
    EXPECT_TRUE(Near(shot->At(200, 120), c.expected, 3)) << Str(shot->At(200, 120));
  }
}

// Pictures the game says a scene will draw are decoded before any frame draws them: here
// their files are gone by the first frame that does.
TEST_P(SdlVideoTest, PrefetchedPicturesAreDecodedBeforeTheyAreDrawn) {
  auto v = Open(427, 240);
  const Rgb colours[] = {kRed, kGreen, kWhite};
  std::vector<std::string> paths;
  for (const Rgb& c : colours) {
    paths.push_back(dir.File("p" + std::to_string(paths.size()) + ".png"));
    test::WritePng(paths.back(), 24, 24, c);
  }
  const auto loaded = v->LoadTextures(paths);
  EXPECT_EQ(v->PicturesHeld(), 0u) << "only their sizes, until drawn or prefetched";
  v->Prefetch({loaded[0].id, loaded[1].id, loaded[2].id});
  for (int i = 0; i < 1000 && v->PicturesHeld() < 3; ++i) SDL_Delay(10);
  ASSERT_EQ(v->PicturesHeld(), 3u);
  for (const std::string& p : paths) std::remove(p.c_str());
  auto shot = Frame(*v, kBlueClear, [&] {
    for (int i = 0; i < 3; ++i)
      v->DrawTexture(loaded[static_cast<size_t>(i)].id, {150.f + 250 * i, 240, 100, 100, 0}, {});
  });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(shot->At(75 + 125 * i, 120), colours[i])) << i;
}

// Art with a half-size copy beside it (the felts): drawn at half its size or less, the CPU
// path reads the copy; drawn larger later, it reads the whole picture again. The copy is
// made another colour here to tell which was read.
TEST_P(SdlVideoTest, ArtShownAtHalfSizeComesFromItsHalfSizeCopy) {
  auto v = Open(427, 240);
  test::WritePng(dir.File("felt.png"), 64, 64, kGreen);
  test::WritePng(dir.File("felt.half.png"), 32, 32, kRed);
  const auto loaded = v->LoadTextures({dir.File("felt.png")});
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].widthPx, 64) << "the picture's own size, not its copy's";
  const bool cpu = SDL_GetRenderer(SDL_GetWindowFromID(v->WindowId())) == nullptr;
  struct Case {
    float designPx;  // 427x240 shows the 854x480 design at half
    Rgb expected;
  };
  const Case cases[] = {{40, cpu ? kRed : kGreen}, {200, kGreen}, {40, kGreen}};
  for (const Case& c : cases) {
    auto shot = Frame(*v, kBlueClear, [&] {
      v->DrawTexture(loaded[0].id, {400, 240, c.designPx, c.designPx, 0}, {});
    });
    EXPECT_TRUE(Near(shot->At(200, 120), c.expected)) << c.designPx << " design pixels";
  }
}

// The window shows each frame as its screenshot does, however the frame gets there: drawn
// whole, its unchanged start copied from the picture kept of it, or not drawn again.
TEST_P(SdlVideoTest, WindowShowsEachFrameAsAsked) {
  auto v = Open(427, 240);
  const TextureId felt = Picture(*v, "felt.png", kGreen, kGreen);
  const TextureId card = Picture(*v, "card.png", kRed, kRed);
  const TextureId spark = Picture(*v, "spark.png", kWhite, kWhite);
  struct Step {
    const char* name;
    std::vector<Draw> draws;
    Point sparkAt;  // design pixels where the blue spark must show; x < 0: none
  };
  const Draw table{felt, {427, 240, 854, 480, 0}, {}};
  const Draw cardAt300{card, {300, 240, 100, 140, 0}, {}};
  auto sparkAt = [&](float x, float y) { return Draw{spark, {x, y, 40, 40, 0}, {0, 0, 1, 1}}; };
  const Step steps[] = {
      {"felt, a card and a spark", {table, cardAt300, sparkAt(600, 100)}, {600, 100}},
      {"the same again", {table, cardAt300, sparkAt(600, 100)}, {600, 100}},
      {"the spark moves", {table, cardAt300, sparkAt(650, 120)}, {650, 120}},
      {"and moves on", {table, cardAt300, sparkAt(700, 140)}, {700, 140}},
      {"the card moves too",
       {table, {card, {320, 250, 100, 140, 0}, {}}, sparkAt(120, 60)},
       {120, 60}},
      {"the felt fades", {{felt, {427, 240, 854, 480, 0}, {1, 1, 1, 0.5f}}, cardAt300}, {-1, 0}},
      {"nothing", {}, {-1, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    auto shot = Frame(*v, kBlueClear, [&] {
      for (const Draw& d : s.draws) v->DrawTexture(d.tex, d.q, d.tint);
    });
    EXPECT_EQ(UnlikeShot(*v, *shot, 427, 240), 0) << "pixels of the window unlike the screenshot";
    if (s.sparkAt.x >= 0) {
      const Rgb got =
          shot->At(static_cast<int>(s.sparkAt.x / 2), static_cast<int>(s.sparkAt.y / 2));
      EXPECT_TRUE(Near(got, kBlue)) << Str(got);
    }
    if (s.sparkAt.x != 600 && !s.draws.empty()) {
      EXPECT_FALSE(Near(shot->At(300, 50), kBlue)) << "no spark left behind where it was";
    }
  }
}

// A table of cards at rest, of which one changes at a time, in front of others or behind
// them: the window shows each frame as its screenshot does while the picture kept of what
// stays the same is drawn again only where something changed. (On whole output pixels:
// GL may round a picture's edge one way on the window and the other in a screenshot.)
TEST_P(SdlVideoTest, WindowShowsEachFrameAsAskedWhileCardsComeAndGo) {
  auto v = Open(427, 240);
  const TextureId felt = Picture(*v, "felt.png", kGreen, kGreen);
  const TextureId card = Picture(*v, "card.png", kRed, kWhite);
  const TextureId light = Picture(*v, "light.png", kWhite, kWhite);
  std::vector<Draw> table = {{felt, {427, 240, 854, 480, 0}, {}}};
  for (int i = 0; i < 6; ++i)
    table.push_back({card, {120.f + 110 * i, 200.f + 14 * (i % 2), 100, 140, 0}, {}});
  auto with = [&](auto change) {
    std::vector<Draw> t = table;
    change(t);
    return t;
  };
  struct Step {
    const char* name;
    std::vector<Draw> draws;
  };
  const Step steps[] = {
      {"the table", table},
      {"the same again", table},
      {"a card moves", with([](auto& t) { t[3].q.cx += 38; })},
      {"it stays there", with([](auto& t) { t[3].q.cx += 38; })},
      {"a card fades", with([](auto& t) {
         t[3].q.cx += 38, t[5].tint = {1, 1, 1, 0.4f};
       })},
      {"a card goes", with([](auto& t) { t.erase(t.begin() + 2); })},
      {"one comes over two others", with([&](auto& t) {
         t.erase(t.begin() + 2);
         t.push_back({card, {300, 260, 200, 160, 0}, {1, 0.5f, 0.5f, 1}});
       })},
      {"a light over all of it", with([&](auto& t) {
         t.erase(t.begin() + 2);
         t.insert(t.begin() + 1, {light, {427, 240, 854, 480, 0}, {0, 0, 1, 0.3f}});
       })},
      {"the cards change places", with([](auto& t) { std::swap(t[1], t[4]); })},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    for (int again = 0; again < 2; ++again) {
      auto shot = Frame(*v, kBlueClear, [&] {
        for (const Draw& d : s.draws) v->DrawTexture(d.tex, d.q, d.tint);
      });
      EXPECT_EQ(UnlikeShot(*v, *shot, 427, 240), 0) << "pixels of the window unlike the screenshot";
    }
  }
}

// After the window changes size a frame fills it at its new size: the CPU path must take
// the window's new surface, not draw into the one it had.
TEST_P(SdlVideoTest, FramesFollowTheWindowsSize) {
  auto v = Open(427, 240);
  const TextureId felt = Picture(*v, "felt.png", kGreen, kGreen);
  SDL_Window* window = SDL_GetWindowFromID(v->WindowId());
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{427, 240}, Size{600, 600}, Size{854, 480}}) {
    SCOPED_TRACE(::testing::Message() << size.w << "x" << size.h);
    SDL_SetWindowSize(window, size.w, size.h);
    std::vector<InputEvent> events;
    v->PollEvents(events);
    int w = 0, h = 0;
    v->WindowSize(&w, &h);
    ASSERT_EQ(w, size.w);
    ASSERT_EQ(h, size.h);
    auto shot = Frame(*v, kBlueClear, [&] { v->DrawTexture(felt, {427, 240, 854, 480, 0}, {}); });
    ASSERT_EQ(shot->w(), size.w);
    ASSERT_EQ(shot->h(), size.h);
    // The offscreen driver's GL surface keeps the size it was made with, so only the CPU
    // path's window can be read back after a resize.
    if (v->CpuPath()) {
      EXPECT_EQ(UnlikeShot(*v, *shot, size.w, size.h), 0)
          << "pixels of the window unlike the screenshot";
    }
    EXPECT_TRUE(Near(shot->At(size.w / 2, size.h / 2), kGreen));
    // No bars at any shape: the top row shows the felt too.
    EXPECT_EQ(shot->At(size.w / 2, 1), shot->At(size.w / 2, size.h / 2));
  }
}

// The frame loop's pacing and its rest while the window cannot be seen.
TEST_P(SdlVideoTest, KnowsWhenItCanBeSeen) {
  auto v = Open(427, 240);
  EXPECT_GT(v->RefreshRate(), 0);
  EXPECT_TRUE(v->Visible());
  SDL_Window* w = SDL_GetWindowFromID(v->WindowId());
  SDL_HideWindow(w);
  std::vector<InputEvent> events;
  v->PollEvents(events);
  EXPECT_FALSE(v->Visible());
  SDL_ShowWindow(w);
  v->PollEvents(events);
  EXPECT_TRUE(v->Visible());
}

TEST_P(SdlVideoTest, TextSitsOnItsAnchor) {
  auto v = Open(854, 480);  // one output pixel per design pixel
  struct Case {
    const char* name;
    TextAlign align;
    float x;
  };
  const Case cases[] = {{"centre", TextAlign::Center, 427},
                        {"left", TextAlign::Left, 100},
                        {"right", TextAlign::Right, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRun run;
    run.text = "HOLA";
    run.x = c.x;
    run.y = 240;
    run.sizePx = 60;
    run.align = c.align;
    auto shot = Frame(*v, kBlackClear, [&] { v->DrawText(run); });
    const Ink ink = FindInk(*shot, IsWhite);
    ASSERT_GT(ink.count, 100);
    const float width = v->MeasureText("HOLA", 60, true);
    EXPECT_NEAR(ink.maxX - ink.minX, width, 12);  // ink lacks the outer side bearings
    if (c.align == TextAlign::Center) {
      EXPECT_NEAR(ink.CentreX(), 427, 3);
    } else if (c.align == TextAlign::Left) {
      EXPECT_NEAR(ink.minX, 100, 6);
    } else {
      EXPECT_NEAR(ink.maxX, 700, 6);
    }
    EXPECT_NEAR(ink.CentreY(), 240, 6);
  }
}

TEST_P(SdlVideoTest, LinesFormOneBlockCentredOnY) {
  auto v = Open(854, 480);
  TextRun run;
  run.text = "HOLA\nHOLA\nHOLA";
  run.x = 427;
  run.y = 240;
  run.sizePx = 40;
  auto shot = Frame(*v, kBlackClear, [&] { v->DrawText(run); });
  const Ink ink = FindInk(*shot, IsWhite);
  EXPECT_GT(ink.maxY - ink.minY, 3 * 40 - 20);  // three lines tall
  EXPECT_NEAR(ink.CentreY(), 240, 6);
}

TEST_P(SdlVideoTest, OutlineIsDrawnUnderTheFillAndTurnsWithIt) {
  auto v = Open(854, 480);
  TextRun run;
  run.text = "IIII";
  run.x = 427;
  run.y = 240;
  run.sizePx = 60;
  run.outline = {1, 0, 0, 1};
  run.outlinePx = 4;
  auto shot = Frame(*v, kBlackClear, [&] { v->DrawText(run); });
  const Ink white = FindInk(*shot, IsWhite), red = FindInk(*shot, IsRed);
  EXPECT_GT(white.count, 200);  // the fill is not covered by its outline
  EXPECT_GT(red.count, 200);
  EXPECT_LT(red.minX, white.minX);  // the outline surrounds the fill
  EXPECT_GT(red.maxX, white.maxX);

  run.rotationDeg = 90;
  auto turned = Frame(*v, kBlackClear, [&] { v->DrawText(run); });
  const Ink upright = FindInk(*turned, IsWhite);
  EXPECT_GT(upright.maxY - upright.minY, upright.maxX - upright.minX);  // now tall, not wide
  EXPECT_NEAR(upright.CentreX(), 427, 4);                               // turned about its anchor
  EXPECT_NEAR(upright.CentreY(), 240, 4);
}

TEST_P(SdlVideoTest, MeasuresRichTextInDesignPixels) {
  auto v = Open(854, 480);
  const float bold = v->MeasureText("Hola", 30, true), regular = v->MeasureText("Hola", 30, false);
  EXPECT_GT(bold, regular);
  EXPECT_GT(regular, 30);
  // Tags are not measured; the bold span is measured bold.
  EXPECT_FLOAT_EQ(v->MeasureText("<b>Hola</b>", 30, false), bold);
  EXPECT_NEAR(v->MeasureText("<b>Hola</b> mundo", 30, false),
              bold + v->MeasureText(" mundo", 30, false), 0.01);
  EXPECT_FLOAT_EQ(v->MeasureText("a\nHola mundo\nb", 30, true),
                  v->MeasureText("Hola mundo", 30, true));
  EXPECT_EQ(v->MeasureText("", 30, true), 0);

  // The same design width in a window twice as large: text is rendered sharper, not wider.
  auto big = Open(1708, 960);
  EXPECT_NEAR(big->MeasureText("Hola mundo", 30, true), v->MeasureText("Hola mundo", 30, true),
              0.03 * v->MeasureText("Hola mundo", 30, true));
}

TEST_P(SdlVideoTest, TextCacheStaysBounded) {
  auto v = Open(427, 240);
  TextRun run;
  run.sizePx = 20;
  for (int frame = 0; frame < 300; ++frame) {  // a score counter
    v->BeginFrame(kBlackClear);
    run.text = std::to_string(frame * 37);
    v->DrawText(run);
    v->EndFrame();
  }
  EXPECT_EQ(v->CachedTexts(), SdlVideo::kTextCacheEntries);

  // Colour and fading are applied when drawing, so they make no new pictures.
  auto fresh = Open(427, 240);
  run.text = "¡Combo!";
  fresh->BeginFrame(kBlackClear);
  for (int i = 0; i < 50; ++i) {
    run.color = {1, i / 50.0f, 0, 1 - i / 50.0f};
    fresh->DrawText(run);
  }
  fresh->EndFrame();
  EXPECT_EQ(fresh->CachedTexts(), 1u);
}

// A key stroke for SDL's queue; `repeat` as the system's key repeat marks it.
void PushKey(SDL_Keycode k, Uint8 repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST_P(SdlVideoTest, InputBecomesDesignPixelEvents) {
  auto v = Open(427, 240);
  std::vector<InputEvent> drained;
  v->PollEvents(drained);

  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  auto mouse = [&](Uint32 type, Uint32 which, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    push(e);
  };
  auto finger = [&](Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  };
  auto key = PushKey;
  mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 200, 100);
  mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 5, 5);  // SDL's copy of a touch
  mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 5, 5);
  mouse(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 10, 20);
  finger(SDL_FINGERDOWN, 1, 77, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 1, 88, 0.25f, 0.75f);
  finger(SDL_FINGERMOTION, 1, 88, 0.5f, 0.75f);
  finger(SDL_FINGERUP, 1, 77, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 1, 99, 1.0f, 0.0f);                 // takes the freed first place
  finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 5, 0.1f, 0.1f);  // SDL's copy of the mouse
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "ñ", sizeof text.text.text);
  push(text);
  key(SDLK_BACKSPACE, 0);
  key(SDLK_BACKSPACE, 1);  // held: keeps deleting
  key(SDLK_RETURN, 0);
  key(SDLK_RETURN, 1);  // held: one submit only
  key(SDLK_ESCAPE, 0);
  key(SDLK_a, 0);  // letters come as text input
  auto window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  };
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MOVED);  // nothing the game needs
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);

  std::vector<InputEvent> got;
  v->PollEvents(got);
  struct Want {
    InputKind kind;
    float x, y;
    int pointer;
    std::string text;
  };
  const std::vector<Want> want = {
      {InputKind::PointerDown, 400, 200, 0, ""},
      {InputKind::PointerUp, 20, 40, 0, ""},
      {InputKind::PointerDown, 427, 240, 1, ""},
      {InputKind::PointerDown, 213.5f, 360, 2, ""},
      {InputKind::PointerMove, 427, 360, 2, ""},
      {InputKind::PointerUp, 427, 240, 1, ""},
      {InputKind::PointerDown, 854, 0, 1, ""},
      {InputKind::TextInput, 0, 0, 0, "ñ"},
      {InputKind::KeyBackspace, 0, 0, 0, ""},
      {InputKind::KeyBackspace, 0, 0, 0, ""},
      {InputKind::KeyEnter, 0, 0, 0, ""},
      {InputKind::KeyEscape, 0, 0, 0, ""},
      {InputKind::FocusLost, 0, 0, 0, ""},
      {InputKind::FocusGained, 0, 0, 0, ""},
      {InputKind::Quit, 0, 0, 0, ""},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_NEAR(got[i].x, want[i].x, 1.0f);
    EXPECT_NEAR(got[i].y, want[i].y, 1.0f);
    EXPECT_EQ(got[i].pointer, want[i].pointer);
    EXPECT_EQ(got[i].text, want[i].text);
  }
}

// The keys and a controller's buttons and stick the game plays with; the rest
// makes no event. Held moves repeat, a held press does not.
TEST_P(SdlVideoTest, KeysAndPadBecomeNavigation) {
  auto v = Open(427, 240);
  std::vector<InputEvent> drained;
  v->PollEvents(drained);
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  auto key = PushKey;
  auto button = [&](Uint32 type, Uint8 b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = b;
    push(e);
  };
  auto axis = [&](Uint8 a, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    e.caxis.value = value;
    push(e);
  };
  key(SDLK_LEFT, 0);
  key(SDLK_LEFT, 1);  // held: the system's repeat moves again
  key(SDLK_RIGHT, 0);
  key(SDLK_UP, 0);
  key(SDLK_DOWN, 0);
  key(SDLK_SPACE, 0);
  key(SDLK_SPACE, 1);  // held: one press only
  key(SDLK_d, 0);
  key(SDLK_d, 1);
  key(SDLK_q, 0);  // unknown keys: nothing
  key(SDLK_F1, 0);
  key(SDLK_TAB, 0);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);
  button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X);  // unknown: nothing
  button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);   // leans right: one move
  axis(SDL_CONTROLLER_AXIS_LEFTX, 25000);   // still leaning: nothing more
  axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);   // in the dead zone: still the same lean
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);       // back: the lean is over
  axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // up
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32000);  // the right stick moves nothing
  axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);  // left
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

  std::vector<InputEvent> got;
  v->PollEvents(got);
  using K = InputKind;
  const std::vector<std::pair<InputKind, Nav>> want = {
      {K::Navigate, Nav::Left},  {K::Navigate, Nav::Left},  {K::Navigate, Nav::Right},
      {K::Navigate, Nav::Up},    {K::Navigate, Nav::Down},  {K::Navigate, Nav::Press},
      {K::Navigate, Nav::Draw},  {K::Navigate, Nav::Up},    {K::Navigate, Nav::Press},
      {K::KeyEscape, Nav::None}, {K::Navigate, Nav::Pause}, {K::Navigate, Nav::Right},
      {K::Navigate, Nav::Up},    {K::Navigate, Nav::Left},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, want[i].first);
    EXPECT_EQ(got[i].nav, want[i].second);
  }
}

// A direction held on the pad repeats after a pause, once a poll at most.
TEST(Pads, HeldDirectionRepeats) {
  Pads pads;
  std::vector<InputEvent> out;
  SDL_Event down{};
  down.type = SDL_CONTROLLERBUTTONDOWN;
  down.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  pads.Handle(down, 1000, out);
  ASSERT_EQ(out.size(), 1u);
  pads.Repeat(1000 + Pads::kFirstRepeatMs - 1, out);
  EXPECT_EQ(out.size(), 1u) << "no repeat before the first pause is over";
  pads.Repeat(1000 + Pads::kFirstRepeatMs, out);
  EXPECT_EQ(out.size(), 2u);
  pads.Repeat(1000 + Pads::kFirstRepeatMs + 10 * Pads::kRepeatMs, out);
  EXPECT_EQ(out.size(), 3u) << "a late poll makes one move, not a burst";
  for (const InputEvent& e : out) EXPECT_EQ(e.nav, Nav::Down);
  SDL_Event up = down;
  up.type = SDL_CONTROLLERBUTTONUP;
  pads.Handle(up, 5000, out);
  pads.Repeat(9000, out);
  EXPECT_EQ(out.size(), 3u) << "released: no more moves";
}

TEST_P(SdlVideoTest, InterruptAsksToQuit) {
  auto v = Open(427, 240);
  std::vector<InputEvent> events;
  v->PollEvents(events);
  events.clear();
  std::raise(SIGINT);  // Ctrl+C in the terminal that started the game
  v->PollEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputKind::Quit);
}

TEST_P(SdlVideoTest, TextInputSwitches) {
  auto v = Open(427, 240);
  EXPECT_FALSE(SDL_IsTextInputActive());  // off until a field asks for it
  v->StartTextInput();
  EXPECT_TRUE(SDL_IsTextInputActive());
  v->StopTextInput();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_P(SdlVideoTest, UsesTheRendererAskedFor) {
  auto v = Open(427, 240);
  const std::string asked = GetParam();
  SDL_Window* window = SDL_GetWindowFromID(v->WindowId());
  if (asked == "opengl") {
    EXPECT_FALSE(v->CpuPath());
    EXPECT_NE(SDL_GetRenderer(window), nullptr);
    return;
  }
  // "software" always, and by default where there is no GPU: the CPU path, without GL.
  if (asked == "default" && HasGpuDevice()) GTEST_SKIP() << "a GPU: SDL picks its best";
  EXPECT_TRUE(v->CpuPath());
  EXPECT_TRUE(v->SoftwareRendering());
  EXPECT_EQ(SDL_GetRenderer(window), nullptr);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL, 0u);
}

#ifdef TP_TEST_GPU_RENDERER
// A picture that shows which way it is turned and mirrored: a white band along its top,
// opaque red on the left, half-transparent blue on the right.
void WriteMarkedPng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 c = x < w / 2 ? 0xFFFF0000u : 0x800000FFu;
      if (y < h / 4) c = 0xFFFFFFFFu;
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = c;
    }
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// The peak signal-to-noise ratio of two pictures of one size, in dB.
double Psnr(const Shot& a, const Shot& b) {
  double sum = 0;
  for (int y = 0; y < a.h(); ++y)
    for (int x = 0; x < a.w(); ++x) {
      const Rgb p = a.At(x, y), q = b.At(x, y);
      for (int d : {p.r - q.r, p.g - q.g, p.b - q.b}) sum += d * d;
    }
  const double mse = sum / (3.0 * a.w() * a.h());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// One fixed frame drawn by the CPU compositor and by SDL's GL renderer: felt, art turned,
// mirrored, tinted, half transparent and shown smaller than it is made, an outlined text,
// and the bars of a square window. Sampling may differ by a shade at edges; a picture
// turned the other way, mirrored, darkened by a wrong alpha or moved by a pixel is not.
TEST(SdlVideoPaths, CpuAndGlDrawOneFrameAlike) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TempDir dir;
  test::WritePng(dir.File("felt.png"), 64, 36, Rgb{20, 90, 40}, Rgb{30, 60, 120});
  WriteMarkedPng(dir.File("card.png"), 200, 100);
  struct Case {
    const char* name;
    int w, h;
    bool fullFelt;  // false: the clear colour shows around it
  };
  const Case cases[] = {{"854x480", 854, 480, true},
                        {"1920x1080", 1920, 1080, false},
                        {"square, more rows below the felt", 600, 600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Shot> shots[2];
    const char* drivers[2] = {"software", "opengl"};
    for (int i = 0; i < 2; ++i) {
      setenv("SDL_RENDER_DRIVER", drivers[i], 1);
      SdlVideo::Options options;
      options.width = c.w;
      options.height = c.h;
      SdlVideo v(SdlContext::Acquire(), options);
      ASSERT_EQ(v.CpuPath(), i == 0);
      const TextureId felt = v.LoadTexture(dir.File("felt.png"), nullptr, nullptr);
      const std::vector<Video::Loaded> art = v.LoadTextures({dir.File("card.png")});
      const TextureId card = art[0].id;
      v.BeginFrame(Rgba{0.5f, 0.2f, 0.1f, 1});
      if (c.fullFelt)
        v.DrawTexture(felt, {427, 240, 854, 480, 0}, {});
      else
        v.DrawTexture(felt, {427, 240, 700, 380, 0}, {});
      v.DrawTexture(card, {200, 150, 200, 100, 30}, {});
      v.DrawTexture(card, {560, 150, -160, 80, -15}, {1, 1, 1, 0.7f});  // mirrored
      v.DrawTexture(card, {420, 360, 60, 30, 0}, {1, 0.5f, 0.5f, 1});   // far smaller
      TextRun run;
      run.text = "Tres Picos 123";
      run.x = 427;
      run.y = 420;
      run.sizePx = 40;
      run.rotationDeg = -8;
      run.color = {1, 0.9f, 0.2f, 1};
      run.outline = {0, 0, 0, 1};
      run.outlinePx = 3;
      v.DrawText(run);
      v.EndFrame();
      const std::string path = dir.File(std::string(drivers[i]) + ".png");
      ASSERT_TRUE(v.SaveScreenshot(path));
      shots[i] = std::make_unique<Shot>(path);
      ASSERT_TRUE(shots[i]->ok());
    }
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_EQ(shots[0]->w(), shots[1]->w());
    ASSERT_EQ(shots[0]->h(), shots[1]->h());
    EXPECT_GT(Psnr(*shots[0], *shots[1]), 35);
    if (c.w != c.h) continue;  // only the square shows rows past the felt's
    for (const Shot* s : {shots[0].get(), shots[1].get()}) {
      EXPECT_FALSE(Near(s->At(c.w / 2, 2), kBlack)) << "no bar above";
      EXPECT_FALSE(Near(s->At(c.w / 2, c.h - 3), kBlack)) << "no bar below";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlVideoTest,
                         ::testing::Values("software", "default", "opengl"));
#else
INSTANTIATE_TEST_SUITE_P(Renderers, SdlVideoTest, ::testing::Values("software"));
#endif

}  // namespace
}  // namespace plat
