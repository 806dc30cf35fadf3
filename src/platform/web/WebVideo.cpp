#include "platform/web/WebVideo.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/Text.h"
#include "platform/sdl/LruCache.h"
#include "platform/soft/Raster.h"
#include "platform/soft/Resample.h"
#include "platform/web/WebDamage.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebText.h"

extern "C" {
void tp_pagina_puntero(const char* pngBase64, int x, int y);
int tp_pagina_lienzo_2d();
void tp_pagina_pintar(const uint8_t* rgba, int w, int h, const int* boxes, int n);
int tp_pagina_video_pedido();
char* tp_pagina_gl_renderer();
void tp_pagina_medida(double* w, double* h, double* dpr);
int tp_pagina_visible();
}

namespace plat {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr size_t kMaxQuadsPerBatch = 16383;  // 16-bit indices

const char* kVertexShader = R"(#version 300 es
uniform vec2 u_out;
in vec2 a_pos;
in vec2 a_uv;
in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos.x / u_out.x * 2.0 - 1.0, 1.0 - a_pos.y / u_out.y * 2.0, 0.0, 1.0);
})";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * v_color; })";

struct Vertex {
  float x, y, u, v, r, g, b, a;
};

// One draw of a frame: a picture's quad, placed in output pixels, as WebGL takes it
// (`tex`, `v`) or the CPU compositor does (`img`, `cpu`).
struct DrawCmd {
  GLuint tex = 0;
  const soft::Image* img = nullptr;
  std::shared_ptr<const soft::Image> keep;  // holds img, for the resampled pictures' sake
  Vertex v[4];
  soft::Draw cpu;
  bool operator==(const DrawCmd& o) const {
    return tex == o.tex && img == o.img && std::memcmp(v, o.v, sizeof v) == 0;
  }
};

// What a draw puts on the canvas, for WebDamage: a hash of its texture and corners,
// and the pixels it may touch (a pixel to spare for linear filtering).
web::DrawMark MarkOf(const DrawCmd& d) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(&d.tex, sizeof d.tex);
  mix(&d.img, sizeof d.img);  // the CPU path's picture (its textures are all 0)
  mix(d.v, sizeof d.v);
  float x0 = d.v[0].x, x1 = x0, y0 = d.v[0].y, y1 = y0;
  for (const Vertex& v : d.v) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return {h,
          {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
           static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1}};
}

struct TextKey {
  std::string text;
  int px = 0, outline = 0;
  bool bold = true;
  TextAlign align = TextAlign::Center;
  bool operator==(const TextKey& o) const {
    return text == o.text && px == o.px && outline == o.outline && bold == o.bold &&
           align == o.align;
  }
};
struct TextKeyHash {
  size_t operator()(const TextKey& k) const {
    return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.px) * 0x9E3779B1u) ^
           (static_cast<size_t>(k.outline) << 20) ^ (k.bold ? 0x55u : 0) ^
           (static_cast<size_t>(k.align) << 28);
  }
};

// A GL texture freed with its owner.
struct Texture {
  GLuint id = 0;
  Texture() = default;
  explicit Texture(GLuint i) : id(i) {}
  Texture(Texture&& o) noexcept : id(o.id) { o.id = 0; }
  Texture& operator=(Texture&& o) noexcept {
    std::swap(id, o.id);
    return *this;
  }
  ~Texture() {
    if (id) glDeleteTextures(1, &id);
  }
};

// A picture as the window draws it: a texture, or on the CPU path its pixels.
struct Surface {
  Texture tex;
  std::shared_ptr<soft::Image> img;
  bool Ready() const { return tex.id != 0 || (img && img->w > 0); }
};

struct TextImage {
  Surface fill, outline;
  int w = 0, h = 0, pad = 0;
};

GLuint Compile(GLenum kind, const char* src) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("WebGL shader: ") + log);
  }
  return s;
}

// Premultiplied RGBA pixels into a new texture, mipmapped when asked (art drawn smaller
// than it was made), else sampled linearly as it is (texts, drawn at their own size).
Texture Upload(const uint8_t* rgba, int w, int h, bool mipmaps) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return Texture(id);
}

