// HUD pictures, effect pictures and the menu pieces.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

#include "Pictures.h"

namespace artgen {

namespace {

// Draws the HUD pictures, effects, menu pieces, cursors, logo and app icon as layered vector
// shapes on a Canvas. The usual course is to build a path, then outline and fill it through
// strokeInk and fillLinear, which either keep the path for the next step or use it up. Stroking
// first lets the fill hide the inner half of the line; filling first leaves the whole line
// visible. Line width, joins, caps and transforms stay set on the context until changed, so a step
// can depend on what ran before it. The logo and icon take their suits and table colours from the
// card code, so they change along with it.
constexpr double kPi = std::numbers::pi;
constexpr Rgb kInk = hex(0x1b1410);  // the dark outline used on every piece of art
constexpr Rgb kGoldLight = hex(0xfff3b0);
constexpr Rgb kGold = hex(0xf6c12c);
constexpr Rgb kGoldDeep = hex(0xb8740a);

// Fills the current path with a gradient along the line from (x0, y0) to (x1, y1), given in the
// coordinates in force at the call, so inside a rotated block the shading turns with the shape.
// With preserve the path stays for a following outline; otherwise it is emptied.
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
                std::initializer_list<std::pair<double, Rgb>> stops, bool preserve = false) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const auto& [o, c] : stops) addStop(g, o, c);
  cairo_set_source(cr, g);
  if (preserve) {
    cairo_fill_preserve(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_pattern_destroy(g);
}

// Strokes the current path with half the width on each side of it. The round joins and caps remain
// set afterwards, and some later strokes rely on them.
void strokeInk(cairo_t* cr, double width, bool preserve = false) {
  setColour(cr, kInk);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (preserve) {
    cairo_stroke_preserve(cr);
  } else {
    cairo_stroke(cr);
  }
}

void softGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  addStop(g, 0, c, alpha);
  // The fade is steep at first: a strength of 0.55 has dropped to 0.22 at half the radius, and it
  // reaches zero at the edge so the disc shows no rim. The arc joins the current path, so callers
  // must arrive with that path empty.
  addStop(g, 0.5, c, alpha * 0.4);
  addStop(g, 1, c, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A small card seen from afar, for the title's peaks and the game-over pile.
void miniCard(cairo_t* cr, double cx, double cy, double w, double h, double angle, Rgb back) {
  // The card turns about its own centre by an angle in radians, positive being clockwise on
  // screen. Corners, outline and margin are fractions of w, so a card 0.5 wide gets 0.035 of ink
  // and a 0.05 margin, and a small one keeps the same look.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  roundedRect(cr, -w / 2, -h / 2, w, h, w * 0.1);
  setColour(cr, hex(0xfbfaf6));
  cairo_fill_preserve(cr);
  strokeInk(cr, w * 0.07);
  const double in = w * 0.1;
  roundedRect(cr, -w / 2 + in, -h / 2 + in, w - 2 * in, h - 2 * in, w * 0.06);
  fillLinear(cr, 0, -h / 2, 0, h / 2, {{0, lighten(back, 0.2)}, {1, darken(back, 0.15)}});
  cairo_restore(cr);
}

}  // namespace

void drawClock(Canvas& c) {
  cairo_t* cr = c.cr();
  const double cx = 0.45, cy = 0.49, r = 0.34;
  // Crown and side pusher.
  roundedRect(cr, cx - 0.055, 0.03, 0.11, 0.09, 0.02);
  roundedRect(cr, cx - 0.03, 0.1, 0.06, 0.06, 0.01);
  // The pusher is built upright and swung 45 degrees clockwise to the upper right. It begins 0.32
  // from the centre, inside the case radius of 0.34, so the case painted next hides its root.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, kPi / 4);
  roundedRect(cr, -0.035, -r - 0.07, 0.07, 0.09, 0.015);
  // Restored before painting, so that crown, stem and pusher, which share one path, get a single
  // upright gradient and one outline.
  cairo_restore(cr);
  fillLinear(cr, 0, 0, 0, 0.2, {{0, hex(0xe8ecf0)}, {1, hex(0x8a929c)}}, true);
  strokeInk(cr, 0.03);
  // Case.
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  fillLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, hex(0xf2f4f7)}, {1, hex(0x7d8794)}}, true);
  strokeInk(cr, 0.035);
  // Face.
  cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * kPi);
  cairo_pattern_t* f = cairo_pattern_create_radial(cx - 0.06, cy - 0.08, 0.02, cx, cy, r);
  addStop(f, 0, hex(0xffffff));
  addStop(f, 1, hex(0xe9e2cf));
  cairo_set_source(cr, f);
  cairo_fill(cr);
  cairo_pattern_destroy(f);
  // Ticks: long ones every quarter.
  for (int i = 0; i < 12; ++i) {
    // Sine for x and minus cosine for y measure the angle clockwise from twelve: i = 3 gives a
    // quarter turn and lands at three o'clock.
    const double a = i * kPi / 6;
    const double r0 = (i % 3 == 0) ? r * 0.56 : r * 0.64;
    cairo_move_to(cr, cx + r0 * std::sin(a), cy - r0 * std::cos(a));
    cairo_line_to(cr, cx + r * 0.72 * std::sin(a), cy - r * 0.72 * std::cos(a));
    setColour(cr, hex(0x2b2f38));
    cairo_set_line_width(cr, (i % 3 == 0) ? 0.03 : 0.018);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stroked inside the loop because the quarter ticks are thicker and a single stroke can have
    // only one width.
    cairo_stroke(cr);
  }
  // Elapsed-time wedge and the hand.
  cairo_move_to(cr, cx, cy);
  cairo_arc(cr, cx, cy, r * 0.5, -kPi / 2, -kPi / 2 + kPi * 0.65);
  cairo_close_path(cr);
  setColour(cr, hex(0xf04a2a), 0.3);
  cairo_fill(cr);
  // The wedge uses cairo's angles, which start at three o'clock, hence its -kPi / 2; the hand uses
  // the tick convention, which starts at twelve. Both stop 0.65 of a half turn, or 117 degrees,
  // past twelve, so the two 0.65 factors must change together.
  const double a = kPi * 0.65;
  // The hand starts 0.05 behind the centre, so a short tail shows beyond the 0.04 hub drawn over
  // it.
  cairo_move_to(cr, cx - 0.05 * std::sin(a), cy + 0.05 * std::cos(a));
  cairo_line_to(cr, cx + r * 0.62 * std::sin(a), cy - r * 0.62 * std::cos(a));
  setColour(cr, hex(0xd8261a));
  cairo_set_line_width(cr, 0.032);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 0.04, 0, 2 * kPi);
  setColour(cr, hex(0x2b2f38));
  cairo_fill(cr);
}

