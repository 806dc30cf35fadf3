// The felt of the table and the light picture drawn above it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Pictures.h"

namespace artgen {

namespace {

// Smooth value noise on a coarse grid: the soft mottling of felt.
class ValueNoise {
 public:
  ValueNoise(int cols, int rows, Random& rnd)
      : cols_(cols), rows_(rows), v_(static_cast<size_t>(cols) * static_cast<size_t>(rows)) {
    for (double& x : v_) x = rnd.range(-1, 1);
  }
  double at(double u, double v) const {  // u, v in [0, 1]
    const double x = u * (cols_ - 1), y = v * (rows_ - 1);
    const int x0 = std::min(static_cast<int>(x), cols_ - 2);
    const int y0 = std::min(static_cast<int>(y), rows_ - 2);
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    const double a = cell(x0, y0), b = cell(x0 + 1, y0);
    const double c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
  }

 private:
  static double smooth(double t) { return t * t * (3 - 2 * t); }
  double cell(int x, int y) const {
    return v_[static_cast<size_t>(y) * static_cast<size_t>(cols_) + static_cast<size_t>(x)];
  }
  int cols_, rows_;
  std::vector<double> v_;
};

std::uint8_t toByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

}  // namespace

void drawFelt(Canvas& c, int tipo) {
  Random rnd(0x5eed0000u + static_cast<unsigned>(tipo));
  const Rgb base = darken(tableColour(tipo), 0.12);
  const ValueNoise coarse(18, 11, rnd);
  const ValueNoise fine(90, 52, rnd);
  const int w = c.widthPx(), h = c.heightPx();
  cairo_surface_t* s = c.surface();
  cairo_surface_flush(s);
  std::uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + ptrdiff_t{y} * stride);
    const double v = (y + 0.5) / h;
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w;
      // Vignette: brighter under the lamp (upper centre), darker toward the corners.
      const double dx = (u - 0.5) * 1.7, dy = (v - 0.38) * 1.25;
      const double vig = 1.12 - 0.55 * std::min(1.0, dx * dx + dy * dy);
      // A grain of one level either way: felt texture without bloating the picture.
      const double grain = (static_cast<double>(rnd.next() % 3) - 1.0) / 255.0;
      const double k = vig * (1 + 0.05 * coarse.at(u, v) + 0.03 * fine.at(u, v));
      row[x] = 0xff000000u | (std::uint32_t{toByte(base.r * k + grain)} << 16) |
               (std::uint32_t{toByte(base.g * k + grain)} << 8) | toByte(base.b * k + grain);
    }
  }
  cairo_surface_mark_dirty(s);
}

void drawLight(Canvas& c, int tipo) {
  cairo_t* cr = c.cr();
  const Rgb warm = hex(0xfff3d8);
  const Rgb tint = mix(warm, lighten(tableColour(tipo), 0.55), 0.3);
  const double w = c.width(), h = c.height();
  // An elliptical glow centred above the peaks, wider than tall.
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.2);
  cairo_scale(cr, 1.6, 1.0);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, h * 0.75);
  addStop(g, 0, tint, 0.35);
  addStop(g, 0.35, tint, 0.22);
  addStop(g, 0.7, tint, 0.07);
  addStop(g, 1, tint, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  // Faint beams fanning down from the lamp.
  for (int i = -3; i <= 3; ++i) {
    const double spread = i * 1.6;
    cairo_move_to(cr, w / 2 + spread * 0.12 - 0.25, -0.2);
    cairo_line_to(cr, w / 2 + spread * 0.12 + 0.25, -0.2);
    cairo_line_to(cr, w / 2 + spread + 0.9, h * 0.9);
    cairo_line_to(cr, w / 2 + spread - 0.9, h * 0.9);
    cairo_close_path(cr);
    cairo_pattern_t* b = cairo_pattern_create_linear(0, 0, 0, h * 0.9);
    addStop(b, 0, tint, 0.06);
    addStop(b, 1, tint, 0);
    cairo_set_source(cr, b);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
  }
  c.blur(0.25);
}

}  // namespace artgen
