#include "platform/sdl/SdlVideo.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/Text.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlContext.h"

namespace plat {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr size_t kFontCacheEntries = 48;
constexpr int kMaxFingers = 10;

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

Uint8 ToByte(float f) { return static_cast<Uint8>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); }

void Tint(SDL_Texture* t, Rgba c) {
  SDL_SetTextureColorMod(t, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(t, ToByte(c.a));
}

std::vector<char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Straight-alpha "over" of two white coverage pictures: only alpha matters.
void CompositeOver(SDL_Surface* dst, SDL_Surface* src, int x0, int y0) {
  for (int y = 0; y < src->h; ++y) {
    const int dy = y0 + y;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* s =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int dx = x0 + x;
      if (dx < 0 || dx >= dst->w) continue;
      const Uint32 sa = s[x] >> 24;
      if (sa == 0) continue;
      const Uint32 da = d[dx] >> 24;
      const Uint32 a = sa + da - (sa * da + 127) / 255;
      d[dx] = a << 24 | 0x00FFFFFFu;
    }
  }
}

SurfacePtr NewCanvas(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

struct TextKey {
  std::string text;
  int px = 0;
  int outline = 0;
  bool bold = false;
  TextAlign align = TextAlign::Center;
  bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
  size_t operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<int>()(k.px * 131 + k.outline * 7 + (k.bold ? 1 : 0) +
                          static_cast<int>(k.align) * 3) +
         0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  }
};

// A rendered text block: white fill and outline pictures of the same size.
struct TextImage {
  TexturePtr fill;
  TexturePtr outline;  // null without an outline
  int w = 0, h = 0;
  int pad = 0;  // outline width: the margin around the fill
};

// One laid-out line: its spans and their widths at the rendered size.
struct LaidLine {
  std::vector<std::pair<const TextSpan*, int>> spans;
  int width = 0;
};

}  // namespace

struct SdlVideo::Impl {
  std::shared_ptr<SdlContext> sdl;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool software = false;
  bool ttfStarted = false;
  std::vector<char> fontData[2];  // regular, bold
  bool fontMissingLogged = false;

  TexturePtr frame;  // the frame being drawn, output size
  int frameW = 0, frameH = 0;
  bool inFrame = false;
  bool drewFrame = false;
  Letterbox lb = Letterbox::Fit(854, 480);

  struct LoadedTexture {
    TexturePtr tex;
    int w = 0, h = 0;
  };
  std::vector<LoadedTexture> textures;
  LruCache<long long, FontPtr> fonts{kFontCacheEntries};
  LruCache<TextKey, TextImage, TextKeyHash> texts{kTextCacheEntries};

  TextureId cursor = -1;
  int cursorHotX = 0, cursorHotY = 0;
  std::vector<std::optional<SDL_FingerID>> fingers =
      std::vector<std::optional<SDL_FingerID>>(kMaxFingers);

