// The still part of the picture. The draws of a frame that were drawn the same in the
// frame before (the felt, the light, the cards at rest), and that nothing drawn before
// them in this frame overlaps, are kept drawn in a picture of the window's size; a frame
// that still has them copies that picture, pixel for pixel, and draws only the rest, in
// order. Every pixel then sees its draws in the frame's order: those of the picture
// first, as nothing else comes before them there. The picture is made again when one of
// its draws goes or is overlapped, or when for a while more of the frame has stayed the
// same than it holds. This decides; the presenter keeps and draws the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/sdl/Frame.h"

namespace plat::sdl {

class StillFrame {
 public:
  static constexpr size_t kMinStill = 1;       // draws a picture must hold to be worth making
  static constexpr int kGrowAfter = 8;         // frames before a larger still part is taken in
  static constexpr size_t kMostChanged = 8;    // rectangles drawn again, at most
  static constexpr float kMostOfFrame = 0.5f;  // past this the picture is drawn whole

  // Draws `held` (with the frame's shape and clear colour) into the still picture,
  // made at f's size; false when it could not be made. When `changed` is not empty the
  // picture held before differs only inside those rectangles: drawing them is enough.
  using Make = std::function<bool(std::span<const DrawCmd> held, const FrameShape& f,
                                  std::span<const SDL_Rect> changed)>;

  // For each draw of `list`, whether it comes from the still picture (made again first,
  // through `make`, when it should be); empty when the frame is drawn whole.
  const std::vector<uint8_t>& Through(const DrawList& list, const DrawList& previous,
                                      const FrameShape& f, const Make& make);
  void Clear();

 private:
  // Which draws of `list` a still picture of `held` gives; false when it cannot serve.
  bool Match(const DrawList& list, const std::vector<DrawCmd>& held);
  // The draws of `list` unchanged since `previous` that nothing before them overlaps.
  void Unchanged(const DrawList& list, const DrawList& previous);
  // Where a picture of `now` differs from one of `before` (both in frame order): the
  // rectangles of the draws only one of them has, a few at most; false when that is
  // most of the frame, or the draws both have come in another order.
  bool Changed(const DrawList& before, const DrawList& now, const FrameShape& f,
               std::vector<SDL_Rect>* out) const;

  DrawList cmds_;  // the draws the picture holds, in order
  Rgba clear_;
  int w_ = 0, h_ = 0;
  bool made_ = false;
  int growFrames_ = 0;  // frames in a row with more unchanged draws than the picture holds
  std::vector<SDL_Rect> bounds_;  // of each draw of the frame
  std::vector<uint8_t> fromStill_, unchanged_;
  size_t unchangedCount_ = 0;
};

}  // namespace plat::sdl