// The shading changes only from top to bottom, so every column of the bar is alike and there are
// no end caps or outline.
void drawBar(Canvas& c) {
  cairo_t* cr = c.cr();
  const double h = c.height();
  cairo_rectangle(cr, 0, 0, c.width(), h);
  fillLinear(cr, 0, 0, 0, h,
             {{0, hex(0xeaff7a)},
              {0.18, hex(0xc6f03a)},
              {0.6, hex(0x7fc42a)},
              {0.92, hex(0x3f8a1e)},
              {1, hex(0x2e6a16)}});
}

void drawBarTrack(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  roundedRect(cr, 0.015, 0.015, w - 0.03, h - 0.03, h / 2);
  setColour(cr, hex(0x0c0f14), 0.82);
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffffff), 0.4);
  cairo_set_line_width(cr, 0.022);
  cairo_stroke(cr);
  // Inner groove where the bar lies, shaded at the top so it looks recessed.
  roundedRect(cr, 0.09, 0.06, w - 0.18, h - 0.12, (h - 0.12) / 2);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0.06, 0, h - 0.06);
  addStop(g, 0, {0, 0, 0}, 0.7);
  addStop(g, 1, hex(0x2a303a), 0.6);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void drawHurry(Canvas& c) {
  cairo_t* cr = c.cr();
  // A positive inset pulls all three corners inwards. At 0.03 the apex drops from 0.1 to 0.148,
  // the base rises from 0.7 to 0.676 and each side moves in by 0.042.
  auto triangle = [&](double inset) {
    cairo_move_to(cr, 0.4, 0.1 + inset * 1.6);
    cairo_line_to(cr, 0.73 - inset * 1.4, 0.7 - inset * 0.8);
    cairo_line_to(cr, 0.07 + inset * 1.4, 0.7 - inset * 0.8);
    cairo_close_path(cr);
  };
  triangle(0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, kInk);
  // Two strokes and a fill on the same path make nested bands. The ink reaches 0.06 outside the
  // triangle, the orange covers the first 0.03 of that, and the fill hides what lies within. Drawn
  // in another order, the wider stroke would bury the narrower one.
  cairo_set_line_width(cr, 0.12);
  cairo_stroke_preserve(cr);
  setColour(cr, hex(0xff6a1c));
  cairo_set_line_width(cr, 0.06);
  cairo_stroke_preserve(cr);
  fillLinear(cr, 0, 0.1, 0, 0.7, {{0, hex(0xffa43a)}, {1, hex(0xe8321c)}});
  // The fill used up the path, so the triangle is laid again, slightly smaller, for the inner
  // highlight.
  triangle(0.03);
  setColour(cr, hex(0xffffff), 0.35);
  cairo_set_line_width(cr, 0.015);
  cairo_stroke(cr);
  // Exclamation mark.
  cairo_move_to(cr, 0.4, 0.3);
  cairo_line_to(cr, 0.4, 0.5);
  setColour(cr, hex(0xffffff));
  cairo_set_line_width(cr, 0.075);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // The dot is filled with the white still set from the stroke. The bar's round cap ends at 0.5375
  // and the dot starts at 0.563, which leaves a narrow gap between them.
  cairo_arc(cr, 0.4, 0.605, 0.042, 0, 2 * kPi);
  cairo_fill(cr);
}

void drawStage(Canvas& c) {
  cairo_t* cr = c.cr();
  // Three peaks, the middle one tallest and flagged.
  cairo_move_to(cr, 0.04, 0.62);
  cairo_line_to(cr, 0.18, 0.34);
  cairo_line_to(cr, 0.26, 0.46);
  cairo_line_to(cr, 0.36, 0.22);
  cairo_line_to(cr, 0.46, 0.46);
  cairo_line_to(cr, 0.53, 0.36);
  cairo_line_to(cr, 0.66, 0.62);
  cairo_close_path(cr);
  // Ink goes first and keeps the path, so the fill covers the inner half and 0.03 of outline
  // remains around the ridge.
  strokeInk(cr, 0.06, true);
  fillLinear(cr, 0, 0.2, 0, 0.62, {{0, hex(0xffffff)}, {1, hex(0xb9c4d4)}});
  // Snow line shading on the right faces.
  cairo_move_to(cr, 0.36, 0.22);
  cairo_line_to(cr, 0.46, 0.46);
  cairo_line_to(cr, 0.38, 0.62);
  cairo_line_to(cr, 0.32, 0.62);
  cairo_close_path(cr);
  setColour(cr, hex(0x6f7f98), 0.35);
  cairo_fill(cr);
  // Flag.
  cairo_move_to(cr, 0.36, 0.23);
  cairo_line_to(cr, 0.36, 0.05);
  // The pole is finished before the flag, whose straight edge at 0.37 overlaps the pole's right
  // side at 0.3775, so no gap opens between them.
  strokeInk(cr, 0.035);
  cairo_move_to(cr, 0.37, 0.05);
  cairo_line_to(cr, 0.53, 0.1);
  cairo_line_to(cr, 0.37, 0.15);
  cairo_close_path(cr);
  strokeInk(cr, 0.025, true);
  setColour(cr, hex(0xf2402a));
  cairo_fill(cr);
}

