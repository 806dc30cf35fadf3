// Ownership of SDL itself: SDL_Init (video, game controllers, events) and
// SDL_image on the first Acquire, their quits when the last holder (window,
// device) lets go. Sound is OpenAL's, so SDL's audio stays off. SDL turns
// SIGINT and SIGTERM into its quit event, which the window reports as Quit.
#pragma once

#include <memory>

namespace plat {

class SdlContext {
 public:
  // Throws std::runtime_error with SDL's message when SDL cannot start.
  static std::shared_ptr<SdlContext> Acquire();
  // True when SDL settled on a video driver that shows nothing (offscreen, dummy) without
  // SDL_VIDEODRIVER asking for it: what SDL does when no display answers.
  static bool FellBackOnInvisible();
  ~SdlContext();
  SdlContext(const SdlContext&) = delete;
  SdlContext& operator=(const SdlContext&) = delete;

 private:
  SdlContext() = default;
};

}  // namespace plat
