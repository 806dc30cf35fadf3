#include "platform/sdl/SdlVideo.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/DrawPath.h"
#include "platform/PngSize.h"
#include "platform/Text.h"
#include "platform/sdl/CpuPresenter.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/GlPresenter.h"
#include "platform/sdl/PlacedWindow.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SystemPointer.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureBank.h"

namespace plat {

using namespace sdl;

// Declared in the order they are made; they go in the reverse order: every picture
// (the lists, the bank, the texts) before the presenter whose renderer owns it, the
// renderer before the window, the controllers before SDL.
struct SdlVideo::Impl {
  std::shared_ptr<SdlContext> sdl;
  EventReader events;
  std::unique_ptr<PlacedWindow> window;
  std::unique_ptr<Presenter> out;
  std::unique_ptr<TextCache> texts;
  std::unique_ptr<TextureBank> bank;
  SystemPointer pointer;

  // Frames are drawn straight to the window. The draws of the frame being made, and of
  // the one the window shows: a frame equal to the one shown is not drawn again.
  DrawList cmds, shown;
  FrameShape frame, shownFrame;
  bool inFrame = false;
  bool drewFrame = false;
  bool redraw = true;  // the window lost what it showed (exposed, resized, restored)

  void Add(const Pic& pic, const SDL_FRect& dst, double angle, SDL_FPoint pivot, int flip,
           Rgba tint, bool opaqueTexture) {
    DrawCmd c;
    c.pic = pic;
    c.dst = dst;
    c.angle = angle;
    c.pivot = pivot;
    c.flip = flip;
    c.color = ToColor(tint);
    c.opaque = opaqueTexture && c.color.a == 255;
    cmds.push_back(std::move(c));
  }

  SystemPointer::CursorPtr MakeCursor(TextureId id, int hotX, int hotY) {
    // The pointer is made outside the frame's list: its picture is needed now, at its full
    // size, as a pointer is shown as it was made.
    bank->NeedWhole(id);
    const TextureBank::Entry* t = bank->Held(id);
    if (!t) return nullptr;
    SurfacePtr pixels = out->Pixels(t->pic, t->w, t->h);
    return pointer.Make(pixels.get(), hotX, hotY);
  }
};

SdlVideo::SdlVideo(std::shared_ptr<SdlContext> sdl, const Options& options)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.sdl = std::move(sdl);
  TextFonts fonts = FindTextFonts(options.fontDir);  // before the window: no flash on failure
  // Linear filtering for every texture made from here on: art is drawn scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const DrawPathChoice choice =
      ChooseDrawPath(driver ? driver : "", options.renderer, HasGpuDevice());
  const bool cpu = choice.path == DrawPath::Cpu;
  PlacedWindow::Options place;
  place.width = options.width;
  place.height = options.height;
  place.placeFile = options.placeFile;
  place.sizeAsked = options.sizeAsked;
  place.iconFile = options.iconFile;
  place.gl = !cpu && (!driver || std::string_view(driver).starts_with("opengl"));
  m.window = std::make_unique<PlacedWindow>(place);
  std::string why = choice.why;
  if (!cpu) m.out = GlPresenter::Make(m.window->get(), choice.unlessSoftwareGl, &why);
  if (!m.out) m.out = std::make_unique<CpuPresenter>(m.window->get(), why);
  m.texts = std::make_unique<TextCache>(*m.out, std::move(fonts), kTextCacheEntries);
  m.bank = std::make_unique<TextureBank>(*m.out);
  // SDL starts with text input on; the game turns it on only for a focused field.
  SDL_StopTextInput();
}

SdlVideo::~SdlVideo() {
  Impl& m = *impl_;
  m.cmds.clear();
  m.shown.clear();
}

TextureId SdlVideo::LoadTexture(const std::string& path, int* widthPx, int* heightPx) {
  return impl_->bank->Load(path, widthPx, heightPx);
}

