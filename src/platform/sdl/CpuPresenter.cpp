/*
 * Draws a frame's list of pictures in main memory and puts the result on the SDL window's surface.
 * Show hands the drawing to the Drawer's thread and waits for it, so scratch members such as
 * softDraws_ and solid_ are shared between threads without a lock of their own. A frame is either
 * a copy of a kept still with the remaining commands drawn over it, or the bars, the clear colour
 * and the whole list drawn by Issue. MakeStill and SaveShot use Issue too, on pictures of their
 * own.
 */
#include "platform/sdl/CpuPresenter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/Pixels.h"

namespace plat::sdl {

Drawer::~Drawer() {
  if (!thread_.joinable()) return;
  {
    // Without the lock, the flag could change between the loop's test and its sleep; the wake-up
    // would be lost and the join would wait forever.
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Starts the thread on first use and returns when the job is done. A pointer to the caller's job
// is enough because of that wait. A job must not call Run itself, as its thread would then wait
// for its own end.
void Drawer::Run(const std::function<void()>& job) {
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  wake_.notify_all();
  done_.wait(lock, [&] { return job_ == nullptr; });
}

void Drawer::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The condition is tested before sleeping, so a job posted while the thread was still starting
    // is not missed.
    wake_.wait(lock, [&] { return quit_ || job_ != nullptr; });
    if (quit_) return;
    // The job runs unlocked, but job_ stays set until it ends, and that is what keeps Run waiting.
    lock.unlock();
    (*job_)();
    lock.lock();
    job_ = nullptr;
    done_.notify_all();
  }
}

namespace {
soft::Target ImageTarget(soft::Image& img) { return {img.px.data(), img.w, img.h, img.w}; }

// Clamps both edges instead of the width: on a target 100 wide, x -10 with width 30 gives 0 to 20,
// and x 120 gives an empty strip at 100.
soft::Rect ClipTo(const soft::Target& t, int x, int y, int w, int h) {
  const int x0 = std::clamp(x, 0, t.w), y0 = std::clamp(y, 0, t.h);
  const int x1 = std::clamp(x + w, 0, t.w), y1 = std::clamp(y + h, 0, t.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Blending is off, so the picture replaces what is there; a one-pixel picture gives a flat
// rectangle.
soft::Draw Fill(const soft::Image* img, int x, int y, int w, int h) {
  soft::Draw d;
  d.img = img;
  d.x = static_cast<float>(x);
  d.y = static_cast<float>(y);
  d.w = static_cast<float>(w);
  d.h = static_cast<float>(h);
  d.blend = false;
  return d;
}

soft::Image Blank(int w, int h) {
  soft::Image img;
  img.w = w;
  img.h = h;
  img.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  return img;
}
}  // namespace

CpuPresenter::CpuPresenter(SDL_Window* window, const std::string& why)
    : window_(window), compositor_(std::make_unique<soft::Compositor>(0)) {
  // The window's surface without GL behind it: SDL would otherwise make its
  // framebuffer a GL texture, loading the whole driver for it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::fprintf(stderr, "video: drawing on the CPU, %d threads (%s)\n", compositor_->Threads(),
               why.c_str());
}

CpuPresenter::~CpuPresenter() = default;

// A video driver with no framebuffer of its own (SDL's Wayland one) gives none without
// acceleration: SDL then keeps it in a texture.
SDL_Surface* CpuPresenter::WindowSurface() const {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s && !surfaceAccelerated_) {
    // Set before the second try, so the switch is made and logged once even if that try fails too.
    surfaceAccelerated_ = true;
    std::fprintf(stderr, "video: no plain window surface (%s); SDL keeps it in a texture\n",
                 SDL_GetError());
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    s = SDL_GetWindowSurface(window_);
  }
  return s;
}

void CpuPresenter::OutputSize(int* w, int* h) const {
  *w = *h = 0;
  if (SDL_Surface* s = WindowSurface()) {
    *w = s->w;
    *h = s->h;
  }
}

Pic CpuPresenter::Upload(SDL_Surface* s) {
  Pic p;
  p.img = ToImage(s);
  return p;
}

SurfacePtr CpuPresenter::Pixels(const Pic& pic, int, int) {
  return pic.img ? Straight(*pic.img) : nullptr;
}

// Draws the commands whose `skip` entry is zero, inside the frame's area and, if given, inside
// `only`. An empty `skip` leaves nothing out; otherwise it needs an entry for each command. The
// clip keeps pictures that reach past the area off the bars.
void CpuPresenter::Draws(const soft::Target& t, std::span<const DrawCmd> list, const FrameShape& f,
                         std::span<const uint8_t> skip, const SDL_Rect* only) {
  SDL_Rect a = f.Area();
  if (only && !SDL_IntersectRect(&a, only, &a)) return;
  const soft::Rect clip = ClipTo(t, a.x, a.y, a.w, a.h);
  softDraws_.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    if (!skip.empty() && skip[i]) continue;
    const DrawCmd& c = list[i];
    soft::Draw d;
    d.img = c.pic.img.get();
    d.x = c.dst.x;
    d.y = c.dst.y;
    d.w = c.dst.w;
    d.h = c.dst.h;
    d.angle = c.angle;
    d.pivotX = c.pivot.x;
    d.pivotY = c.pivot.y;
    d.flipH = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
    d.flipV = (c.flip & SDL_FLIP_VERTICAL) != 0;
    d.r = c.color.r;
    d.g = c.color.g;
    d.b = c.color.b;
    d.a = c.color.a;
    d.blend = !c.opaque;
    softDraws_.push_back(resampled_.Use(t, soft::OnPixels(d), clip, c.pic.img));
  }
  if (!softDraws_.empty()) compositor_->Render(t, softDraws_, clip);
}

