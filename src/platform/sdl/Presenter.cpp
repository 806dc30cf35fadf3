/*
 * Reports a failed screenshot with SDL's latest error, so call it before further SDL calls.
 */
#include "platform/sdl/Presenter.h"

#include <cstdio>

namespace plat::sdl {

bool ShotFailed(const std::string& path) {
  std::fprintf(stderr, "video: cannot save screenshot \"%s\": %s\n", path.c_str(), SDL_GetError());
  return false;
}

}  // namespace plat::sdl