void drawFlame(Canvas& c) {
  cairo_t* cr = c.cr();
  const double cx = 0.25;
  // Adds one teardrop scaled about the point (cx, 0.48). At scale 1 it runs from 0.06 down to
  // 0.66, and at 0.75 from 0.165 to 0.615, so smaller drops nest inside larger ones.
  auto drop = [&](double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, 0.48);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 0.0, -0.42);
    cairo_curve_to(cr, 0.05, -0.25, 0.19, -0.15, 0.17, 0.02);
    cairo_curve_to(cr, 0.16, 0.14, 0.08, 0.18, 0.0, 0.18);
    cairo_curve_to(cr, -0.08, 0.18, -0.16, 0.14, -0.17, 0.02);
    cairo_curve_to(cr, -0.19, -0.12, -0.06, -0.2, 0.0, -0.42);
    cairo_close_path(cr);
    cairo_restore(cr);
  };
  drop(1.0);
  setColour(cr, hex(0xe8401a), 0.75);
  cairo_fill(cr);
  drop(0.75);
  setColour(cr, hex(0xff9a1e), 0.9);
  cairo_fill(cr);
  cairo_save(cr);
  // Moves the bright core down so it sits low in the flame, running from about 0.35 to 0.62. The
  // lambda restores only its own transform, so this shift applies on top of it.
  cairo_translate(cr, 0, 0.06);
  drop(0.45);
  cairo_restore(cr);
  setColour(cr, hex(0xfff2a0));
  cairo_fill(cr);
  // The blur comes last so that it softens the edges between the three layers as well as the outer
  // one.
  c.blur(0.025);
}