  ~Impl() {
    // Every texture belongs to the renderer: release them first.
    texts.Clear();
    fonts.Clear();
    textures.clear();
    frame.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttfStarted) TTF_Quit();  // counted: another window keeps it going
  }

  const LoadedTexture* Texture(TextureId id) const {
    if (id < 0 || id >= static_cast<TextureId>(textures.size())) return nullptr;
    const LoadedTexture& t = textures[static_cast<size_t>(id)];
    return t.tex ? &t : nullptr;
  }

  void OutputSize(int* w, int* h) const {
    if (SDL_GetRendererOutputSize(renderer, w, h) != 0) *w = *h = 0;
  }

  bool FontsAvailable() {
    if (!fontData[0].empty() && !fontData[1].empty()) return true;
    if (!fontMissingLogged)
      std::fprintf(stderr, "video: fonts %s and %s not found; texts are not drawn\n", kRegularFont,
                   kBoldFont);
    fontMissingLogged = true;
    return false;
  }

  TTF_Font* Font(bool bold, int px, int outline) {
    const long long key =
        (static_cast<long long>(bold) << 40) | (static_cast<long long>(px) << 16) | outline;
    if (FontPtr* f = fonts.Find(key)) return f->get();
    const std::vector<char>& data = fontData[bold ? 1 : 0];
    FontPtr f(
        TTF_OpenFontRW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1, px));
    if (!f) {
      std::fprintf(stderr, "video: cannot open font at %d px: %s\n", px, TTF_GetError());
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f.get(), outline);
    return fonts.Insert(key, std::move(f)).get();
  }

  // Widths of each line's spans at `px`; false when a font cannot be had.
  bool Layout(const std::vector<TextLine>& lines, int px, std::vector<LaidLine>* out,
              int* lineSkip) {
    TTF_Font* regular = Font(false, px, 0);
    TTF_Font* bold = Font(true, px, 0);
    if (!regular || !bold) return false;
    *lineSkip = std::max(TTF_FontLineSkip(regular), TTF_FontLineSkip(bold));
    out->clear();
    for (const TextLine& line : lines) {
      LaidLine laid;
      for (const TextSpan& span : line) {
        int w = 0, h = 0;
        TTF_SizeUTF8(span.bold ? bold : regular, span.text.c_str(), &w, &h);
        laid.spans.emplace_back(&span, w);
        laid.width += w;
      }
      out->push_back(std::move(laid));
    }
    return true;
  }

  TexturePtr Upload(SDL_Surface* s) {
    TexturePtr t(SDL_CreateTextureFromSurface(renderer, s));
    if (t) {
      SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
  }

  SurfacePtr RenderSpan(TTF_Font* font, const std::string& text) {
    SurfacePtr s(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888)
      s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    return s;
  }

  // Nullptr when there is nothing visible to draw.
  const TextImage* RenderedText(const TextKey& key) {
    if (TextImage* hit = texts.Find(key)) return hit->fill ? hit : nullptr;
    TextImage img;
    const std::vector<TextLine> lines = ParseRichText(key.text, key.bold);
    std::vector<LaidLine> laid;
    int lineSkip = 0;
    if (!Layout(lines, key.px, &laid, &lineSkip)) return nullptr;
    int widest = 0;
    for (const LaidLine& l : laid) widest = std::max(widest, l.width);
    if (widest > 0) {
      img.pad = key.outline;
      img.w = widest + 2 * img.pad;
      img.h = static_cast<int>(laid.size()) * lineSkip + 2 * img.pad;
      SurfacePtr fill = NewCanvas(img.w, img.h);
      SurfacePtr outline = img.pad > 0 ? NewCanvas(img.w, img.h) : nullptr;
      for (size_t i = 0; i < laid.size() && fill; ++i) {
        const LaidLine& l = laid[i];
        int x = img.pad;
        if (key.align == TextAlign::Center) x += (widest - l.width) / 2;
        if (key.align == TextAlign::Right) x += widest - l.width;
        const int y = img.pad + static_cast<int>(i) * lineSkip;
        for (const auto& [span, width] : l.spans) {
          if (SurfacePtr s = RenderSpan(Font(span->bold, key.px, 0), span->text))
            CompositeOver(fill.get(), s.get(), x, y);
          if (outline)
            if (SurfacePtr s = RenderSpan(Font(span->bold, key.px, img.pad), span->text))
              CompositeOver(outline.get(), s.get(), x - img.pad, y - img.pad);
          x += width;
        }
      }
      if (fill) img.fill = Upload(fill.get());
      if (outline) img.outline = Upload(outline.get());
    }
    // Blank texts are cached too, as "nothing to draw".
    TextImage& stored = texts.Insert(key, std::move(img));
    return stored.fill ? &stored : nullptr;
  }

  Point WindowToDesign(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Letterbox::Fit(w, h).ToDesign({x, y});
  }

  int FingerSlot(SDL_FingerID id, bool claim) {
    for (int i = 0; i < kMaxFingers; ++i)
      if (fingers[static_cast<size_t>(i)] == id) return i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
      if (!fingers[static_cast<size_t>(i)]) {
        fingers[static_cast<size_t>(i)] = id;
        return i;
      }
    return -1;
  }

  void DrawCursor() {
    const LoadedTexture* t = Texture(cursor);
    if (!t || SDL_GetMouseFocus() != window) return;
    int mx = 0, my = 0, winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(window, &winW, &winH);
    OutputSize(&outW, &outH);
    if (winW <= 0 || winH <= 0) return;
    const float sx = static_cast<float>(outW) / winW, sy = static_cast<float>(outH) / winH;
    const SDL_FRect dst{mx * sx - cursorHotX * lb.scale, my * sy - cursorHotY * lb.scale,
                        t->w * lb.scale, t->h * lb.scale};
    Tint(t->tex.get(), Rgba{});
    SDL_RenderCopyF(renderer, t->tex.get(), nullptr, &dst);
  }
};

