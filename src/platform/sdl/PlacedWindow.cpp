#include "platform/sdl/PlacedWindow.h"

#include <SDL_image.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/sdl/Frame.h"

namespace plat::sdl {

PlacedWindow::PlacedWindow(const Options& o) : placeFile_(o.placeFile) {
  place_.windowed.w = o.width > 0 ? o.width : 1280;
  place_.windowed.h = o.height > 0 ? o.height : 720;
  if (!placeFile_.empty())
    if (std::optional<WindowPlace> saved = LoadWindowPlace(placeFile_)) {
      if (o.sizeAsked) {
        saved->windowed.w = place_.windowed.w;
        saved->windowed.h = place_.windowed.h;
      }
      std::vector<Rect> displays;
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
      }
      place_ = ChooseWindowPlace(*saved, displays);
    }
  const int x = place_.positioned ? place_.windowed.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = place_.positioned ? place_.windowed.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  // Made once with what the drawing needs: a GL renderer given a plain window would
  // destroy it and make it again, which shows on screen and costs the start time.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (place_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  auto make = [&](Uint32 extra) {
    return SDL_CreateWindow("Tres Picos", x, y, place_.windowed.w, place_.windowed.h,
                            flags | extra);
  };
  if (o.gl) window_ = make(SDL_WINDOW_OPENGL);
  if (!window_) window_ = make(0);
  if (!window_)
    throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
  if (place_.fullscreen && !FollowWindowSystem(WindowSize{place_.windowed.w, place_.windowed.h}))
    std::fprintf(stderr,
                 "video: the window opens as a window: nothing made it fullscreen "
                 "(no window manager?)\n");
  place_.fullscreen = Fullscreen();
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (!o.iconFile.empty()) {
    if (SurfacePtr icon{IMG_Load(o.iconFile.c_str())})
      SDL_SetWindowIcon(window_, icon.get());
    else
      std::fprintf(stderr, "video: no window icon (%s)\n", IMG_GetError());
  }
}

PlacedWindow::~PlacedWindow() {
  Save();
  SDL_DestroyWindow(window_);
}

bool PlacedWindow::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void PlacedWindow::TrackWindowed() {
  if (Fullscreen()) return;
  Rect client;
  SDL_GetWindowPosition(window_, &client.x, &client.y);
  SDL_GetWindowSize(window_, &client.w, &client.h);
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  place_.windowed = FrameOf(client, top, left);
  place_.positioned = true;
}

void PlacedWindow::Save() {
  if (placeFile_.empty()) return;
  TrackWindowed();
  place_.fullscreen = Fullscreen();
  if (!SaveWindowPlace(placeFile_, place_))
    std::fprintf(stderr, "video: cannot write the window's place to %s\n", placeFile_.c_str());
}

bool PlacedWindow::FollowWindowSystem(std::optional<WindowSize> before) {
  // SDL's switch waits a moment for the window system to change the window, so a window
  // manager's answer is in by now.
  const std::optional<WindowSize> real = RealClientSize(window_);
  if (!real || real != before) return true;
  WindowSize asked;
  SDL_GetWindowSize(window_, &asked.w, &asked.h);
  if (asked == *real) return true;
  if (Fullscreen()) SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, real->w, real->h);  // SDL's size, its surface, a size event
  return false;
}

void PlacedWindow::SetFullscreen(bool on) {
  if (on == Fullscreen()) return;
  if (on) TrackWindowed();  // the frame to come back to
  const std::optional<WindowSize> before = RealClientSize(window_);
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "video: cannot switch fullscreen: %s\n", SDL_GetError());
    return;
  }
  if (!FollowWindowSystem(before) && on)
    std::fprintf(stderr,
                 "video: the window stays a window: nothing made it fullscreen "
                 "(no window manager?)\n");
  // Saved now, with the frame from before fullscreen: the window manager may take a moment
  // to give the window its old size back.
  place_.fullscreen = Fullscreen();
  if (!placeFile_.empty() && !SaveWindowPlace(placeFile_, place_))
    std::fprintf(stderr, "video: cannot write the window's place to %s\n", placeFile_.c_str());
}

WindowPlace PlacedWindow::Place() {
  TrackWindowed();
  WindowPlace p = place_;
  p.fullscreen = Fullscreen();
  return p;
}

}  // namespace plat::sdl