void drawSpark(Canvas& c) {
  cairo_t* cr = c.cr();
  // The same value serves as both centre coordinates and as the radius, so this expects a square
  // canvas.
  const double r = c.width() / 2;
  cairo_pattern_t* g = cairo_pattern_create_radial(r, r, 0, r, r, r);
  addStop(g, 0, {1, 1, 1}, 1);
  addStop(g, 0.2, {1, 1, 1}, 0.95);
  addStop(g, 0.5, {1, 1, 1}, 0.35);
  addStop(g, 1, {1, 1, 1}, 0);
  cairo_set_source(cr, g);
  // Painting the whole canvas is enough: beyond the radius the gradient holds its last stop, which
  // is fully transparent, so the corners stay empty.
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

void drawStar(Canvas& c) {
  cairo_t* cr = c.cr();
  const double cx = c.width() / 2, cy = c.height() / 2;
  // Rays first, long and short alternating, fading outward.
  for (int i = 0; i < 20; ++i) {
    // Twenty rays stand 18 degrees apart, starting 9 degrees off the axis. Each is a thin triangle
    // with its base 0.2 from the centre, where the star will cover it.
    const double a = i * kPi / 10 + kPi / 20;
    const double len = (i % 2) ? 1.05 : 1.27;
    const double half = 0.05;
    cairo_move_to(cr, cx + 0.2 * std::cos(a - half), cy + 0.2 * std::sin(a - half));
    cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
    cairo_line_to(cr, cx + 0.2 * std::cos(a + half), cy + 0.2 * std::sin(a + half));
    cairo_close_path(cr);
  }
  cairo_pattern_t* rg = cairo_pattern_create_radial(cx, cy, 0.3, cx, cy, 1.3);
  addStop(rg, 0, kGoldLight, 0.9);
  addStop(rg, 1, kGoldLight, 0);
  cairo_set_source(cr, rg);
  // All the rays share this one fill, so where their bases meet the translucent gold does not
  // build up.
  cairo_fill(cr);
  cairo_pattern_destroy(rg);
  softGlow(cr, cx, cy, 1.1, hex(0xffe27a), 0.6);

  // A five-pointed star with its tip up reaches 0.82 above its centre but only about 0.66 below,
  // so it is set 0.05 lower to look better centred.
  starPath(cr, cx, cy + 0.05, 0.82, 0.36, 5);
  strokeInk(cr, 0.07, true);
  fillLinear(cr, cx, cy - 0.8, cx, cy + 0.8, {{0, kGoldLight}, {0.45, kGold}, {1, kGoldDeep}});
  // Bevel: the left half of every arm is lit.
  for (int i = 0; i < 5; ++i) {
    const double a = -kPi / 2 + i * 2 * kPi / 5;
    // Here a points at an arm's tip and b, 36 degrees before it, at the notch beside it. The
    // triangle between centre, tip and notch is one half of the arm. The radii 0.82 and 0.36 and
    // the 0.05 offset repeat those of the star and must follow any change to it.
    const double b = a - kPi / 5;
    cairo_move_to(cr, cx, cy + 0.05);
    cairo_line_to(cr, cx + 0.82 * std::cos(a), cy + 0.05 + 0.82 * std::sin(a));
    cairo_line_to(cr, cx + 0.36 * std::cos(b), cy + 0.05 + 0.36 * std::sin(b));
    cairo_close_path(cr);
  }
  setColour(cr, {1, 1, 1}, 0.28);
  cairo_fill(cr);
}

void drawBanner(Canvas& c) {
  cairo_t* cr = c.cr();
  const Rgb face = hex(0xf4b62a), faceDeep = hex(0xd98a12), tail = hex(0xb5650e);
  // Tails behind the band, with swallowtail notches.
  auto tailPath = [&](double x0, double x1, double notchX) {
    cairo_move_to(cr, x0, 0.42);
    cairo_line_to(cr, x1, 0.42);
    cairo_line_to(cr, x1, 1.3);
    cairo_line_to(cr, x0, 1.3);
    cairo_line_to(cr, notchX, 0.86);
    cairo_close_path(cr);
  };
  tailPath(0.06, 1.0, 0.38);
  // Same shape mirrored about x = 3, each pair of values adding up to 6. The banner's coordinates
  // are fixed for that width and do not follow the canvas size.
  tailPath(5.94, 5.0, 5.62);
  strokeInk(cr, 0.06, true);
  setColour(cr, tail);
  cairo_fill(cr);
  // Folds where the band turns under.
  cairo_move_to(cr, 0.7, 1.1);
  cairo_line_to(cr, 1.0, 1.3);
  cairo_line_to(cr, 1.0, 1.1);
  cairo_close_path(cr);
  cairo_move_to(cr, 5.3, 1.1);
  cairo_line_to(cr, 5.0, 1.3);
  cairo_line_to(cr, 5.0, 1.1);
  cairo_close_path(cr);
  strokeInk(cr, 0.04, true);
  setColour(cr, darken(tail, 0.35));
  cairo_fill(cr);
  // The band, gently arched.
  cairo_move_to(cr, 0.7, 0.2);
  // The control points at 0.06 lift the middle of the edge to 0.095 from 0.2 at the ends. The
  // lower edge uses the same offsets, so the band keeps its height of 0.9 throughout.
  cairo_curve_to(cr, 2.0, 0.06, 4.0, 0.06, 5.3, 0.2);
  cairo_line_to(cr, 5.3, 1.1);
  cairo_curve_to(cr, 4.0, 0.96, 2.0, 0.96, 0.7, 1.1);
  cairo_close_path(cr);
  strokeInk(cr, 0.07, true);
  fillLinear(cr, 0, 0.1, 0, 1.1, {{0, hex(0xffe27a)}, {0.35, face}, {1, faceDeep}});
  // Stitched trims.
  for (const double off : {0.2, 0.84}) {
    cairo_move_to(cr, 0.82, off + 0.06);
    cairo_curve_to(cr, 2.0, off - 0.07, 4.0, off - 0.07, 5.18, off + 0.06);
  }
  setColour(cr, hex(0xfff4c4), 0.8);
  cairo_set_line_width(cr, 0.025);
  // Dashes of 0.09 with gaps of 0.06. The round caps left by strokeInk add half the line width at
  // each end, so on the picture they come out near 0.115 and 0.035.
  const double dash[] = {0.09, 0.06};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern belongs to the context, so it is cleared here or later strokes on this canvas
  // would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void drawCombo(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  // A slanted badge with pointed ends, as if punched in from the left.
  auto badge = [&](double grow) {
    cairo_move_to(cr, 0.55 - grow, h / 2);
    cairo_line_to(cr, 1.0 - grow * 0.4, 0.14 - grow);
    cairo_line_to(cr, w - 0.35 + grow * 0.4, 0.14 - grow);
    cairo_line_to(cr, w - 0.08 + grow, h / 2);
    cairo_line_to(cr, w - 0.7 + grow * 0.4, h - 0.14 + grow);
    cairo_line_to(cr, 0.35 - grow * 0.4, h - 0.14 + grow);
    cairo_close_path(cr);
  };
  // Speed streaks behind.
  for (int i = 0; i < 3; ++i) {
    // Each lower streak starts 0.08 further right, at 0.04, 0.12 and 0.20, while all three end at
    // 0.75, which gives the slant. They are painted before the badge so it lies over them.
    const double y = 0.35 + i * 0.3;
    cairo_move_to(cr, 0.04 + i * 0.08, y);
    cairo_line_to(cr, 0.75, y);
  }
  setColour(cr, hex(0xffd23a), 0.9);
  cairo_set_line_width(cr, 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  badge(0);
  setColour(cr, kInk);
  // The widest line goes first. Outside the badge this leaves 0.025 of pale rim next to the fill
  // and 0.055 of ink beyond it.
  cairo_set_line_width(cr, 0.16);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, hex(0xfff1a8));
  cairo_set_line_width(cr, 0.05);
  cairo_stroke_preserve(cr);
  fillLinear(cr, 0, 0.14, 0, h - 0.14,
             {{0, hex(0xffe64a)}, {0.45, hex(0xff9a1f)}, {1, hex(0xf0402a)}});
  // Glossy top half.
  cairo_save(cr);
  badge(0);
  // The clip trims the plain rectangle to the badge's slanted sides. It has to be undone before
  // the sparkles, which would otherwise be cut at the edge.
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, w, h * 0.42);
  setColour(cr, {1, 1, 1}, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);
  // Sparkles at the right tip.
  for (const auto& [x, y, r] : {std::tuple{w - 0.32, 0.2, 0.16}, std::tuple{w - 0.6, 1.1, 0.1}}) {
    // Four points with an inner radius of 0.3 of the outer give a thin glint: 0.16 outside and
    // 0.048 inside for the larger one.
    starPath(cr, x, y, r, r * 0.3, 4);
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
  }
}

