/*
 * Turns rich text into one-byte-per-pixel coverage masks and measures it with the same code, so a
 * measured width is the width drawn. Load must succeed first; until then widths are 0 and pictures
 * empty. ParseRichText splits the text into lines of regular or bold spans, and Impl::Span walks
 * each span's glyphs, passing the pen position on to the next span. Render runs that walk twice,
 * first without a canvas to size the picture, then into the fill, from which the outline is grown.
 */
#include "platform/web/WebText.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Text.h"

namespace plat {

namespace {

// The next code point of UTF-8 text at `i`; U+FFFD for a broken sequence.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  // The lead byte tells how many bytes follow and which of its bits count. For C3 A9, more is 1
  // and cp starts at 3; the next byte gives 3 << 6 | 0x29 = 0xE9.
  const auto b = static_cast<unsigned char>(s[i++]);
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  uint32_t cp = more == 3 ? b & 0x07u : more == 2 ? b & 0x0Fu : more == 1 ? b & 0x1Fu : b;
  if (b >= 0x80 && more == 0) return 0xFFFD;
  for (; more > 0; --more) {
    // The byte that breaks a sequence is not consumed, so the next call starts on it and a valid
    // character there is kept.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  }
  return cp;
}

// stb_truetype keeps a pointer into the bytes it was given, so `data` must stay alive and
// unchanged for as long as `info` is used.
struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

}  // namespace

struct WebText::Impl {
  Face faces[2];  // regular, bold
  bool ok = false;

  // Pen advances of a span at `scale` from `pen`, drawing into `canvas` when given.
  float Span(const Face& f, const std::string& text, float scale, float pen, int baseline,
             std::vector<uint8_t>* canvas, int cw, int ch) const {
    // Holds the previous glyph's index, not its code point. It starts at 0 in each span, so no
    // kerning is applied across a change between regular and bold.
    uint32_t prev = 0;
    std::vector<uint8_t> glyph;
    for (size_t i = 0; i < text.size();) {
      const uint32_t cp = NextCodePoint(text, i);
      const int g = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
      if (prev)
        pen += scale *
               static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, static_cast<int>(prev), g));
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&f.info, g, &advance, &bearing);
      if (canvas) {
        // Glyphs are rasterized at the pen's fraction of a pixel and placed at its whole part: a
        // pen at 12.25 gives shift 0.25 and column 12 + x0. Rounding the pen instead would make
        // letter spacing uneven.
        const float shift = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&f.info, g, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: nothing is drawn, but its advance below still moves the pen.
        if (gw > 0 && gh > 0) {
          glyph.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
          stbtt_MakeGlyphBitmapSubpixel(&f.info, glyph.data(), gw, gh, gw, scale, scale, shift, 0,
                                        g);
          // y0 counts downwards from the baseline, so it is negative for the part of a glyph above
          // it.
          const int ox = static_cast<int>(std::floor(pen)) + x0, oy = baseline + y0;
          for (int y = 0; y < gh; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= ch) continue;
            for (int x = 0; x < gw; ++x) {
              const int tx = ox + x;
              if (tx < 0 || tx >= cw) continue;
              uint8_t& d = (*canvas)[static_cast<size_t>(ty) * static_cast<size_t>(cw) +
                                     static_cast<size_t>(tx)];
              const int s =
                  glyph[static_cast<size_t>(y) * static_cast<size_t>(gw) + static_cast<size_t>(x)];
              // Overlapping glyphs add up without passing 255: 128 over 128 gives 256 - 64 = 192,
              // and 255 over anything stays 255.
              d = static_cast<uint8_t>(s + d - s * d / 255);  // coverage over coverage
            }
          }
        }
      }
      pen += scale * static_cast<float>(advance);
      prev = static_cast<uint32_t>(g);
    }
    return pen;
  }

  float Scale(int px) const {
    return stbtt_ScaleForMappingEmToPixels(&faces[1].info, static_cast<float>(px));
  }

  // A line's height and its baseline below the line's top, in whole pixels, from the
  // taller of the two faces.
  void Metrics(int px, int* lineSkip, int* ascent) const {
    *lineSkip = 0;
    *ascent = 0;
    // Taking the larger value of both faces keeps the line spacing the same whether or not a line
    // has bold in it. The descent is negative in font units, hence the subtraction.
    for (const Face& f : faces) {
      const float s = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px));
      *lineSkip = std::max(
          *lineSkip,
          static_cast<int>(std::lround(s * static_cast<float>(f.ascent - f.descent + f.lineGap))));
      *ascent = std::max(*ascent, static_cast<int>(std::ceil(s * static_cast<float>(f.ascent))));
    }
  }

  float LineWidth(const TextLine& line, int px) const {
    float pen = 0;
    for (const TextSpan& s : line) {
      const Face& f = faces[s.bold ? 1 : 0];
      // A null canvas makes Span only advance the pen; the baseline and canvas size are not used
      // then.
      pen = Span(f, s.text, stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px)), pen,
                 0, nullptr, 0, 0);
    }
    return pen;
  }
};

