// PNG decoding, most of a cold start: safe off the main thread, where uploading to the
// renderer is not. For the CPU path a picture becomes the compositor's pixels on the
// decoding thread too, averaged down to the size asked for, and its surface is freed there.
#pragma once

#include <string>
#include <vector>

#include "platform/sdl/Frame.h"

namespace plat::sdl {

struct DecodeJob {
  std::string path;
  float scale = 1;  // of the picture's own size (the CPU path's pixels only)
};
struct Decoded {
  SurfacePtr surface;  // GL path
  ImagePtr img;        // CPU path
  float scale = 1;     // of the picture's own size, as made
};

// One picture; neither pointer set when it cannot be read.
Decoded DecodeOne(const DecodeJob& job, bool cpu);
// Several at once, on up to 8 threads; in order.
std::vector<Decoded> Decode(const std::vector<DecodeJob>& jobs, bool cpu);

// The size of a PNG picture from its header; false when the file is not one.
bool PngSize(const std::string& path, int* w, int* h);

}  // namespace plat::sdl
