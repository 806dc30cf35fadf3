// Card faces, backs, the blank face and the shadow under a card.
#include <cmath>
#include <numbers>
#include <string>

#include "Pictures.h"

namespace artgen {

namespace {

// Paints card faces, the blank, patterned backs and the shadow onto a Canvas through its cairo
// context. Shapes are built as paths and then painted, and cairo keeps the current path between
// calls, so helpers such as suitPath only add geometry and leave colour and filling to the caller.
// A preserving fill keeps the path alive for its border, while a plain fill or stroke empties it
// for the next shape. Faces and the blank share one cream body; backs share its outline but carry
// a clipped pattern chosen by tipo. Later painting covers earlier, so the order of steps is part
// of the picture.
constexpr double kRadius = 0.12;
constexpr double kInset = 0.012;  // keeps the antialiased border inside the picture
constexpr Rgb kCreamTop = hex(0xfdfaf1);
constexpr Rgb kCreamBottom = hex(0xf1e9d8);
constexpr Rgb kBorder = hex(0x8f8470);

// Only adds the path. The border stroked on it is 0.022 wide, so 0.011 falls outside the line,
// just within the 0.012 inset; a wider border needs a larger kInset.
void cardOutline(cairo_t* cr) {
  roundedRect(cr, kInset, kInset, kCardW - 2 * kInset, kCardH - 2 * kInset, kRadius);
}

// The cream body shared by faces and the blank: a soft top-to-bottom gradient, a thin darker
// border and a faint inner rim so the edge reads against a white neighbour.
void creamBody(cairo_t* cr) {
  cardOutline(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCardH);
  addStop(g, 0, kCreamTop);
  addStop(g, 1, kCreamBottom);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source pattern, so this drops only the one taken at
  // creation.
  cairo_pattern_destroy(g);
  setColour(cr, kBorder);
  cairo_set_line_width(cr, 0.022);
  cairo_stroke(cr);

  const double in = 0.05;
  // The corner radius shrinks along with the inset, to 0.085, so the rim runs nearly parallel to
  // the border round the corners.
  roundedRect(cr, in, in, kCardW - 2 * in, kCardH - 2 * in, kRadius - 0.035);
  setColour(cr, hex(0xe4dac4), 0.9);
  cairo_set_line_width(cr, 0.012);
  cairo_stroke(cr);
}

}  // namespace

Rgb suitColour(Suit s) {
  switch (s) {
    case Suit::Spades:
      return hex(0x1c1f2b);
    case Suit::Hearts:
      return hex(0xd8202c);
    case Suit::Diamonds:
      return hex(0x1f5fd6);
    case Suit::Clubs:
      return hex(0x0f7d3b);
  }
  // Reached only by a value that matches no enumerator, which a cast from a number can produce;
  // suitPath adds no shape for such a value.
  return {0, 0, 0};
}

// Appends the suit's outline, drawn in a box from -0.5 to 0.5 and scaled by size around (cx, cy),
// without painting it. Points are transformed as they are added, so the path survives the restore,
// while a line width the caller sets afterwards is not scaled.
void suitPath(cairo_t* cr, Suit s, double cx, double cy, double size) {
  constexpr double pi = std::numbers::pi;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size, size);
  cairo_new_sub_path(cr);
  switch (s) {
    case Suit::Hearts:
      cairo_move_to(cr, 0, 0.48);
      cairo_curve_to(cr, -0.08, 0.36, -0.5, 0.12, -0.5, -0.17);
      cairo_curve_to(cr, -0.5, -0.40, -0.33, -0.5, -0.23, -0.5);
      cairo_curve_to(cr, -0.1, -0.5, -0.02, -0.42, 0, -0.3);
      cairo_curve_to(cr, 0.02, -0.42, 0.1, -0.5, 0.23, -0.5);
      cairo_curve_to(cr, 0.33, -0.5, 0.5, -0.40, 0.5, -0.17);
      cairo_curve_to(cr, 0.5, 0.12, 0.08, 0.36, 0, 0.48);
      cairo_close_path(cr);
      break;
    case Suit::Spades:
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, 0.08, -0.36, 0.5, -0.14, 0.5, 0.1);
      cairo_curve_to(cr, 0.5, 0.3, 0.34, 0.38, 0.23, 0.38);
      cairo_curve_to(cr, 0.12, 0.38, 0.05, 0.32, 0.03, 0.25);
      cairo_curve_to(cr, 0.05, 0.37, 0.12, 0.45, 0.22, 0.5);
      cairo_line_to(cr, -0.22, 0.5);
      cairo_curve_to(cr, -0.12, 0.45, -0.05, 0.37, -0.03, 0.25);
      cairo_curve_to(cr, -0.05, 0.32, -0.12, 0.38, -0.23, 0.38);
      cairo_curve_to(cr, -0.34, 0.38, -0.5, 0.3, -0.5, 0.1);
      cairo_curve_to(cr, -0.5, -0.14, -0.08, -0.36, 0, -0.5);
      cairo_close_path(cr);
      break;
    case Suit::Diamonds:
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, 0.12, -0.3, 0.26, -0.13, 0.4, 0);
      cairo_curve_to(cr, 0.26, 0.13, 0.12, 0.3, 0, 0.5);
      cairo_curve_to(cr, -0.12, 0.3, -0.26, 0.13, -0.4, 0);
      cairo_curve_to(cr, -0.26, -0.13, -0.12, -0.3, 0, -0.5);
      cairo_close_path(cr);
      break;
    case Suit::Clubs: {
      // Each leaf just touches the box: -0.265 - 0.235 = -0.5 at the top and 0.265 + 0.235 = 0.5
      // at the side. The leaves and stem overlap and all turn the same way, so cairo's default
      // winding rule fills them as one shape; an even-odd rule would punch holes.
      const double r = 0.235;
      cairo_arc(cr, 0, -0.265, r, 0, 2 * pi);
      cairo_close_path(cr);
      // Without a new sub-path cairo would join the previous shape to the start of this arc with a
      // straight line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, -0.265, 0.1, r, 0, 2 * pi);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0.265, 0.1, r, 0, 2 * pi);
      cairo_close_path(cr);
      // The knot between the leaves and the flared stem.
      cairo_move_to(cr, 0, -0.14);
      cairo_line_to(cr, 0.13, 0.08);
      cairo_line_to(cr, 0.04, 0.2);
      cairo_curve_to(cr, 0.06, 0.35, 0.12, 0.45, 0.22, 0.5);
      cairo_line_to(cr, -0.22, 0.5);
      cairo_curve_to(cr, -0.12, 0.45, -0.06, 0.35, -0.04, 0.2);
      cairo_line_to(cr, -0.13, 0.08);
      cairo_close_path(cr);
      break;
    }
  }
  cairo_restore(cr);
}

