#include "platform/sdl/SdlVideo.h"

#include "platform/sdl/SdlKeys.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/DrawPath.h"
#include "platform/PngSize.h"
#include "platform/Text.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlContext.h"
#include "platform/soft/Raster.h"

namespace plat {

namespace {

constexpr size_t kFontCacheEntries = 48;
constexpr int kMaxFingers = 10;
// Sizes of pictures held for the CPU path, as fractions of a picture's own size: made in
// these steps, and let go when the window shrinks below this fraction of the size they
// were made for.
constexpr float kScaleStep = 1.f / 8;
constexpr float kShrinkBelow = 0.75f;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
// Shared: a frame's list of draws holds its textures until the frame after it is shown,
// even when the text cache lets one go meanwhile.
using TexturePtr = std::shared_ptr<SDL_Texture>;
TexturePtr OwnTexture(SDL_Texture* t) {
  return t ? TexturePtr(t, SDL_DestroyTexture) : TexturePtr();
}
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using ImagePtr = std::shared_ptr<const soft::Image>;
// A picture as the window's way of drawing holds it: a texture of the GL renderer, or
// premultiplied pixels for the CPU compositor.
struct Pic {
  TexturePtr tex;
  ImagePtr img;
  explicit operator bool() const { return tex || img; }
  bool operator==(const Pic&) const = default;
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
struct CursorDeleter {
  void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

Uint8 ToByte(float f) { return static_cast<Uint8>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); }

void Tint(SDL_Texture* t, Rgba c) {
  SDL_SetTextureColorMod(t, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(t, ToByte(c.a));
}

// In one read: a font is a few hundred kilobytes.
std::vector<char> ReadFile(const std::string& path) {
  std::vector<char> data;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return data;
  const std::streamsize size = in.tellg();
  if (size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(data.data(), size)) data.clear();
  return data;
}

// Whether every pixel is fully opaque, so the picture can be drawn without blending.
bool Opaque(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (f->Amask == 0 && f->palette == nullptr) return true;
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

// One draw of a frame, kept until the frame ends: the frame is compared with the one
// on the window to skip showing it again, and replayed into a picture for a screenshot.
struct DrawCmd {
  Pic pic;              // empty until the picture `id` is decoded, at the frame's end
  TextureId id = -1;    // -1 for a text
  SDL_FRect dst{};
  double angle = 0;     // degrees, clockwise
  SDL_FPoint pivot{};   // what it turns about, from dst's corner
  int flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  bool opaque = false;  // an opaque picture at full alpha: drawn without blending

  bool operator==(const DrawCmd& o) const {
    return pic == o.pic && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
           dst.h == o.dst.h && angle == o.angle && pivot.x == o.pivot.x &&
           pivot.y == o.pivot.y && flip == o.flip && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
           opaque == o.opaque;
  }
};

SDL_Color ToColor(Rgba c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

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

// One thread of its own that runs a job while the caller sleeps until it is done.
class Drawer {
 public:
  ~Drawer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Run(const std::function<void()>& job) {
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    wake_.notify_all();
    done_.wait(lock, [&] { return job_ == nullptr; });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || job_ != nullptr; });
      if (quit_) return;
      lock.unlock();
      (*job_)();
      lock.lock();
      job_ = nullptr;
      done_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* job_ = nullptr;
  bool quit_ = false;
  std::thread thread_;
};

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
  Pic fill;
  Pic outline;  // empty without an outline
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
  Pads pads;  // after sdl: closed before SDL is
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // null on the CPU path
  bool software = false;
  // The CPU path: the frame is drawn by the compositor's threads into the window's
  // own surface (or `canvas`, when the surface is not 32-bit XRGB).
  bool cpu = false;
  std::unique_ptr<soft::Compositor> compositor;
  Drawer drawer;
  soft::Image canvas;
  std::vector<soft::Draw> softDraws;
  soft::Image solid[2];  // 1x1: black for the bars, the clear colour
  bool ttfStarted = false;
  TextFonts fontFiles;
  std::vector<char> fontData[2];  // regular, bold
  bool fontMissingLogged = false;

  // Frames are drawn straight to the window. The draws of the frame being made, and of
  // the one the window shows: a frame equal to the one shown is not drawn again.
  std::vector<DrawCmd> cmds, shown;
  Rgba clearColor, shownClear;
  Rgba frameClear;
  int frameW = 0, frameH = 0;
  int shownW = 0, shownH = 0;
  bool inFrame = false;
  bool drewFrame = false;
  bool redraw = true;  // the window lost what it showed (exposed, resized, restored)
  bool batch = false;  // draws of one picture in a row go to the driver as one
  Letterbox lb = Letterbox::Fit(854, 480);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  // A picture is decoded the first time a frame draws it, so a scene costs the memory of
  // what it shows (one game type's felt and back, not all three).
  // On the CPU path art made larger than it is drawn is kept at the size the window
  // shows it (in steps of kScaleStep of the picture's own size), decoded again when a
  // draw needs more pixels or the window becomes much smaller: that saves memory and
  // the compositor's time. A GPU samples large textures for free.
  struct LoadedTexture {
    Pic pic;
    int w = 0, h = 0;     // the picture's own size
    bool opaque = false;
    std::string path;     // where to decode it from (empty: loaded whole, kept as it is)
    bool queued = false;  // drawn this frame, waiting for its pixels
    bool failed = false;  // could not be decoded: drawn as nothing
    float scale = 0;      // of the pixels held to the picture's own size; 0 while none
    float want = 0;       // what this frame's draws need, when queued
  };
  std::vector<TextureId> pending;
  std::vector<LoadedTexture> textures;
  LruCache<long long, FontPtr> fonts{kFontCacheEntries};
  LruCache<TextKey, TextImage, TextKeyHash> texts{kTextCacheEntries};

  // The system pointer, made from our pictures: the plain one and the one over what can
  // be touched (null: the plain one serves).
  CursorPtr cursor, touchCursor;
  bool overTouchable = false;
  bool cursorFailLogged = false;
  std::vector<std::optional<SDL_FingerID>> fingers =
      std::vector<std::optional<SDL_FingerID>>(kMaxFingers);

  std::string placeFile;
  WindowPlace place;  // kept up to date while windowed: fullscreen hides the windowed frame

  bool IsFullscreen() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  void TrackWindowed() {
    if (!window || IsFullscreen()) return;
    SDL_GetWindowPosition(window, &place.windowed.x, &place.windowed.y);
    SDL_GetWindowSize(window, &place.windowed.w, &place.windowed.h);
    place.positioned = true;
  }
  void SavePlace() {
    if (placeFile.empty()) return;
    TrackWindowed();
    place.fullscreen = IsFullscreen();
    if (!SaveWindowPlace(placeFile, place))
      std::fprintf(stderr, "video: cannot write the window's place to %s\n", placeFile.c_str());
  }

  ~Impl() {
    if (window) SavePlace();
    if (cursor || touchCursor) SDL_SetCursor(SDL_GetDefaultCursor());
    // Every texture belongs to the renderer: release them first.
    cmds.clear();
    shown.clear();
    stillCmds.clear();
    still.reset();
    texts.Clear();
    fonts.Clear();
    textures.clear();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttfStarted) TTF_Quit();  // counted: another window keeps it going
  }

  LoadedTexture* Entry(TextureId id) {
    if (id < 0 || id >= static_cast<TextureId>(textures.size())) return nullptr;
    LoadedTexture& t = textures[static_cast<size_t>(id)];
    return t.failed ? nullptr : &t;
  }
  const LoadedTexture* Texture(TextureId id) const {
    if (id < 0 || id >= static_cast<TextureId>(textures.size())) return nullptr;
    const LoadedTexture& t = textures[static_cast<size_t>(id)];
    return t.pic ? &t : nullptr;
  }

  // "felt.png" -> "felt.half.png"; a path without ".png" has no half-size copy.
  static std::string HalfSizePath(const std::string& path) {
    constexpr std::string_view kPng = ".png";
    if (!std::string_view(path).ends_with(kPng)) return {};
    return path.substr(0, path.size() - kPng.size()) + ".half.png";
  }

  // PNG decoding is most of a cold start; it is safe off the main thread,
  // uploading to the renderer is not. For the CPU path the picture becomes the
  // compositor's pixels on the decoding thread too, and its surface is freed there.
  struct DecodeJob {
    std::string path;
    float scale = 1;  // of the picture's own size
  };
  struct Decoded {
    SurfacePtr surface;  // GL path
    ImagePtr img;        // CPU path
  };
  static Decoded DecodeOne(const DecodeJob& job, bool cpu) {
    Decoded d;
    float scale = job.scale;
    // The widest art (the felts) comes with a copy at half size: a window that shows
    // it at half or less reads a quarter of the pixels, which is most of a cold start.
    if (const std::string half = HalfSizePath(job.path); cpu && scale <= 0.5f && !half.empty())
      d.surface.reset(IMG_Load(half.c_str()));
    if (d.surface)
      scale *= 2;
    else
      d.surface.reset(IMG_Load(job.path.c_str()));
    if (!cpu || !d.surface) return d;
    ImagePtr whole = ToImage(d.surface.get());
    d.surface.reset();
    d.img = Shrunk(std::move(whole), scale);
    return d;
  }
  static std::vector<Decoded> Decode(const std::vector<DecodeJob>& jobs, bool cpu) {
    std::vector<Decoded> out(jobs.size());
    const size_t hilos = std::clamp<size_t>(
        std::min<size_t>(std::thread::hardware_concurrency(), jobs.size()), 1, 8);
    if (hilos == 1) {
      for (size_t i = 0; i < jobs.size(); ++i) out[i] = DecodeOne(jobs[i], cpu);
      return out;
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t t = 0; t < hilos; ++t)
      pool.emplace_back([&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) out[i] = DecodeOne(jobs[i], cpu);
        // SDL keeps an error text per thread; a thread SDL did not start must free its own.
        SDL_TLSCleanup();
      });
    for (auto& th : pool) th.join();
    return out;
  }

