// Pictures made smaller by averaging the area each new pixel covers: the look of
// a large picture drawn small, without sampling a large texture every frame.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// `src` is `w` x `h` pixels of 0xAARRGGBB, `pitch` pixels a row; the result is
// `dw` x `dh` (each at most the source's and at least 1), rows packed. Colour is
// averaged weighted by alpha, so transparent pixels lend no colour to an edge.
std::vector<uint32_t> ShrinkArgb(const uint32_t* src, int w, int h, int pitch, int dw, int dh);

}  // namespace plat