SdlVideo::SdlVideo(std::shared_ptr<SdlContext> sdl, Options options)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.sdl = std::move(sdl);
  // Linear filtering for every texture made from here on: art is drawn scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  m.window = SDL_CreateWindow("Tres Picos", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width > 0 ? options.width : 1280,
                              options.height > 0 ? options.height : 720,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window)
    throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(m.window, 320, 180);
  m.renderer = SDL_CreateRenderer(
      m.window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!m.renderer) {
    std::fprintf(stderr, "video: no accelerated renderer (%s); drawing in software\n",
                 SDL_GetError());
    m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    m.software = true;
  }
  if (!m.renderer)
    throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    m.software = true;
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);  // only opaque fills are drawn

  if (TTF_Init() == 0)
    m.ttfStarted = true;
  else
    std::fprintf(stderr, "video: SDL_ttf failed to start: %s\n", TTF_GetError());
  m.fontData[0] = ReadFile(kRegularFont);
  m.fontData[1] = ReadFile(kBoldFont);
  // SDL starts with text input on; the game turns it on only for a focused field.
  SDL_StopTextInput();
}

SdlVideo::~SdlVideo() = default;

TextureId SdlVideo::LoadTexture(const std::string& path, int* widthPx, int* heightPx) {
  Impl& m = *impl_;
  SurfacePtr s(IMG_Load(path.c_str()));
  TexturePtr t = s ? m.Upload(s.get()) : nullptr;
  if (!t) {
    std::fprintf(stderr, "video: cannot read picture \"%s\": %s\n", path.c_str(), IMG_GetError());
    return -1;
  }
  if (widthPx) *widthPx = s->w;
  if (heightPx) *heightPx = s->h;
  m.textures.push_back({std::move(t), s->w, s->h});
  return static_cast<TextureId>(m.textures.size() - 1);
}

std::vector<Video::Loaded> SdlVideo::LoadTextures(const std::vector<std::string>& paths) {
  Impl& m = *impl_;
  // PNG decoding is most of a cold start; it is safe off the main thread,
  // uploading to the renderer is not.
  std::vector<SurfacePtr> surfaces(paths.size());
  const size_t hilos = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (size_t t = 0; t < hilos; ++t)
    pool.emplace_back([&] {
      for (size_t i; (i = next.fetch_add(1)) < paths.size();) surfaces[i].reset(IMG_Load(paths[i].c_str()));
      // SDL keeps an error text per thread; a thread SDL did not start must free its own.
      SDL_TLSCleanup();
    });
  for (auto& th : pool) th.join();
  std::vector<Loaded> out(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    TexturePtr t = surfaces[i] ? m.Upload(surfaces[i].get()) : nullptr;
    if (!t) {
      std::fprintf(stderr, "video: cannot read picture \"%s\"\n", paths[i].c_str());
      continue;
    }
    out[i] = {static_cast<TextureId>(m.textures.size()), surfaces[i]->w, surfaces[i]->h};
    m.textures.push_back({std::move(t), surfaces[i]->w, surfaces[i]->h});
  }
  return out;
}

