// The size of a PNG picture read from its header alone.
#pragma once

#include <string>

namespace plat {

// False when the file cannot be read or is not a PNG.
bool PngSize(const std::string& path, int* w, int* h);

}  // namespace plat
