// Something that lies over the whole game, installed on the engine: it sees
// each frame's input before the game does, draws after it, and may hold the
// game's frame while it covers the screen.
#pragma once

#include <vector>

#include "platform/Video.h"

namespace eng {

class Overlay {
 public:
  virtual ~Overlay() = default;
  // First in every frame, before the game sees its input (and with `dt` 0 for
  // a tap made between frames): advances by `dt` real seconds and takes out of
  // `events` what is meant for it. It may hand back events it kept earlier.
  virtual void Step(float dt, std::vector<plat::InputEvent>& events) = 0;
  // Asked after Step. While true the game's frame is held: no input, start,
  // update, routine or animator of the game runs, engine time, game time and
  // frame count stand still, and only a quit of the events left goes through.
  virtual bool HoldsFrame() const = 0;
  // Last in a drawn frame, over the game; alone on black while it holds the frame.
  virtual void Draw(plat::Video& video) = 0;
};

}  // namespace eng