Rgb tableColour(int tipo) {
  switch (tipo) {
    case 1:
      return hex(0x1b3f93);  // fun: deep blue
    case 2:
      return hex(0x8a1a1d);  // extreme: dark red
    default:
      return hex(0x1d7a3e);  // classic: green
  }
}

void drawBlank(Canvas& c) { creamBody(c.cr()); }

void drawFace(Canvas& c, const Font& font, int face) {
  cairo_t* cr = c.cr();
  // The tens of face choose the suit and the units the value, counted from 1: face 23 is suit 2
  // with value 4, and face 9 is suit 0 with value 10.
  const Suit suit = static_cast<Suit>(face / 10);
  const std::string value = std::to_string(face % 10 + 1);
  const Rgb ink = suitColour(suit);
  creamBody(cr);

  // Corner index: the value numeral with a small suit mark beneath it. Cards on the table
  // overlap, so the top-left index is often all a player sees; it is sized to read at the
  // design resolution (a card is about 72 x 98 pixels there).
  const double digitH = 0.52;
  const TextBox natural = measureText(cr, font, value, 1.0);
  // Measuring at size 1 gives the scale that makes the numeral 0.52 high. If that leaves it wider
  // than 0.5, as two digits may be, squeeze narrows it: a width of 0.625 gives a factor of 0.8.
  const double size = digitH / natural.height;
  const double maxW = 0.5;
  const double w = natural.width * size;
  const double squeeze = w > maxW ? maxW / w : 1.0;
  auto corner = [&] {
    centredTextPath(cr, font, value, size, 0.3, 0.34, squeeze);
    suitPath(cr, suit, 0.3, 0.77, 0.27);
    setColour(cr, ink);
    cairo_fill(cr);
  };
  corner();
  cairo_save(cr);
  // Moving the origin to the far corner and turning half a circle sends a point (x, y) to (kCardW
  // - x, kCardH - y), so the same lambda draws the opposite index upside down.
  cairo_translate(cr, kCardW, kCardH);
  cairo_rotate(cr, std::numbers::pi);
  corner();
  cairo_restore(cr);

  // Big centre mark with a light sheen so it does not look flat.
  const double cx = kCardW / 2, cy = kCardH / 2, big = 0.6;
  suitPath(cr, suit, cx, cy, big);
  cairo_pattern_t* g =
      cairo_pattern_create_linear(cx - big / 2, cy - big / 2, cx + big / 2, cy + big / 2);
  addStop(g, 0, lighten(ink, 0.22));
  addStop(g, 1, darken(ink, 0.12));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

namespace {

void classicPattern(cairo_t* cr, Rgb base) {
  // Diamond lattice centred on the card, with a dot at every crossing.
  const double step = 0.19, half = step / 2;
  // Enough lines on either side of the centre to pass the card's corners. They overshoot the card,
  // and the clip set in drawBack trims them.
  const int n = static_cast<int>((kCardW + kCardH) / step) + 2;
  cairo_save(cr);
  cairo_translate(cr, kCardW / 2, kCardH / 2);
  setColour(cr, lighten(base, 0.35), 0.8);
  cairo_set_line_width(cr, 0.022);
  for (int k = -n; k <= n; ++k) {
    const double d = k * step;  // lines x + y = d and x - y = d
    cairo_move_to(cr, d - kCardH, kCardH);
    cairo_line_to(cr, d + kCardH, -kCardH);
    cairo_move_to(cr, d - kCardH, -kCardH);
    cairo_line_to(cr, d + kCardH, kCardH);
  }
  // All the lines go into one stroke, so the translucent colour does not build up where they
  // cross.
  cairo_stroke(cr);
  setColour(cr, lighten(base, 0.6));
  for (int j = -n; j <= n; ++j) {
    for (int i = -n; i <= n; ++i) {
      // Lines a and b of the two families meet at x = (a + b) * half, y = (a - b) * half, so i + j
      // is even at a crossing. Comparing with 0 also works for negative sums, where the remainder
      // of an odd number is -1.
      if ((i + j) % 2 != 0) continue;
      cairo_new_sub_path(cr);
      cairo_arc(cr, i * half, j * half, 0.022, 0, 2 * std::numbers::pi);
    }
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

void funPattern(cairo_t* cr, Rgb base) {
  // Concentric wavy rings spreading from the centre.
  const double cx = kCardW / 2, cy = kCardH / 2;
  // From the largest ring inwards, since each is a filled disc that would hide any smaller one
  // painted before it.
  for (int ring = 14; ring >= 1; --ring) {
    const double r0 = ring * 0.085;
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 240; ++i) {
      const double a = i * 2 * std::numbers::pi / 240;
      // Ten whole waves fit in a turn, so the last sample meets the first. Neighbouring rings are
      // 0.085 apart and the wave is only 0.022 high, so they never cross. The outline loop below
      // repeats this formula and must change with it.
      const double r = r0 + 0.022 * std::sin(10 * a + ring * 0.7);
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a) * 1.08);
    }
    cairo_close_path(cr);
    setColour(cr, ring % 2 ? lighten(base, 0.16) : darken(base, 0.08));
    cairo_fill(cr);
  }
  setColour(cr, lighten(base, 0.55), 0.6);
  cairo_set_line_width(cr, 0.012);
  for (int ring = 1; ring <= 14; ++ring) {
    const double r0 = ring * 0.085;
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 240; ++i) {
      const double a = i * 2 * std::numbers::pi / 240;
      const double r = r0 + 0.022 * std::sin(10 * a + ring * 0.7);
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a) * 1.08);
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
}