// Premultiplied RGBA bytes as a surface of the path in use; `mipmaps` for art.
Surface MakeSurface(bool cpu, uint8_t* rgba, int w, int h, bool mipmaps) {
  Surface s;
  if (!cpu) {
    s.tex = Upload(rgba, w, h, mipmaps);
    return s;
  }
  // The compositor's pixels: premultiplied ARGB words.
  s.img = std::make_shared<soft::Image>();
  soft::Image& im = *s.img;
  im.w = w;
  im.h = h;
  im.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  bool opaque = true;
  for (size_t i = 0; i < im.px.size(); ++i) {
    const uint8_t* c = rgba + i * 4;
    opaque = opaque && c[3] == 255;
    im.px[i] = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
  }
  im.opaque = opaque;
  if (opaque) im.opaqueRect = {0, 0, w, h};
  return s;
}

Surface MaskSurface(bool cpu, const std::vector<uint8_t>& mask, int w, int h) {
  std::vector<uint8_t> rgba(mask.size() * 4);
  for (size_t i = 0; i < mask.size(); ++i)
    std::memset(&rgba[i * 4], mask[i], 4);  // white, premultiplied
  return MakeSurface(cpu, rgba.data(), w, h, false);
}

// The file a picture is read from. The page's data pack may carry an opaque picture as
// JPEG beside where its PNG would be ("felt.png" -> "felt.jpg"): the table's felts are
// fine noise that PNG keeps at ten times the size of a JPEG that looks the same.
std::string PackedPath(const std::string& png) {
  constexpr std::string_view kPng = ".png";
  if (png.size() <= kPng.size() || png.compare(png.size() - kPng.size(), kPng.size(), kPng) != 0)
    return png;
  if (std::FILE* f = std::fopen(png.c_str(), "rb")) {
    std::fclose(f);
    return png;
  }
  std::string jpg = png.substr(0, png.size() - kPng.size()) + ".jpg";
  if (std::FILE* f = std::fopen(jpg.c_str(), "rb")) {
    std::fclose(f);
    return jpg;
  }
  return png;
}

// A WebGL that draws on the CPU itself (Chromium's SwiftShader, Mesa's llvmpipe)
// fills a phone's canvas a few times a second; the compositor's own CPU path, which
// draws only what changed and knows its pictures are opaque, paces the game better.
bool SoftwareRenderer(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* soft : {"swiftshader", "llvmpipe", "softpipe", "software"})
    if (n.find(soft) != std::string::npos) return true;
  return false;
}

// Whether to draw on the CPU though WebGL 2 may be here: the address's ?video=cpu,
// else a software renderer unless ?video=gl. Said once on the console.
bool ChooseCpu() {
  const int asked = tp_pagina_video_pedido();
  if (asked == 1) return false;
  if (asked == 2) {
    std::fprintf(stderr, "video: ?video=cpu: drawing on the CPU into a 2D canvas\n");
    return true;
  }
  char* raw = tp_pagina_gl_renderer();
  const std::string renderer = raw ? raw : "";
  std::free(raw);
  if (!SoftwareRenderer(renderer)) return false;
  std::fprintf(stderr,
               "video: WebGL here draws in software (%s); drawing on the CPU into a 2D canvas "
               "(?video=gl for WebGL)\n",
               renderer.c_str());
  return true;
}

std::string Base64(const std::vector<char>& data) {
  static const char* kAbc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16;
    if (i + 1 < data.size())
      n |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
    if (i + 2 < data.size()) n |= static_cast<unsigned char>(data[i + 2]);
    out += kAbc[n >> 18 & 63];
    out += kAbc[n >> 12 & 63];
    out += i + 1 < data.size() ? kAbc[n >> 6 & 63] : '=';
    out += i + 2 < data.size() ? kAbc[n & 63] : '=';
  }
  return out;
}

}  // namespace