  // A surface as premultiplied pixels.
  static ImagePtr ToImage(SDL_Surface* s) {
    if (s->format->format == SDL_PIXELFORMAT_RGB24 && !SDL_MUSTLOCK(s)) {
      // PNGs without alpha (the felt) decode to bytes R, G, B: packed here in one pass,
      // which SDL's general converter takes several times as long to do.
      auto img = std::make_shared<soft::Image>();
      img->w = s->w;
      img->h = s->h;
      img->opaque = true;
      img->opaqueRect = {0, 0, s->w, s->h};
      img->px.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
      for (int y = 0; y < s->h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        uint32_t* to = img->px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w);
        for (int x = 0; x < s->w; ++x, from += 3)
          to[x] = 0xFF000000u | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
      }
      return img;
    }
    const bool hasAlpha = s->format->Amask != 0 || s->format->palette != nullptr;
    SurfacePtr converted;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
      converted.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
      if (!converted) return nullptr;
      s = converted.get();
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    std::shared_ptr<soft::Image> img;
    if (!hasAlpha) {
      // Opaque pixels are their own premultiplied form: copied, not worked out (the felt
      // is the largest picture of a start, and its decoding the start's longest wait).
      img = std::make_shared<soft::Image>();
      img->w = s->w;
      img->h = s->h;
      img->opaque = true;
      img->opaqueRect = {0, 0, s->w, s->h};
      img->px.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
      for (int y = 0; y < s->h; ++y)
        std::memcpy(img->px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w),
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    } else {
      img = std::make_shared<soft::Image>(soft::FromStraight(s->pixels, s->w, s->h, s->pitch));
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return img;
  }

