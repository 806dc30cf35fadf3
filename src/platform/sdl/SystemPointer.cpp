#include "platform/sdl/SystemPointer.h"

#include <cstdio>

namespace plat::sdl {

SystemPointer::~SystemPointer() {
  if (cursor_ || touchCursor_) SDL_SetCursor(SDL_GetDefaultCursor());
}

SystemPointer::CursorPtr SystemPointer::Make(SDL_Surface* pixels, int hotX, int hotY) {
  if (!pixels) return nullptr;
  CursorPtr c(SDL_CreateColorCursor(pixels, hotX, hotY));
  // The offscreen driver has no pointers at all: said once, not for every picture.
  if (!c && !failLogged_)
    std::fprintf(stderr, "video: the system pointer stays (%s)\n", SDL_GetError());
  failLogged_ = failLogged_ || !c;
  return c;
}

void SystemPointer::Set(CursorPtr& slot, CursorPtr c) {
  SDL_SetCursor(SDL_GetDefaultCursor());  // never free the pointer in use
  slot = std::move(c);
  Show();
}

void SystemPointer::OverTouchable(bool over) {
  over_ = over;
  Show();
}

void SystemPointer::Show() {
  SDL_Cursor* want = over_ && touchCursor_ ? touchCursor_.get() : cursor_.get();
  SDL_Cursor* c = want ? want : SDL_GetDefaultCursor();
  if (SDL_GetCursor() != c) SDL_SetCursor(c);
}

}  // namespace plat::sdl