struct WebVideo::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint outUniform = -1;
  std::unique_ptr<WebInput> input;
  WebText text;

  // Without WebGL 2 the frame is composited on the CPU (platform/soft) into `canvas`
  // and copied to a 2D canvas.
  bool cpu = false;
  soft::Image canvas;
  std::vector<uint8_t> rgba;
  std::vector<soft::Draw> softDraws;
  // Pictures drawn at one size frame after frame, sampled once (as on the desktop).
  soft::ResampleCache resampled;

  struct Picture {
    Surface tex;
    int w = 0, h = 0;
    std::string path;  // decoded from here when first drawn
    bool failed = false;
  };
  std::deque<Picture> pictures;    // a deque: draws point at their pixels, which must stay put
  std::vector<TextureId> pending;  // drawn this frame, not decoded yet
  LruCache<TextKey, TextImage, TextKeyHash> texts{kTextCacheEntries};

  // The frame being made and the one shown; a frame equal to it is not drawn.
  std::vector<DrawCmd> cmds, shown;
  std::vector<TextureId> cmdPictures;  // per draw: the picture it waits for, or -1
  Rgba clear, shownClear;
  int frameW = 0, frameH = 0, shownW = 0, shownH = 0;
  double cssW = 0, cssH = 0;
  bool inFrame = false, drewFrame = false;
  Letterbox lb = Letterbox::Fit(854, 480);
  long drawn = 0, skipped = 0, partial = 0;
  CpuCost cpuCost;
  std::vector<Vertex> vertices;
  std::vector<web::DrawMark> marks, shownMarks;
  std::vector<size_t> picked;  // the draws a changed rectangle meets
  std::vector<int> boxes;      // the changed rectangles as the page takes them

  std::string cursorPng, touchCursorPng;
  int cursorX = 0, cursorY = 0, touchX = 0, touchY = 0;
  bool overTouchable = false;

  void Measure() {
    double dpr = 1;
    tp_pagina_medida(&cssW, &cssH, &dpr);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * dpr)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * dpr)));
    if (w != frameW || h != frameH) {
      emscripten_set_canvas_element_size(kCanvas, w, h);
      frameW = w;
      frameH = h;
    }
    lb = Letterbox::Fit(frameW, frameH);
  }

  void Decode(TextureId id) {
    Picture& p = pictures[static_cast<size_t>(id)];
    if (p.tex.Ready() || p.failed) return;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(p.path.c_str(), &w, &h, &n, 4);
    if (!px) {
      std::fprintf(stderr, "video: cannot read picture \"%s\": %s\n", p.path.c_str(),
                   stbi_failure_reason());
      p.failed = true;
      return;
    }
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i) {
      stbi_uc* c = px + i * 4;
      const unsigned a = c[3];
      for (int k = 0; k < 3; ++k) c[k] = static_cast<stbi_uc>((c[k] * a + 127) / 255);
    }
    p.tex = MakeSurface(cpu, px, w, h, true);
    p.w = w;
    p.h = h;
    stbi_image_free(px);
  }

  // The pictures the frame drew for the first time, decoded and put in their draws.
  void Resolve() {
    for (TextureId id : pending) Decode(id);
    pending.clear();
    for (size_t i = 0; i < cmds.size(); ++i)
      if (cmdPictures[i] >= 0) {
        const Surface& t = pictures[static_cast<size_t>(cmdPictures[i])].tex;
        cmds[i].tex = t.tex.id;
        cmds[i].keep = t.img;
        cmds[i].img = t.img.get();
        cmds[i].cpu.img = cmds[i].img;
      }
  }

  // A quad of `w` x `h` output pixels whose corner is at (x, y), turned `deg` clockwise
  // about (x + px, y + py) and mirrored as asked, as SDL_RenderCopyEx draws it.
  void Add(const Surface& s, float x, float y, float w, float h, float deg, float px, float py,
           bool flipX, bool flipY, Rgba c, TextureId waitFor = -1) {
    DrawCmd d;
    d.tex = s.tex.id;
    d.keep = s.img;
    d.img = s.img.get();
    const float rad = deg * static_cast<float>(M_PI) / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float ox = x + px, oy = y + py;
    const float xs[2] = {-px, w - px}, ys[2] = {-py, h - py};
    const float us[2] = {flipX ? 1.f : 0.f, flipX ? 0.f : 1.f};
    const float vs[2] = {flipY ? 1.f : 0.f, flipY ? 0.f : 1.f};
    // The tint as SDL applies it: colour and alpha in bytes; premultiplied here.
    auto byte = [](float f) {
      return static_cast<float>(std::clamp(std::lround(f * 255.0f), 0L, 255L)) / 255.0f;
    };
    const float a = byte(c.a);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        d.v[j * 2 + i] = {ox + xs[i] * cs - ys[j] * sn,
                          oy + xs[i] * sn + ys[j] * cs,
                          us[i],
                          vs[j],
                          byte(c.r) * a,
                          byte(c.g) * a,
                          byte(c.b) * a,
                          a};
    auto u8 = [](float f) {
      return static_cast<uint8_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L));
    };
    d.cpu = {d.img, x,     y,       w,       h,       deg,     px,  py,
             flipX, flipY, u8(c.r), u8(c.g), u8(c.b), u8(c.a), true};
    cmds.push_back(d);
    cmdPictures.push_back(waitFor);
  }

  // The CPU path inside `box`: the clear colour, then the draws `picked` of `list`
  // composited over it, the result in `rgba` (the 2D canvas's byte order) to be copied.
  void CompositeCpu(const web::Box& box, const std::vector<DrawCmd>& list, Rgba background,
                    bool toCanvas = true) {
    auto u8 = [](float f) {
      return static_cast<uint32_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L));
    };
    const uint32_t fondo =
        0xFF000000u | u8(background.r) << 16 | u8(background.g) << 8 | u8(background.b);
    const size_t stride = static_cast<size_t>(frameW);
    const size_t from = useStill ? stillCount : 0;
    const double start = emscripten_get_now();
    for (int y = box.y0; y < box.y1; ++y) {
      const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(box.x0);
      if (from > 0)
        std::memcpy(&canvas.px[at], &still.px[at], sizeof(uint32_t) * (box.x1 - box.x0));
      else
        std::fill_n(&canvas.px[at], box.x1 - box.x0, fondo);
    }
    softDraws.clear();
    const soft::Target t{canvas.px.data(), frameW, frameH, frameW};
    const web::Box a = Area();
    const soft::Rect area{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
    for (size_t i : picked)
      if (i >= from && list[i].img)
        softDraws.push_back(resampled.Use(t, soft::OnPixels(list[i].cpu), area, list[i].keep));
    soft::Render(t, softDraws, {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0}, box.y0, box.y1);
    const double composed = emscripten_get_now();
    if (!toCanvas) return;
    for (int y = box.y0; y < box.y1; ++y) {
      const size_t row = static_cast<size_t>(y) * stride;
      const uint32_t* from = &canvas.px[row];
      uint32_t* to = reinterpret_cast<uint32_t*>(rgba.data()) + row;
      // 0xAARRGGBB words to R, G, B, A bytes: red and blue trade places.
      for (int x = box.x0; x < box.x1; ++x) {
        const uint32_t v = from[x];
        to[x] = 0xFF000000u | (v & 0x0000FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
      }
    }
    cpuCost.composeMs += composed - start;
    cpuCost.convertMs += emscripten_get_now() - composed;
    cpuCost.pixels += static_cast<long>(box.x1 - box.x0) * (box.y1 - box.y0);
  }

  // The CPU path's still picture: the frame's first `stillCount` draws (the felt and
  // what lies on it unchanged) composited once over the clear colour, kept for as long
  // as the frames begin with those draws; a rectangle drawn again starts from it. A
  // longer unchanged start is taken in after kStillGrowAfter frames of it.
  static constexpr int kStillGrowAfter = 8;
  soft::Image still;
  std::vector<web::DrawMark> stillMarks;
  size_t stillCount = 0;
  int stillLonger = 0;
  bool useStill = true;  // false: a whole drawing from nothing (the check of the still)

  static bool SameMark(const web::DrawMark& a, const web::DrawMark& b) {
    return a.hash == b.hash && a.bounds.x0 == b.bounds.x0 && a.bounds.y0 == b.bounds.y0 &&
           a.bounds.x1 == b.bounds.x1 && a.bounds.y1 == b.bounds.y1;
  }

  // Before a frame of `list` (marks `now`) is drawn, the frame before having had
  // `before` (`sameShape`: at this size and clear colour).
  void UpdateStill(const std::vector<DrawCmd>& list, const std::vector<web::DrawMark>& now,
                   const std::vector<web::DrawMark>& before, bool sameShape, Rgba background) {
    size_t lead = 0;  // the draws unchanged since the frame before, from the first
    while (sameShape && lead < now.size() && lead < before.size() &&
           SameMark(now[lead], before[lead]))
      ++lead;
    const bool holds = sameShape && stillCount > 0 && stillCount <= now.size() &&
                       std::equal(stillMarks.begin(), stillMarks.end(), now.begin(), SameMark);
    stillLonger = holds && lead > stillCount ? stillLonger + 1 : 0;
    if (holds && stillLonger < kStillGrowAfter) return;
    stillCount = 0;
    stillLonger = 0;
    stillMarks.assign(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(lead));
    if (lead == 0) return;
    const double start = emscripten_get_now();
    still.w = frameW;
    still.h = frameH;
    still.px.resize(static_cast<size_t>(frameW) * static_cast<size_t>(frameH));
    std::swap(still.px, canvas.px);  // composited where the canvas's pixels would be
    picked.resize(lead);
    for (size_t i = 0; i < lead; ++i) picked[i] = i;
    useStill = false;
    const web::Box area = Area();
    if (!area.Empty()) CompositeCpu(area, list, background, false);
    useStill = true;
    std::swap(still.px, canvas.px);
    stillCount = lead;
    cpuCost.composeMs += emscripten_get_now() - start;
  }

  // The whole frame on the CPU path: bars black, the design area composited, all of it
  // copied to the page's 2D canvas.
  void DrawCpu(const std::vector<DrawCmd>& list, Rgba background) {
    // At the size drawn before the bars are black already, here and on the page.
    const bool resized = canvas.w != frameW || canvas.h != frameH;
    if (resized) {
      canvas.w = frameW;
      canvas.h = frameH;
      canvas.px.assign(static_cast<size_t>(frameW) * static_cast<size_t>(frameH), 0xFF000000u);
      rgba.assign(canvas.px.size() * 4, 0);
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    picked.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) picked[i] = i;
    const web::Box area = Area();
    if (!area.Empty()) CompositeCpu(area, list, background);
    const int box[4] = {area.x0, area.y0, area.x1, area.y1};
    tp_pagina_pintar(rgba.data(), frameW, frameH, box, resized || area.Empty() ? 0 : 1);
  }

  // The design area on the canvas, inside it.
  web::Box Area() const {
    return {std::max(0, lb.offsetX), std::max(0, lb.offsetY),
            std::min(frameW, lb.offsetX + lb.width), std::min(frameH, lb.offsetY + lb.height)};
  }

  // The whole frame, bars and all.
  void Draw(const std::vector<DrawCmd>& list, Rgba background) {
    if (cpu) return DrawCpu(list, background);
    glViewport(0, 0, frameW, frameH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    picked.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) picked[i] = i;
    DrawInside(Area(), list, background);
  }

  // Only the rectangles `changed` of the frame: the canvas holds the rest already.
  void DrawChanged(const std::vector<DrawCmd>& list, const std::vector<web::DrawMark>& at,
                   const std::vector<web::Box>& changed, Rgba background) {
    if (!cpu) glViewport(0, 0, frameW, frameH);
    for (const web::Box& b : changed) {
      picked.clear();
      for (size_t i = 0; i < list.size(); ++i)
        if (at[i].bounds.Meets(b)) picked.push_back(i);
      if (cpu)
        CompositeCpu(b, list, background);
      else
        DrawInside(b, list, background);
    }
    if (!cpu) return;
    boxes.clear();
    for (const web::Box& b : changed) boxes.insert(boxes.end(), {b.x0, b.y0, b.x1, b.y1});
    tp_pagina_pintar(rgba.data(), frameW, frameH, boxes.data(), static_cast<int>(changed.size()));
  }

  // The background and then the draws `picked` of `list`, in order, clipped to `box`.
  void DrawInside(const web::Box& box, const std::vector<DrawCmd>& list, Rgba background) {
    // GL's rows count from the bottom.
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x0, frameH - box.y1, box.x1 - box.x0, box.y1 - box.y0);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniform2f(outUniform, static_cast<float>(frameW), static_cast<float>(frameH));
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < picked.size();) {
      const GLuint tex = list[picked[i]].tex;
      size_t j = i + 1;
      while (j < picked.size() && list[picked[j]].tex == tex && j - i < kMaxQuadsPerBatch) ++j;
      if (tex) {
        vertices.clear();
        for (size_t k = i; k < j; ++k)
          vertices.insert(vertices.end(), list[picked[k]].v, list[picked[k]].v + 4);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_SHORT, nullptr);
      }
      i = j;
    }
    glBindVertexArray(0);
  }

  void InitGl() {
    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_uv");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    outUniform = glGetUniformLocation(program, "u_out");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    // Every batch's quads share one index list: 0 1 2, 1 2 3 for each.
    std::vector<uint16_t> idx;
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q)
      for (int k : {0, 1, 2, 1, 2, 3})
        idx.push_back(static_cast<uint16_t>(q * 4 + static_cast<size_t>(k)));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)),
                 idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
  }

  void ShowCursor() {
    const bool touch = overTouchable && !touchCursorPng.empty();
    tp_pagina_puntero(touch ? touchCursorPng.c_str() : cursorPng.c_str(), touch ? touchX : cursorX,
                      touch ? touchY : cursorY);
  }

  std::string PngOf(TextureId tex) const {
    if (tex < 0 || tex >= static_cast<TextureId>(pictures.size())) return {};
    std::ifstream in(pictures[static_cast<size_t>(tex)].path, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    return Base64(data);
  }
};

