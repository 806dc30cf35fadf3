/*
 * Draws a frame's list of commands through an SDL renderer and presents it. Make accepts or
 * refuses the renderer and decides whether runs are batched; Upload makes the textures that the
 * commands carry. Show lets a kept picture stand for part of the list and sends the rest through
 * Draws, while Issue paints a whole frame to whichever target is current, so window, kept picture
 * and screenshot share one path. Clip, target and texture settings are state held by SDL, so the
 * order of calls matters.
 */
#include "platform/sdl/GlPresenter.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/DrawPath.h"

namespace plat::sdl {

namespace {
// GL_RENDERER of the renderer's context, which SDL does not tell.
std::string GlRendererName(SDL_Renderer* renderer) {
  using GetString = const unsigned char* (*)(unsigned);
  SDL_RendererInfo info;
  // Only SDL's GL back ends, whose names begin with "opengl", have a GL context to ask; for the
  // others the name stays empty.
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      !std::string_view(info.name).starts_with("opengl"))
    return "";
  // Asked for through SDL at run time, so this code needs no GL header or link; the answer is
  // about the context current on this thread.
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

std::unique_ptr<GlPresenter> GlPresenter::Make(SDL_Window* window, bool unlessSoftwareGl,
                                               std::string* why) {
  SDL_Renderer* r = SDL_CreateRenderer(
      window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!r) {
    *why += std::string(", but no accelerated renderer (") + SDL_GetError() + ")";
    return nullptr;
  }
  const std::string name = GlRendererName(r);
  if (unlessSoftwareGl && SoftwareGlRenderer(name)) {
    // Nothing was made with it yet: the same window serves the CPU path.
    *why += ", but its GL draws in software (" + name + ")";
    SDL_DestroyRenderer(r);
    return nullptr;
  }
  // From here the presenter owns the renderer and its destructor frees it; the early return above
  // has to destroy it by hand.
  std::unique_ptr<GlPresenter> p(new GlPresenter(r));
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    p->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    *why += std::string(": ") + info.name;
  }
  if (!name.empty()) *why += " (" + name + ")";
  std::fprintf(stderr, "video: drawing with the GPU (%s)\n", why->c_str());
  // A GPU (or GL driver) pays per call, so runs of one picture go as one list of
  // triangles; SDL's software renderer draws those slower than single copies.
  p->batch_ = !p->software_;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);  // only opaque fills are drawn
  return p;
}

GlPresenter::~GlPresenter() {
  // Its textures belong to the renderer: released first.
  still_.Clear();
  // Members are destroyed only after this body ends, so without the reset the texture would be
  // released after its renderer was gone.
  stillTex_.reset();
  SDL_DestroyRenderer(renderer_);
}

void GlPresenter::OutputSize(int* w, int* h) const {
  if (SDL_GetRendererOutputSize(renderer_, w, h) != 0) *w = *h = 0;
}

Pic GlPresenter::Upload(SDL_Surface* s) {
  Pic p;
  // A texture that cannot be made leaves the Pic empty, which tests as false. The surface is not
  // freed here.
  p.tex = OwnTexture(SDL_CreateTextureFromSurface(renderer_, s));
  if (p.tex) {
    SDL_SetTextureBlendMode(p.tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.tex.get(), SDL_ScaleModeLinear);
  }
  return p;
}

