// The keyboard's and the game controllers' SDL events turned into the game's
// own input events; nothing past this edge sees SDL.
//
// Keys: the arrows move the highlight (held, they repeat at the system's
// rate), Enter and Space press it, D draws from the stock, Esc goes back,
// Backspace deletes while typing. A controller, through SDL's mapping: the
// D-pad or the left stick moves (held, they repeat), A presses, B goes back,
// Start pauses. Everything else makes no event.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Video.h"

namespace plat {

std::optional<InputEvent> FromKey(SDL_Keycode key, bool repeat);
std::optional<InputEvent> FromPadButton(Uint8 button);

// The controllers plugged in (opened as they come, closed as they go) and the
// direction one of them holds, repeated while held.
class Pads {
 public:
  static constexpr Uint32 kFirstRepeatMs = 400, kRepeatMs = 110;
  static constexpr Sint16 kStickOn = 16000, kStickOff = 9000;  // of 32767

  Pads() = default;
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;
  ~Pads();

  // Turns one controller event into ours; the rest of the SDL events are not its business.
  void Handle(const SDL_Event& e, Uint32 nowMs, std::vector<InputEvent>& out);
  // The held direction's repeats due by `nowMs`.
  void Repeat(Uint32 nowMs, std::vector<InputEvent>& out);
  size_t Open() const { return open_.size(); }

 private:
  void Hold(Nav dir, Uint32 nowMs, std::vector<InputEvent>& out);
  void Release(Nav dir);

  std::vector<SDL_GameController*> open_;
  Nav held_ = Nav::None;
  Uint32 nextRepeat_ = 0;
  Nav stick_ = Nav::None;  // the direction the left stick leans, if any
};

}  // namespace plat
