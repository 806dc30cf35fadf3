/*
 * Starts an X server as a child process, learns its display number through a pipe and opens an SDL
 * window on it. OpenXWindow sets the process's environment, then pairs a server with a video in
 * one XWindow. The server member is declared before the video, so the video is destroyed first,
 * while its display still runs.
 */
#include "Xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/sdl/SdlContext.h"

// SDL's X11 driver connects to the session bus, whose library keeps its buffers to the end;
// the leak checker of the sanitizer build reads this list.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace plat::test {

Xvfb::Xvfb(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
           screen.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this write end, read would not reach end of file when the child dies
  // early, and would block.
  close(fds[1]);
  char buf[16] = {};
  const ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
  close(fds[0]);
  // A reply of "99\n" gives n = 3, and without its newline the display is ":99".
  if (n > 0) display_ = ":" + std::string(buf, static_cast<size_t>(n - (buf[n - 1] == '\n')));
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

XWindow OpenXWindow(const std::string& screen, const SdlVideo::Options& options,
                    const std::function<void(const std::string& display)>& ready) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (!getenv("SDL_RENDER_DRIVER")) setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // no GL driver: sanitizer-clean
  constexpr int kAttempts = 5;
  XWindow w;
  for (int attempt = 0; attempt < kAttempts && !w.video; ++attempt) {
    // Waits 200, 400, 800 and 1600 ms before attempts 1 to 4.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 << attempt));
    w.x = std::make_unique<Xvfb>(screen);
    if (w.x->display().empty()) return {};
    setenv("DISPLAY", w.x->display().c_str(), 1);
    if (ready) ready(w.x->display());
    try {
      w.video = std::make_unique<SdlVideo>(SdlContext::Acquire(), options);
    } catch (const std::exception&) {
      if (attempt == kAttempts - 1) throw;
    }
  }
  return w;
}

}  // namespace plat::test