WebVideo::WebVideo(const std::string& fontDir) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;  // the page never shows through
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_TRUE;  // a frame draws again only what changed
  // A canvas takes one kind of context for good: the CPU's 2D one is asked for
  // before WebGL would claim it.
  if (ChooseCpu() && tp_pagina_lienzo_2d()) {
    m.cpu = true;
  } else {
    m.gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (m.gl <= 0 || emscripten_webgl_make_context_current(m.gl) != EMSCRIPTEN_RESULT_SUCCESS) {
      m.gl = 0;
      if (!tp_pagina_lienzo_2d())
        throw std::runtime_error("this browser can draw neither WebGL 2 nor a 2D canvas");
      std::fprintf(stderr, "video: no WebGL 2 here; drawing on the CPU into a 2D canvas\n");
      m.cpu = true;
    } else {
      m.InitGl();
    }
  }
  m.text.Load(fontDir);
  m.Measure();
  m.input = std::make_unique<WebInput>([this](float* x, float* y) {
    const Point d = Letterbox::Fit(static_cast<int>(std::lround(impl_->cssW)),
                                   static_cast<int>(std::lround(impl_->cssH)))
                        .ToDesign({*x, *y});
    *x = d.x;
    *y = d.y;
  });
}

WebVideo::~WebVideo() {
  impl_->input.reset();
  impl_->texts.Clear();
  impl_->pictures.clear();
  if (impl_->gl > 0) emscripten_webgl_destroy_context(impl_->gl);
}