void drawGo(Canvas& c, const Font& font) {
  cairo_t* cr = c.cr();
  const double cx = c.width() / 2, cy = c.height() / 2;
  const TextBox natural = measureText(cr, font, "GO!", 1.0);
  // Takes the smaller of the two scales, so the word fits both limits without distortion. A
  // natural size of 2.0 by 0.7 would give 1.225 for the width and 1.5 for the height, and 1.225
  // wins.
  const double size = std::min(2.45 / natural.width, 1.05 / natural.height);
  // Orange glow, blurred, under the crisp letters.
  centredTextPath(cr, font, "GO!", size, cx, cy);
  setColour(cr, hex(0xff7a1a), 0.9);
  cairo_set_line_width(cr, 0.3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // The blur must run before the sharp letters are drawn, since it softens what is already on the
  // canvas. The fill above emptied the path, so the text is laid again afterwards.
  c.blur(0.1);
  centredTextPath(cr, font, "GO!", size, cx, cy);
  strokeInk(cr, 0.14, true);
  fillLinear(cr, 0, cy - 0.55, 0, cy + 0.55,
             {{0, hex(0xfffbd0)}, {0.4, hex(0xffe03a)}, {1, hex(0xff7a12)}});
}

void drawTrophy(Canvas& c) {
  cairo_t* cr = c.cr();
  const double cx = 1.2;
  softGlow(cr, cx, 0.95, 1.15, hex(0xffe79a), 0.55);
  // Shades from side to side with a bright streak just left of the middle, which makes flat shapes
  // look round. Each caller passes its own part's left and right edges so the streak falls in the
  // same place on every part, and the fill uses up the path.
  auto metal = [&](double x0, double x1) {
    fillLinear(cr, x0, 0, x1, 0,
               {{0, hex(0x9a6200)},
                {0.3, hex(0xffd95a)},
                {0.45, hex(0xfff6c8)},
                {0.7, hex(0xe8a91e)},
                {1, hex(0x8a5200)}});
  };
  // Handles.
  for (const double side : {-1.0, 1.0}) {
    // Each handle is a full ring, and without a new sub-path a line would join the two. The bowl,
    // painted later, covers their inner sides so that only the outer loops show.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + side * 0.6, 0.78, 0.23, 0, 2 * kPi);
  }
  setColour(cr, kInk);
  // Gold 0.1 wide over ink 0.2 wide leaves 0.05 of dark line on both the inside and the outside of
  // the ring.
  cairo_set_line_width(cr, 0.2);
  cairo_stroke_preserve(cr);
  setColour(cr, kGold);
  cairo_set_line_width(cr, 0.1);
  cairo_stroke(cr);
  // Plinth.
  roundedRect(cr, cx - 0.55, 1.9, 1.1, 0.38, 0.06);
  strokeInk(cr, 0.06, true);
  fillLinear(cr, 0, 1.9, 0, 2.28, {{0, hex(0x5a3420)}, {1, hex(0x2e1a10)}});
  roundedRect(cr, cx - 0.3, 2.0, 0.6, 0.17, 0.03);
  setColour(cr, kGold);
  cairo_fill(cr);
  // Foot and stem.
  cairo_move_to(cr, cx - 0.4, 1.9);
  cairo_line_to(cr, cx - 0.25, 1.72);
  cairo_line_to(cr, cx + 0.25, 1.72);
  cairo_line_to(cr, cx + 0.4, 1.9);
  cairo_close_path(cr);
  // The stem reaches down to 1.74, just past the foot's top at 1.72. Sharing a path, both are
  // outlined first and filled together, so the fill hides the ink lines where they meet.
  cairo_rectangle(cr, cx - 0.08, 1.38, 0.16, 0.36);
  strokeInk(cr, 0.06, true);
  metal(cx - 0.4, cx + 0.4);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, 1.45, 0.13, 0, 2 * kPi);
  strokeInk(cr, 0.05, true);
  metal(cx - 0.13, cx + 0.13);
  // Bowl.
  cairo_move_to(cr, cx - 0.62, 0.32);
  cairo_line_to(cr, cx + 0.62, 0.32);
  cairo_curve_to(cr, cx + 0.62, 0.95, cx + 0.4, 1.32, cx, 1.36);
  cairo_curve_to(cr, cx - 0.4, 1.32, cx - 0.62, 0.95, cx - 0.62, 0.32);
  cairo_close_path(cr);
  strokeInk(cr, 0.07, true);
  metal(cx - 0.62, cx + 0.62);
  cairo_save(cr);
  cairo_translate(cr, cx, 0.32);
  // A unit circle squashed to 0.62 by 0.1 makes the rim ellipse, exactly as wide as the bowl's
  // mouth.
  cairo_scale(cr, 0.62, 0.1);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // Restored before stroking; otherwise the pen would be squashed as well, and the outline would
  // be far thinner along the top than at the sides.
  cairo_restore(cr);
  strokeInk(cr, 0.05, true);
  setColour(cr, hex(0x8a5200));
  cairo_fill(cr);
  starPath(cr, cx, 0.78, 0.26, 0.11, 5);
  strokeInk(cr, 0.035, true);
  setColour(cr, kGoldLight);
  cairo_fill(cr);
}

