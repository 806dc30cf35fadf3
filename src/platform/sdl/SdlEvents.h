// The machine's input turned into the game's own events, in design pixels: the mouse's
// left button, fingers (each in a slot of its own), typed and pasted text, the keys and
// game controllers (SdlKeys.h), the window's focus and close button.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/Video.h"
#include "platform/sdl/SdlKeys.h"

namespace plat::sdl {

class EventReader {
 public:
  static constexpr int kMaxFingers = 10;

  // What the window's own events ask of it.
  struct Window {
    SDL_Window* window = nullptr;
    std::function<void()> lostPicture;  // exposed, shown, restored, resized
    std::function<void()> movedOrResized;
    std::function<void()> switchFullscreen;  // F11, Alt+Enter
  };

  void Poll(std::vector<InputEvent>& out, const Window& w);

 private:
  int FingerSlot(SDL_FingerID id, bool claim);

  Pads pads_;
  std::vector<std::optional<SDL_FingerID>> fingers_ =
      std::vector<std::optional<SDL_FingerID>>(kMaxFingers);
};

}  // namespace plat::sdl