TextureId WebVideo::LoadTexture(const std::string& path, int* widthPx, int* heightPx) {
  Impl& m = *impl_;
  Impl::Picture p;
  p.path = PackedPath(path);
  m.pictures.push_back(std::move(p));
  const TextureId id = static_cast<TextureId>(m.pictures.size() - 1);
  m.Decode(id);
  if (m.pictures.back().failed) {
    m.pictures.pop_back();
    return -1;
  }
  if (widthPx) *widthPx = m.pictures.back().w;
  if (heightPx) *heightPx = m.pictures.back().h;
  return id;
}

std::vector<Video::Loaded> WebVideo::LoadTextures(const std::vector<std::string>& paths) {
  Impl& m = *impl_;
  // Only the size now, from the PNG header; the pixels when a frame first draws it.
  std::vector<Loaded> out(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string path = PackedPath(paths[i]);
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n)) {
      out[i].id = LoadTexture(path, &out[i].widthPx, &out[i].heightPx);
      continue;
    }
    Impl::Picture p;
    p.w = w;
    p.h = h;
    p.path = path;
    m.pictures.push_back(std::move(p));
    out[i] = {static_cast<TextureId>(m.pictures.size() - 1), w, h};
  }
  return out;
}

void WebVideo::BeginFrame(Rgba clear) {
  Impl& m = *impl_;
  m.Measure();
  m.clear = clear;
  m.cmds.clear();
  m.cmdPictures.clear();
  m.inFrame = true;
}

