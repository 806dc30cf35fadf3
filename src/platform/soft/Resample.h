// Pictures drawn at the same size frame after frame, resampled once. An unturned draw
// is laid on whole pixels (OnPixels): it covers the very pixels it covered, its picture
// stretched by less than a pixel to fill them, and its samples (before its colour and
// blending) then depend only on the picture and that size, wherever it lies. They are
// kept as a picture of that size, which every draw of it lays down as it is: cards at
// rest, their shadows, sparks of one size, a score rising over the table. A GPU samples
// for free; on the CPU that sampling was most of a busy frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/soft/Raster.h"

namespace plat::soft {

// `d` with its edges on whole pixels, when it is not turned: it covers the same pixels.
Draw OnPixels(const Draw& d);

// The samples of draw `d` over the pixels it covers, as Render takes them drawing into
// `t` inside `clip`, before its colour and blending; false when the draw is not a scaled,
// unturned one lying whole inside the clip and the target.
bool Resample(const Target& t, const Draw& d, Rect clip, Image* out);

// Draw `d` (on whole pixels) laid down from its resampled picture.
Draw FromResampled(const Draw& d, const Image& samples);

class ResampleCache {
 public:
  // Pictures held: up to `framesOfPixels` frames' worth of pixels, and at least `minBytes`.
  static constexpr size_t kFramesOfPixels = 2;
  static constexpr size_t kMinBytes = size_t{4} << 20;
  static constexpr uint64_t kKeepFrames = 30;   // a picture not drawn for this long goes
  static constexpr float kMinPixels = 64;       // smaller draws cost little to sample
  static constexpr float kMostOfFrame = 0.25f;  // larger draws are not kept (see Use)

  explicit ResampleCache(size_t minBytes = kMinBytes, size_t framesOfPixels = kFramesOfPixels)
      : minBytes_(minBytes), frames_(framesOfPixels), maxBytes_(minBytes) {}

  // A frame into a target of w x h: another size than the last frame's drops every
  // picture (the draws were laid out for that size); pictures unused for a while go too.
  void BeginFrame(int w, int h);
  // `d` (on whole pixels) as it is drawn into `t` inside `clip`: from the picture of its
  // samples when its picture has been drawn at its size before, else `d` itself. `keep`
  // owns d.img and is held while a picture made from it is, so that no other picture
  // takes its address.
  Draw Use(const Target& t, const Draw& d, Rect clip, const std::shared_ptr<const Image>& keep);

  size_t Entries() const { return made_; }  // resampled pictures held
  size_t Bytes() const { return bytes_; }
  void Clear();

 private:
  struct Key {
    const Image* img;
    float w, h;
    bool flipH, flipV;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::shared_ptr<const Image> source;
    Image samples;
    bool ready = false;  // false: drawn once, not resampled yet
    uint64_t lastFrame = 0;
  };
  // Makes room for `bytes` among pictures not used this frame; false when there is none.
  bool Room(size_t bytes);
  void Forget(const Entry& e);

  size_t minBytes_, frames_, maxBytes_;
  size_t bytes_ = 0;
  size_t made_ = 0;
  uint64_t frame_ = 0;
  int w_ = -1, h_ = -1;
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace plat::soft
