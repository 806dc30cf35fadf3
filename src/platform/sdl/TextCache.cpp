/*
 * Turns rich text into white pictures, a fill and an optional outline, that are tinted when drawn,
 * and keeps them by text, size, outline, weight and alignment. Rendered looks in texts_ first; on
 * a miss it parses the text, has Layout measure the spans, composites them on canvases and uploads
 * the result through the presenter. Measure shares the parsing and Layout, so widths agree with
 * what is drawn. Font opens sizes on demand from the file bytes in data_, which have to outlive
 * the fonts.
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>

namespace plat::sdl {

namespace {
// In one read: a font is a few hundred kilobytes.
std::vector<char> ReadFile(const std::string& path) {
  std::vector<char> data;
  // Opened at its end so that tellg gives the size. A missing, empty or partly read file gives an
  // empty vector, which FontsAvailable takes as no font.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return data;
  const std::streamsize size = in.tellg();
  if (size <= 0) return data;
  data.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(data.data(), size)) data.clear();
  return data;
}

// Starts fully transparent, since CompositeOver reads the alpha already there; null when the
// surface cannot be made.
SurfacePtr NewCanvas(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

// Straight-alpha "over" of two white coverage pictures: only alpha matters.
void CompositeOver(SDL_Surface* dst, SDL_Surface* src, int x0, int y0) {
  // Parts outside dst are clipped, and rows are stepped by pitch because they may be padded.
  for (int y = 0; y < src->h; ++y) {
    const int dy = y0 + y;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) +
                                        static_cast<std::ptrdiff_t>(dy) * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int dx = x0 + x;
      if (dx < 0 || dx >= dst->w) continue;
      const Uint32 sa = s[x] >> 24;
      if (sa == 0) continue;
      const Uint32 da = d[dx] >> 24;
      // Rounded in whole numbers: two alphas of 128 give 256 - 64 = 192, and 255 over 255 stays
      // 255.
      const Uint32 a = sa + da - (sa * da + 127) / 255;
      d[dx] = a << 24 | 0x00FFFFFFu;
    }
  }
}

SurfacePtr RenderSpan(TTF_Font* font, const std::string& text) {
  SurfacePtr s(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
  // CompositeOver reads alpha from the top byte, so another pixel format has to be converted
  // first.
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888)
    s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return s;
}
}  // namespace

size_t TextKeyHash::operator()(const TextKey& k) const {
  size_t h = std::hash<std::string>()(k.text);
  h ^= std::hash<int>()(k.px * 131 + k.outline * 7 + (k.bold ? 1 : 0) +
                        static_cast<int>(k.align) * 3) +
       0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

TextCache::TextCache(Presenter& out, TextFonts files, size_t entries)
    : out_(out), files_(std::move(files)), texts_(entries) {
  // A failed start is reported, not thrown: fonts then fail to open and texts are left out.
  if (TTF_Init() == 0)
    started_ = true;
  else
    std::fprintf(stderr, "video: SDL_ttf failed to start: %s\n", TTF_GetError());
  data_[0] = ReadFile(files_.regular);
  data_[1] = ReadFile(files_.bold);
}

TextCache::~TextCache() {
  // Fonts must be closed while SDL_ttf still runs, so the caches are emptied before TTF_Quit.
  Clear();
  if (started_) TTF_Quit();
}

void TextCache::Clear() {
  texts_.Clear();
  fonts_.Clear();
}

bool TextCache::FontsAvailable() {
  // Both weights are required, as one text can mix them and Layout opens both.
  if (!data_[0].empty() && !data_[1].empty()) return true;
  if (!missingLogged_)
    std::fprintf(stderr, "video: fonts %s and %s cannot be read; texts are not drawn\n",
                 files_.regular.c_str(), files_.bold.c_str());
  missingLogged_ = true;
  return false;
}

TTF_Font* TextCache::Font(bool bold, int px, int outline) {
  // Packs the outline into the low 16 bits, the size above it and the weight at bit 40, so 32 px
  // with outline 3 is 32 * 65536 + 3. The outline belongs to the key because it is a setting of
  // the opened font.
  const long long key =
      (static_cast<long long>(bold) << 40) | (static_cast<long long>(px) << 16) | outline;
  if (FontPtr* f = fonts_.Find(key)) return f->get();
  const std::vector<char>& data = data_[bold ? 1 : 0];
  // The 1 has SDL_ttf close the stream with the font; the bytes are not copied, so data_ must not
  // change while fonts are open.
  FontPtr f(TTF_OpenFontRW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1, px));
  if (!f) {
    std::fprintf(stderr, "video: cannot open font at %d px: %s\n", px, TTF_GetError());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(f.get(), outline);
  return fonts_.Insert(key, std::move(f)).get();
}

bool TextCache::Layout(const std::vector<TextLine>& lines, int px, std::vector<LaidLine>* out,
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
      // Keeps a pointer into `lines`, which the caller must hold for as long as it uses the laid
      // lines.
      laid.spans.emplace_back(&span, w);
      laid.width += w;
    }
    out->push_back(std::move(laid));
  }
  return true;
}

const TextImage* TextCache::Rendered(const TextKey& key) {
  // A stored entry without a fill is a known blank text: null is returned without rendering again.
  if (TextImage* hit = texts_.Find(key)) return hit->fill ? hit : nullptr;
  TextImage img;
  const std::vector<TextLine> lines = ParseRichText(key.text, key.bold);
  std::vector<LaidLine> laid;
  int lineSkip = 0;
  if (!Layout(lines, key.px, &laid, &lineSkip)) return nullptr;
  int widest = 0;
  for (const LaidLine& l : laid) widest = std::max(widest, l.width);
  if (widest > 0) {
    // Leaves room for the outline on all sides: a widest line of 100, outline 2 and two lines of
    // 30 make a picture of 104 by 64.
    img.pad = key.outline;
    img.w = widest + 2 * img.pad;
    img.h = static_cast<int>(laid.size()) * lineSkip + 2 * img.pad;
    SurfacePtr fill = NewCanvas(img.w, img.h);
    SurfacePtr outline = img.pad > 0 ? NewCanvas(img.w, img.h) : nullptr;
    for (size_t i = 0; i < laid.size() && fill; ++i) {
      const LaidLine& l = laid[i];
      int x = img.pad;
      // Lines are aligned within the widest one: a line of 60 in a block of 100 moves 20 when
      // centred, 40 when right-aligned.
      if (key.align == TextAlign::Center) x += (widest - l.width) / 2;
      if (key.align == TextAlign::Right) x += widest - l.width;
      const int y = img.pad + static_cast<int>(i) * lineSkip;
      for (const auto& [span, width] : l.spans) {
        if (SurfacePtr s = RenderSpan(Font(span->bold, key.px, 0), span->text))
          CompositeOver(fill.get(), s.get(), x, y);
        // Outlined glyphs extend img.pad further on each side, so they start that much up and left
        // to lie centred under the fill.
        if (outline)
          if (SurfacePtr s = RenderSpan(Font(span->bold, key.px, img.pad), span->text))
            CompositeOver(outline.get(), s.get(), x - img.pad, y - img.pad);
        x += width;
      }
    }
    if (fill) img.fill = out_.Upload(fill.get());
    if (outline) img.outline = out_.Upload(outline.get());
  }
  // Blank texts are cached too, as "nothing to draw".
  TextImage& stored = texts_.Insert(key, std::move(img));
  // Points into texts_, so it must not be used after Clear.
  return stored.fill ? &stored : nullptr;
}

float TextCache::Measure(const std::string& text, float sizePx, bool bold, float scale) {
  // Written as a negation so that NaN gives 0 too.
  if (!(sizePx > 0) || text.empty()) return 0;
  const std::vector<TextLine> lines = ParseRichText(text, bold);
  if (!FontsAvailable()) {
    size_t widest = 0;
    for (const TextLine& l : lines) {
      size_t n = 0;
      for (const TextSpan& s : l) n += CountCodePoints(s.text);
      widest = std::max(widest, n);
    }
    // An estimate to keep layouts usable without fonts: ten code points at size 20 count as 110
    // wide.
    return 0.55f * sizePx * static_cast<float>(widest);
  }
  // Measured exactly as it will be drawn now: at the rendered size, scaled back.
  const float wantPx = sizePx * scale;
  // The floor of 1 applies only to the rendered size; wantPx keeps its value, so tiny texts still
  // measure in proportion.
  const int px = TextRenderPx(std::max(wantPx, 1.0f));
  std::vector<LaidLine> laid;
  int lineSkip = 0;
  if (!Layout(lines, px, &laid, &lineSkip)) return 0;
  int widest = 0;
  for (const LaidLine& l : laid) widest = std::max(widest, l.width);
  // From rendered pixels to output pixels, then to design units: for size 20 at scale 1.5, wantPx
  // is 30; rendered at 32 px with a width of 160, it gives 160 * 30 / 32 / 1.5 = 100. The scale
  // must not be 0.
  return static_cast<float>(widest) * (wantPx / static_cast<float>(px)) / scale;
}

}  // namespace plat::sdl
