// The compositor's inner choices, open to its tests: which pixel loops run and
// whether a draw may take a shortcut. The game only uses Raster.h.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/soft/Raster.h"

namespace plat::soft::detail {

struct Options {
  bool sse2 = true;       // the SSE2 loops where the compiler has them; false: the portable ones
  bool shortcuts = true;  // false: every draw takes the general (turned) path, and pixels
                          // that later draws cover are drawn too
};

// True when this build has the SSE2 loops at all.
bool HaveSse2();

// A draw worked out once a frame: where it lands, which way it is drawn, and the
// map from a window point back into its picture (texel units, the texel centres on
// whole numbers): s = s0 + sx * x + sy * y, t = t0 + tx * x + ty * y.
struct Placed {
  enum class Kind : uint8_t { Direct, Separable, General };
  const Image* img = nullptr;
  Kind kind = Kind::General;
  bool copy = false;              // written without blending
  bool plain = true;              // no colour or alpha modulation
  bool solid = false;             // one colour all over: no sampling
  bool raw = false;               // the samples written as they are, alpha and all
  uint8_t mod[4] = {};            // the modulation per channel, in memory order b, g, r, a
  int x0 = 0, x1 = 0;             // the pixels that may be written: the box around
  int y0 = 0, y1 = 0;             // the outline, inside the clip and the target
  int ox = 0, oy = 0;             // Direct: the window pixel of the picture's top-left texel
  int sx0 = 0;                    // the outline's first column, clip or no clip: samples
                                  // step from there, so a clipped draw matches a whole one
  double cx[4] = {}, cy[4] = {};  // corners in window pixels, around the outline
  double slope[4] = {};           // x per y along the edge from corner k to the next
  double s0 = 0, sx = 0, sy = 0, t0 = 0, tx = 0, ty = 0;
  Rect cover;  // window pixels this draw replaces whatever is under them
  Rect hole;   // window pixels a later draw covers: not drawn
};

// The largest rectangle of pixels all of alpha 255 (empty: none).
Rect OpaqueRect(const Image& img);

// Appends the draws that can touch the clip (inside the target) to `out`.
void Place(const Target& t, std::span<const Draw> draws, Rect clip, std::vector<Placed>& out);

void RenderPlaced(const Options& o, const Target& t, std::span<const Placed> placed, int rowBegin,
                  int rowEnd);

void Render(const Options& o, const Target& t, std::span<const Draw> draws, Rect clip, int rowBegin,
            int rowEnd);

}  // namespace plat::soft::detail
