// The game's window at its remembered place (WindowPlace.h): opened where and as it
// was when it last closed (on the main display when its own is gone), kept up to date
// while windowed (fullscreen hides the windowed frame), and written back at the end and
// on every fullscreen switch.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/WindowPlace.h"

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
  // Borderless fullscreen on the window's display.
  void SetFullscreen(bool on);
  // Takes the windowed frame as it is now (when not fullscreen).
  void TrackWindowed();
  WindowPlace Place();

 private:
  void Save();

  SDL_Window* window_ = nullptr;
  std::string placeFile_;
  WindowPlace place_;
};

}  // namespace plat::sdl
