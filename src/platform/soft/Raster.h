// A 2D compositor on the CPU, for machines with no GPU: there a GL driver emulates
// a whole GPU pipeline in software and costs many times what drawing the game's
// pictures straight into memory does. No SDL here: it draws into any 32-bit buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace plat::soft {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Premultiplied ARGB, one uint32_t a pixel: alpha in the high byte, then red, green,
// blue (SDL_PIXELFORMAT_ARGB8888 on a little-endian machine).
struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // w * h, rows top to bottom
  bool opaque = false;       // every pixel has alpha 255
  // The largest rectangle of pixels all of alpha 255 (empty: none known). Where a later
  // draw lays this part down, what earlier draws put under it is not drawn at all: a
  // pile of cards costs little more than its top card. FromStraight and Shrink fill it
  // in; code that changes the pixels afterwards keeps it true or empties it.
  Rect opaqueRect;
};

// From straight-alpha ARGB8888 rows (`pitch` in bytes).
Image FromStraight(const void* pixels, int w, int h, int pitch);

// The picture averaged down (area-weighted) to w x h, for art shown smaller than
// it was made; w and h at most the picture's own.
Image Shrink(const Image& src, int w, int h);

// What a draw writes into: 32-bit pixels, the high byte ignored on read and set to
// 255 on write (a window's XRGB surface or an Image's own pixels). A blended draw
// leaves the pixels where its picture is wholly transparent untouched.
struct Target {
  uint32_t* px = nullptr;
  int w = 0, h = 0;
  int pitch = 0;  // in pixels
  // The pixel px holds: (0, 0) but for a buffer that holds only part of the target,
  // where nothing is drawn outside it (a picture of one draw, Resample.h).
  int x = 0, y = 0;
};

// One picture placed the way SDL_RenderCopyExF places a texture: `x, y, w, h` is the
// destination before turning, `angle` degrees clockwise about `pivotX, pivotY`
// (measured from the destination's top-left corner), flips mirror the picture
// inside its rectangle. Sampling is bilinear with edges clamped, at pixel centres.
struct Draw {
  const Image* img = nullptr;
  float x = 0, y = 0, w = 0, h = 0;
  double angle = 0;
  float pivotX = 0, pivotY = 0;
  bool flipH = false, flipV = false;
  uint8_t r = 255, g = 255, b = 255, a = 255;  // colour and alpha modulation
  bool blend = true;  // false: the picture replaces what is under it (opaque art)
};

// Draws `draws` in order into the rows [rowBegin, rowEnd) of `t`, inside `clip`.
// The result for a row does not depend on how the rows are split.
void Render(const Target& t, std::span<const Draw> draws, Rect clip, int rowBegin, int rowEnd);

// Splits a frame's rows into bands drawn on a few threads of its own; Render blocks
// (sleeping, never spinning) until every band is done.
class Compositor {
 public:
  explicit Compositor(int threads);  // 0: chosen from the machine's cores
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  void Render(const Target& t, std::span<const Draw> draws, Rect clip);
  int Threads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat::soft