void WebVideo::DrawTexture(TextureId tex, const Quad& q, Rgba tint) {
  Impl& m = *impl_;
  if (!m.inFrame || tex < 0 || tex >= static_cast<TextureId>(m.pictures.size())) return;
  Impl::Picture& p = m.pictures[static_cast<size_t>(tex)];
  if (p.failed) return;
  if (!p.tex.Ready()) m.pending.push_back(tex);
  const Point c = m.lb.ToOutput({q.cx, q.cy});
  const float w = std::fabs(q.w) * m.lb.scale, h = std::fabs(q.h) * m.lb.scale;
  m.Add(p.tex, c.x - w / 2, c.y - h / 2, w, h, q.rotationDeg, w / 2, h / 2, q.w < 0, q.h < 0, tint,
        p.tex.Ready() ? -1 : tex);
}

void WebVideo::DrawText(const TextRun& run) {
  Impl& m = *impl_;
  if (!m.inFrame || run.text.empty() || !m.text.Ok()) return;
  const float wantPx = run.sizePx * m.lb.scale;
  if (!(wantPx >= 1)) return;
  const int px = TextRenderPx(wantPx);
  const float k = wantPx / static_cast<float>(px);  // rendered pixels -> output pixels
  int outline = 0;
  if (run.outline.a > 0 && run.outlinePx > 0)
    outline = std::max(1, static_cast<int>(std::lround(run.outlinePx * m.lb.scale / k)));
  const TextKey key{run.text, px, outline, run.bold, run.align};
  TextImage* img = m.texts.Find(key);
  if (!img) {
    WebText::Picture pic = m.text.Render(run.text, px, outline, run.bold, run.align);
    TextImage made;
    made.w = pic.w;
    made.h = pic.h;
    made.pad = pic.pad;
    if (pic.w > 0) {
      made.fill = MaskSurface(m.cpu, pic.fill, pic.w, pic.h);
      if (!pic.outline.empty()) made.outline = MaskSurface(m.cpu, pic.outline, pic.w, pic.h);
    }
    img = &m.texts.Insert(key, std::move(made));
  }
  if (!img->fill.Ready()) return;
  const float w = static_cast<float>(img->w) * k, h = static_cast<float>(img->h) * k;
  const float pad = static_cast<float>(img->pad) * k;
  const Point a = m.lb.ToOutput({run.x, run.y});
  float x = a.x - w / 2;
  if (run.align == TextAlign::Left) x = a.x - pad;
  if (run.align == TextAlign::Right) x = a.x - w + pad;
  const float y = a.y - h / 2;
  // Turned about the anchor.
  if (img->outline.Ready())
    m.Add(img->outline, x, y, w, h, run.rotationDeg, a.x - x, a.y - y, false, false, run.outline);
  m.Add(img->fill, x, y, w, h, run.rotationDeg, a.x - x, a.y - y, false, false, run.color);
}

