#include "platform/sdl/TextureBank.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "platform/sdl/Pixels.h"

namespace plat::sdl {

TextureId TextureBank::Load(const std::string& path, int* widthPx, int* heightPx) {
  SurfacePtr s(IMG_Load(path.c_str()));
  Pic t = s ? out_.Upload(s.get()) : Pic();
  if (!t) {
    std::fprintf(stderr, "video: cannot read picture \"%s\": %s\n", path.c_str(), IMG_GetError());
    return -1;
  }
  if (widthPx) *widthPx = s->w;
  if (heightPx) *heightPx = s->h;
  Entry loaded;
  loaded.opaque = t.img ? t.img->opaque : Opaque(s.get());
  loaded.pic = std::move(t);
  loaded.w = s->w;
  loaded.h = s->h;
  loaded.scale = 1;
  entries_.push_back(std::move(loaded));
  return static_cast<TextureId>(entries_.size() - 1);
}

std::vector<Video::Loaded> TextureBank::Register(const std::vector<std::string>& paths) {
  std::vector<Video::Loaded> out(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    int w = 0, h = 0;
    bool opaque = false;
    if (!PngInfo(paths[i], &w, &h, &opaque)) {
      out[i].id = Load(paths[i], &out[i].widthPx, &out[i].heightPx);
      continue;
    }
    Entry t;
    t.w = w;
    t.h = h;
    t.path = paths[i];
    t.opaqueFile = opaque;
    const std::string half = HalfSizePath(paths[i]);
    std::error_code ec;
    t.halfCopy = !half.empty() && std::filesystem::exists(half, ec);
    out[i] = {static_cast<TextureId>(entries_.size()), w, h};
    entries_.push_back(std::move(t));
  }
  return out;
}

TextureBank::Entry* TextureBank::Drawable(TextureId id) {
  if (id < 0 || id >= static_cast<TextureId>(entries_.size())) return nullptr;
  Entry& t = entries_[static_cast<size_t>(id)];
  return t.failed ? nullptr : &t;
}

const TextureBank::Entry* TextureBank::Held(TextureId id) const {
  if (id < 0 || id >= static_cast<TextureId>(entries_.size())) return nullptr;
  const Entry& t = entries_[static_cast<size_t>(id)];
  return t.pic ? &t : nullptr;
}

size_t TextureBank::HeldCount() {
  Collect();
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return e.pic || e.whole; }));
}

void TextureBank::Prefetch(const std::vector<TextureId>& ids) {
  const std::unordered_set<TextureId> scene(ids.begin(), ids.end());
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!scene.contains(static_cast<TextureId>(i))) entries_[i].whole.reset();
  for (TextureId id : scene) {
    Entry* t = Drawable(id);
    if (!t || t->ticket || t->path.empty() || t->whole || (t->pic && t->scale >= 1)) continue;
    // The CPU path keeps whole only the pictures a frame would wait for: a large one's
    // first draw waits a few milliseconds at most, and its whole pixels would cost far
    // more memory than the size it is shown at.
    if (out_.Cpu() && t->w * t->h > kSmall) continue;
    Submit(id, 1, false);
    t->ahead = out_.Cpu();
  }
}

void TextureBank::Submit(TextureId id, float scale, bool urgent) {
  Entry& t = entries_[static_cast<size_t>(id)];
  t.ticket = pool_.Submit({t.path, out_.Cpu() ? scale : 1.f}, urgent);
  t.making = scale;
  t.want = 0;
  t.ahead = false;
  making_[t.ticket] = id;
}

bool TextureBank::FromWhole(Entry& t, float scale) {
  if (!t.whole || (t.halfCopy && scale <= 0.5f)) return false;
  t.pic = Pic();
  t.pic.img = Shrunk(t.whole, scale);
  t.opaque = t.whole->opaque;
  t.scale = scale;
  return true;
}

// Growing, it takes a step ahead, so a picture that swells in an animation is decoded a
// few times, not every frame.
namespace {
bool Black(SDL_Color c) { return c.r == 0 && c.g == 0 && c.b == 0; }
}  // namespace