void SdlVideo::BeginFrame(Rgba clear) {
  Impl& m = *impl_;
  int w = 0, h = 0;
  m.OutputSize(&w, &h);
  if (w != m.frameW || h != m.frameH || !m.frame) {
    m.frame.reset();
    m.frameW = w;
    m.frameH = h;
    if (w > 0 && h > 0) {
      m.frame.reset(
          SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
      if (!m.frame)
        std::fprintf(stderr, "video: no off-screen frame (%s); screenshots fail\n", SDL_GetError());
      else
        SDL_SetTextureBlendMode(m.frame.get(), SDL_BLENDMODE_NONE);
    }
  }
  m.lb = Letterbox::Fit(w, h);
  SDL_SetRenderTarget(m.renderer, m.frame.get());
  SDL_RenderSetClipRect(m.renderer, nullptr);
  SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
  SDL_RenderClear(m.renderer);
  // Everything of the frame stays inside the design area; the bars stay black.
  const SDL_Rect area{m.lb.offsetX, m.lb.offsetY, m.lb.width, m.lb.height};
  SDL_RenderSetClipRect(m.renderer, &area);
  SDL_SetRenderDrawColor(m.renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderFillRect(m.renderer, &area);
  m.inFrame = true;
}

void SdlVideo::DrawTexture(TextureId tex, const Quad& q, Rgba tint) {
  Impl& m = *impl_;
  const Impl::LoadedTexture* t = m.Texture(tex);
  if (!t || !m.inFrame) return;
  const Point c = m.lb.ToOutput({q.cx, q.cy});
  const float w = std::fabs(q.w) * m.lb.scale, h = std::fabs(q.h) * m.lb.scale;
  const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
  const int flip = (q.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.h < 0 ? SDL_FLIP_VERTICAL : 0);
  Tint(t->tex.get(), tint);
  SDL_RenderCopyExF(m.renderer, t->tex.get(), nullptr, &dst, q.rotationDeg, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

void SdlVideo::DrawText(const TextRun& run) {
  Impl& m = *impl_;
  if (!m.inFrame || run.text.empty() || !m.FontsAvailable()) return;
  const float wantPx = run.sizePx * m.lb.scale;
  if (!(wantPx >= 1)) return;
  const int px = TextRenderPx(wantPx);
  const float k = wantPx / static_cast<float>(px);  // rendered pixels -> output pixels
  int outline = 0;
  if (run.outline.a > 0 && run.outlinePx > 0)
    outline = std::max(1, static_cast<int>(std::lround(run.outlinePx * m.lb.scale / k)));
  const TextImage* img = m.RenderedText({run.text, px, outline, run.bold, run.align});
  if (!img) return;

  const float w = img->w * k, h = img->h * k, pad = img->pad * k;
  const Point a = m.lb.ToOutput({run.x, run.y});
  float x = a.x - w / 2;
  if (run.align == TextAlign::Left) x = a.x - pad;
  if (run.align == TextAlign::Right) x = a.x - w + pad;
  const SDL_FRect dst{x, a.y - h / 2, w, h};
  const SDL_FPoint pivot{a.x - dst.x, a.y - dst.y};  // rotate about the anchor
  if (img->outline) {
    Tint(img->outline.get(), run.outline);
    SDL_RenderCopyExF(m.renderer, img->outline.get(), nullptr, &dst, run.rotationDeg, &pivot,
                      SDL_FLIP_NONE);
  }
  Tint(img->fill.get(), run.color);
  SDL_RenderCopyExF(m.renderer, img->fill.get(), nullptr, &dst, run.rotationDeg, &pivot,
                    SDL_FLIP_NONE);
}

float SdlVideo::MeasureText(const std::string& text, float sizePx, bool bold) {
  Impl& m = *impl_;
  if (!(sizePx > 0) || text.empty()) return 0;
  const std::vector<TextLine> lines = ParseRichText(text, bold);
  if (!m.FontsAvailable()) {
    size_t widest = 0;
    for (const TextLine& l : lines) {
      size_t n = 0;
      for (const TextSpan& s : l) n += CountCodePoints(s.text);
      widest = std::max(widest, n);
    }
    return 0.55f * sizePx * static_cast<float>(widest);
  }
  // Measured exactly as it will be drawn now: at the rendered size, scaled back.
  int outW = 0, outH = 0;
  m.OutputSize(&outW, &outH);
  const float current = Letterbox::Fit(outW, outH).scale;
  const float scale = current > 0 ? current : 1;
  const float wantPx = sizePx * scale;
  const int px = TextRenderPx(std::max(wantPx, 1.0f));
  std::vector<LaidLine> laid;
  int lineSkip = 0;
  if (!m.Layout(lines, px, &laid, &lineSkip)) return 0;
  int widest = 0;
  for (const LaidLine& l : laid) widest = std::max(widest, l.width);
  return static_cast<float>(widest) * (wantPx / static_cast<float>(px)) / scale;
}

void SdlVideo::EndFrame() {
  Impl& m = *impl_;
  if (!m.inFrame) return;
  m.inFrame = false;
  SDL_SetRenderTarget(m.renderer, nullptr);
  SDL_RenderSetClipRect(m.renderer, nullptr);
  if (m.frame) SDL_RenderCopy(m.renderer, m.frame.get(), nullptr, nullptr);
  m.DrawCursor();
  SDL_RenderPresent(m.renderer);
  m.drewFrame = true;
}

void SdlVideo::PollEvents(std::vector<InputEvent>& out) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.kind = InputKind::Quit;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touches already arrive as fingers; SDL's mouse copies of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) continue;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::PointerDown : InputKind::PointerUp;
        const Point d =
            m.WindowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        ev.x = d.x;
        ev.y = d.y;
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        ev.kind = InputKind::PointerMove;
        const Point d =
            m.WindowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        ev.x = d.x;
        ev.y = d.y;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) continue;  // the mouse, as a finger
        const int slot = m.FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) continue;
        if (e.type == SDL_FINGERUP) m.fingers[static_cast<size_t>(slot)].reset();
        ev.kind = e.type == SDL_FINGERDOWN ? InputKind::PointerDown
                  : e.type == SDL_FINGERUP ? InputKind::PointerUp
                                           : InputKind::PointerMove;
        ev.pointer = slot + 1;
        int w = 0, h = 0;
        SDL_GetWindowSize(m.window, &w, &h);
        const Point d = m.WindowToDesign(e.tfinger.x * w, e.tfinger.y * h);
        ev.x = d.x;
        ev.y = d.y;
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          ev.kind = InputKind::FocusLost;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          ev.kind = InputKind::FocusGained;
        else
          continue;
        break;
      case SDL_TEXTINPUT:
        ev.kind = InputKind::TextInput;
        ev.text = e.text.text;
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_BACKSPACE) {
          ev.kind = InputKind::KeyBackspace;  // held down, it keeps deleting
        } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !e.key.repeat) {
          ev.kind = InputKind::KeyEnter;
        } else if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) {
          ev.kind = InputKind::KeyEscape;
        } else if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && !e.key.repeat &&
                   SDL_IsTextInputActive()) {
          // A paste arrives as one piece of typed text; the field judges it whole.
          char* clip = SDL_GetClipboardText();
          ev.kind = InputKind::TextInput;
          ev.text = clip ? clip : "";
          SDL_free(clip);
          if (ev.text.empty()) continue;
        } else {
          continue;
        }
        break;
      }
      default:
        continue;
    }
    out.push_back(std::move(ev));
  }
}

