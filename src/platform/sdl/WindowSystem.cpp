/*
 * Takes the native X11 handles from SDL and queries the server itself, any failed step falling
 * through to nullopt.
 */
#include "platform/sdl/WindowSystem.h"

#include <SDL_syswm.h>

namespace plat::sdl {

std::optional<WindowSize> RealClientSize(SDL_Window* window) {
#if defined(TP_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the call below.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes a;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) != 0)
      return WindowSize{a.width, a.height};
  }
#else
  (void)window;
#endif
  return std::nullopt;
}

}  // namespace plat::sdl
