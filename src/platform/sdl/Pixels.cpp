/*
 * Moves pictures between SDL surfaces and soft::Image. An image's rows lie tight, w 32-bit values
 * each with alpha in the top byte, while a surface's rows start `pitch` bytes apart, so the
 * copying loops work row by row. ToImage takes the cheapest of three routes the surface's format
 * allows, and Straight goes the other way by dividing the alpha back out of the colours. Opaque
 * and Shrunk stand alone: one scans a surface, the other resizes a finished image.
 */
#include "platform/sdl/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace plat::sdl {

namespace {
// An opaque picture of s's size, its pixels left for the caller.
std::shared_ptr<soft::Image> OpaqueImage(const SDL_Surface* s) {
  auto img = std::make_shared<soft::Image>();
  img->w = s->w;
  img->h = s->h;
  img->opaque = true;
  img->opaqueRect = {0, 0, s->w, s->h};
  img->px.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  return img;
}
}  // namespace

ImagePtr ToImage(SDL_Surface* s) {
  // The pixels are read directly here, so a surface that needs locking takes the general route
  // below.
  if (s->format->format == SDL_PIXELFORMAT_RGB24 && !SDL_MUSTLOCK(s)) {
    // PNGs without alpha (the felt) decode to bytes R, G, B: packed here in one pass,
    // which SDL's general converter takes several times as long to do.
    auto img = OpaqueImage(s);
    for (int y = 0; y < s->h; ++y) {
      const Uint8* from =
          static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      uint32_t* to = img->px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w);
      // Bytes 0x10, 0x20, 0x30 become 0xFF102030.
      for (int x = 0; x < s->w; ++x, from += 3)
        to[x] = 0xFF000000u | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
    }
    return img;
  }
  // Asked before the conversion, since ARGB8888 has an alpha mask whatever the source had. A
  // palette counts as alpha because its entries can carry it.
  const bool hasAlpha = s->format->Amask != 0 || s->format->palette != nullptr;
  // Owns the converted surface until the return, as `s` points at it from then on. The caller's
  // surface is not freed.
  SurfacePtr converted;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return nullptr;
    s = converted.get();
  }
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  std::shared_ptr<soft::Image> img;
  if (!hasAlpha) {
    // Opaque pixels are their own premultiplied form: copied, not worked out (the felt
    // is the largest picture of a start, and its decoding the start's longest wait).
    img = OpaqueImage(s);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(img->px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w),
                  static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                  static_cast<size_t>(s->w) * 4);
  } else {
    img = std::make_shared<soft::Image>(soft::FromStraight(s->pixels, s->w, s->h, s->pitch));
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return img;
}

SurfacePtr Straight(const soft::Image& img, bool alpha) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return s;
  for (int y = 0; y < img.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
    const uint32_t* from = img.px.data() + static_cast<size_t>(y) * static_cast<size_t>(img.w);
    for (int x = 0; x < img.w; ++x) {
      const uint32_t p = from[x], a = alpha ? p >> 24 : 255;
      // Zero alpha has to skip the division below, and at 255 the colours are already straight.
      // With `alpha` false, every pixel leaves here with its stored colours.
      if (a == 0 || a == 255) {
        row[x] = a << 24 | (p & 0xFFFFFFu);
        continue;
      }
      // Adding a / 2 rounds to nearest: a colour of 64 at alpha 128 gives (16320 + 64) / 128 =
      // 128. The cap keeps a colour larger than its alpha from spilling into the next channel.
      auto un = [&](int shift) {
        return std::min(255u, (((p >> shift) & 255u) * 255 + a / 2) / a);
      };
      row[x] = a << 24 | un(16) << 16 | un(8) << 8 | un(0);
    }
  }
  return s;
}

bool Opaque(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (f->Amask == 0 && f->palette == nullptr) return true;
  // False here means only that the pixels were not examined.
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

ImagePtr Shrunk(ImagePtr img, float scale) {
  if (!img || scale >= 1) return img;
  // Rounded up and at least 1: 101 pixels at 0.5 become 51.
  const int w = std::max(1, static_cast<int>(std::ceil(img->w * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(img->h * scale)));
  // Rounding can give the old size back (3 at 0.9 is 3 again), and then the same image is returned
  // without a copy.
  if (w < img->w || h < img->h)
    return std::make_shared<soft::Image>(
        soft::Shrink(*img, std::min(w, img->w), std::min(h, img->h)));
  return img;
}

}  // namespace plat::sdl