void SdlVideo::SetCursor(TextureId tex, int hotX, int hotY) {
  Impl& m = *impl_;
  m.cursor = m.Texture(tex) ? tex : -1;
  m.cursorHotX = hotX;
  m.cursorHotY = hotY;
  SDL_ShowCursor(m.cursor >= 0 ? SDL_DISABLE : SDL_ENABLE);
}

bool SdlVideo::SaveScreenshot(const std::string& path) {
  Impl& m = *impl_;
  if (!m.frame || (!m.drewFrame && !m.inFrame)) {
    std::fprintf(stderr, "video: no frame to save as \"%s\"\n", path.c_str());
    return false;
  }
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, m.frameW, m.frameH, 24, SDL_PIXELFORMAT_RGB24));
  if (!shot) return false;
  if (!m.inFrame) SDL_SetRenderTarget(m.renderer, m.frame.get());
  const int read =
      SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
  if (!m.inFrame) SDL_SetRenderTarget(m.renderer, nullptr);
  if (read != 0 || IMG_SavePNG(shot.get(), path.c_str()) != 0) {
    std::fprintf(stderr, "video: cannot save screenshot \"%s\": %s\n", path.c_str(),
                 SDL_GetError());
    return false;
  }
  return true;
}

void SdlVideo::WindowSize(int* w, int* h) {
  int ww = 0, hh = 0;
  impl_->OutputSize(&ww, &hh);
  if (w) *w = ww;
  if (h) *h = hh;
}

void SdlVideo::StartTextInput() { SDL_StartTextInput(); }
void SdlVideo::StopTextInput() { SDL_StopTextInput(); }

Letterbox SdlVideo::OutputLetterbox() const { return impl_->lb; }
size_t SdlVideo::CachedTexts() const { return impl_->texts.Size(); }
bool SdlVideo::SoftwareRendering() const { return impl_->software; }

}  // namespace plat
