// The house adverts: the game advertising itself (its three game types, its
// medals, its online records) in the pictures the advertising network shows.
// They are drawn in design pixels (854 x 480 for a full screen) at twice or
// three times that density; the network writes the words over them at run
// time, in the player's language, so the pictures leave room for them.
#include <cmath>
#include <filesystem>
#include <numbers>

#include "Pictures.h"

namespace artgen {

namespace {

// Paints seven PNG pictures with cairo, each on its own Canvas, and saves them through
// writeHouseAdverts. The three full-screen ones are built back to front: backdrop, sparkles, the
// subject, then the button, so the order of calls decides what covers what. Cards, felt, trophy
// and star are first drawn on small canvases of their own and then stamped in by paste. Positions
// in the full-screen pictures are fixed numbers laid out for this 854 x 480 space, so changing the
// size means moving them too.
constexpr double kW = 854, kH = 480;
constexpr double kFullPpu = 2;  // 1708 x 960: sharp on a 1080p screen
constexpr double kSmallPpu = 3;

// Draws `pic` so that it is `w` units wide, centred on (cx, cy).
void paste(cairo_t* cr, const Canvas& pic, double cx, double cy, double w, double angleDeg = 0) {
  // The source surface is measured in pixels, whatever density its Canvas had, so the scale comes
  // from widthPx: a picture 156 pixels wide pasted 80 wide gets k = 0.51. The height follows in
  // proportion.
  const double k = w / pic.widthPx();
  cairo_save(cr);
  // Cairo applies these to the picture in reverse order: its centre goes to the origin, then it is
  // scaled, turned and moved to (cx, cy). That is why it turns about its own centre.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angleDeg * std::numbers::pi / 180);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -pic.widthPx() / 2.0, -pic.heightPx() / 2.0);
  cairo_set_source_surface(cr, pic.surface(), 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the surface becomes the
  // source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A full-screen backdrop: a vertical gradient with a soft light in the middle
// and a dark band at the top and at the bottom for the words.
void backdrop(cairo_t* cr, Rgb top, Rgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kH);
  addStop(g, 0, top);
  addStop(g, 1, bottom);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this only gives up the one from its
  // creation.
  cairo_pattern_destroy(g);
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(kW / 2, kH * 0.45, 0, kW / 2, kH * 0.45, kW * 0.55);
  addStop(glow, 0, {1, 1, 1}, 0.22);
  addStop(glow, 1, {1, 1, 1}, 0);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The bands cover y 0 to 120 and 360 to 480. The top one fades out downwards and the bottom one
  // fades in, so neither shows an edge towards the middle.
  for (double y0 : {0.0, kH - 120}) {
    const bool topBand = y0 == 0;
    cairo_pattern_t* band = cairo_pattern_create_linear(0, y0, 0, y0 + 120);
    addStop(band, 0, {0, 0, 0}, topBand ? 0.45 : 0);
    addStop(band, 1, {0, 0, 0}, topBand ? 0 : 0.5);
    cairo_rectangle(cr, 0, y0, kW, 120);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
  }
}

// Scattered small sparkles, for a festive look.
void sparkles(cairo_t* cr, std::uint64_t seed, int count, Rgb colour) {
  // A fixed seed gives the same sparkles on every run. Each one takes x, y, size and opacity from
  // the sequence in that order, so an added or reordered draw changes all those after it.
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    const double x = rnd.range(10, kW - 10), y = rnd.range(90, kH - 130);
    const double r = rnd.range(1.5, 4.5);
    starPath(cr, x, y, r * 2, r * 0.6, 4);
    setColour(cr, colour, rnd.range(0.35, 0.9));
    cairo_fill(cr);
  }
}

// The call to action's button; the words go on it at run time.
void actionButton(cairo_t* cr) {
  // Spans x 322 to 532 and y 419 to 461, inside the bottom dark band.
  const double w = 210, h = 42, x = kW / 2 - w / 2, y = 440 - h / 2;
  roundedRect(cr, x, y + 3, w, h, h / 2);
  setColour(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  addStop(g, 0, hex(0x3fd46b));
  addStop(g, 1, hex(0x16883a));
  roundedRect(cr, x, y, w, h, h / 2);
  cairo_set_source(cr, g);
  // The path is kept so that the outline below follows the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColour(cr, hex(0xc9ffd8), 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// A small table of one game type: its felt, a peak of backs and a fan of faces.
void miniTable(cairo_t* cr, const Font& font, int tipo, double cx, double cy) {
  const double w = 210, h = 150, x = cx - w / 2, y = cy - h / 2;
  roundedRect(cr, x + 4, y + 6, w, h, 16);
  setColour(cr, {0, 0, 0}, 0.4);
  cairo_fill(cr);
  Canvas felt(17.79, 10.0, 24.0);
  drawFelt(felt, tipo);
  cairo_save(cr);
  roundedRect(cr, x, y, w, h, 16);
  cairo_clip(cr);
  // At 1.4 times the panel's width the felt is 294 x 165, more than the 210 x 150 panel, so it
  // reaches past the rounded clip on all sides.
  paste(cr, felt, cx, cy, w * 1.4);
  // The clip ends here, before the outline, or the outer half of its line would be cut off.
  // Clipping also used up the path, so it is built again.
  cairo_restore(cr);
  roundedRect(cr, x, y, w, h, 16);
  setColour(cr, lighten(tableColour(tipo), 0.55), 0.95);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  Canvas back(kCardW, kCardH, 60.0);
  drawBack(back, tipo);
  const double cw = 34;
  // Row 0 has one card, row 2 three at -22, 0 and +22. Dividing by 2.0 keeps the half step that
  // centres row 1 at -11 and +11. Lower rows are pasted later and overlap the ones above.
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k <= row; ++k)
      paste(cr, back, cx - 58 + (k - row / 2.0) * 22, y + 30 + row * 18, cw);
  const int faces[3] = {tipo * 7 + 4, tipo * 7 + 15, tipo * 7 + 26};
  for (int i = 0; i < 3; ++i) {
    Canvas face(kCardW, kCardH, 60.0);
    // The remainder keeps the index within 0 to 39: type 2 gives 18, 29 and 40, and the last wraps
    // to 0.
    drawFace(face, font, faces[i] % 40);
    paste(cr, face, cx + 40 + (i - 1) * 20, cy + 18, 44, (i - 1) * 14.0);
  }
}

void drawTypesAdvert(Canvas& c, const Font& font) {
  cairo_t* cr = c.cr();
  backdrop(cr, hex(0x1b1f4a), hex(0x3a1346));
  sparkles(cr, 11, 60, hex(0xfff1b0));
  // Centres at 187, 427 and 667 leave 30 between the 210-wide panels and 82 at either side.
  for (int t = 0; t < 3; ++t) miniTable(cr, font, t, 187 + 240 * t, 208);
  actionButton(cr);
}

// A medal: ribbon, rim and a star, in gold, silver or bronze.
void medal(cairo_t* cr, double cx, double cy, double r, Rgb metal, Rgb ribbon) {
  // The ribbon's two tails come first because their lower ends lie inside the disc, which then
  // covers them. The right one is darker and crosses over the left.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * r * 0.15, cy - r * 0.6);
    cairo_line_to(cr, cx + side * r * 0.95, cy - r * 2.1);
    cairo_line_to(cr, cx + side * r * 0.35, cy - r * 2.1);
    cairo_line_to(cr, cx - side * r * 0.3, cy - r * 0.7);
    cairo_close_path(cr);
    setColour(cr, side < 0 ? ribbon : darken(ribbon, 0.2));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx + 3, cy + 4, r, 0, 2 * std::numbers::pi);
  setColour(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  // The small inner circle sits up and to the left, as if lit from there. It must stay inside the
  // outer circle for the gradient to cover the whole disc.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  addStop(g, 0, lighten(metal, 0.6));
  addStop(g, 0.6, metal);
  addStop(g, 1, darken(metal, 0.35));
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * std::numbers::pi);
  setColour(cr, darken(metal, 0.3), 0.8);
  cairo_set_line_width(cr, r * 0.06);
  cairo_stroke(cr);
  starPath(cr, cx, cy + r * 0.04, r * 0.55, r * 0.23, 5);
  setColour(cr, lighten(metal, 0.45));
  cairo_fill_preserve(cr);
  setColour(cr, darken(metal, 0.35), 0.9);
  cairo_set_line_width(cr, r * 0.04);
  cairo_stroke(cr);
}

void drawMedalsAdvert(Canvas& c) {
  cairo_t* cr = c.cr();
  backdrop(cr, hex(0x3d1a0c), hex(0x5b1030));
  sparkles(cr, 23, 70, hex(0xffe08a));
  const Rgb gold = hex(0xf2b631), silver = hex(0xc9d1d9), bronze = hex(0xc47a3a);
  const Rgb ribbons[5] = {hex(0x2f6fd6), hex(0xd63a3a), hex(0x2fae5a), hex(0x8a3ad6),
                          hex(0xe08a1a)};
  const double xs[5] = {167, 297, 427, 557, 687};
  const double rs[5] = {40, 48, 62, 48, 40};
  const Rgb metals[5] = {bronze, silver, gold, silver, bronze};
  // Smaller medals sit lower, so the bottoms nearly line up: radius 62 is centred at 236 and ends
  // at 298, radius 40 at 253.6 and ends at 293.6. The middle one is drawn last.
  for (int i : {0, 4, 1, 3, 2})
    medal(cr, xs[i], 236 + (62 - rs[i]) * 0.8, rs[i], metals[i], ribbons[i]);
  actionButton(cr);
}

void drawRecordsAdvert(Canvas& c, const Font& font) {
  cairo_t* cr = c.cr();
  backdrop(cr, hex(0x0b2a4a), hex(0x10163a));
  sparkles(cr, 37, 50, hex(0xbfe6ff));
  // A globe of meridians behind the podium: the records are the world's.
  const double gx = kW / 2, gy = 215, gr = 150;
  cairo_arc(cr, gx, gy, gr, 0, 2 * std::numbers::pi);
  setColour(cr, hex(0x2d7fd0), 0.25);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.6);
  setColour(cr, hex(0x8cc8ff), 0.35);
  for (int k = -2; k <= 2; ++k) {
    cairo_save(cr);
    cairo_translate(cr, gx, gy);
    // The added 0.02 keeps the middle meridian (k = 0) from a zero scale, which cairo rejects as
    // an invalid matrix, after which the context draws nothing more.
    cairo_scale(cr, std::abs(k) / 2.5 + 0.02, 1);
    cairo_arc(cr, 0, 0, gr, 0, 2 * std::numbers::pi);
    // The scale is undone before the stroke. The path survives the restore, so the ellipse stays
    // narrow while its line keeps an even width.
    cairo_restore(cr);
    cairo_stroke(cr);
    const double y = gy + k * gr * 0.38;
    // Half the chord of the globe at this height: 150 at the middle, about 97.5 at k = 2, where y
    // is 114 away. The factor 0.38 must not pass 0.5, or the root would be of a negative number.
    const double half = std::sqrt(gr * gr - (y - gy) * (y - gy));
    cairo_move_to(cr, gx - half, y);
    cairo_line_to(cr, gx + half, y);
    cairo_stroke(cr);
  }
  // The podium, with the places' numerals.
  const double base = 345;
  const struct {
    double x, h;
    const char* n;
    Rgb colour;
  } steps[3] = {
      {327, 70, "2", hex(0xc9d1d9)}, {427, 105, "1", hex(0xf2b631)}, {527, 50, "3", hex(0xc47a3a)}};
  // The steps are 100 wide with centres 100 apart, so they touch. All stand on y = 345, just above
  // the bottom band.
  for (const auto& s : steps) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - s.h, 0, base);
    addStop(g, 0, lighten(s.colour, 0.25));
    addStop(g, 1, darken(s.colour, 0.3));
    cairo_rectangle(cr, s.x - 50, base - s.h, 100, s.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    centredTextPath(cr, font, s.n, 34, s.x, base - s.h / 2);
    setColour(cr, hex(0x2a1a08), 0.8);
    cairo_fill(cr);
  }
  Canvas trophy(2.4, 2.4, 100.0);
  drawTrophy(trophy);
  // The trophy's square picture spans y 108 to 248 and so overlaps the top step, at 240, by 8; it
  // is pasted after the podium to stand in front.
  paste(cr, trophy, 427, base - 105 - 62, 140);
  Canvas star(2.6, 2.6, 60.0);
  drawStar(star);
  paste(cr, star, 250, 150, 80);
  paste(cr, star, 610, 135, 64);
  actionButton(cr);
}