  // The picture averaged down to `scale` of its size, when that is smaller.
  static ImagePtr Shrunk(ImagePtr img, float scale) {
    if (!img || scale >= 1) return img;
    const int w = std::max(1, static_cast<int>(std::ceil(img->w * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(img->h * scale)));
    if (w < img->w || h < img->h)
      return std::make_shared<soft::Image>(
          soft::Shrink(*img, std::min(w, img->w), std::min(h, img->h)));
    return img;
  }

  // Decodes the pictures first drawn this frame (or needed larger), all at once, and gives
  // the frame's draws their pictures; draws of a picture that cannot be read are dropped.
  void Resolve(std::vector<DrawCmd>& list) {
    bool remade = false;
    if (!pending.empty()) {
      std::vector<DecodeJob> jobs;
      for (TextureId id : pending) {
        const LoadedTexture& t = textures[static_cast<size_t>(id)];
        jobs.push_back({t.path, cpu && t.want > 0 ? t.want : 1.f});
      }
      std::vector<Decoded> decoded = Decode(jobs, cpu);
      for (size_t i = 0; i < pending.size(); ++i) {
        LoadedTexture& t = textures[static_cast<size_t>(pending[i])];
        t.queued = false;
        remade = remade || t.pic;
        Pic made;
        bool opaque = false;
        if (decoded[i].img) {
          opaque = decoded[i].img->opaque;
          made.img = std::move(decoded[i].img);
        } else if (SDL_Surface* sf = decoded[i].surface.get()) {
          made.tex = UploadTexture(sf);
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
      pending.clear();
    }
    for (DrawCmd& c : list) {
      if (c.id < 0 || (c.pic && !remade)) continue;
      const LoadedTexture& t = textures[static_cast<size_t>(c.id)];
      if (!t.pic) continue;
      c.pic = t.pic;
      c.opaque = t.opaque && c.color.a == 255;
    }
    std::erase_if(list, [](const DrawCmd& c) { return !c.pic; });
  }

  // A draw at `k` output pixels per picture pixel: the pixels are decoded (again) when
  // there are too few. Growing, it takes a step ahead, so a picture that swells in an
  // animation is decoded a few times, not every frame.
  void Need(TextureId id, LoadedTexture& t, float k) {
    auto step = [](float v) {
      return std::clamp(std::ceil(v / kScaleStep - 1e-3f) * kScaleStep, kScaleStep, 1.f);
    };
    float want = cpu && !t.path.empty() ? step(k) : 1.f;
    if (t.pic && want <= t.scale) return;
    if (t.pic) want = std::max(want, step(std::min(1.f, t.scale * 2)));
    if (!t.queued) pending.push_back(id);
    t.queued = true;
    t.want = std::max(t.want, want);
  }

  // A window made much smaller leaves pictures far larger than they are drawn: they are
  // let go and decoded again, at the new size, when next drawn.
  void Rescale() {
    if (!cpu) return;
    if (lb.scale >= madeForScale * kShrinkBelow) {
      madeForScale = std::max(madeForScale, lb.scale);
      return;
    }
    madeForScale = lb.scale;
    for (LoadedTexture& t : textures)
      if (!t.path.empty() && t.scale > 0 && !t.queued) {
        t.pic = Pic();
        t.scale = 0;
      }
  }
  float madeForScale = 0;

  // GL_RENDERER of the renderer's context, which SDL does not tell.
  std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl"))
      return "";
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
  }

  // What a frame is drawn into: the renderer's output, or on the CPU path the window's
  // surface (SDL makes it again after a size change).
  void OutputSize(int* w, int* h) const {
    *w = *h = 0;
    if (!cpu) {
      if (SDL_GetRendererOutputSize(renderer, w, h) != 0) *w = *h = 0;
    } else if (SDL_Surface* s = WindowSurface()) {
      *w = s->w;
      *h = s->h;
    }
  }

  // The window's surface for the CPU path. A video driver with no framebuffer of its own
  // (SDL's Wayland one) gives none without acceleration: SDL then keeps it in a texture.
  mutable bool surfaceAccelerated = false;
  SDL_Surface* WindowSurface() const {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s && !surfaceAccelerated) {
      surfaceAccelerated = true;
      std::fprintf(stderr, "video: no plain window surface (%s); SDL keeps it in a texture\n",
                   SDL_GetError());
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
      s = SDL_GetWindowSurface(window);
    }
    return s;
  }

  bool FontsAvailable() {
    if (!fontData[0].empty() && !fontData[1].empty()) return true;
    if (!fontMissingLogged)
      std::fprintf(stderr, "video: fonts %s and %s cannot be read; texts are not drawn\n",
                   fontFiles.regular.c_str(), fontFiles.bold.c_str());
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

  TexturePtr UploadTexture(SDL_Surface* s) {
    TexturePtr t = OwnTexture(SDL_CreateTextureFromSurface(renderer, s));
    if (t) {
      SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
  }
  Pic Upload(SDL_Surface* s) {
    Pic p;
    if (cpu)
      p.img = ToImage(s);
    else
      p.tex = UploadTexture(s);
    return p;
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

  // A system pointer from a loaded picture: its pixels are read back through a target
  // of its size, as textures keep no copy of them.
  CursorPtr MakeCursor(TextureId id, int hotX, int hotY) {
    // The pointer is made outside the frame's list: its picture is needed now.
    // At its full size: a pointer is shown as it was made.
    if (LoadedTexture* e = Entry(id); e && (e->scale < 1 || !e->pic) && !e->path.empty()) {
      if (!e->queued) pending.push_back(id);
      e->queued = true;
      e->want = 1;
      std::vector<DrawCmd> none;
      Resolve(none);
    }
    const LoadedTexture* t = Texture(id);
    if (!t) return nullptr;
    if (t->pic.img) return Cursor(Straight(*t->pic.img).get(), hotX, hotY);
    TexturePtr target = OwnTexture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_TARGET, t->w, t->h));
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, t->w, t->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target || !pixels) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, target.get());
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(t->pic.tex.get(), SDL_BLENDMODE_NONE);  // the alpha as it is
    Tint(t->pic.tex.get(), Rgba{});
    SDL_RenderCopy(renderer, t->pic.tex.get(), nullptr, nullptr);
    SDL_SetTextureBlendMode(t->pic.tex.get(), SDL_BLENDMODE_BLEND);
    const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          pixels->pixels, pixels->pitch);
    SDL_SetRenderTarget(renderer, before);
    if (read != 0) return nullptr;
    return Cursor(pixels.get(), hotX, hotY);
  }

