// The 45 medals of the achievements board and the options screen's pieces.
//
// A medal is a round badge: its face carries the picture of its statistic
// (games played: a fanned hand of cards; best score: a star; highest stage: a
// stepped peak with a flag; best combo: a lightning bolt) on the colour of its
// game type, and its rim and stars tell its tier. The five tiers climb from
// bronze with one star (the bottom row, the easiest) to ruby with five (the
// top row), so a column reads as rising from bottom to top.
#include <cmath>
#include <numbers>

#include "Pictures.h"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgb kInk = hex(0x1b1410);

struct Tier {
  Rgb light, mid, deep;
};

// Tier 0 is the easiest (bronze), tier 4 the hardest (ruby).
constexpr Tier kTiers[5] = {
    {hex(0xf3c29a), hex(0xc27a43), hex(0x6e3d1c)},  // bronze
    {hex(0xffffff), hex(0xb9c3cd), hex(0x5b6672)},  // silver
    {hex(0xfff3b0), hex(0xf6c12c), hex(0x9a5f08)},  // gold
    {hex(0xe8fbff), hex(0x8fd8ea), hex(0x2f7f96)},  // platinum
    {hex(0xffd0dc), hex(0xe0315c), hex(0x7a0b28)},  // ruby
};

void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
  addStop(g, 0, inner);
  addStop(g, 1, outer);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void ink(cairo_t* cr, double w) {
  setColour(cr, kInk);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void cardsIcon(cairo_t* cr, double cx, double cy, double s) {
  for (int i = -1; i <= 1; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx + i * 0.07 * s, cy + 0.05 * s);
    cairo_rotate(cr, i * 0.32);
    roundedRect(cr, -0.13 * s, -0.36 * s, 0.26 * s, 0.36 * s, 0.04 * s);
    setColour(cr, hex(0xfffaf0));
    cairo_fill_preserve(cr);
    ink(cr, 0.025 * s);
    cairo_restore(cr);
  }
  suitPath(cr, Suit::Hearts, cx, cy - 0.12 * s, 0.14 * s);
  setColour(cr, suitColour(Suit::Hearts));
  cairo_fill(cr);
}

void starIcon(cairo_t* cr, double cx, double cy, double s) {
  starPath(cr, cx, cy, 0.3 * s, 0.13 * s, 5);
  setColour(cr, hex(0xfff6c8));
  cairo_fill_preserve(cr);
  ink(cr, 0.03 * s);
}

void peakIcon(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx - 0.34 * s, cy + 0.22 * s);
  cairo_line_to(cr, cx - 0.1 * s, cy - 0.12 * s);
  cairo_line_to(cr, cx, cy + 0.0 * s);
  cairo_line_to(cr, cx + 0.12 * s, cy - 0.24 * s);
  cairo_line_to(cr, cx + 0.34 * s, cy + 0.22 * s);
  cairo_close_path(cr);
  setColour(cr, hex(0xf4f1ea));
  cairo_fill_preserve(cr);
  ink(cr, 0.03 * s);
  // The flag on the summit.
  cairo_move_to(cr, cx + 0.12 * s, cy - 0.24 * s);
  cairo_line_to(cr, cx + 0.12 * s, cy - 0.4 * s);
  ink(cr, 0.03 * s);
  cairo_move_to(cr, cx + 0.12 * s, cy - 0.4 * s);
  cairo_line_to(cr, cx + 0.26 * s, cy - 0.35 * s);
  cairo_line_to(cr, cx + 0.12 * s, cy - 0.3 * s);
  cairo_close_path(cr);
  setColour(cr, hex(0xff5a4a));
  cairo_fill(cr);
}

void boltIcon(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx + 0.06 * s, cy - 0.36 * s);
  cairo_line_to(cr, cx - 0.18 * s, cy + 0.04 * s);
  cairo_line_to(cr, cx - 0.01 * s, cy + 0.04 * s);
  cairo_line_to(cr, cx - 0.08 * s, cy + 0.36 * s);
  cairo_line_to(cr, cx + 0.2 * s, cy - 0.06 * s);
  cairo_line_to(cr, cx + 0.03 * s, cy - 0.06 * s);
  cairo_close_path(cr);
  setColour(cr, hex(0xffe35a));
  cairo_fill_preserve(cr);
  ink(cr, 0.03 * s);
}

}  // namespace

void drawMedal(Canvas& c, int column, int row) {
  cairo_t* cr = c.cr();
  const double w = c.width(), cx = w / 2, cy = w / 2 - 0.02;
  const double r = w * 0.46;
  const Tier& t = kTiers[4 - row];
  const int stars = 5 - row;
  const int tipo = column / 3;
  // Rim of the tier's metal.
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  radial(cr, cx, cy, r, t.light, t.deep);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  ink(cr, 0.03);
  // A notched inner ring, brighter with the tier.
  cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * kPi);
  setColour(cr, t.mid);
  cairo_set_line_width(cr, r * 0.07);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_stroke(cr);
  // The face in the game type's colour.
  cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * kPi);
  radial(cr, cx, cy, r * 0.74, lighten(tableColour(tipo), 0.35), darken(tableColour(tipo), 0.25));
  cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * kPi);
  ink(cr, 0.02);
  const double s = r * 1.15;
  const double iy = cy - r * 0.08;
  switch (column % 3 == 0 ? 0 : column == 8 ? 3 : column % 3) {
    case 0:
      cardsIcon(cr, cx, iy, s);
      break;
    case 1:
      starIcon(cr, cx, iy, s);
      break;
    case 2:
      peakIcon(cr, cx, iy, s);
      break;
    default:
      boltIcon(cr, cx, iy, s);
      break;
  }
  // The tier's stars along the bottom of the face.
  const double sr = r * 0.12, step = sr * 1.9;
  for (int i = 0; i < stars; ++i) {
    const double sx = cx + (i - (stars - 1) / 2.0) * step;
    const double sy = cy + r * 0.5 + std::abs(i - (stars - 1) / 2.0) * -sr * 0.35;
    starPath(cr, sx, sy, sr, sr * 0.45, 5);
    setColour(cr, t.light);
    cairo_fill_preserve(cr);
    ink(cr, 0.012);
  }
}

void drawSwitch(Canvas& c, bool on) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height(), r = h / 2 - 0.04;
  roundedRect(cr, 0.04, 0.04, w - 0.08, h - 0.08, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  const Rgb base = on ? hex(0x3fbf62) : hex(0x5b616b);
  addStop(g, 0, darken(base, 0.25));
  addStop(g, 1, lighten(base, 0.15));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  ink(cr, 0.03);
  const double kx = on ? w - 0.04 - r : 0.04 + r;
  cairo_arc(cr, kx, h / 2, r - 0.05, 0, 2 * kPi);
  radial(cr, kx, h / 2, r - 0.05, hex(0xffffff), hex(0xcfd4dc));
  cairo_arc(cr, kx, h / 2, r - 0.05, 0, 2 * kPi);
  ink(cr, 0.025);
}

void drawField(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  roundedRect(cr, 0.02, 0.02, w - 0.04, h - 0.04, 0.14);
  setColour(cr, hex(0x0b0e13), 0.9);
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xc9d2de), 0.8);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
}

}  // namespace artgen
