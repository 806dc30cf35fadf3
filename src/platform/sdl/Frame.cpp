/*
 * Turns colours into bytes, compares draws and colours exactly, and measures a frame's design area
 * against its first draw and the window.
 */
#include "platform/sdl/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat::sdl {

// Rounds to nearest, then clamps: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and so 255.
Uint8 ToByte(float f) { return static_cast<Uint8>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); }

SDL_Color ToColor(Rgba c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

bool SameColour(const Rgba& a, const Rgba& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// `id` is left out: two draws are equal when the same picture object lands identically.
bool DrawCmd::operator==(const DrawCmd& o) const {
  return pic == o.pic && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
         dst.h == o.dst.h && angle == o.angle && pivot.x == o.pivot.x && pivot.y == o.pivot.y &&
         flip == o.flip && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
         color.a == o.color.a && opaque == o.opaque;
}

bool FrameShape::Covered(std::span<const DrawCmd> list) const {
  const SDL_Rect area = Area();
  if (list.empty()) return false;
  const DrawCmd& f = list.front();
  return f.opaque && f.angle == 0 && f.dst.x <= area.x && f.dst.y <= area.y &&
         f.dst.x + f.dst.w >= area.x + area.w && f.dst.y + f.dst.h >= area.y + area.h;
}

// With w 1000 and an area 854 wide, there are bars.
bool FrameShape::Bars() const {
  const SDL_Rect area = Area();
  return area.x > 0 || area.y > 0 || area.w < w || area.h < h;
}

}  // namespace plat::sdl
