// What a frame is made of on its way to the window, shared by the parts of SdlVideo: a
// picture as the window's way of drawing holds it, one draw of a frame, and the frame's
// shape (its size, design area and clear colour).
#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/Video.h"
#include "platform/soft/Raster.h"

namespace plat::sdl {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Shared: a frame's list of draws holds its textures until the frame after it is shown,
// even when the text cache lets one go meanwhile.
using TexturePtr = std::shared_ptr<SDL_Texture>;
inline TexturePtr OwnTexture(SDL_Texture* t) {
  return t ? TexturePtr(t, SDL_DestroyTexture) : TexturePtr();
}
using ImagePtr = std::shared_ptr<const soft::Image>;

// A picture as the window's way of drawing holds it: a texture of the GL renderer, or
// premultiplied pixels for the CPU compositor.
struct Pic {
  TexturePtr tex;
  ImagePtr img;
  explicit operator bool() const { return tex || img; }
  bool operator==(const Pic&) const = default;
};

Uint8 ToByte(float f);
SDL_Color ToColor(Rgba c);

// One draw of a frame, kept until the frame ends: the frame is compared with the one
// on the window to skip showing it again, and replayed into a picture for a screenshot.
struct DrawCmd {
  Pic pic;            // empty until the picture `id` is decoded, at the frame's end
  TextureId id = -1;  // -1 for a text
  SDL_FRect dst{};
  double angle = 0;    // degrees, clockwise
  SDL_FPoint pivot{};  // what it turns about, from dst's corner
  int flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  bool opaque = false;  // an opaque picture at full alpha: drawn without blending

  bool operator==(const DrawCmd& o) const;
};
using DrawList = std::vector<DrawCmd>;

// The frame being drawn: the output's size, the design area inside it, the clear colour.
struct FrameShape {
  int w = 0, h = 0;
  Letterbox lb = Letterbox::Fit(854, 480);
  Rgba clear;

  SDL_Rect Area() const { return {lb.offsetX, lb.offsetY, lb.width, lb.height}; }
  // Whether the first draw (an opaque full-screen picture, the felt) paints every pixel
  // of the design area, so the clear colour need not.
  bool Covered(std::span<const DrawCmd> list) const;
  // Whether the window's shape leaves black bars beside or above the design area.
  bool Bars() const;
};

bool SameColour(const Rgba& a, const Rgba& b);

}  // namespace plat::sdl