void drawGameOver(Canvas& c) {
  cairo_t* cr = c.cr();
  const Rgb stone = hex(0x8a94a6);
  // Stays in force for the whole function, so every y below ends up 0.28 higher: the ground line
  // at 1.95 lands at 1.67.
  cairo_translate(cr, 0, -0.28);  // drawn low; lifted to sit in the middle of the picture
  // A cracked peak whose summit has snapped off.
  cairo_move_to(cr, 0.12, 1.95);
  cairo_line_to(cr, 0.6, 1.05);
  cairo_line_to(cr, 0.8, 1.3);
  cairo_line_to(cr, 1.0, 0.72);
  cairo_line_to(cr, 1.12, 0.82);
  cairo_line_to(cr, 1.2, 0.66);
  cairo_line_to(cr, 1.32, 0.8);
  cairo_line_to(cr, 1.42, 0.7);
  cairo_line_to(cr, 1.62, 1.28);
  cairo_line_to(cr, 1.8, 1.08);
  cairo_line_to(cr, 2.28, 1.95);
  cairo_close_path(cr);
  strokeInk(cr, 0.07, true);
  fillLinear(cr, 0, 0.66, 0, 1.95, {{0, lighten(stone, 0.35)}, {1, darken(stone, 0.35)}});
  // The crack running down from the break.
  cairo_move_to(cr, 1.2, 0.7);
  cairo_line_to(cr, 1.12, 0.98);
  cairo_line_to(cr, 1.26, 1.2);
  cairo_line_to(cr, 1.12, 1.48);
  cairo_line_to(cr, 1.24, 1.72);
  cairo_line_to(cr, 1.16, 1.95);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 0.075);
  // Sharp joins keep the zigzag jagged, as strokeInk had left them round. The ends are still
  // rounded, and the next strokeInk sets the joins round again.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
  // The snapped-off summit, fallen on its side with its tip pointing to the ground.
  cairo_save(cr);
  cairo_translate(cr, 1.95, 1.95);
  // The turn of 2.2 radians, about 126 degrees clockwise, swings the tip to the lower right. The
  // gradient is set inside the same rotation, so the white stays at the summit's tip wherever it
  // points.
  cairo_rotate(cr, 2.2);
  cairo_move_to(cr, -0.24, 0.2);
  cairo_line_to(cr, -0.02, -0.3);
  cairo_line_to(cr, 0.24, 0.2);
  cairo_line_to(cr, 0.1, 0.12);
  cairo_line_to(cr, 0.0, 0.24);
  cairo_line_to(cr, -0.12, 0.12);
  cairo_close_path(cr);
  strokeInk(cr, 0.06, true);
  fillLinear(cr, 0, -0.3, 0, 0.24, {{0, hex(0xffffff)}, {1, lighten(stone, 0.1)}});
  cairo_restore(cr);
  // Cards tumbled at its foot.
  miniCard(cr, 0.5, 1.98, 0.5, 0.68, -0.9, hex(0x4a5568));
  // The cards are painted in this order so that each lies over the one before where they overlap,
  // and all of them lie over the rock.
  miniCard(cr, 1.0, 2.05, 0.5, 0.68, 1.85, hex(0x6b3a3a));
  miniCard(cr, 1.45, 1.98, 0.5, 0.68, 0.5, hex(0x4a5568));
}

// The round dark button of the table's controls, 0.8 units across; its sign goes on top.
static void roundControl(cairo_t* cr) {
  // With half the rim's width added the button reaches 0.375 from the centre, inside its 0.4
  // half-size. The stroke leaves the path empty, so the caller can begin its sign straight away.
  const double cx = 0.4, cy = 0.4, r = 0.36;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  fillLinear(cr, 0, cy - r, 0, cy + r, {{0, hex(0x4a505c)}, {1, hex(0x181b21)}}, true);
  setColour(cr, {1, 1, 1}, 0.55);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
}

void drawExit(Canvas& c) {
  cairo_t* cr = c.cr();
  roundControl(cr);
  const double cx = 0.4, cy = 0.4;
  // Half the side of the cross. With the round caps its arms reach about 0.24 from the centre,
  // well within the button's 0.36.
  const double d = 0.14;
  cairo_move_to(cr, cx - d, cy - d);
  cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d);
  cairo_line_to(cr, cx - d, cy + d);
  setColour(cr, {1, 1, 1});
  cairo_set_line_width(cr, 0.09);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void drawButton(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height(), r = 0.3;
  roundedRect(cr, 0.02, 0.02, w - 0.04, h - 0.04, r);
  fillLinear(cr, 0, 0, 0, h, {{0, hex(0xffffff)}, {0.55, hex(0xf1f2f4)}, {1, hex(0xd4d8de)}}, true);
  setColour(cr, hex(0x8d939c));
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);
  // Bevel: a bright rim along the top, a soft shade along the bottom.
  roundedRect(cr, 0.06, 0.055, w - 0.12, h - 0.11, r - 0.04);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0.05, 0, h - 0.05);
  addStop(g, 0, {1, 1, 1}, 0.95);
  addStop(g, 0.5, {1, 1, 1}, 0);
  addStop(g, 1, hex(0x6a7078), 0.35);
  // The gradient colours a stroke here, not a fill: the rim is white at the top, vanishes halfway
  // down and returns as grey at the bottom.
  cairo_set_source(cr, g);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
  cairo_pattern_destroy(g);
}