const Pic& TextureBank::Shown(const Entry& t, SDL_Color tint) {
  if (t.pic || !t.opaqueFile || !Black(tint)) return t.pic;
  if (!black_) {
    SurfacePtr one(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (one) {
      SDL_FillRect(one.get(), nullptr, SDL_MapRGBA(one->format, 0, 0, 0, 255));
      black_ = out_.Upload(one.get());
    }
  }
  return black_;
}

void TextureBank::Need(TextureId id, Entry& t, float k, SDL_Color tint) {
  if (!t.pic && t.opaqueFile && Black(tint)) return;
  auto step = [](float v) {
    return std::clamp(std::ceil(v / kScaleStep - 1e-3f) * kScaleStep, kScaleStep, 1.f);
  };
  float want = out_.Cpu() && !t.path.empty() ? step(k) : 1.f;
  if (t.pic && want <= t.scale) return;
  if (t.pic) want = std::max(want, step(std::min(1.f, t.scale * 2)));
  if (t.ahead) {
    // Being decoded whole: the frame takes the size it needs from those pixels.
    t.want = std::max(t.want, want);
    pool_.Hurry(t.ticket);
    return;
  }
  if (FromWhole(t, want)) return;
  if (t.ticket) {
    if (want > t.making) t.want = std::max(t.want, want);
    pool_.Hurry(t.ticket);  // prefetched, and drawn before its turn came
    return;
  }
  if (!t.path.empty()) Submit(id, want);
}

void TextureBank::NeedWhole(TextureId id) {
  Entry* e = Drawable(id);
  if (!e || e->path.empty() || (e->pic && e->scale >= 1)) return;
  for (;;) {
    if (FromWhole(*e, 1)) return;
    if (!e->ticket) Submit(id, 1);
    pool_.Wait(e->ticket, DecodePool::Clock::time_point::max());
    Collect();
    if (e->failed || (e->pic && e->scale >= 1) || e->path.empty()) return;
  }
}

// A window made much smaller leaves pictures far larger than they are drawn: they are
// let go and decoded again, at the new size, when next drawn.
void TextureBank::Rescale(float scale) {
  if (!out_.Cpu()) return;
  if (scale >= madeForScale_ * kShrinkBelow) {
    madeForScale_ = std::max(madeForScale_, scale);
    return;
  }
  madeForScale_ = scale;
  for (Entry& t : entries_)
    if (!t.path.empty() && t.scale > 0 && !t.ticket) {
      t.pic = Pic();
      t.scale = 0;
    }
}

void TextureBank::Collect() {
  for (auto& [ticket, d] : pool_.Take()) {
    const auto it = making_.find(ticket);
    if (it == making_.end()) continue;
    const TextureId id = it->second;
    making_.erase(it);
    Entry& t = entries_[static_cast<size_t>(id)];
    t.ticket = 0;
    if (std::exchange(t.ahead, false) && d.img) {
      t.whole = std::move(d.img);
      const float want = std::exchange(t.want, 0.f);
      // At half size or less its copy at half size is read instead.
      if (want > t.scale && !FromWhole(t, want)) Submit(id, want);
      continue;
    }
    Pic made;
    bool opaque = false;
    if (d.img) {
      opaque = d.img->opaque;
      made.img = std::move(d.img);
    } else if (SDL_Surface* sf = d.surface.get()) {
      made = out_.Upload(sf);
      opaque = Opaque(sf);
    }
    d.surface.reset();  // the texture has the pixels now
    if (made) {
      t.pic = std::move(made);
      t.opaque = opaque;
      t.scale = t.making;
    }
    if (!t.pic) {
      t.failed = true;
      std::fprintf(stderr, "video: cannot read picture \"%s\": %s\n", t.path.c_str(),
                   d.error.c_str());
    }
    // The GL path never decodes a picture again.
    if (!out_.Cpu() && t.pic) {
      t.path.clear();
      t.path.shrink_to_fit();
    }
    if (!t.failed && !t.path.empty() && t.want > t.scale) Submit(id, t.want);
  }
}

void TextureBank::Resolve(DrawList& list, float frameArea) {
  Collect();
  const auto until = DecodePool::Clock::now() + kWait;
  for (const DrawCmd& c : list) {
    if (c.id < 0) continue;
    const Entry& t = entries_[static_cast<size_t>(c.id)];
    // A picture decoded ahead that this frame has pixels enough of is not waited for.
    if (!t.ticket || (t.ahead && t.want <= t.scale)) continue;
    const bool always = t.w * t.h <= kSmall || (!t.pic && c.dst.w * c.dst.h >= kLarge * frameArea);
    if (always && !pool_.Wait(t.ticket, DecodePool::Clock::time_point::min())) ++decodesWaitedFor_;
    if (pool_.Wait(t.ticket, always ? DecodePool::Clock::time_point::max() : until)) Collect();
  }
  for (DrawCmd& c : list) {
    if (c.id < 0) continue;
    const Entry& t = entries_[static_cast<size_t>(c.id)];
    c.pic = Shown(t, c.color);
    c.opaque = c.pic && (t.pic ? t.opaque : true) && c.color.a == 255;
  }
  std::erase_if(list, [](const DrawCmd& c) { return !c.pic; });
}

}  // namespace plat::sdl