float WebVideo::MeasureText(const std::string& text, float sizePx, bool bold) {
  Impl& m = *impl_;
  if (!(sizePx > 0) || text.empty()) return 0;
  if (!m.text.Ok()) {
    size_t widest = 0;
    for (const TextLine& l : ParseRichText(text, bold)) {
      size_t n = 0;
      for (const TextSpan& s : l) n += CountCodePoints(s.text);
      widest = std::max(widest, n);
    }
    return 0.55f * sizePx * static_cast<float>(widest);
  }
  // Measured as it will be drawn now: at the rendered size, scaled back.
  const float scale = m.lb.scale > 0 ? m.lb.scale : 1;
  const float wantPx = sizePx * scale;
  const int px = TextRenderPx(std::max(wantPx, 1.0f));
  return static_cast<float>(m.text.Width(text, px, bold)) * (wantPx / static_cast<float>(px)) /
         scale;
}

void WebVideo::EndFrame() {
  Impl& m = *impl_;
  if (!m.inFrame) return;
  m.inFrame = false;
  m.Resolve();
  // The canvas holds the frame shown at this size and background, so that only what
  // changed need be drawn again.
  const bool sameShape = m.drewFrame && m.frameW == m.shownW && m.frameH == m.shownH &&
                         std::memcmp(&m.clear, &m.shownClear, sizeof(Rgba)) == 0;
  const bool same = sameShape && m.cmds == m.shown;
  std::swap(m.cmds, m.shown);
  m.shownW = m.frameW;
  m.shownH = m.frameH;
  m.shownClear = m.clear;
  m.drewFrame = true;
  // The page still shows this very picture: nothing to draw.
  if (same) {
    ++m.skipped;
    return;
  }
  ++m.drawn;
  m.marks.clear();
  for (const DrawCmd& d : m.shown) m.marks.push_back(MarkOf(d));
  if (m.cpu) m.resampled.BeginFrame(m.frameW, m.frameH);
  if (m.cpu) m.UpdateStill(m.shown, m.marks, m.shownMarks, sameShape, m.shownClear);
  std::optional<std::vector<web::Box>> changed;
  if (sameShape) changed = web::Damage::Between(m.shownMarks, m.marks, m.Area());
  if (changed) {
    ++m.partial;
    m.DrawChanged(m.shown, m.marks, *changed, m.shownClear);
  } else {
    m.Draw(m.shown, m.shownClear);
  }
  std::swap(m.marks, m.shownMarks);
}