std::vector<Video::Loaded> SdlVideo::LoadTextures(const std::vector<std::string>& paths) {
  return impl_->bank->Register(paths);
}

void SdlVideo::Prefetch(const std::vector<TextureId>& ids) { impl_->bank->Prefetch(ids); }

void SdlVideo::BeginFrame(Rgba clear) {
  Impl& m = *impl_;
  m.out->OutputSize(&m.frame.w, &m.frame.h);
  m.frame.lb = Letterbox::Fit(m.frame.w, m.frame.h);
  m.bank->Rescale(m.frame.lb.scale);
  m.frame.clear = clear;
  m.cmds.clear();
  m.inFrame = true;
}

void SdlVideo::DrawTexture(TextureId tex, const Quad& q, Rgba tint) {
  Impl& m = *impl_;
  TextureBank::Entry* t = m.bank->Drawable(tex);
  if (!t || !m.inFrame) return;
  const Letterbox& lb = m.frame.lb;
  const Point c = lb.ToOutput({q.cx, q.cy});
  const float w = std::fabs(q.w) * lb.scale, h = std::fabs(q.h) * lb.scale;
  if (t->w > 0 && t->h > 0) m.bank->Need(tex, *t, std::max(w / t->w, h / t->h), ToColor(tint));
  const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
  const int flip = (q.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.h < 0 ? SDL_FLIP_VERTICAL : 0);
  m.Add(t->pic, dst, q.rotationDeg, {w / 2, h / 2}, flip, tint, t->opaque);
  m.cmds.back().id = tex;
}

void SdlVideo::DrawText(const TextRun& run) {
  Impl& m = *impl_;
  if (!m.inFrame || run.text.empty() || !m.texts->FontsAvailable()) return;
  const Letterbox& lb = m.frame.lb;
  const float wantPx = run.sizePx * lb.scale;
  if (!(wantPx >= 1)) return;
  const int px = TextRenderPx(wantPx);
  const float k = wantPx / static_cast<float>(px);  // rendered pixels -> output pixels
  int outline = 0;
  if (run.outline.a > 0 && run.outlinePx > 0)
    outline = std::max(1, static_cast<int>(std::lround(run.outlinePx * lb.scale / k)));
  const TextImage* img = m.texts->Rendered({run.text, px, outline, run.bold, run.align});
  if (!img) return;

  const float w = img->w * k, h = img->h * k, pad = img->pad * k;
  const Point a = lb.ToOutput({run.x, run.y});
  float x = a.x - w / 2;
  if (run.align == TextAlign::Left) x = a.x - pad;
  if (run.align == TextAlign::Right) x = a.x - w + pad;
  const SDL_FRect dst{x, a.y - h / 2, w, h};
  const SDL_FPoint pivot{a.x - dst.x, a.y - dst.y};  // rotate about the anchor
  if (img->outline)
    m.Add(img->outline, dst, run.rotationDeg, pivot, SDL_FLIP_NONE, run.outline, false);
  m.Add(img->fill, dst, run.rotationDeg, pivot, SDL_FLIP_NONE, run.color, false);
}

float SdlVideo::MeasureText(const std::string& text, float sizePx, bool bold) {
  Impl& m = *impl_;
  int outW = 0, outH = 0;
  m.out->OutputSize(&outW, &outH);
  const float current = Letterbox::Fit(outW, outH).scale;
  return m.texts->Measure(text, sizePx, bold, current > 0 ? current : 1);
}