void drawPanel(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  roundedRect(cr, 0.02, 0.02, w - 0.04, h - 0.04, 0.3);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  // Both stops have the same opacity, so the panel darkens downwards while letting the same amount
  // of background through everywhere.
  addStop(g, 0, hex(0x222a36), 0.85);
  addStop(g, 1, hex(0x0e1117), 0.85);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColour(cr, {1, 1, 1}, 0.4);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
}

// Covers the whole canvas with solid white, with no rounding, margin or transparency.
void drawVeil(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, c.width(), c.height());
  setColour(cr, {1, 1, 1}, 1);
  cairo_fill(cr);
}

namespace {

// The pointer's arrow, filled from `top` to `bottom`.
void drawArrow(Canvas& c, Rgb top, Rgb bottom) {
  cairo_t* cr = c.cr();
  cairo_scale(cr, 1.0 / c.ppu(), 1.0 / c.ppu());  // this one is drawn in pixels
  cairo_move_to(cr, 2, 2);
  cairo_line_to(cr, 2, 31);
  cairo_line_to(cr, 9, 25);
  cairo_line_to(cr, 14, 36);
  cairo_line_to(cr, 19.5, 33.5);
  cairo_line_to(cr, 14.5, 23);
  cairo_line_to(cr, 23.5, 23);
  cairo_close_path(cr);
  setColour(cr, kInk);
  // The outline reaches 1.2 pixels beyond the path, which is why the tip sits at (2, 2). Round
  // joins matter here too: a pointed corner on the tip would run past the canvas's top edge.
  cairo_set_line_width(cr, 2.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  fillLinear(cr, 0, 2, 0, 36, {{0, top}, {1, bottom}});
}

}  // namespace

// Both cursors use the same arrow and differ only in their fill, so swapping them does not shift
// the tip.
void drawCursor(Canvas& c) { drawArrow(c, hex(0xffffff), hex(0xdfe3ea)); }

// Over something that takes a touch the arrow turns gold, the colour of the game's prizes.
void drawCursorOver(Canvas& c) { drawArrow(c, kGoldLight, kGold); }

void drawLogo(Canvas& c, const Font& font) {
  cairo_t* cr = c.cr();
  const double w = c.width();
  // Three peaks of little cards, one in the colour of each game type, laid as on the table:
  // a base row of ten, then nine, six and the three tops, which lie face up.
  const double cw = 0.56, ch = 0.78, step = 0.62, rowStep = 0.4, baseY = 2.56;
  const double centre = w / 2;
  // In the same order as the table types, so each top's suit colour agrees with the backs beneath
  // it: green clubs, blue diamonds, red hearts.
  const Suit topSuit[] = {Suit::Clubs, Suit::Diamonds, Suit::Hearts};
  for (int row = 3; row >= 0; --row) {  // upward, so the face-up tops lie over everything
    // Rows are 0.4 apart and cards 0.78 high, so each row overlaps the one below by 0.38. Row 3
    // sits at 2.56 and row 0 at 1.36.
    const double y = baseY - (3 - row) * rowStep;
    if (row == 3) {
      for (int i = 0; i < 10; ++i) {
        const double x = centre + (i - 4.5) * step;
        // Integer division groups the ten cards by colour: i from 0 to 3 gives type 0, 4 to 6
        // gives 1 and 7 to 9 gives 2.
        miniCard(cr, x, y, cw, ch, 0, tableColour(std::clamp((i - 1) / 3, 0, 2)));
      }
      continue;
    }
    for (int peak = 0; peak < 3; ++peak) {
      // Peaks stand three steps apart, the width of three cards in row 2, so that row runs evenly
      // across all three peaks as one line of nine.
      const double pc = centre + (peak - 1) * 3 * step;
      const Rgb back = tableColour(peak);
      for (int k = 0; k <= row; ++k) {
        // Row r holds r + 1 cards centred on the peak. Dividing by 2.0 keeps the half step: in row
        // 1 the cards go to -0.5 and +0.5 steps, where whole-number division would give 0 and 1.
        const double x = pc + (k - row / 2.0) * step;
        if (row > 0) {
          miniCard(cr, x, y, cw, ch, 0, back);
          continue;
        }
        // The peak's top card, face up with its suit.
        roundedRect(cr, x - cw / 2, y - ch / 2, cw, ch, cw * 0.1);
        setColour(cr, hex(0xfbf7ec));
        cairo_fill_preserve(cr);
        strokeInk(cr, cw * 0.07);
        suitPath(cr, topSuit[peak], x, y, 0.4);
        setColour(cr, suitColour(topSuit[peak]));
        cairo_fill(cr);
      }
    }
  }
  // The title over the peaks, with a glow, a dark outline and a warm fill.
  const std::string title = "Tres Picos";
  const TextBox natural = measureText(cr, font, title, 1.0);
  const double size = std::min(7.0 / natural.width, 0.95 / natural.height);
  const double ty = 0.62;
  centredTextPath(cr, font, title, size, centre, ty + 0.06);
  setColour(cr, {0, 0, 0}, 0.45);
  cairo_set_line_width(cr, 0.3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A wide translucent stroke set 0.06 lower serves as the shadow. It empties the path, so the
  // title is laid out again at its true height for the outline and fill.
  cairo_stroke(cr);
  centredTextPath(cr, font, title, size, centre, ty);
  strokeInk(cr, 0.16, true);
  fillLinear(cr, 0, ty - 0.6, 0, ty + 0.6,
             {{0, hex(0xfffbe6)}, {0.5, hex(0xffe07a)}, {1, hex(0xf0a020)}});
}

}  // namespace artgen

namespace artgen {

// A soft golden band of light the roulette's cards lie on, fading out at both ends.
void drawRouletteBand(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(across, 0, kGold, 0);
  addStop(across, 0.3, kGold, 0.22);
  addStop(across, 0.5, kGoldLight, 0.34);
  addStop(across, 0.7, kGold, 0.22);
  addStop(across, 1, kGold, 0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, across);
  cairo_fill(cr);
  cairo_pattern_destroy(across);
  // Fade both ends by clearing towards the edges.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, w, 0);
  addStop(along, 0, {1, 1, 1}, 0);
  addStop(along, 0.12, {1, 1, 1}, 1);
  addStop(along, 0.88, {1, 1, 1}, 1);
  addStop(along, 1, {1, 1, 1}, 0);
  // This operator keeps what is already drawn, multiplied by the new source's opacity; its white
  // is never seen. Halfway into the fade, at 0.06 of the width, the opacity is 0.5, so the band's
  // 0.34 becomes 0.17.
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, along);
  cairo_fill(cr);
  cairo_pattern_destroy(along);
  // Normal painting has to be back before the rules are drawn, or they would mask the band instead
  // of adding to it. Coming after the fade, they carry their own fade towards both ends.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Thin bright rules above and below the cards.
  for (double y : {h * 0.14, h * 0.86}) {
    cairo_pattern_t* rule = cairo_pattern_create_linear(0, 0, w, 0);
    addStop(rule, 0, kGoldLight, 0);
    addStop(rule, 0.5, kGoldLight, 0.8);
    addStop(rule, 1, kGoldLight, 0);
    cairo_rectangle(cr, 0, y - 0.015, w, 0.03);
    cairo_set_source(cr, rule);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);
  }
}