void WebVideo::PollEvents(std::vector<InputEvent>& out) {
  impl_->input->Poll(emscripten_get_now(), out);
}

void WebVideo::SetCursor(TextureId tex, int hotX, int hotY) {
  Impl& m = *impl_;
  m.cursorPng = m.PngOf(tex);
  m.cursorX = hotX;
  m.cursorY = hotY;
  m.ShowCursor();
}

void WebVideo::SetTouchCursor(TextureId tex, int hotX, int hotY) {
  Impl& m = *impl_;
  m.touchCursorPng = m.PngOf(tex);
  m.touchX = hotX;
  m.touchY = hotY;
  m.ShowCursor();
}

void WebVideo::SetPointerOverTouchable(bool over) {
  Impl& m = *impl_;
  if (over == m.overTouchable) return;
  m.overTouchable = over;
  m.ShowCursor();
}

bool WebVideo::SaveScreenshot(const std::string& path) {
  Impl& m = *impl_;
  if (!m.drewFrame || m.frameW <= 0 || m.frameH <= 0) return false;
  // The frame is drawn again whole and read at once.
  m.Draw(m.shown, m.shownClear);
  if (m.cpu) {
    stbi_flip_vertically_on_write(0);
    return stbi_write_png(path.c_str(), m.frameW, m.frameH, 4, m.rgba.data(), m.frameW * 4) != 0;
  }
  std::vector<uint8_t> px(static_cast<size_t>(m.frameW) * static_cast<size_t>(m.frameH) * 4);
  glReadPixels(0, 0, m.frameW, m.frameH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), m.frameW, m.frameH, 4, px.data(), m.frameW * 4) != 0;
}

void WebVideo::WindowSize(int* w, int* h) {
  Impl& m = *impl_;
  // Asked between frames too (a script's frames draw nothing): the page's size now,
  // never changed under a frame being made.
  if (!m.inFrame) m.Measure();
  *w = m.frameW;
  *h = m.frameH;
}

bool WebVideo::Visible() { return tp_pagina_visible() != 0; }
void WebVideo::StartTextInput() { impl_->input->SetTextInput(true); }
void WebVideo::StopTextInput() { impl_->input->SetTextInput(false); }
Letterbox WebVideo::OutputLetterbox() const { return impl_->lb; }
bool WebVideo::CpuPath() const { return impl_->cpu; }
long WebVideo::FramesDrawn() const { return impl_->drawn; }
long WebVideo::FramesSkipped() const { return impl_->skipped; }
long WebVideo::FramesDrawnInPart() const { return impl_->partial; }
WebVideo::CpuCost WebVideo::CpuCosts() const { return impl_->cpuCost; }

long WebVideo::PixelsUnlikeWhole() {
  Impl& m = *impl_;
  if (!m.drewFrame) return 0;
  const size_t n = static_cast<size_t>(m.frameW) * static_cast<size_t>(m.frameH) * 4;
  std::vector<uint8_t> kept(n), whole(n);
  if (m.cpu) {
    kept = m.rgba;
    m.useStill = false;
    m.Draw(m.shown, m.shownClear);
    m.useStill = true;
    whole = m.rgba;
  } else {
    glReadPixels(0, 0, m.frameW, m.frameH, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
    m.Draw(m.shown, m.shownClear);
    glReadPixels(0, 0, m.frameW, m.frameH, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
  }
  long unlike = 0;
  for (size_t i = 0; i < n; i += 4) unlike += std::memcmp(&kept[i], &whole[i], 4) != 0;
  return unlike;
}

}  // namespace plat
