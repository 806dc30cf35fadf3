#include "platform/soft/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/soft/RasterDetail.h"

namespace plat::soft {

Draw OnPixels(const Draw& d) {
  if (!(d.w > 0) || !(d.h > 0) || std::fmod(d.angle, 360.0) != 0) return d;
  // The pixels a draw covers are those whose centres lie inside it.
  const float x0 = std::ceil(d.x - 0.5f), x1 = std::ceil(d.x + d.w - 0.5f);
  const float y0 = std::ceil(d.y - 0.5f), y1 = std::ceil(d.y + d.h - 0.5f);
  if (!(x1 > x0) || !(y1 > y0)) return d;
  Draw out = d;
  out.x = x0;
  out.y = y0;
  out.w = x1 - x0;
  out.h = y1 - y0;
  out.angle = 0;
  out.pivotX = out.w / 2;
  out.pivotY = out.h / 2;
  return out;
}

bool Resample(const Target& t, const Draw& d, Rect clip, Image* out) {
  std::vector<detail::Placed> placed;
  detail::Place(t, std::span(&d, 1), clip, placed);
  if (placed.size() != 1) return false;
  detail::Placed p = placed.front();
  if (p.kind != detail::Placed::Kind::Separable || p.solid) return false;
  // Cut by the clip, its samples would start where the cut falls.
  const auto [minX, maxX] = std::minmax({p.cx[0], p.cx[1], p.cx[2], p.cx[3]});
  const auto [minY, maxY] = std::minmax({p.cy[0], p.cy[1], p.cy[2], p.cy[3]});
  if (std::ceil(minX - 0.5) < p.x0 || std::ceil(maxX - 0.5) > p.x1 ||
      std::ceil(minY - 0.5) < p.y0 || std::ceil(maxY - 0.5) > p.y1)
    return false;
  p.raw = p.copy = p.plain = true;
  p.hole = p.cover = {};
  out->w = p.x1 - p.x0;
  out->h = p.y1 - p.y0;
  out->px.assign(static_cast<size_t>(out->w) * static_cast<size_t>(out->h), 0);
  // Drawn by the frame's own loops into a buffer that holds only its box.
  const Target box{out->px.data(), t.w, t.h, out->w, p.x0, p.y0};
  detail::RenderPlaced(detail::Options{}, box, std::span(&p, 1), p.y0, p.y1);
  // Samples of opaque texels are opaque: where they all are, the draw laid over at full
  // alpha covers what is under it (found as the compositor finds it, not pixel by pixel).
  out->opaque = d.img->opaque;
  Draw over = d;
  over.blend = true;
  over.a = 255;
  placed.clear();
  detail::Place(t, std::span(&over, 1), clip, placed);
  const Rect cover = placed.empty() ? Rect{} : placed.front().cover;
  out->opaqueRect = out->opaque ? Rect{0, 0, out->w, out->h}
                    : cover.w > 0 && cover.h > 0
                        ? Rect{cover.x - p.x0, cover.y - p.y0, cover.w, cover.h}
                        : Rect{};
  return true;
}

Draw FromResampled(const Draw& d, const Image& samples) {
  Draw out = d;
  out.img = &samples;
  out.w = static_cast<float>(samples.w);
  out.h = static_cast<float>(samples.h);
  out.pivotX = out.pivotY = 0;
  out.flipH = out.flipV = false;
  return out;
}

size_t ResampleCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.img);
  for (float v : {k.w, k.h}) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    h ^= std::hash<uint32_t>()(bits) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h ^ (static_cast<size_t>(k.flipH) | static_cast<size_t>(k.flipV) << 1);
}

void ResampleCache::Forget(const Entry& e) {
  if (!e.ready) return;
  bytes_ -= e.samples.px.size() * sizeof(uint32_t);
  --made_;
}

void ResampleCache::BeginFrame(int w, int h) {
  ++frame_;
  if (w != w_ || h != h_) {
    Clear();
    w_ = w;
    h_ = h;
    maxBytes_ = std::max(
        minBytes_, frames_ * static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(uint32_t));
    return;
  }
  std::erase_if(entries_, [&](const auto& kv) {
    if (kv.second.lastFrame + kKeepFrames >= frame_) return false;
    Forget(kv.second);
    return true;
  });
}

void ResampleCache::Clear() {
  entries_.clear();
  bytes_ = 0;
  made_ = 0;
}

bool ResampleCache::Room(size_t bytes) {
  if (bytes > maxBytes_) return false;
  while (bytes_ + bytes > maxBytes_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.ready && it->second.lastFrame < frame_ &&
          (oldest == entries_.end() || it->second.lastFrame < oldest->second.lastFrame))
        oldest = it;
    if (oldest == entries_.end()) return false;
    Forget(oldest->second);
    entries_.erase(oldest);
  }
  return true;
}

Draw ResampleCache::Use(const Target& t, const Draw& d, Rect clip,
                        const std::shared_ptr<const Image>& keep) {
  if (!d.img || keep.get() != d.img || (d.blend && d.a == 0) || d.angle != 0) return d;
  if (!(d.w * d.h >= kMinPixels) || d.x != std::floor(d.x) || d.y != std::floor(d.y)) return d;
  if (d.w == static_cast<float>(d.img->w) && d.h == static_cast<float>(d.img->h)) return d;
  // A picture over much of the window (the felt, a light) is in the still picture when it
  // stays the same; when it changes size a copy of it would cost a frame's worth of memory
  // for each size it passes through.
  if (d.w * d.h > kMostOfFrame * static_cast<float>(w_) * static_cast<float>(h_)) return d;
  auto [it, fresh] = entries_.try_emplace(Key{d.img, d.w, d.h, d.flipH, d.flipV});
  Entry& e = it->second;
  e.lastFrame = frame_;
  if (e.ready) return FromResampled(d, e.samples);
  // Resampled when drawn a second time at that size: not what grows every frame.
  if (fresh) return d;
  Image made;
  if (!Resample(t, d, clip, &made) || !Room(made.px.size() * sizeof(uint32_t))) return d;
  e.source = keep;
  e.samples = std::move(made);
  e.ready = true;
  bytes_ += e.samples.px.size() * sizeof(uint32_t);
  ++made_;
  return FromResampled(d, e.samples);
}

}  // namespace plat::soft
