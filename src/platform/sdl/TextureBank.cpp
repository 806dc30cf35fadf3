#include "platform/sdl/TextureBank.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl/Decoder.h"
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
    if (!PngSize(paths[i], &w, &h)) {
      out[i].id = Load(paths[i], &out[i].widthPx, &out[i].heightPx);
      continue;
    }
    Entry t;
    t.w = w;
    t.h = h;
    t.path = paths[i];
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

// Growing, it takes a step ahead, so a picture that swells in an animation is decoded a
// few times, not every frame.
void TextureBank::Need(TextureId id, Entry& t, float k) {
  auto step = [](float v) {
    return std::clamp(std::ceil(v / kScaleStep - 1e-3f) * kScaleStep, kScaleStep, 1.f);
  };
  float want = out_.Cpu() && !t.path.empty() ? step(k) : 1.f;
  if (t.pic && want <= t.scale) return;
  if (t.pic) want = std::max(want, step(std::min(1.f, t.scale * 2)));
  if (!t.queued) pending_.push_back(id);
  t.queued = true;
  t.want = std::max(t.want, want);
}

void TextureBank::NeedWhole(TextureId id) {
  Entry* e = Drawable(id);
  if (!e || e->path.empty() || (e->pic && e->scale >= 1)) return;
  if (!e->queued) pending_.push_back(id);
  e->queued = true;
  e->want = 1;
  DrawList none;
  Resolve(none);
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
    if (!t.path.empty() && t.scale > 0 && !t.queued) {
      t.pic = Pic();
      t.scale = 0;
    }
}

void TextureBank::Resolve(DrawList& list) {
  const bool cpu = out_.Cpu();
  bool remade = false;
  if (!pending_.empty()) {
    std::vector<DecodeJob> jobs;
    for (TextureId id : pending_) {
      const Entry& t = entries_[static_cast<size_t>(id)];
      jobs.push_back({t.path, cpu && t.want > 0 ? t.want : 1.f});
    }
    std::vector<Decoded> decoded = Decode(jobs, cpu);
    for (size_t i = 0; i < pending_.size(); ++i) {
      Entry& t = entries_[static_cast<size_t>(pending_[i])];
      t.queued = false;
      remade = remade || t.pic;
      Pic made;
      bool opaque = false;
      if (decoded[i].img) {
        opaque = decoded[i].img->opaque;
        made.img = std::move(decoded[i].img);
      } else if (SDL_Surface* sf = decoded[i].surface.get()) {
        made = out_.Upload(sf);
        opaque = Opaque(sf);
      }
      decoded[i].surface.reset();  // the texture has the pixels now
      if (made) {
        t.pic = std::move(made);
        t.opaque = opaque;
        t.scale = jobs[i].scale;
      }
      if (!t.pic) {
        t.failed = true;
        std::fprintf(stderr, "video: cannot read picture \"%s\": %s\n", t.path.c_str(),
                     IMG_GetError());
      }
      t.want = 0;
      // The GL path never decodes a picture again.
      if (!cpu) {
        t.path.clear();
        t.path.shrink_to_fit();
      }
    }
    pending_.clear();
  }
  for (DrawCmd& c : list) {
    if (c.id < 0 || (c.pic && !remade)) continue;
    const Entry& t = entries_[static_cast<size_t>(c.id)];
    if (!t.pic) continue;
    c.pic = t.pic;
    c.opaque = t.opaque && c.color.a == 255;
  }
  std::erase_if(list, [](const DrawCmd& c) { return !c.pic; });
}

}  // namespace plat::sdl
