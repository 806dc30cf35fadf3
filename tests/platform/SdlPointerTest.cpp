// The pointer is the system's own, made from our pictures: it needs a display with real
// pointers, so these tests start a private Xvfb server (the offscreen driver has none).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "TestFiles.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlVideo.h"

// SDL's X11 driver connects to the session bus, whose library keeps its buffers to the end;
// the leak checker of the sanitizer build reads this list.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace plat {
namespace {

// An X server of the test's own; Xvfb picks a free display and writes its number.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, static_cast<size_t>(n - (buf[n - 1] == '\n')));
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class SdlPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // no GL driver: sanitizer-clean
    SdlVideo::Options o;
    o.width = 427;
    o.height = 240;
    // On a busy machine a fresh Xvfb now and then fails to hand over its display
    // number and dies, several in a row while other tests start and stop
    // theirs; the window is then tried on another one, a little later each time.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts && !video; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 << attempt));
      x = std::make_unique<Xvfb>();
      if (x->display().empty()) GTEST_SKIP() << "no Xvfb to show a real pointer on";
      setenv("DISPLAY", x->display().c_str(), 1);
      try {
        video = std::make_unique<SdlVideo>(SdlContext::Acquire(), o);
      } catch (const std::exception& e) {
        if (attempt == kAttempts - 1) throw;
      }
    }
  }
  TextureId Picture(const std::string& name, test::Rgb colour) {
    test::WritePng(dir.File(name), 24, 24, colour);
    return video->LoadTexture(dir.File(name), nullptr, nullptr);
  }
  std::unique_ptr<Xvfb> x;
  test::TempDir dir;
  std::unique_ptr<SdlVideo> video;
};

TEST_F(SdlPointer, PicturesBecomeTheSystemPointerAndChangeOverWhatCanBeTouched) {
  const TextureId plain = Picture("plain.png", {255, 255, 255});
  const TextureId gold = Picture("gold.png", {246, 193, 44});
  video->SetCursor(plain, 2, 2);
  SDL_Cursor* arrow = SDL_GetCursor();
  EXPECT_NE(arrow, SDL_GetDefaultCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "shown by the system, not hidden and drawn";

  video->SetPointerOverTouchable(true);
  EXPECT_EQ(SDL_GetCursor(), arrow) << "no touch picture yet: the plain one serves";
  video->SetTouchCursor(gold, 2, 2);
  SDL_Cursor* over = SDL_GetCursor();
  EXPECT_NE(over, arrow);
  EXPECT_NE(over, SDL_GetDefaultCursor());
  video->SetPointerOverTouchable(false);
  EXPECT_NE(SDL_GetCursor(), over);
  video->SetPointerOverTouchable(true);
  EXPECT_EQ(SDL_GetCursor(), over);

  video->SetCursor(-1, 0, 0);
  video->SetTouchCursor(-1, 0, 0);
  EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

}  // namespace
}  // namespace plat