// Draws a complete frame. With a target of 1000x480 and an area 854 wide at x 73, black bars cover
// 0 to 73 and 927 to 1000; the clear colour and the list then fill the area.
void CpuPresenter::Issue(const soft::Target& t, std::span<const DrawCmd> list, const FrameShape& f,
                         const SDL_Rect* only) {
  const SDL_Rect a = f.Area();
  softDraws_.clear();
  // The draws hold pointers to these one-pixel pictures, so both must stay in place until Render
  // returns.
  solid_[0] = {1, 1, {0xFF000000u}, true, {0, 0, 1, 1}};
  solid_[1] = {1,
               1,
               {0xFF000000u | uint32_t{ToByte(f.clear.r)} << 16 | uint32_t{ToByte(f.clear.g)} << 8 |
                ToByte(f.clear.b)},
               true,
               {0, 0, 1, 1}};
  if (a.x > 0) softDraws_.push_back(Fill(&solid_[0], 0, 0, a.x, t.h));
  if (a.x + a.w < t.w) softDraws_.push_back(Fill(&solid_[0], a.x + a.w, 0, t.w - a.x - a.w, t.h));
  if (a.y > 0) softDraws_.push_back(Fill(&solid_[0], 0, 0, t.w, a.y));
  if (a.y + a.h < t.h) softDraws_.push_back(Fill(&solid_[0], 0, a.y + a.h, t.w, t.h - a.y - a.h));
  // The fill is left out when the list is reported to cover the area; a wrong yes there would let
  // old pixels show through.
  if (!f.Covered(list)) softDraws_.push_back(Fill(&solid_[1], a.x, a.y, a.w, a.h));
  const SDL_Rect all{0, 0, t.w, t.h};
  const SDL_Rect& in = only ? *only : all;
  if (!softDraws_.empty()) compositor_->Render(t, softDraws_, ClipTo(t, in.x, in.y, in.w, in.h));
  Draws(t, list, f, {}, only);
}