void SdlVideo::EndFrame() {
  Impl& m = *impl_;
  if (!m.inFrame) return;
  m.inFrame = false;
  m.bank->Resolve(m.cmds, static_cast<float>(m.frame.w) * static_cast<float>(m.frame.h));
  // The pointer is the system's: moving it changes nothing drawn here.
  const bool same = !m.redraw && m.drewFrame && m.cmds == m.shown && m.frame.w == m.shownFrame.w &&
                    m.frame.h == m.shownFrame.h && SameColour(m.frame.clear, m.shownFrame.clear);
  std::swap(m.cmds, m.shown);  // cmds holds the frame before until it is drawn
  m.shownFrame = m.frame;
  m.drewFrame = true;
  // The window still shows this very picture: nothing to draw.
  if (same) return;
  m.redraw = !m.out->Show(m.shown, m.cmds, m.frame);
  m.cmds.clear();
}

void SdlVideo::PollEvents(std::vector<InputEvent>& out) {
  Impl& m = *impl_;
  EventReader::Window w;
  w.window = m.window->get();
  w.lostPicture = [&] { m.redraw = true; };
  w.movedOrResized = [&] { m.window->TrackWindowed(); };
  w.switchFullscreen = [&] { SetFullscreen(!m.window->Fullscreen()); };
  m.events.Poll(out, w);
}

void SdlVideo::SetCursor(TextureId tex, int hotX, int hotY) {
  impl_->pointer.SetPlain(impl_->MakeCursor(tex, hotX, hotY));
}

void SdlVideo::SetTouchCursor(TextureId tex, int hotX, int hotY) {
  impl_->pointer.SetOverTouchable(impl_->MakeCursor(tex, hotX, hotY));
}

void SdlVideo::SetPointerOverTouchable(bool over) { impl_->pointer.OverTouchable(over); }

bool SdlVideo::SaveScreenshot(const std::string& path) {
  Impl& m = *impl_;
  // Between frames, the frame shown; during one, what it has drawn so far.
  if (m.inFrame)
    m.bank->Resolve(m.cmds, static_cast<float>(m.frame.w) * static_cast<float>(m.frame.h));
  const DrawList& list = m.inFrame ? m.cmds : m.shown;
  FrameShape f = m.inFrame ? m.frame : m.shownFrame;
  if ((!m.drewFrame && !m.inFrame) || f.w <= 0 || f.h <= 0) {
    std::fprintf(stderr, "video: no frame to save as \"%s\"\n", path.c_str());
    return false;
  }
  f.lb = Letterbox::Fit(f.w, f.h);
  return m.out->SaveShot(list, f, path);
}

void SdlVideo::WindowSize(int* w, int* h) {
  int ww = 0, hh = 0;
  impl_->out->OutputSize(&ww, &hh);
  if (w) *w = ww;
  if (h) *h = hh;
}

int SdlVideo::RefreshRate() {
  SDL_Window* window = impl_->window->get();
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

void SdlVideo::Hide() { SDL_HideWindow(impl_->window->get()); }

bool SdlVideo::Visible() {
  const Uint32 f = SDL_GetWindowFlags(impl_->window->get());
  return (f & SDL_WINDOW_SHOWN) && !(f & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void SdlVideo::StartTextInput() { SDL_StartTextInput(); }
void SdlVideo::StopTextInput() { SDL_StopTextInput(); }

Letterbox SdlVideo::OutputLetterbox() const { return impl_->frame.lb; }
size_t SdlVideo::CachedTexts() const { return impl_->texts->Size(); }
size_t SdlVideo::PicturesHeld() { return impl_->bank->HeldCount(); }
size_t SdlVideo::DecodesWaitedFor() const { return impl_->bank->DecodesWaitedFor(); }
bool SdlVideo::SoftwareRendering() const { return impl_->out->Software(); }
bool SdlVideo::CpuPath() const { return impl_->out->Cpu(); }
uint32_t SdlVideo::WindowId() const { return SDL_GetWindowID(impl_->window->get()); }
bool SdlVideo::Fullscreen() const { return impl_->window->Fullscreen(); }
void SdlVideo::SetFullscreen(bool on) { impl_->window->SetFullscreen(on); }
WindowPlace SdlVideo::Place() const { return impl_->window->Place(); }

}  // namespace plat
