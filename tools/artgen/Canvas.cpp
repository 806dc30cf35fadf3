/*
 * Holds the drawing base of the pictures: a cairo surface with its context, colour mixing, shape
 * and text paths, a blur, PNG output and a repeatable number source. A Canvas is set up by either
 * constructor through init(), drawn on through its context, then written out. The path helpers
 * only add to the current path, so the caller fills or strokes it. blur() and writeHalfPng() work
 * on the pixel bytes directly and so flush cairo's pending drawing first. Text needs a live Font,
 * whose FreeType library is kept in one global shared by constructor and destructor.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace artgen {

// Linear in each channel and not clamped: t = 0 gives a, t = 1 gives b, and a t beyond them leaves
// that range. lighten() of a 0.2 channel by 0.5 gives 0.6.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

void setColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// The nominal units are kept beside the rounded pixels: 1.25 units at 10 ppu make 13 pixels, and
// init() then scales by 13 / 1.25 = 10.4, so drawing to 1.25 still reaches the edge.
Canvas::Canvas(double widthUnits, double heightUnits, double ppu)
    : widthPx_(static_cast<int>(std::lround(widthUnits * ppu))),
      heightPx_(static_cast<int>(std::lround(heightUnits * ppu))),
      widthUnits_(widthUnits),
      heightUnits_(heightUnits),
      ppu_(ppu) {
  init();
}

Canvas::Canvas(int widthPx, int heightPx, double ppu)
    : widthPx_(widthPx),
      heightPx_(heightPx),
      widthUnits_(widthPx / ppu),
      heightUnits_(heightPx / ppu),
      ppu_(ppu) {
  init();
}

void Canvas::init() {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx_, heightPx_);
  cr_ = cairo_create(surface_);
  // A failed surface hands its error on to the context made from it, so this one check covers both
  // calls.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cairo: cannot create a surface");
  }
  // Rounding the pixel size may stretch the picture by under half a pixel; draw in the
  // world units of the nominal size regardless.
  cairo_scale(cr_, widthPx_ / widthUnits_, heightPx_ / heightUnits_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

namespace {

// One box pass of half-width r over `n` samples spaced `stride` apart (transparent outside).
void boxPass(std::uint8_t* base, int n, int stride, int r, std::vector<int>& tmp) {
  const int win = 2 * r + 1;
  for (int ch = 0; ch < 4; ++ch) {
    int sum = 0;
    // The window around sample 0 reaches from -r to r; the half before the line counts as zero,
    // and a line shorter than r ends the sum early.
    for (int i = 0; i <= std::min(r, n - 1); ++i) sum += base[i * stride + ch];
    for (int i = 0; i < n; ++i) {
      // Sums go to tmp because the window still needs the unblurred samples behind i; writing in
      // place would feed blurred values back in.
      tmp[i] = sum;
      const int add = i + r + 1;
      const int sub = i - r;
      if (add < n) sum += base[add * stride + ch];
      if (sub >= 0) sum -= base[sub * stride + ch];
    }
    for (int i = 0; i < n; ++i) {
      // Dividing by the full window even at the ends fades the borders. With r = 1 a lone 255
      // becomes 85, 85, 85. Adding win / 2 rounds to nearest, and the result never exceeds 255.
      base[i * stride + ch] = static_cast<std::uint8_t>((tmp[i] + win / 2) / win);
    }
  }
}

}  // namespace

void Canvas::blur(double radiusUnits) {
  // At least one pixel, so even a radius of 0 blurs a little. A radius of 0.1 units at 100 ppu
  // gives 10 / 1.7, rounded to 6: a window of 13 pixels.
  const int r = std::max(1, static_cast<int>(std::lround(radiusUnits * ppu_ / 1.7)));
  cairo_surface_flush(surface_);
  std::uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // One scratch line serves both directions, so it takes the longer side.
  std::vector<int> tmp(static_cast<size_t>(std::max(widthPx_, heightPx_)));
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < heightPx_; ++y) boxPass(data + ptrdiff_t{y} * stride, widthPx_, 4, r, tmp);
    for (int x = 0; x < widthPx_; ++x) boxPass(data + 4 * ptrdiff_t{x}, heightPx_, stride, r, tmp);
  }
  // Tells cairo that the bytes changed behind its back, so later drawing starts from the blurred
  // pixels.
  cairo_surface_mark_dirty(surface_);
}

void Canvas::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

void Canvas::writeHalfPng(const std::string& path) const {
  cairo_surface_flush(surface_);
  // Rounded up to keep an odd last column: 5 pixels give 3, and the last reads x0 = 4 with x1 held
  // at 4.
  const int w = (widthPx_ + 1) / 2, h = (heightPx_ + 1) / 2;
  cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const unsigned char* src = cairo_image_surface_get_data(surface_);
  const int srcStride = cairo_image_surface_get_stride(surface_);
  unsigned char* dst = cairo_image_surface_get_data(half);
  const int dstStride = cairo_image_surface_get_stride(half);
  // Premultiplied bytes average exactly: transparent pixels lend no colour. An odd last
  // row or column averages with itself.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        const int x0 = 2 * x, x1 = std::min(2 * x + 1, widthPx_ - 1);
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, heightPx_ - 1);
        const int sum = src[y0 * srcStride + x0 * 4 + c] + src[y0 * srcStride + x1 * 4 + c] +
                        src[y1 * srcStride + x0 * 4 + c] + src[y1 * srcStride + x1 * 4 + c];
        dst[y * dstStride + x * 4 + c] = static_cast<unsigned char>((sum + 2) / 4);
      }
  cairo_surface_mark_dirty(half);
  const cairo_status_t status = cairo_surface_write_to_png(half, path.c_str());
  // Released before the status is tested, so that a failed write does not leak the half-size
  // surface.
  cairo_surface_destroy(half);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double pi = std::numbers::pi;
  // Corners cannot overlap: a radius too large for the box shrinks to half the shorter side, which
  // gives rounded ends.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path the first arc would be joined by a line to whatever point the path had
  // reached. The arcs themselves rely on that joining for the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points) {
  constexpr double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // Tips and notches alternate at equal angles from straight up, as y grows downwards: five
    // points make ten corners 36 degrees apart, even ones on ro and odd ones on ri.
    const double a = -pi / 2 + i * pi / points;
    const double rad = (i % 2 == 0) ? ro : ri;
    cairo_line_to(cr, cx + rad * std::cos(a), cy + rad * std::sin(a));
  }
  cairo_close_path(cr);
}

namespace {

FT_Library g_ftLibrary = nullptr;
// Only the address of this key matters; cairo uses it to tell this attachment from others.
const cairo_user_data_key_t g_ftFaceKey{};

void releaseFtFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Font::Font(const std::string& path) {
  if (FT_Init_FreeType(&g_ftLibrary) != 0) throw std::runtime_error("freetype: init failed");
  FT_Face ftFace = nullptr;
  if (FT_New_Face(g_ftLibrary, path.c_str(), 0, &ftFace) != 0) {
    // The destructor does not run for a constructor that throws, so the library is closed here.
    FT_Done_FreeType(g_ftLibrary);
    g_ftLibrary = nullptr;
    throw std::runtime_error("cannot load font " + path);
  }
  face_ = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
  // cairo may keep the face in its caches beyond our last reference, so the FreeType face
  // is released by cairo itself when it lets go.
  cairo_font_face_set_user_data(face_, &g_ftFaceKey, ftFace, releaseFtFace);
}

Font::~Font() {
  // The order matters: our reference goes first, then cairo's caches, whose release calls
  // releaseFtFace(), and the library last, since the face belongs to it. Cairo permits the cache
  // reset only when none of its objects are in use, so canvases must be gone before the Font.
  cairo_font_face_destroy(face_);
  cairo_debug_reset_static_data();  // empties the font caches, which releases the face
  FT_Done_FreeType(g_ftLibrary);
  g_ftLibrary = nullptr;
}

TextBox measureText(cairo_t* cr, const Font& font, const std::string& text, double size) {
  // Save and restore keep the caller's font and size unchanged.
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  return {ext.width, ext.height};
}

void centredTextPath(cairo_t* cr, const Font& font, const std::string& text, double size, double cx,
                     double cy, double squeeze) {
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Moving before scaling makes the squeeze act about cx, so the text stays centred. A squeeze of
  // 0 would put the context into an error state.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, squeeze, 1.0);
  // The bearings are the offset from the pen to the ink. With x_bearing 2 and width 10 the pen
  // starts at -7, and the ink runs from -5 to 5.
  cairo_move_to(cr, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2);
  cairo_text_path(cr, text.c_str());
  cairo_restore(cr);  // the path stays, in device space
}

std::uint64_t Random::next() {
  // splitmix64: tiny, good enough for noise, identical on every machine.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's precision exactly, so the largest result stays below 1; a next()
// of 2^63 gives 0.5.
double Random::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double Random::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

}  // namespace artgen