WebText::WebText() : impl_(std::make_unique<Impl>()) {}
WebText::~WebText() = default;

bool WebText::Load(const std::string& fontDir) {
  const char* names[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  for (int i = 0; i < 2; ++i) {
    Face& f = impl_->faces[i];
    const std::string path = fontDir + "/" + names[i];
    std::ifstream in(path, std::ios::binary);
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The empty check must come first, because stb_truetype reads the header straight from the
    // pointer. A file that cannot be opened also ends up here, as empty data.
    if (f.data.empty() ||
        !stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0))) {
      std::fprintf(stderr, "video: cannot read the font \"%s\"; texts are not drawn\n",
                   path.c_str());
      // One bad face turns off all text, even if the other was loaded.
      return impl_->ok = false;
    }
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
  }
  return impl_->ok = true;
}

bool WebText::Ok() const { return impl_->ok; }

int WebText::Width(const std::string& text, int px, bool bold) {
  if (!impl_->ok) return 0;
  float widest = 0;
  for (const TextLine& l : ParseRichText(text, bold))
    widest = std::max(widest, impl_->LineWidth(l, px));
  // Rounded up so that a fraction of a pixel still gets its column: 40.2 becomes 41.
  return static_cast<int>(std::ceil(widest));
}

WebText::Picture WebText::Render(const std::string& text, int px, int outline, bool bold,
                                 TextAlign align) {
  Picture p;
  if (!impl_->ok) return p;
  const std::vector<TextLine> lines = ParseRichText(text, bold);
  std::vector<float> widths;
  float widest = 0;
  for (const TextLine& l : lines) {
    widths.push_back(impl_->LineWidth(l, px));
    widest = std::max(widest, widths.back());
  }
  const int inner = static_cast<int>(std::ceil(widest));
  if (inner <= 0) return p;
  int lineSkip = 0, ascent = 0;
  impl_->Metrics(px, &lineSkip, &ascent);
  p.pad = std::max(0, outline);
  p.w = inner + 2 * p.pad;
  p.h = static_cast<int>(lines.size()) * lineSkip + 2 * p.pad;
  // Must start at zero, since Span blends each glyph with the coverage already there.
  p.fill.assign(static_cast<size_t>(p.w) * static_cast<size_t>(p.h), 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    float pen = static_cast<float>(p.pad);
    // The offset is floored so that the line starts on a whole pixel and its glyphs keep the
    // fractions they were measured with. With widest 100.5 and a line of 60, centring adds 20 and
    // right alignment 40.
    if (align == TextAlign::Center) pen += std::floor((widest - widths[i]) / 2);
    if (align == TextAlign::Right) pen += std::floor(widest - widths[i]);
    // With pad 2, line height 24 and ascent 19, the second line's baseline is at 2 + 24 + 19 = 45.
    const int baseline = p.pad + static_cast<int>(i) * lineSkip + ascent;
    for (const TextSpan& s : lines[i]) {
      const Face& f = impl_->faces[s.bold ? 1 : 0];
      pen = impl_->Span(f, s.text, stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px)),
                        pen, baseline, &p.fill, p.w, p.h);
    }
  }
  if (p.pad > 0) {
    // The fill grown by a disc of the outline's radius: the strongest coverage within
    // reach, each row's offsets limited to the disc.
    const int r = p.pad;
    p.outline.assign(p.fill.size(), 0);
    // reach[dy] is the disc's half-width dy rows from its centre; a radius of 2 gives 2, 2, 0.
    std::vector<int> reach(static_cast<size_t>(r) + 1);
    for (int dy = 0; dy <= r; ++dy)
      reach[static_cast<size_t>(dy)] =
          static_cast<int>(std::floor(std::sqrt(static_cast<float>(r * r - dy * dy)) + 0.5f));
    // First along rows (each half-width), then down the columns.
    for (int dy = -r; dy <= r; ++dy) {
      const int half = reach[static_cast<size_t>(std::abs(dy))];
      for (int y = 0; y < p.h; ++y) {
        const int sy = y + dy;
        if (sy < 0 || sy >= p.h) continue;
        const uint8_t* src = &p.fill[static_cast<size_t>(sy) * static_cast<size_t>(p.w)];
        uint8_t* dst = &p.outline[static_cast<size_t>(y) * static_cast<size_t>(p.w)];
        for (int x = 0; x < p.w; ++x) {
          // Starts from what earlier row offsets left, so after the last one each pixel holds the
          // maximum over the whole disc. Reading from the fill and writing to the outline keeps
          // the growth from feeding on itself.
          uint8_t best = dst[x];
          const int a = std::max(0, x - half), b = std::min(p.w - 1, x + half);
          // Stops at 255, as no stronger coverage can follow.
          for (int sx = a; sx <= b && best < 255; ++sx) best = std::max(best, src[sx]);
          dst[x] = best;
        }
      }
    }
  }
  return p;
}

}  // namespace plat
