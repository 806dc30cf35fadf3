/*
 * Asks SDL for a per-user folder, copies the returned path into a string and gives SDL's buffer
 * back with SDL_free.
 */
#include "platform/DataDir.h"

#include <SDL.h>

#include <cstdio>

namespace plat {

std::string DefaultDataDir() {
  // SDL_GetPrefPath needs no SDL_Init.
  char* p = SDL_GetPrefPath("TresPicos", "trespicos");
  if (!p) {
    std::fprintf(stderr, "platform: no per-user data folder (%s); using the current folder\n",
                 SDL_GetError());
    return ".";
  }
  std::string dir(p);
  SDL_free(p);
  return dir;
}

}  // namespace plat