  // Straight-alpha ARGB8888 from premultiplied pixels, as SDL's pointers and PNGs want them.
  static SurfacePtr Straight(const soft::Image& img, bool alpha = true) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return s;
    for (int y = 0; y < img.h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      const uint32_t* from = img.px.data() + static_cast<size_t>(y) * static_cast<size_t>(img.w);
      for (int x = 0; x < img.w; ++x) {
        const uint32_t p = from[x], a = alpha ? p >> 24 : 255;
        if (a == 0 || a == 255) {
          row[x] = a << 24 | (p & 0xFFFFFFu);
          continue;
        }
        auto un = [&](int shift) { return std::min(255u, (((p >> shift) & 255u) * 255 + a / 2) / a); };
        row[x] = a << 24 | un(16) << 16 | un(8) << 8 | un(0);
      }
    }
    return s;
  }

  CursorPtr Cursor(SDL_Surface* pixels, int hotX, int hotY) {
    if (!pixels) return nullptr;
    CursorPtr c(SDL_CreateColorCursor(pixels, hotX, hotY));
    // The offscreen driver has no pointers at all: said once, not for every picture.
    if (!c && !cursorFailLogged)
      std::fprintf(stderr, "video: the system pointer stays (%s)\n", SDL_GetError());
    cursorFailLogged = cursorFailLogged || !c;
    return c;
  }

  void ShowCursor() {
    SDL_Cursor* want = overTouchable && touchCursor ? touchCursor.get() : cursor.get();
    SDL_Cursor* c = want ? want : SDL_GetDefaultCursor();
    if (SDL_GetCursor() != c) SDL_SetCursor(c);
  }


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

