// The still part of the picture. The draws at the start of a frame that are the same as
// the last frame's (the felt, the light, the cards at rest) are kept drawn in a picture
// of the window's size; a frame that starts with them copies that picture, pixel for
// pixel, and draws only what follows. The picture is made again when they change, or
// when for a while more of the frame's start has stayed the same than it holds.
// This decides; the presenter keeps and draws the picture.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "platform/sdl/Frame.h"

namespace plat::sdl {

class StillFrame {
 public:
  static constexpr size_t kMinStill = 2;  // draws a picture must hold to be worth making
  static constexpr int kGrowAfter = 8;    // frames before a longer unchanged start is taken in

  // Draws `start` (with the frame's shape and clear colour) into the still picture,
  // made at f's size; false when it could not be made.
  using Make = std::function<bool(std::span<const DrawCmd> start, const FrameShape& f)>;

  // How many draws at the start of `list` come from the still picture, made again
  // first (through `make`) when it should be; 0: the frame is drawn whole.
  size_t Through(const DrawList& list, const DrawList& previous, const FrameShape& f,
                 const Make& make);
  // The draws the picture holds.
  std::span<const DrawCmd> Held() const { return cmds_; }
  void Clear();

  static size_t CommonStart(const DrawList& a, const DrawList& b);

 private:
  bool Fits(const DrawList& list, const FrameShape& f) const;

  DrawList cmds_;
  Rgba clear_;
  int w_ = 0, h_ = 0;
  bool made_ = false;
  int growFrames_ = 0;  // frames in a row whose unchanged start is longer than the picture's
};

}  // namespace plat::sdl