void extremePattern(cairo_t* cr, Rgb base) {
  // Rows of flame tongues, drawn top to bottom so each row's tips rise over the row above.
  const double rowH = 0.2, tongueW = 0.25, tongueH = 0.32;
  const Rgb ember = hex(0xe8541e);
  int row = 0;
  // Tips stand 0.32 above their row's base and rows are 0.2 apart, so tips reach 0.12 past the
  // previous base. The loop runs beyond the card's bottom until even the tips would fall below it.
  for (double y = -0.1; y < kCardH + tongueH; y += rowH, ++row) {
    const double shift = (row % 2) ? tongueW / 2 : 0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -tongueW - shift, kCardH + 0.1);
    for (double x = -tongueW - shift; x <= kCardW + tongueW; x += tongueW) {
      cairo_line_to(cr, x, y);
      cairo_curve_to(cr, x + tongueW * 0.15, y - tongueH * 0.45, x + tongueW * 0.5,
                     y - tongueH * 0.55, x + tongueW * 0.5, y - tongueH);
      cairo_curve_to(cr, x + tongueW * 0.5, y - tongueH * 0.55, x + tongueW * 0.85,
                     y - tongueH * 0.45, x + tongueW, y);
    }
    cairo_line_to(cr, kCardW + 2 * tongueW, kCardH + 0.1);
    cairo_close_path(cr);
    // Below the second stop the gradient stays at its dark end, so the rest of the row, which is
    // filled down past the card's bottom, is flat until the next row covers it.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - tongueH, 0, y + rowH);
    addStop(g, 0, mix(base, ember, (row % 2) ? 0.75 : 0.5));
    addStop(g, 1, darken(base, 0.25));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, darken(base, 0.45), 0.6);
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
  }
}

