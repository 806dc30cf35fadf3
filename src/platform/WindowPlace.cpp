/*
 * Remembers the window's frame between runs and fits it to the displays of the next one.
 * LoadWindowPlace accepts a file only with a plausible size, SaveWindowPlace writes the same keys
 * back, and ChooseWindowPlace, which touches no file, moves and shrinks the saved frame to suit.
 */
#include "platform/WindowPlace.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace plat {

namespace {

constexpr int kMinW = 320, kMinH = 180;  // the window's own minimum size

// The right and bottom edges lie outside: on a display at x 0 with width 1920, 1919 is in and 1920
// belongs to a neighbour.
bool Contains(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

std::optional<WindowPlace> LoadWindowPlace(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  toml::table t;
  try {
    t = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    std::fprintf(stderr, "video: %s is not a window's place (%s); using the default\n",
                 path.c_str(), std::string(e.description()).c_str());
    return std::nullopt;
  }
  auto w = t["window"]["width"].value<int64_t>();
  auto h = t["window"]["height"].value<int64_t>();
  // Tested as 64-bit values, so the casts to int below cannot overflow.
  if (!w || !h || *w < kMinW || *h < kMinH || *w > 100000 || *h > 100000) return std::nullopt;
  WindowPlace p;
  p.windowed.w = static_cast<int>(*w);
  p.windowed.h = static_cast<int>(*h);
  auto x = t["window"]["x"].value<int64_t>();
  auto y = t["window"]["y"].value<int64_t>();
  // Without a usable x and y the size still counts. Negative values pass, as a display may lie
  // left of the primary one.
  if (x && y && std::abs(*x) < 1000000 && std::abs(*y) < 1000000) {
    p.positioned = true;
    p.windowed.x = static_cast<int>(*x);
    p.windowed.y = static_cast<int>(*y);
  }
  p.fullscreen = t["window"]["fullscreen"].value_or(false);
  return p;
}

bool SaveWindowPlace(const std::string& path, const WindowPlace& place) {
  toml::table window{
      {"width", place.windowed.w}, {"height", place.windowed.h}, {"fullscreen", place.fullscreen}};
  if (place.positioned) {
    window.insert("x", place.windowed.x);
    window.insert("y", place.windowed.y);
  }
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "# The game's window as it last closed; delete it to start from the default.\n"
        << toml::table{{"window", window}} << "\n";
    // A failed write leaves the old file alone, since only the rename below replaces it.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

WindowPlace ChooseWindowPlace(const WindowPlace& saved, const std::vector<Rect>& displays) {
  WindowPlace p = saved;
  if (displays.empty()) return p;
  const Rect* on = nullptr;
  if (saved.positioned) {
    // A window 400 wide at x 1800 has its centre at 2000, so it belongs to a display that starts
    // at 1920.
    const int cx = saved.windowed.x + saved.windowed.w / 2;
    const int cy = saved.windowed.y + saved.windowed.h / 2;
    for (const Rect& d : displays)
      if (Contains(d, cx, cy)) {
        on = &d;
        break;
      }
  }
  const Rect& d = on ? *on : displays.front();
  // std::clamp needs its bounds in order, hence the max: a display 200 wide gives a width of 320.
  p.windowed.w = std::clamp(p.windowed.w, kMinW, std::max(kMinW, d.w));
  p.windowed.h = std::clamp(p.windowed.h, kMinH, std::max(kMinH, d.h));
  if (!on) {
    p.windowed.x = d.x + (d.w - p.windowed.w) / 2;
    p.windowed.y = d.y + (d.h - p.windowed.h) / 2;
    p.positioned = true;
  } else {
    // Keep the whole frame on its display after shrinking.
    p.windowed.x = std::clamp(p.windowed.x, d.x, d.x + d.w - p.windowed.w);
    p.windowed.y = std::clamp(p.windowed.y, d.y, d.y + d.h - p.windowed.h);
  }
  return p;
}

}  // namespace plat
