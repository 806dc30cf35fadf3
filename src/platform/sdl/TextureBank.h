// The window's pictures by id. A picture loaded with others is decoded the first time a
// frame draws it (or when the game says it will soon, Prefetch), so a scene costs the
// memory of what it shows (one game type's felt and back, not all three). On the CPU
// path art made larger than it is drawn is kept at the size the window shows it (in
// steps of kScaleStep of the picture's own size), decoded again when a draw needs more
// pixels or the window becomes much smaller: that saves memory and the compositor's
// time. A GPU samples large textures for free.
//
// Prefetched, a picture is decoded whole on those threads ahead of its first draw. On the
// CPU path a small one (one a frame would wait for) is kept so, and the sizes frames ask
// of it are averaged down from those pixels (the very pixels a decode at that size
// gives): no frame waits for its decode.
//
// Decoding runs on threads of its own (DecodePool). A frame waits for a small picture
// (a card: a few milliseconds), but for a large one only a little (kWait): seen for the
// first time it then appears a frame or two later, and needed larger it is drawn from
// the pixels it has meanwhile. A large picture that covers much of the frame (a scene's
// felt) is waited for all the same, as the frame would show what lies under it. An opaque picture
// drawn tinted black (a veil) is black whatever its pixels: it is drawn from one black pixel and
// never decoded for that.
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/Decoder.h"
#include "platform/sdl/Presenter.h"

namespace plat::sdl {

class TextureBank {
 public:
  // Sizes of pictures held for the CPU path, as fractions of a picture's own size: made in
  // these steps, and let go when the window shrinks below this fraction of the size they
  // were made for.
  static constexpr float kScaleStep = 1.f / 8;
  static constexpr float kShrinkBelow = 0.75f;
  static constexpr std::chrono::milliseconds kWait{6};  // at most, a frame
  static constexpr int kSmall = 256 * 256;              // pixels of a picture always waited for
  static constexpr float kLarge = 0.25f;  // of the frame's area: waited for, however long

  struct Entry {
    Pic pic;
    int w = 0, h = 0;  // the picture's own size
    bool opaque = false;
    std::string path;               // where to decode it from (empty: loaded whole, kept as it is)
    bool failed = false;            // could not be decoded: drawn as nothing
    float scale = 0;                // of the pixels held to the picture's own size; 0 while none
    DecodePool::Ticket ticket = 0;  // being decoded
    float making = 0;               // the scale being decoded
    float want = 0;                 // needed larger while being decoded: decoded again after
    bool opaqueFile = false;        // its file has no alpha: every pixel is opaque
    bool halfCopy = false;          // a copy at half size lies beside it (DecodeOne)
    bool ahead = false;             // the ticket decodes it whole, for `whole`
    ImagePtr whole;                 // CPU path, prefetched: its own pixels, the sizes' source
  };

  explicit TextureBank(Presenter& out) : out_(out), pool_(out.Cpu()) {}

  // Decoded whole now; -1 (and a log line) when it cannot be read.
  TextureId Load(const std::string& path, int* widthPx, int* heightPx);
  // Only the sizes now, from the PNG headers; the pixels when a frame first draws them.
  std::vector<Video::Loaded> Register(const std::vector<std::string>& paths);
  // The pictures a scene may draw: decoded now in the background, whole, for frames to
  // come. The whole pixels kept for an earlier scene's pictures that are not among these
  // are let go.
  void Prefetch(const std::vector<TextureId>& ids);
  // Decodes a frame waited for to their end: pictures it drew before they were decoded, or
  // larger than decoded.
  size_t DecodesWaitedFor() const { return decodesWaitedFor_; }

  // A picture that may be drawn (known, and not failed), or null.
  Entry* Drawable(TextureId id);
  // A picture with pixels, or null.
  const Entry* Held(TextureId id) const;
  // How many have pixels, decoding done so far taken in.
  size_t HeldCount();

  // A draw at `k` output pixels per picture pixel, tinted `tint`: the pixels are decoded
  // (again) when there are too few.
  void Need(TextureId id, Entry& t, float k, SDL_Color tint);
  // Its whole pixels, decoded now when they are not held (a pointer is shown as made).
  void NeedWhole(TextureId id);
  // The window's design area is now drawn at `scale` output pixels per design pixel.
  void Rescale(float scale);
  // Gives the frame's draws their pictures, waiting as above for those being decoded;
  // draws of a picture not (yet) there are dropped. `frameArea`: the frame's pixels.
  void Resolve(DrawList& list, float frameArea);

 private:
  // Prefetched pictures wait behind those a frame draws.
  void Submit(TextureId id, float scale, bool urgent = true);
  // What a draw tinted `tint` of `t` shows: its pixels, or for a veil one black pixel.
  const Pic& Shown(const Entry& t, SDL_Color tint);
  // Takes in the pictures decoded so far.
  void Collect();
  // The CPU path's pixels of `t` at `scale`, averaged down from its whole pixels; false
  // when they cannot come from there (none held, or its half-size copy would be read).
  bool FromWhole(Entry& t, float scale);

  Presenter& out_;
  std::vector<Entry> entries_;
  std::unordered_map<DecodePool::Ticket, TextureId> making_;
  Pic black_;  // one opaque black pixel, once needed
  float madeForScale_ = 0;
  size_t decodesWaitedFor_ = 0;
  DecodePool pool_;  // last: its threads end before the entries go
};

}  // namespace plat::sdl
