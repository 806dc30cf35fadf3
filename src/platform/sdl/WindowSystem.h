// What the window system itself says of a window, where SDL only knows what it asked
// for: SDL takes a fullscreen switch as made and reports the size it asked, whether or
// not a window manager made it (with none, nothing does).
#pragma once

#include <SDL.h>

#include <optional>

namespace plat::sdl {

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// The client area's size as the window system has it now (on X11, one round trip);
// nullopt where it cannot be asked (other video drivers), SDL's own size being the truth.
std::optional<WindowSize> RealClientSize(SDL_Window* window);

}  // namespace plat::sdl