// Brings the kept picture up to date. An empty `changed` means redraw everything, not that nothing
// changed.
bool CpuPresenter::MakeStill(std::span<const DrawCmd> held, const FrameShape& f,
                             std::span<const SDL_Rect> changed) {
  // Every pixel is drawn: the bars, and the clear colour or the felt over the area.
  if (stillImg_.w != f.w || stillImg_.h != f.h) {
    stillImg_ = Blank(f.w, f.h);
    // The new picture is blank, so redrawing a few parts would leave the rest empty; clearing the
    // list asks for a full redraw.
    changed = {};
  }
  if (changed.empty()) Issue(ImageTarget(stillImg_), held, f);
  for (const SDL_Rect& r : changed) Issue(ImageTarget(stillImg_), held, f, &r);
  // Every pixel drawn is opaque: the frame copies it whole, without blending.
  stillImg_.opaque = true;
  stillImg_.opaqueRect = {0, 0, f.w, f.h};
  return true;
}

// Answers whether the frame had the surface's size. With no surface at all it logs once and
// answers true.
bool CpuPresenter::Show(const DrawList& list, const DrawList& previous, const FrameShape& f) {
  SDL_Surface* surface = WindowSurface();
  if (!surface) {
    if (!surfaceFailLogged_)
      std::fprintf(stderr, "video: no window surface to draw on: %s\n", SDL_GetError());
    surfaceFailLogged_ = true;
    return true;
  }
  // A size change since the frame began: this one is drawn as it was made, the next
  // one fits the window again.
  const bool fits = surface->w == f.w && surface->h == f.h;
  const Uint32 format = surface->format->format;
  // Both formats hold 32 bits per pixel with red, green and blue where the compositor's pixels
  // have them, so it can write straight into the surface. Others go through canvas_, and the blit
  // below converts them.
  const bool direct = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                      !SDL_MUSTLOCK(surface);
  soft::Target t;
  if (direct) {
    // SDL's pitch is in bytes and the target's in pixels: 3456 bytes are 864 pixels, which may be
    // more than the width.
    t = {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
  } else {
    if (canvas_.w != surface->w || canvas_.h != surface->h) canvas_ = Blank(surface->w, surface->h);
    t = ImageTarget(canvas_);
  }
  // The compositor's caller draws bands too: not this thread, which runs the game.
  drawer_.Run([&] {
    resampled_.BeginFrame(t.w, t.h);
    const std::vector<uint8_t>& fromStill = still_.Through(
        list, previous, f,
        [&](std::span<const DrawCmd> held, const FrameShape& s, std::span<const SDL_Rect> changed) {
          return MakeStill(held, s, changed);
        });
    // An empty result means there is no still to use for this frame. Otherwise its nonzero entries
    // mark commands the still already holds, so Draws passes over them.
    if (!fromStill.empty()) {
      softDraws_.assign(1, Fill(&stillImg_, 0, 0, stillImg_.w, stillImg_.h));
      compositor_->Render(t, softDraws_, ClipTo(t, 0, 0, t.w, t.h));
      Draws(t, list, f, fromStill);
    } else {
      Issue(t, list, f);
    }
  });
  if (!direct) {
    SurfacePtr from(SDL_CreateRGBSurfaceWithFormatFrom(canvas_.px.data(), canvas_.w, canvas_.h, 32,
                                                       canvas_.w * 4, SDL_PIXELFORMAT_ARGB8888));
    if (from) {
      // Copies the pixels as they are; blending would mix in what the surface held before.
      SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE);
      SDL_BlitSurface(from.get(), nullptr, surface, nullptr);
    }
  }
  SDL_UpdateWindowSurface(window_);
  return fits;
}

// Draws the list afresh into its own picture, so no window surface is needed. It works on the
// calling thread with the same scratch members as Show, so the two must not overlap.
bool CpuPresenter::SaveShot(const DrawList& list, const FrameShape& f, const std::string& path) {
  soft::Image img = Blank(f.w, f.h);
  Issue(ImageTarget(img), list, f);
  SurfacePtr argb = Straight(img, false);
  // RGB24 has no alpha, so the saved picture has no transparency. If either conversion fails, rgb
  // is null and the call ends in ShotFailed, like a failed write.
  SurfacePtr rgb(argb ? SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr);
  if (!rgb || IMG_SavePNG(rgb.get(), path.c_str()) != 0) return ShotFailed(path);
  return true;
}

}  // namespace plat::sdl
