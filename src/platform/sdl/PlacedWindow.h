// The game's window at its remembered place (WindowPlace.h): opened where and as it
// was when it last closed (on the main display when its own is gone), kept up to date
// while windowed (fullscreen hides the windowed frame), and written back at the end and
// on every fullscreen switch. A switch the window system does not make (with no window
// manager nothing makes it) leaves the window as it is, and SDL is told so: frames and
// pointer follow the size the window really has, never the size asked for.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/WindowPlace.h"
#include "platform/sdl/WindowSystem.h"

namespace plat::sdl {

class PlacedWindow {
 public:
  struct Options {
    int width = 1280, height = 720;  // screen coordinates
    std::string placeFile;           // empty: no remembered place
    bool sizeAsked = false;          // width x height win over the remembered size
    std::string iconFile;            // PNG; empty: none
    bool gl = false;                 // made for SDL's GL renderer
  };
  // Throws std::runtime_error when no window can be made.
  explicit PlacedWindow(const Options& o);
  ~PlacedWindow();  // writes the place, closes the window
  PlacedWindow(const PlacedWindow&) = delete;
  PlacedWindow& operator=(const PlacedWindow&) = delete;

  SDL_Window* get() const { return window_; }
  bool Fullscreen() const;
  // Borderless fullscreen on the window's display, when the window system makes it.
  void SetFullscreen(bool on);
  // Takes the windowed frame as it is now (when not fullscreen).
  void TrackWindowed();
  WindowPlace Place();

 private:
  void Save();
  // After a fullscreen switch: false when the window system left the window's size at
  // `before` though SDL took another; SDL is then put back to the window as it is.
  bool FollowWindowSystem(std::optional<WindowSize> before);

  SDL_Window* window_ = nullptr;
  std::string placeFile_;
  WindowPlace place_;
};

}  // namespace plat::sdl
