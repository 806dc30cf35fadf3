// The window's pictures by id. A picture loaded with others is decoded the first time a
// frame draws it, so a scene costs the memory of what it shows (one game type's felt and
// back, not all three). On the CPU path art made larger than it is drawn is kept at the
// size the window shows it (in steps of kScaleStep of the picture's own size), decoded
// again when a draw needs more pixels or the window becomes much smaller: that saves
// memory and the compositor's time. A GPU samples large textures for free.
#pragma once

#include <string>
#include <vector>

#include "platform/sdl/Presenter.h"

namespace plat::sdl {

class TextureBank {
 public:
  // Sizes of pictures held for the CPU path, as fractions of a picture's own size: made in
  // these steps, and let go when the window shrinks below this fraction of the size they
  // were made for.
  static constexpr float kScaleStep = 1.f / 8;
  static constexpr float kShrinkBelow = 0.75f;

  struct Entry {
    Pic pic;
    int w = 0, h = 0;     // the picture's own size
    bool opaque = false;
    std::string path;     // where to decode it from (empty: loaded whole, kept as it is)
    bool queued = false;  // drawn this frame, waiting for its pixels
    bool failed = false;  // could not be decoded: drawn as nothing
    float scale = 0;      // of the pixels held to the picture's own size; 0 while none
    float want = 0;       // what this frame's draws need, when queued
  };

  explicit TextureBank(Presenter& out) : out_(out) {}

  // Decoded whole now; -1 (and a log line) when it cannot be read.
  TextureId Load(const std::string& path, int* widthPx, int* heightPx);
  // Only the sizes now, from the PNG headers; the pixels when a frame first draws them.
  std::vector<Video::Loaded> Register(const std::vector<std::string>& paths);

  // A picture that may be drawn (known, and not failed), or null.
  Entry* Drawable(TextureId id);
  // A picture with pixels, or null.
  const Entry* Held(TextureId id) const;

  // A draw at `k` output pixels per picture pixel: the pixels are decoded (again) when
  // there are too few.
  void Need(TextureId id, Entry& t, float k);
  // Its whole pixels, decoded now when they are not held (a pointer is shown as made).
  void NeedWhole(TextureId id);
  // The window's design area is now drawn at `scale` output pixels per design pixel.
  void Rescale(float scale);
  // Decodes the pictures first drawn this frame (or needed larger), all at once, and gives
  // the frame's draws their pictures; draws of a picture that cannot be read are dropped.
  void Resolve(DrawList& list);

  void Clear() { entries_.clear(); }

 private:
  Presenter& out_;
  std::vector<Entry> entries_;
  std::vector<TextureId> pending_;
  float madeForScale_ = 0;
};

}  // namespace plat::sdl