  // The two triangles of one draw, turned and mirrored as SDL_RenderCopyEx would.
  void AddQuad(const DrawCmd& c) {
    const float rad = static_cast<float>(c.angle * M_PI / 180.0);
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float px = c.dst.x + c.pivot.x, py = c.dst.y + c.pivot.y;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (c.flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
    if (c.flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
    const int base = static_cast<int>(vertices.size());
    const float xs[2] = {c.dst.x - px, c.dst.x + c.dst.w - px};
    const float ys[2] = {c.dst.y - py, c.dst.y + c.dst.h - py};
    const float us[2] = {u0, u1}, vs[2] = {v0, v1};
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        vertices.push_back({{px + xs[i] * cs - ys[j] * sn, py + xs[i] * sn + ys[j] * cs},
                            c.color,
                            {us[i], vs[j]}});
    for (int k : {0, 1, 2, 1, 2, 3}) indices.push_back(base + k);
  }

  void DrawOne(const DrawCmd& c) {
    SDL_Texture* t = c.pic.tex.get();
    SDL_SetTextureBlendMode(t, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(t, c.color.a);
    SDL_RenderCopyExF(renderer, t, nullptr, &c.dst, c.angle, &c.pivot,
                      static_cast<SDL_RendererFlip>(c.flip));
  }

  SDL_Rect Area() const { return {lb.offsetX, lb.offsetY, lb.width, lb.height}; }

  // Whether the first draw (an opaque full-screen picture, the felt) paints every pixel
  // of the design area, so the clear colour need not.
  bool Covered(const std::vector<DrawCmd>& list) const {
    const SDL_Rect area = Area();
    return !list.empty() && list.front().opaque && list.front().angle == 0 &&
           list.front().dst.x <= area.x && list.front().dst.y <= area.y &&
           list.front().dst.x + list.front().dst.w >= area.x + area.w &&
           list.front().dst.y + list.front().dst.h >= area.y + area.h;
  }

  // Black bars, then the clear colour inside the design area, unless the first draw
  // paints every pixel of it anyway.
  void Background(const std::vector<DrawCmd>& list, Rgba clear) {
    const SDL_Rect area = Area();
    const bool covered = Covered(list);
    // Black bars, where the window's shape leaves any.
    if (!covered || area.x > 0 || area.y > 0 || area.w < frameW || area.h < frameH) {
      SDL_RenderSetClipRect(renderer, nullptr);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    // Everything of the frame stays inside the design area; the bars stay black.
    SDL_RenderSetClipRect(renderer, &area);
    if (!covered) {
      SDL_SetRenderDrawColor(renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
      SDL_RenderFillRect(renderer, &area);
    }
  }

  void Draws(const std::vector<DrawCmd>& list, size_t from) {
    for (size_t i = from; i < list.size();) {
      size_t j = i + 1;
      if (batch)
        while (j < list.size() && list[j].pic == list[i].pic && list[j].opaque == list[i].opaque)
          ++j;
      if (j - i == 1) {
        DrawOne(list[i]);
      } else {
        vertices.clear();
        indices.clear();
        for (size_t k = i; k < j; ++k) AddQuad(list[k]);
        SDL_Texture* t = list[i].pic.tex.get();
        SDL_SetTextureBlendMode(t, list[i].opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_RenderGeometry(renderer, t, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
      }
      i = j;
    }
  }

  // Sends a whole frame to the renderer's current target.
  void Issue(const std::vector<DrawCmd>& list, Rgba clear) {
    Background(list, clear);
    Draws(list, 0);
  }

  // The still part of the picture. The draws at the start of a frame that are the same as
  // the last frame's (the felt, the light, the cards at rest) are kept drawn in a picture
  // of the window's size; a frame that starts with them copies that picture, pixel for
  // pixel, and draws only what follows. The picture is made again when they change.
  TexturePtr still;
  std::vector<DrawCmd> stillCmds;
  Rgba stillClear;
  int stillW = 0, stillH = 0;
  int growFrames = 0;  // frames in a row whose unchanged start is longer than the picture's
  static constexpr size_t kMinStill = 2;
  static constexpr int kGrowAfter = 8;

  static size_t CommonStart(const std::vector<DrawCmd>& a, const std::vector<DrawCmd>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
  }

  bool StillFits(const std::vector<DrawCmd>& list) const {
    return (cpu ? !stillImg.px.empty() : still != nullptr) && !stillCmds.empty() && stillW == frameW && stillH == frameH &&
           std::memcmp(&stillClear, &frameClear, sizeof(Rgba)) == 0 &&
           CommonStart(list, stillCmds) == stillCmds.size();
  }

  bool MakeStill(const std::vector<DrawCmd>& list, size_t count) {
    if (cpu) {
      stillCmds.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
      stillClear = frameClear;
      stillImg.w = stillW = frameW;
      stillImg.h = stillH = frameH;
      stillImg.px.assign(static_cast<size_t>(frameW) * static_cast<size_t>(frameH), 0);
      SoftIssue(ImageTarget(stillImg), stillCmds, stillClear);
      // Every pixel drawn is opaque: the frame copies it whole, without blending.
      stillImg.opaque = true;
      stillImg.opaqueRect = {0, 0, frameW, frameH};
      return true;
    }
    if (!still || stillW != frameW || stillH != frameH) {
      still = OwnTexture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, frameW, frameH));
      if (!still) return false;
      SDL_SetTextureBlendMode(still.get(), SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(still.get(), SDL_ScaleModeNearest);
      stillW = frameW;
      stillH = frameH;
    }
    stillCmds.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    stillClear = frameClear;
    if (SDL_SetRenderTarget(renderer, still.get()) != 0) {
      still.reset();
      return false;
    }
    Issue(stillCmds, stillClear);
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
  }

  // Whether `list` starts with the still picture, made again first when it should be.
  bool ThroughStill(const std::vector<DrawCmd>& list, const std::vector<DrawCmd>& previous) {
    const size_t unchanged = CommonStart(list, previous);
    bool fits = StillFits(list);
    growFrames = fits && unchanged > stillCmds.size() ? growFrames + 1 : 0;
    if ((!fits && unchanged >= kMinStill) || growFrames >= kGrowAfter) {
      growFrames = 0;
      fits = MakeStill(list, unchanged);
    }
    if (!fits) stillCmds.clear();
    return fits;
  }

  // Draws `list` on the window, through the still picture where it can, and shows it.
  void DrawFrame(const std::vector<DrawCmd>& list, const std::vector<DrawCmd>& previous) {
    if (cpu) {
      SoftFrame(list, previous);
      return;
    }
    if (!ThroughStill(list, previous)) {
      Issue(list, frameClear);
    } else {
      CopyStill();
      Draws(list, stillCmds.size());
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderPresent(renderer);
  }

  void CopyStill() {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, still.get(), nullptr, nullptr);
    const SDL_Rect area = Area();
    SDL_RenderSetClipRect(renderer, &area);
  }

  // The CPU path: every pixel is drawn by the compositor's threads; this thread only
  // turns the frame's list into theirs and shows the result.
  soft::Image stillImg;
  bool surfaceFailLogged = false;

  static soft::Target ImageTarget(soft::Image& img) { return {img.px.data(), img.w, img.h, img.w}; }

  static soft::Rect ClipTo(const soft::Target& t, int x, int y, int w, int h) {
    const int x0 = std::clamp(x, 0, t.w), y0 = std::clamp(y, 0, t.h);
    const int x1 = std::clamp(x + w, 0, t.w), y1 = std::clamp(y + h, 0, t.h);
    return {x0, y0, x1 - x0, y1 - y0};
  }

  static soft::Draw Fill(const soft::Image* img, int x, int y, int w, int h) {
    soft::Draw d;
    d.img = img;
    d.x = static_cast<float>(x);
    d.y = static_cast<float>(y);
    d.w = static_cast<float>(w);
    d.h = static_cast<float>(h);
    d.blend = false;
    return d;
  }

  void SoftDraws(const std::vector<DrawCmd>& list, size_t from) {
    softDraws.clear();
    for (size_t i = from; i < list.size(); ++i) {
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
      softDraws.push_back(d);
    }
  }

  // Black bars where the target's shape leaves any, the clear colour inside the design
  // area unless the first draw covers it, then `list` from `from` on, inside the area.
  void SoftIssue(const soft::Target& t, const std::vector<DrawCmd>& list, Rgba clear,
                 size_t from = 0, bool background = true) {
    const SDL_Rect a = Area();
    if (background) {
      softDraws.clear();
      solid[0] = {1, 1, {0xFF000000u}, true, {0, 0, 1, 1}};
      solid[1] = {1, 1, {0xFF000000u | uint32_t{ToByte(clear.r)} << 16 |
                         uint32_t{ToByte(clear.g)} << 8 | ToByte(clear.b)}, true, {0, 0, 1, 1}};
      if (a.x > 0) softDraws.push_back(Fill(&solid[0], 0, 0, a.x, t.h));
      if (a.x + a.w < t.w) softDraws.push_back(Fill(&solid[0], a.x + a.w, 0, t.w - a.x - a.w, t.h));
      if (a.y > 0) softDraws.push_back(Fill(&solid[0], 0, 0, t.w, a.y));
      if (a.y + a.h < t.h) softDraws.push_back(Fill(&solid[0], 0, a.y + a.h, t.w, t.h - a.y - a.h));
      if (!Covered(list)) softDraws.push_back(Fill(&solid[1], a.x, a.y, a.w, a.h));
      if (!softDraws.empty()) compositor->Render(t, softDraws, ClipTo(t, 0, 0, t.w, t.h));
    }
    SoftDraws(list, from);
    if (!softDraws.empty()) compositor->Render(t, softDraws, ClipTo(t, a.x, a.y, a.w, a.h));
  }

  void SoftFrame(const std::vector<DrawCmd>& list, const std::vector<DrawCmd>& previous) {
    SDL_Surface* surface = WindowSurface();
    if (!surface) {
      if (!surfaceFailLogged)
        std::fprintf(stderr, "video: no window surface to draw on: %s\n", SDL_GetError());
      surfaceFailLogged = true;
      return;
    }
    // A size change since the frame began: this one is drawn as it was made, the next
    // one fits the window again.
    if (surface->w != frameW || surface->h != frameH) redraw = true;
    const Uint32 format = surface->format->format;
    const bool direct = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                        !SDL_MUSTLOCK(surface);
    soft::Target t;
    if (direct) {
      t = {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    } else {
      if (canvas.w != surface->w || canvas.h != surface->h) {
        canvas.w = surface->w;
        canvas.h = surface->h;
        canvas.px.assign(static_cast<size_t>(canvas.w) * static_cast<size_t>(canvas.h), 0);
      }
      t = ImageTarget(canvas);
    }
    // The compositor's caller draws bands too: not this thread, which runs the game.
    drawer.Run([&] {
      if (ThroughStill(list, previous)) {
        softDraws.assign(1, Fill(&stillImg, 0, 0, stillImg.w, stillImg.h));
        compositor->Render(t, softDraws, ClipTo(t, 0, 0, t.w, t.h));
        SoftIssue(t, list, frameClear, stillCmds.size(), false);
      } else {
        SoftIssue(t, list, frameClear);
      }
    });
    if (!direct) {
      SurfacePtr from(SDL_CreateRGBSurfaceWithFormatFrom(canvas.px.data(), canvas.w, canvas.h, 32,
                                                         canvas.w * 4, SDL_PIXELFORMAT_ARGB8888));
      if (from) {
        SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(from.get(), nullptr, surface, nullptr);
      }
    }
    SDL_UpdateWindowSurface(window);
  }
};

SdlVideo::SdlVideo(std::shared_ptr<SdlContext> sdl, Options options)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.sdl = std::move(sdl);
  m.fontFiles = FindTextFonts(options.fontDir);  // before the window: no flash on failure
  // Linear filtering for every texture made from here on: art is drawn scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  m.place.windowed.w = options.width > 0 ? options.width : 1280;
  m.place.windowed.h = options.height > 0 ? options.height : 720;
  m.placeFile = options.placeFile;
  if (!m.placeFile.empty())
    if (std::optional<WindowPlace> saved = LoadWindowPlace(m.placeFile)) {
      if (options.sizeAsked) {
        saved->windowed.w = m.place.windowed.w;
        saved->windowed.h = m.place.windowed.h;
      }
      std::vector<Rect> displays;
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
      }
      m.place = ChooseWindowPlace(*saved, displays);
    }
  const int x = m.place.positioned ? m.place.windowed.x : SDL_WINDOWPOS_CENTERED;
  const int y = m.place.positioned ? m.place.windowed.y : SDL_WINDOWPOS_CENTERED;
  // Made once with what the drawing needs: a GL renderer given a plain window would
  // destroy it and make it again, which shows on screen and costs the start time.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const DrawPathChoice choice =
      ChooseDrawPath(driver ? driver : "", options.renderer, HasGpuDevice());
  m.cpu = choice.path == DrawPath::Cpu;
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (m.place.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  auto make = [&](Uint32 extra) {
    return SDL_CreateWindow("Tres Picos", x, y, m.place.windowed.w, m.place.windowed.h,
                            flags | extra);
  };
  const bool gl = !m.cpu && (!driver || std::string_view(driver).starts_with("opengl"));
  if (gl) m.window = make(SDL_WINDOW_OPENGL);
  if (!m.window) m.window = make(0);
  if (!m.window)
    throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(m.window, 320, 180);
  if (!options.iconFile.empty()) {
    if (SurfacePtr icon{IMG_Load(options.iconFile.c_str())})
      SDL_SetWindowIcon(m.window, icon.get());
    else
      std::fprintf(stderr, "video: no window icon (%s)\n", IMG_GetError());
  }
  std::string why = choice.why;
  if (!m.cpu) {
    m.renderer = SDL_CreateRenderer(
        m.window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    const std::string name = m.renderer ? m.GlRendererName() : "";
    if (!m.renderer) {
      why += std::string(", but no accelerated renderer (") + SDL_GetError() + ")";
      m.cpu = true;
    } else if (choice.unlessSoftwareGl && SoftwareGlRenderer(name)) {
      // Nothing was made with it yet: the same window serves the CPU path.
      why += ", but its GL draws in software (" + name + ")";
      SDL_DestroyRenderer(m.renderer);
      m.renderer = nullptr;
      m.cpu = true;
    } else {
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(m.renderer, &info) == 0) {
        m.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        why += std::string(": ") + info.name;
      }
      if (!name.empty()) why += " (" + name + ")";
    }
  }
  if (m.cpu) {
    // The window's surface without GL behind it: SDL would otherwise make its
    // framebuffer a GL texture, loading the whole driver for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m.compositor = std::make_unique<soft::Compositor>(0);
    m.software = true;
    std::fprintf(stderr, "video: drawing on the CPU, %d threads (%s)\n", m.compositor->Threads(),
                 why.c_str());
  } else {
    std::fprintf(stderr, "video: drawing with the GPU (%s)\n", why.c_str());
    // A GPU (or GL driver) pays per call, so runs of one picture go as one list of
    // triangles; SDL's software renderer draws those slower than single copies.
    m.batch = !m.software;
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);  // only opaque fills are drawn
  }

  if (TTF_Init() == 0)
    m.ttfStarted = true;
  else
    std::fprintf(stderr, "video: SDL_ttf failed to start: %s\n", TTF_GetError());
  m.fontData[0] = ReadFile(m.fontFiles.regular);
  m.fontData[1] = ReadFile(m.fontFiles.bold);
  // SDL starts with text input on; the game turns it on only for a focused field.
  SDL_StopTextInput();
}

SdlVideo::~SdlVideo() = default;

TextureId SdlVideo::LoadTexture(const std::string& path, int* widthPx, int* heightPx) {
  Impl& m = *impl_;
  SurfacePtr s(IMG_Load(path.c_str()));
  Pic t = s ? m.Upload(s.get()) : Pic();
  if (!t) {
    std::fprintf(stderr, "video: cannot read picture \"%s\": %s\n", path.c_str(), IMG_GetError());
    return -1;
  }
  if (widthPx) *widthPx = s->w;
  if (heightPx) *heightPx = s->h;
  Impl::LoadedTexture loaded;
  loaded.opaque = t.img ? t.img->opaque : Opaque(s.get());
  loaded.pic = std::move(t);
  loaded.w = s->w;
  loaded.h = s->h;
  loaded.scale = 1;
  m.textures.push_back(std::move(loaded));
  return static_cast<TextureId>(m.textures.size() - 1);
}

std::vector<Video::Loaded> SdlVideo::LoadTextures(const std::vector<std::string>& paths) {
  Impl& m = *impl_;
  // Only the size now, from the PNG header; the pixels when a frame first draws it.
  std::vector<Loaded> out(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    int w = 0, h = 0;
    if (!PngSize(paths[i], &w, &h)) {
      out[i].id = LoadTexture(paths[i], &out[i].widthPx, &out[i].heightPx);
      continue;
    }
    Impl::LoadedTexture t;
    t.w = w;
    t.h = h;
    t.path = paths[i];
    out[i] = {static_cast<TextureId>(m.textures.size()), w, h};
    m.textures.push_back(std::move(t));
  }
  return out;
}

void SdlVideo::BeginFrame(Rgba clear) {
  Impl& m = *impl_;
  m.OutputSize(&m.frameW, &m.frameH);
  m.lb = Letterbox::Fit(m.frameW, m.frameH);
  m.Rescale();
  m.frameClear = clear;
  m.cmds.clear();
  m.inFrame = true;
}

void SdlVideo::DrawTexture(TextureId tex, const Quad& q, Rgba tint) {
  Impl& m = *impl_;
  Impl::LoadedTexture* t = m.Entry(tex);
  if (!t || !m.inFrame) return;
  const Point c = m.lb.ToOutput({q.cx, q.cy});
  const float w = std::fabs(q.w) * m.lb.scale, h = std::fabs(q.h) * m.lb.scale;
  if (t->w > 0 && t->h > 0) m.Need(tex, *t, std::max(w / t->w, h / t->h));
  const SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
  const int flip = (q.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.h < 0 ? SDL_FLIP_VERTICAL : 0);
  m.Add(t->pic, dst, q.rotationDeg, {w / 2, h / 2}, flip, tint, t->opaque);
  m.cmds.back().id = tex;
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
  if (img->outline) m.Add(img->outline, dst, run.rotationDeg, pivot, SDL_FLIP_NONE, run.outline, false);
  m.Add(img->fill, dst, run.rotationDeg, pivot, SDL_FLIP_NONE, run.color, false);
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
  m.Resolve(m.cmds);
  // The pointer is the system's: moving it changes nothing drawn here.
  const bool same = !m.redraw && m.drewFrame && m.cmds == m.shown && m.frameW == m.shownW &&
                    m.frameH == m.shownH &&
                    std::memcmp(&m.frameClear, &m.shownClear, sizeof(Rgba)) == 0;
  std::swap(m.cmds, m.shown);  // cmds holds the frame before until it is drawn
  m.shownW = m.frameW;
  m.shownH = m.frameH;
  m.shownClear = m.frameClear;
  m.drewFrame = true;
  // The window still shows this very picture: nothing to draw.
  if (same) return;
  m.redraw = false;
  m.DrawFrame(m.shown, m.cmds);
  m.cmds.clear();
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
        // What the window showed may be gone: the next frame is drawn even if unchanged.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          m.redraw = true;
        if (e.window.event == SDL_WINDOWEVENT_MOVED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          m.TrackWindowed();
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
        const bool altEnter =
            (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || altEnter) {
          if (!e.key.repeat) SetFullscreen(!m.IsFullscreen());
          continue;
        }
        if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && !e.key.repeat &&
            SDL_IsTextInputActive()) {
          // A paste arrives as one piece of typed text; the field judges it whole.
          char* clip = SDL_GetClipboardText();
          ev.kind = InputKind::TextInput;
          ev.text = clip ? clip : "";
          SDL_free(clip);
          if (ev.text.empty()) continue;
          break;
        }
        if (auto k = FromKey(key, e.key.repeat != 0)) {
          ev = std::move(*k);
          break;
        }
        continue;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        m.pads.Handle(e, SDL_GetTicks(), out);
        continue;
      default:
        continue;
    }
    out.push_back(std::move(ev));
  }
  m.pads.Repeat(SDL_GetTicks(), out);
}

void SdlVideo::SetCursor(TextureId tex, int hotX, int hotY) {
  Impl& m = *impl_;
  CursorPtr made = m.MakeCursor(tex, hotX, hotY);
  SDL_SetCursor(SDL_GetDefaultCursor());  // never free the pointer in use
  m.cursor = std::move(made);
  m.ShowCursor();
}

void SdlVideo::SetTouchCursor(TextureId tex, int hotX, int hotY) {
  Impl& m = *impl_;
  CursorPtr made = m.MakeCursor(tex, hotX, hotY);
  SDL_SetCursor(SDL_GetDefaultCursor());
  m.touchCursor = std::move(made);
  m.ShowCursor();
}

void SdlVideo::SetPointerOverTouchable(bool over) {
  impl_->overTouchable = over;
  impl_->ShowCursor();
}

bool SdlVideo::SaveScreenshot(const std::string& path) {
  Impl& m = *impl_;
  // Between frames, the frame shown; during one, what it has drawn so far.
  if (m.inFrame) m.Resolve(m.cmds);
  const std::vector<DrawCmd>& list = m.inFrame ? m.cmds : m.shown;
  const int w = m.inFrame ? m.frameW : m.shownW, h = m.inFrame ? m.frameH : m.shownH;
  if ((!m.drewFrame && !m.inFrame) || w <= 0 || h <= 0) {
    std::fprintf(stderr, "video: no frame to save as \"%s\"\n", path.c_str());
    return false;
  }
  const Rgba clear = m.inFrame ? m.frameClear : m.shownClear;
  const Letterbox frameLb = m.lb;
  if (m.cpu) {
    soft::Image img;
    img.w = w;
    img.h = h;
    img.px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    m.lb = Letterbox::Fit(w, h);
    m.SoftIssue(Impl::ImageTarget(img), list, clear);
    m.lb = frameLb;
    SurfacePtr argb = Impl::Straight(img, false);
    SurfacePtr rgb(argb ? SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr);
    if (!rgb || IMG_SavePNG(rgb.get(), path.c_str()) != 0) {
      std::fprintf(stderr, "video: cannot save screenshot \"%s\": %s\n", path.c_str(),
                   SDL_GetError());
      return false;
    }
    return true;
  }
  // The window's own pixels are gone once shown: the frame is drawn again into a picture.
  TexturePtr target = OwnTexture(
      SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
  if (!target || !shot || SDL_SetRenderTarget(m.renderer, target.get()) != 0) {
    std::fprintf(stderr, "video: cannot save screenshot \"%s\": %s\n", path.c_str(),
                 SDL_GetError());
    return false;
  }
  m.lb = Letterbox::Fit(w, h);
  m.Issue(list, clear);
  m.lb = frameLb;
  const int read =
      SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
  SDL_SetRenderTarget(m.renderer, nullptr);
  SDL_RenderSetClipRect(m.renderer, nullptr);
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

int SdlVideo::RefreshRate() {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

bool SdlVideo::Visible() {
  const Uint32 f = SDL_GetWindowFlags(impl_->window);
  return (f & SDL_WINDOW_SHOWN) && !(f & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void SdlVideo::StartTextInput() { SDL_StartTextInput(); }
void SdlVideo::StopTextInput() { SDL_StopTextInput(); }

Letterbox SdlVideo::OutputLetterbox() const { return impl_->lb; }
size_t SdlVideo::CachedTexts() const { return impl_->texts.Size(); }
bool SdlVideo::SoftwareRendering() const { return impl_->software; }
bool SdlVideo::CpuPath() const { return impl_->cpu; }
uint32_t SdlVideo::WindowId() const { return SDL_GetWindowID(impl_->window); }

bool SdlVideo::Fullscreen() const { return impl_->IsFullscreen(); }

void SdlVideo::SetFullscreen(bool on) {
  Impl& m = *impl_;
  if (on == m.IsFullscreen()) return;
  if (on) m.TrackWindowed();  // the frame to come back to
  if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "video: cannot switch fullscreen: %s\n", SDL_GetError());
    return;
  }
  // Saved now, with the frame from before fullscreen: the window manager may take a moment
  // to give the window its old size back.
  m.place.fullscreen = on;
  if (!m.placeFile.empty() && !SaveWindowPlace(m.placeFile, m.place))
    std::fprintf(stderr, "video: cannot write the window's place to %s\n", m.placeFile.c_str());
}

WindowPlace SdlVideo::Place() const {
  Impl& m = *impl_;
  m.TrackWindowed();
  WindowPlace p = m.place;
  p.fullscreen = m.IsFullscreen();
  return p;
}

}  // namespace plat