// Lays itself out from the canvas's own size, not kW and kH. The cards stay at the left and the
// rest is plain gradient.
void drawBannerAdvert(Canvas& c, const Font& font) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
  addStop(g, 0, hex(0x1b1f4a));
  addStop(g, 0.6, hex(0x2a1a5a));
  addStop(g, 1, hex(0x3a1346));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Half a unit in, so that the line, 1 wide, falls wholly inside the picture.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  setColour(cr, hex(0xffd35a), 0.85);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Three small cards, one back of each game type, fanned at the left.
  for (int t = 0; t < 3; ++t) {
    Canvas back(kCardW, kCardH, 40.0);
    drawBack(back, t);
    paste(cr, back, 16 + t * 12, h / 2 + 1, 15, (t - 1) * 12.0);
  }
  Canvas face(kCardW, kCardH, 40.0);
  drawFace(face, font, 9);
  paste(cr, face, 50, h / 2, 15, 8);
}

// Takes its radius from the width alone, so the canvas must be square. At 44 the ring's outer edge
// is at 21.1 of the 22 available.
void drawClose(Canvas& c) {
  cairo_t* cr = c.cr();
  const double r = c.width() / 2;
  cairo_arc(cr, r, r, r - 2, 0, 2 * std::numbers::pi);
  setColour(cr, {0.05, 0.05, 0.08}, 0.75);
  cairo_fill_preserve(cr);
  setColour(cr, {1, 1, 1}, 0.9);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  const double k = r * 0.38;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3.6);
  cairo_move_to(cr, r - k, r - k);
  cairo_line_to(cr, r + k, r + k);
  cairo_move_to(cr, r + k, r - k);
  cairo_line_to(cr, r - k, r + k);
  // Both bars are one path and one stroke, so the translucent white does not double where they
  // cross.
  cairo_stroke(cr);
}