// The game's mark: three peaks, the middle one tallest, as on the title.
void peaksEmblem(cairo_t* cr, double cx, double cy, double w, Rgb fill, Rgb edge) {
  // Everything but the outline scales with w: for w = 0.48 the height is 0.264, with the middle
  // peak 0.132 above cy and the side peaks about 0.026 above it.
  const double h = w * 0.55;
  cairo_move_to(cr, cx - w / 2, cy + h / 2);
  cairo_line_to(cr, cx - w * 0.3, cy - h * 0.1);
  cairo_line_to(cr, cx - w * 0.16, cy + h * 0.16);
  cairo_line_to(cr, cx, cy - h / 2);
  cairo_line_to(cr, cx + w * 0.16, cy + h * 0.16);
  cairo_line_to(cr, cx + w * 0.3, cy - h * 0.1);
  cairo_line_to(cr, cx + w / 2, cy + h / 2);
  cairo_close_path(cr);
  setColour(cr, edge);
  cairo_set_line_width(cr, 0.05);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Stroked before the fill, which hides the inner half of the line and leaves 0.025 of edge
  // outside the shape.
  cairo_stroke_preserve(cr);
  setColour(cr, fill);
  cairo_fill(cr);
}

}  // namespace

void drawBack(Canvas& c, int tipo) {
  cairo_t* cr = c.cr();
  const Rgb base = tableColour(tipo);
  cardOutline(cr);
  setColour(cr, hex(0xfbfaf6));
  cairo_fill_preserve(cr);
  setColour(cr, kBorder);
  cairo_set_line_width(cr, 0.022);
  cairo_stroke(cr);

  const double in = 0.1;
  const double iw = kCardW - 2 * in, ih = kCardH - 2 * in;
  cairo_save(cr);
  roundedRect(cr, in, in, iw, ih, 0.07);
  // The patterns run past the panel on purpose of geometry, so this clip must be in force while
  // they draw and be lifted by the restore before the frame and medallion.
  cairo_clip(cr);
  setColour(cr, base);
  cairo_paint(cr);
  switch (tipo) {
    case 1:
      funPattern(cr, base);
      break;
    case 2:
      extremePattern(cr, base);
      break;
    default:
      classicPattern(cr, base);
      break;
  }
  // Soft vignette so the centre glows a little.
  cairo_pattern_t* v =
      cairo_pattern_create_radial(kCardW / 2, kCardH / 2, 0.1, kCardW / 2, kCardH / 2, 1.2);
  addStop(v, 0, {1, 1, 1}, 0.12);
  addStop(v, 1, {0, 0, 0}, 0.25);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  cairo_restore(cr);

  roundedRect(cr, in + 0.045, in + 0.045, iw - 0.09, ih - 0.09, 0.05);
  setColour(cr, lighten(base, 0.7), 0.85);
  cairo_set_line_width(cr, 0.018);
  cairo_stroke(cr);

  // Medallion with the three peaks.
  const double cx = kCardW / 2, cy = kCardH / 2;
  cairo_arc(cr, cx, cy, 0.36, 0, 2 * std::numbers::pi);
  setColour(cr, darken(base, 0.35));
  cairo_fill_preserve(cr);
  setColour(cr, lighten(base, 0.75));
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
  peaksEmblem(cr, cx, cy + 0.03, 0.48, hex(0xfbf4e0), darken(base, 0.5));
}

void drawShadow(Canvas& c) {
  cairo_t* cr = c.cr();
  // Centres a rectangle 0.02 smaller than the card in each direction, whatever the canvas size.
  // The canvas has to be larger than the card, because the surplus is the room the blur spreads
  // into.
  const double pad = (c.width() - kCardW) / 2 + 0.01;
  const double padY = (c.height() - kCardH) / 2 + 0.01;
  roundedRect(cr, pad, padY, c.width() - 2 * pad, c.height() - 2 * padY, kRadius);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  c.blur(0.055);
}

}  // namespace artgen
