// Where the game's window opens: the size, position and fullscreen state it had when it
// last closed, kept in a small TOML file of the profile's folder. The screens may have
// changed since: a place on a display that is gone opens on the primary one instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plat {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct WindowPlace {
  Rect windowed{0, 0, 1280, 720};  // the window's frame when not fullscreen
  bool positioned = false;         // whether windowed.x and .y are known
  bool fullscreen = false;         // borderless, on the display of `windowed`
  bool operator==(const WindowPlace&) const = default;
};

// Reads the file; nullopt when it is missing, unreadable or not a window's place (the
// window then opens at its default place; the file is rewritten when it closes).
std::optional<WindowPlace> LoadWindowPlace(const std::string& path);
// Writes it whole (through a temporary file, so a crash leaves the old one); false on failure.
bool SaveWindowPlace(const std::string& path, const WindowPlace& place);

// Where to open a window last seen at `saved` on a machine whose displays are `displays`
// (usable areas, the primary first). The window keeps its place when its centre lies on
// one of them; otherwise it is centred on the primary display. Either way it is shrunk to
// fit the display it opens on.
WindowPlace ChooseWindowPlace(const WindowPlace& saved, const std::vector<Rect>& displays);

// The frame's top-left of a window whose client area (what SDL reports) starts at
// `clientX`, `clientY` under a window manager's borders of `top` and `left` pixels: a new
// window is placed by its frame, so this is the place to keep, or the window would move
// down and right by the borders at every launch.
inline Rect FrameOf(Rect client, int top, int left) {
  return {client.x - left, client.y - top, client.w, client.h};
}

}  // namespace plat
