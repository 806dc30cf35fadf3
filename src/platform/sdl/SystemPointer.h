// The system's own pointer, made from our pictures: the plain one and the one over what
// can be touched (none: the plain one serves). Nothing of it is drawn into the frames.
#pragma once

#include <SDL.h>

#include <memory>

namespace plat::sdl {

class SystemPointer {
 public:
  struct CursorDeleter {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
  };
  using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

  SystemPointer() = default;
  ~SystemPointer();
  SystemPointer(const SystemPointer&) = delete;
  SystemPointer& operator=(const SystemPointer&) = delete;

  // A pointer of straight-alpha pixels, hot spot in picture pixels; null (said once) when
  // the video driver has none.
  CursorPtr Make(SDL_Surface* pixels, int hotX, int hotY);
  void SetPlain(CursorPtr c) { Set(cursor_, std::move(c)); }
  void SetOverTouchable(CursorPtr c) { Set(touchCursor_, std::move(c)); }
  void OverTouchable(bool over);

 private:
  void Set(CursorPtr& slot, CursorPtr c);
  void Show();

  CursorPtr cursor_, touchCursor_;
  bool over_ = false;
  bool failLogged_ = false;
};

}  // namespace plat::sdl