// The pause control: the exit control's round dark button with two bars.
void drawPause(Canvas& c) {
  cairo_t* cr = c.cr();
  roundControl(cr);
  const double cx = 0.4, cy = 0.4;
  // The bars' centres are 0.15 apart and each is 0.09 wide, which leaves a gap of 0.06 between
  // them.
  for (double x : {cx - 0.075, cx + 0.075}) {
    cairo_move_to(cr, x, cy - 0.13);
    cairo_line_to(cr, x, cy + 0.13);
  }
  setColour(cr, {1, 1, 1});
  cairo_set_line_width(cr, 0.09);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void drawAppIcon(Canvas& c) {
  cairo_t* cr = c.cr();
  const double s = c.width();  // a square
  // Line widths scale as well, so on an icon 16 pixels wide the 0.035 outline is about half a
  // pixel. The scale stays in force for everything below.
  cairo_scale(cr, s, s);       // drawn in a unit square, whatever the size
  // A rounded tile of the classic felt, lit from above like the table.
  const double m = 0.04;
  roundedRect(cr, m, m, 1 - 2 * m, 1 - 2 * m, 0.2);
  // The inner circle sits above the outer one's centre, which moves the bright spot up and makes
  // the light seem to come from the top.
  cairo_pattern_t* g = cairo_pattern_create_radial(0.5, 0.32, 0.05, 0.5, 0.5, 0.75);
  addStop(g, 0, lighten(tableColour(0), 0.25));
  addStop(g, 1, darken(tableColour(0), 0.35));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  strokeInk(cr, 0.035);
  // Three cards fanned into a peak: the backs of the fun and extreme tables behind a face-up
  // card whose suit reads even at 16 pixels.
  const double cw = 0.36, ch = 0.5;
  // The two backs mirror each other about x = 0.5 and lean outwards by about 22 degrees. The
  // upright card comes last and 0.09 higher, so it covers their inner edges and forms the peak.
  miniCard(cr, 0.31, 0.56, cw, ch, -0.38, tableColour(1));
  miniCard(cr, 0.69, 0.56, cw, ch, 0.38, tableColour(2));
  cairo_save(cr);
  cairo_translate(cr, 0.5, 0.47);
  roundedRect(cr, -cw / 2, -ch / 2, cw, ch, cw * 0.12);
  setColour(cr, hex(0xfbf7ec));
  cairo_fill_preserve(cr);
  strokeInk(cr, cw * 0.08);
  suitPath(cr, Suit::Hearts, 0, 0.01, 0.28);
  setColour(cr, suitColour(Suit::Hearts));
  cairo_fill_preserve(cr);
  // Inked after the fill, unlike the logo's suits, so the whole thin line shows and sharpens the
  // heart's edge.
  strokeInk(cr, 0.015);
  cairo_restore(cr);
}

// One corner of the keyboard and pad highlight, the top-left one; the game
// mirrors it into the other three around what is highlighted.
void drawFocusCorner(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  // The outline adds 0.015 outside the shape, half of the margin m. Both canvas sides must exceed
  // 2 * m + t = 0.2, or the arms would have no length beyond the corner.
  const double m = 0.03, t = 0.14;  // margin for the outline, thickness of an arm
  cairo_move_to(cr, m, m);
  cairo_line_to(cr, w - m, m);
  cairo_line_to(cr, w - m, m + t);
  cairo_line_to(cr, m + t, m + t);
  cairo_line_to(cr, m + t, h - m);
  cairo_line_to(cr, m, h - m);
  cairo_close_path(cr);
  // The gradient runs diagonally from the outer corner, so both arms darken towards their ends.
  // Filling before inking keeps the full width of the outline visible.
  fillLinear(cr, 0, 0, w, h, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDeep}}, true);
  strokeInk(cr, 0.03);
}

}  // namespace artgen
