// Pictures between SDL's surfaces and the CPU compositor's premultiplied pixels.
#pragma once

#include "platform/sdl/Frame.h"

namespace plat::sdl {

// A surface as premultiplied pixels; null when it cannot be converted.
ImagePtr ToImage(SDL_Surface* s);

// Straight-alpha ARGB8888 from premultiplied pixels, as SDL's pointers and PNGs want
// them; `alpha` false: every pixel opaque.
SurfacePtr Straight(const soft::Image& img, bool alpha = true);

// Whether every pixel is fully opaque, so the picture can be drawn without blending.
bool Opaque(SDL_Surface* s);

// The picture averaged down to `scale` of its size, when that is smaller.
ImagePtr Shrunk(ImagePtr img, float scale);

}  // namespace plat::sdl