void drawPill(Canvas& c) {
  cairo_t* cr = c.cr();
  // The radius is half the inset shape's height (17 of 34), which makes the ends half circles; the
  // inset leaves room for the outline.
  roundedRect(cr, 1, 1, c.width() - 2, c.height() - 2, c.height() / 2 - 1);
  setColour(cr, {0.03, 0.03, 0.06}, 0.7);
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffd35a), 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void drawWhite(Canvas& c) {
  cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
  setColour(c.cr(), {1, 1, 1});
  cairo_fill(c.cr());
}

}  // namespace

// An existing directory is fine; one that cannot be created throws before anything is drawn. Each
// block's canvas ends before the next begins, so the large pictures are not held together.
void writeHouseAdverts(const std::filesystem::path& dir, const Font& font) {
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, Canvas& c) {
    c.writePng((dir / (std::string(name) + ".png")).string());
  };
  {
    Canvas c(kW, kH, kFullPpu);
    drawTypesAdvert(c, font);
    write("anuncio_tipos", c);
  }
  {
    Canvas c(kW, kH, kFullPpu);
    drawMedalsAdvert(c);
    write("anuncio_medallas", c);
  }
  {
    Canvas c(kW, kH, kFullPpu);
    drawRecordsAdvert(c, font);
    write("anuncio_records", c);
  }
  {
    Canvas c(320.0, 24.0, kSmallPpu);
    drawBannerAdvert(c, font);
    write("anuncio_banner", c);
  }
  {
    Canvas c(44.0, 44.0, kSmallPpu);
    drawClose(c);
    write("anuncio_cerrar", c);
  }
  {
    Canvas c(184.0, 36.0, kSmallPpu);
    drawPill(c);
    write("anuncio_pastilla", c);
  }
  {
    Canvas c(4.0, 4.0, 1.0);
    drawWhite(c);
    write("anuncio_blanco", c);
  }
}

}  // namespace artgen
