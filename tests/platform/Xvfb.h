// A private X server for the tests that need a real X11 window (the system's pointer,
// what a window manager does or does not do with it): the offscreen driver has neither.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/SdlVideo.h"

namespace plat::test {

// An X server of the test's own, without a window manager; Xvfb picks a free display and
// writes its number.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen);  // "WIDTHxHEIGHTxDEPTH"
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& display() const { return display_; }  // empty when it did not start

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct XWindow {
  std::unique_ptr<Xvfb> x;
  std::unique_ptr<SdlVideo> video;  // null when no Xvfb could be started
};

// A window through SDL's X11 driver on a fresh Xvfb of `screen`, DISPLAY set to it, drawn
// without GL unless SDL_RENDER_DRIVER says otherwise; `ready` runs on the new display
// before SDL opens it. On a busy machine a fresh Xvfb now and then fails to hand over its
// display number and dies, several in a row while other tests start and stop theirs; the
// window is then tried on another one, a little later each time.
XWindow OpenXWindow(const std::string& screen, const SdlVideo::Options& options,
                    const std::function<void(const std::string& display)>& ready = {});

}  // namespace plat::test