// The two triangles of one draw, turned and mirrored as SDL_RenderCopyEx would.
void GlPresenter::AddQuad(const DrawCmd& c) {
  // Corners are taken relative to the pivot, turned, then moved back. At 90 degrees a corner 10 to
  // the right of the pivot, (10, 0), becomes (0, 10), below it: clockwise, as y grows downwards.
  const float rad = static_cast<float>(c.angle * M_PI / 180.0);
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float px = c.dst.x + c.pivot.x, py = c.dst.y + c.pivot.y;
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (c.flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (c.flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  const int base = static_cast<int>(vertices_.size());
  const float xs[2] = {c.dst.x - px, c.dst.x + c.dst.w - px};
  const float ys[2] = {c.dst.y - py, c.dst.y + c.dst.h - py};
  const float us[2] = {u0, u1}, vs[2] = {v0, v1};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      vertices_.push_back(
          {{px + xs[i] * cs - ys[j] * sn, py + xs[i] * sn + ys[j] * cs}, c.color, {us[i], vs[j]}});
  // Corners are stored top left, top right, bottom left, bottom right, and the triangles share the
  // middle two. The second quad of a run has base 4 and adds 4, 5, 6, 5, 6, 7.
  for (int k : {0, 1, 2, 1, 2, 3}) indices_.push_back(base + k);
}

void GlPresenter::DrawOne(const DrawCmd& c) {
  SDL_Texture* t = c.pic.tex.get();
  // These settings stay on the texture after the draw, so each draw sets all of them again rather
  // than inherit those of the last.
  SDL_SetTextureBlendMode(t, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(t, c.color.a);
  SDL_RenderCopyExF(renderer_, t, nullptr, &c.dst, c.angle, &c.pivot,
                    static_cast<SDL_RendererFlip>(c.flip));
}

void GlPresenter::Background(std::span<const DrawCmd> list, const FrameShape& f) {
  const SDL_Rect area = f.Area();
  // When the first draw covers the area and there are no bars, nothing is cleared: that draw
  // replaces every old pixel of the target.
  const bool covered = f.Covered(list);
  // Black bars, where the window's shape leaves any.
  if (!covered || f.Bars()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  // Everything of the frame stays inside the design area; the bars stay black.
  SDL_RenderSetClipRect(renderer_, &area);
  if (!covered) {
    SDL_SetRenderDrawColor(renderer_, ToByte(f.clear.r), ToByte(f.clear.g), ToByte(f.clear.b), 255);
    SDL_RenderFillRect(renderer_, &area);
  }
}

void GlPresenter::Draws(std::span<const DrawCmd> list, std::span<const uint8_t> skip) {
  const auto skipped = [&](size_t i) { return !skip.empty() && skip[i]; };
  for (size_t i = 0; i < list.size();) {
    if (skipped(i)) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    // Only neighbours are joined, because later draws paint over earlier ones: pictures A, A, B, A
    // go out as runs of 2, 1 and 1. A skipped draw also ends a run. Colour, angle and place may
    // differ within a run, as they go into the vertices, but blending is set once for all of it.
    if (batch_)
      while (j < list.size() && !skipped(j) && list[j].pic == list[i].pic &&
             list[j].opaque == list[i].opaque)
        ++j;
    if (j - i == 1) {
      DrawOne(list[i]);
    } else {
      vertices_.clear();
      indices_.clear();
      for (size_t k = i; k < j; ++k) AddQuad(list[k]);
      SDL_Texture* t = list[i].pic.tex.get();
      SDL_SetTextureBlendMode(t, list[i].opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_RenderGeometry(renderer_, t, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()));
    }
    i = j;
  }
}

void GlPresenter::Issue(std::span<const DrawCmd> list, const FrameShape& f) {
  Background(list, f);
  Draws(list);
}

bool GlPresenter::MakeStill(std::span<const DrawCmd> held, const FrameShape& f) {
  // The texture is kept from call to call and made again only when the frame's size changes. It is
  // copied to the window at its own size, so it needs neither blending nor smoothing.
  if (!stillTex_ || stillW_ != f.w || stillH_ != f.h) {
    stillTex_ = OwnTexture(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, f.w, f.h));
    if (!stillTex_) return false;
    SDL_SetTextureBlendMode(stillTex_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(stillTex_.get(), SDL_ScaleModeNearest);
    stillW_ = f.w;
    stillH_ = f.h;
  }
  if (SDL_SetRenderTarget(renderer_, stillTex_.get()) != 0) {
    // Dropping the texture makes the next call create a new one instead of trying this one again.
    stillTex_.reset();
    return false;
  }
  Issue(held, f);
  SDL_SetRenderTarget(renderer_, nullptr);
  return true;
}

bool GlPresenter::Show(const DrawList& list, const DrawList& previous, const FrameShape& f) {
  const std::vector<uint8_t>& fromStill =
      still_.Through(list, previous, f,
                     // The picture is drawn whole: SDL's clear ignores the clip.
                     [&](std::span<const DrawCmd> held, const FrameShape& s,
                         std::span<const SDL_Rect>) { return MakeStill(held, s); });
  if (fromStill.empty()) {
    Issue(list, f);
  } else {
    // The kept picture was painted with its background, bars included, so it is copied with no
    // clip; the remaining draws are then held to the design area.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, stillTex_.get(), nullptr, nullptr);
    const SDL_Rect area = f.Area();
    SDL_RenderSetClipRect(renderer_, &area);
    Draws(list, fromStill);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderPresent(renderer_);
  return true;
}

bool GlPresenter::SaveShot(const DrawList& list, const FrameShape& f, const std::string& path) {
  // The window's own pixels are gone once shown: the frame is drawn again into a picture.
  TexturePtr target = OwnTexture(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, f.w, f.h));
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, f.w, f.h, 24, SDL_PIXELFORMAT_RGB24));
  if (!target || !shot || SDL_SetRenderTarget(renderer_, target.get()) != 0)
    return ShotFailed(path);
  Issue(list, f);
  // Reading takes the pixels of the current target, so it must come before the target is set back
  // to the window.
  const int read =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (read != 0 || IMG_SavePNG(shot.get(), path.c_str()) != 0) return ShotFailed(path);
  return true;
}

// Its pixels are read back through a target of its size, as textures keep no copy.
SurfacePtr GlPresenter::Pixels(const Pic& pic, int w, int h) {
  TexturePtr target = OwnTexture(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!target || !pixels || !pic.tex) return nullptr;
  // The caller may be drawing into a target of its own, so that one is put back at the end, not
  // simply the window.
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, target.get());
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_Texture* t = pic.tex.get();
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);  // the alpha as it is
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  // With no rectangles given, the whole picture is stretched to w by h.
  SDL_RenderCopy(renderer_, t, nullptr, nullptr);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                        pixels->pixels, pixels->pitch);
  SDL_SetRenderTarget(renderer_, before);
  if (read != 0) return nullptr;
  return pixels;
}

}  // namespace plat::sdl
