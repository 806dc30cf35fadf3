// tp_artgen: draws every picture of the game into PNG files.
//
//   tp_artgen <output folder> <font file>
//
// Writes one PNG per picture (the widest also as <name>.half.png at half size), manifest.txt ("name
// ppu" per line, pixels per world unit) and contact.png, every picture at its in-game size on the
// felt, plus contact_table_<type>.png, a mock of the table of each game type; the contact pictures
// are for judging the art by eye. The application icon goes to icons/hicolor/ in its theme sizes.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Pictures.h"

namespace {

using artgen::Canvas;
using artgen::Font;

constexpr double kSharp = 144;  // 3x the design screen's 48 pixels per unit
constexpr double kDesignPpu = 48;
// Pictures this wide or wider (the felts) also get a copy at half size.
constexpr int kHalfFrom = 1280;

struct Picture {
  std::string name;
  double width, height;  // world units; or pixels when `pixels` is set
  double ppu;
  std::function<void(Canvas&)> draw;
  bool pixels = false;
};

std::vector<Picture> catalogue(const Font& font) {
  using namespace artgen;
  std::vector<Picture> list;
  for (int f = 0; f < 40; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "carta_%02d", f);
    list.push_back({name, kCardW, kCardH, kSharp, [&font, f](Canvas& c) { drawFace(c, font, f); }});
  }
  for (int t = 0; t < 3; ++t) {
    const std::string n = std::to_string(t);
    list.push_back({"trasera_" + n, kCardW, kCardH, kSharp, [t](Canvas& c) { drawBack(c, t); }});
  }
  list.push_back({"blanca", kCardW, kCardH, kSharp, drawBlank});
  list.push_back({"sombra", 1.65, 2.2, kSharp, drawShadow});
  for (int t = 0; t < 3; ++t) {
    const std::string n = std::to_string(t);
    list.push_back({"fondo_" + n, 17.79, 10, 96, [t](Canvas& c) { drawFelt(c, t); }});
    list.push_back({"luz_" + n, 17.79, 10, 48, [t](Canvas& c) { drawLight(c, t); }});
  }
  list.push_back({"reloj", 0.9, 0.9, kSharp, drawClock});
  list.push_back({"barra", 4, 42, 150, drawBar, true});
  list.push_back({"barra_fondo", 4.9, 0.42, kSharp, drawBarTrack});
  list.push_back({"hurry", 0.8, 0.8, kSharp, drawHurry});
  list.push_back({"stage", 0.7, 0.7, kSharp, drawStage});
  list.push_back({"fuego", 0.5, 0.7, kSharp, drawFlame});
  list.push_back({"chispa", 0.2, 0.2, kSharp, drawSpark});
  list.push_back({"estrella", 2.6, 2.6, kSharp, drawStar});
  list.push_back({"banner", 6, 1.4, kSharp, drawBanner});
  list.push_back({"combo", 5, 1.3, kSharp, drawCombo});
  list.push_back({"go", 3, 1.6, kSharp, [&font](Canvas& c) { drawGo(c, font); }});
  list.push_back({"trofeo", 2.4, 2.4, kSharp, drawTrophy});
  list.push_back({"gameover", 2.4, 2.4, kSharp, drawGameOver});
  list.push_back({"salir", 0.8, 0.8, kSharp, drawExit});
  list.push_back({"boton", 3.2, 0.9, kSharp, drawButton});
  list.push_back({"panel", 8, 5, kSharp, drawPanel});
  list.push_back({"cursor", 40, 40, kDesignPpu, drawCursor, true});
  list.push_back({"velo", 20, 12, 4, drawVeil});
  list.push_back({"cursor_sobre", 40, 40, kDesignPpu, drawCursorOver, true});
  list.push_back({"logo", 8, 3, kSharp, [&font](Canvas& c) { drawLogo(c, font); }});
  list.push_back({"ruleta", 17.5, 3.2, 96, drawRouletteBand});
  list.push_back({"pausa", 0.8, 0.8, kSharp, drawPause});
  list.push_back({"foco", 0.5, 0.5, kSharp, drawFocusCorner});
  for (int m = 0; m < 45; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "logro_%02d", m);
    list.push_back({name, 1.2, 1.2, kSharp, [m](Canvas& c) { drawMedal(c, m / 5, m % 5); }});
  }
  list.push_back({"interruptor_on", 1.5, 0.75, kSharp, [](Canvas& c) { drawSwitch(c, true); }});
  list.push_back({"interruptor_off", 1.5, 0.75, kSharp, [](Canvas& c) { drawSwitch(c, false); }});
  list.push_back({"campo", 6, 0.8, kSharp, drawField});
  return list;
}

// Places every picture at its in-game size (48 pixels per unit) on the classic felt.
void writeContactSheet(const std::filesystem::path& dir, const std::vector<Picture>& list) {
  const int sheetW = 1200, sheetH = 1000;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetW, sheetH);
  cairo_t* cr = cairo_create(sheet);
  double x = 10, y = 10, rowH = 0;
  auto place = [&](const std::string& name, double ppu) {
    cairo_surface_t* img = cairo_image_surface_create_from_png((dir / (name + ".png")).c_str());
    const double k = kDesignPpu / ppu;
    const double w = cairo_image_surface_get_width(img) * k;
    const double h = cairo_image_surface_get_height(img) * k;
    if (x + w > sheetW - 10) {
      x = 10;
      y += rowH + 10;
      rowH = 0;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
    x += w + 10;
    rowH = std::max(rowH, h);
  };
  // Felt and light fill the sheet's background.
  cairo_surface_t* felt = cairo_image_surface_create_from_png((dir / "fondo_0.png").c_str());
  cairo_surface_t* light = cairo_image_surface_create_from_png((dir / "luz_0.png").c_str());
  for (cairo_surface_t* s : {felt, light}) {
    cairo_save(cr);
    cairo_scale(cr, double(sheetW) / cairo_image_surface_get_width(s),
                double(sheetH) / cairo_image_surface_get_height(s));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
  }
  for (const Picture& p : list) {
    if (p.name.starts_with("fondo") || p.name.starts_with("luz") || p.name == "velo") continue;
    if (p.name == "barra") {
      // Shown at full length, as the game stretches it.
      cairo_surface_t* img = cairo_image_surface_create_from_png((dir / "barra.png").c_str());
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 176 * kDesignPpu / 150, kDesignPpu / 150);
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(img);
      x += 176 * 4 * kDesignPpu / 150 + 10;
      continue;
    }
    place(p.name, p.ppu);
  }
  // The felts and lights of the other game types, shrunk.
  x = 10;
  y += rowH + 10;
  for (int t = 0; t < 3; ++t) {
    for (const char* kind : {"fondo_", "luz_"}) {
      const std::string n = kind + std::to_string(t);
      cairo_surface_t* img = cairo_image_surface_create_from_png((dir / (n + ".png")).c_str());
      const double k = 300.0 / cairo_image_surface_get_width(img);
      cairo_save(cr);
      cairo_translate(cr, 10 + t * 320, y);
      cairo_scale(cr, k, k);
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(img);
    }
  }
  cairo_surface_write_to_png(sheet, (dir / "contact.png").c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(sheet);
}

// A mock of the table at the design size (854 x 480): the felt, the light, three peaks of
// cards, stock and waste, and the clock bar, to judge the pictures together at real size.
void writeTablePreview(const std::filesystem::path& dir, int tipo) {
  const int w = 854, h = 480;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(out);
  // World units to pixels: origin in the centre, y up.
  auto draw = [&](const std::string& name, double ppu, double x, double y, double sx = 1) {
    cairo_surface_t* img = cairo_image_surface_create_from_png((dir / (name + ".png")).c_str());
    const double k = kDesignPpu / ppu;
    const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0 + x * kDesignPpu, h / 2.0 - y * kDesignPpu);
    cairo_scale(cr, k * sx, k);
    cairo_translate(cr, -iw / 2, -ih / 2);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
  };
  const std::string t = std::to_string(tipo);
  draw("fondo_" + t, 96, 0, 0);
  draw("luz_" + t, 48, 0, 0);
  const double step = 1.56, top = 3.1, rowStep = 0.78;
  int face = 3;
  auto card = [&](double x, double y, bool up) {
    draw("sombra", 144, x + 0.06, y - 0.08);
    if (up) {
      char name[16];
      std::snprintf(name, sizeof name, "carta_%02d", face % 40);
      face += 7;
      draw(name, 144, x, y);
    } else {
      draw("trasera_" + t, 144, x, y);
    }
  };
  for (int row = 0; row < 4; ++row) {
    const double y = top - row * rowStep;
    if (row == 3) {
      for (int i = 0; i < 10; ++i) card((i - 4.5) * step, y, true);
      continue;
    }
    for (int peak = 0; peak < 3; ++peak) {
      for (int k = 0; k <= row; ++k) card((peak - 1) * 3 * step + (k - row / 2.0) * step, y, false);
    }
  }
  card(-1.2, -3.4, false);
  card(1.2, -3.4, true);
  draw("barra_fondo", 144, 5.6, -4.4);
  draw("barra", 150, 5.6 - 0.5 * 0.0267 * 40, -4.4, 136);
  draw("reloj", 144, 2.9, -4.4);
  draw("stage", 144, -7.8, 4.4);
  draw("salir", 144, 8.3, 4.4);
  cairo_surface_write_to_png(out, (dir / ("contact_table_" + t + ".png")).c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(out);
}

// The application icon in the sizes a desktop's icon theme looks for, laid out as the
// hicolor theme is (NxN/apps/trespicos.png), so installing copies the folder as it is.
void writeAppIcons(const std::filesystem::path& hicolor) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "%dx%d", size, size);
    const std::filesystem::path apps = hicolor / folder / "apps";
    std::filesystem::create_directories(apps);
    artgen::Canvas c(1.0, 1.0, size);
    artgen::drawAppIcon(c);
    c.writePng((apps / "trespicos.png").string());
  }
}

int run(const std::filesystem::path& dir, const std::string& fontPath) {
  std::filesystem::create_directories(dir);
  const Font font(fontPath);
  const std::vector<Picture> list = catalogue(font);
  std::ofstream manifest(dir / "manifest.txt");
  for (const Picture& p : list) {
    std::unique_ptr<Canvas> c =
        p.pixels
            ? std::make_unique<Canvas>(static_cast<int>(p.width), static_cast<int>(p.height), p.ppu)
            : std::make_unique<Canvas>(p.width, p.height, p.ppu);
    p.draw(*c);
    c->writePng((dir / (p.name + ".png")).string());
    if (c->widthPx() >= kHalfFrom) c->writeHalfPng((dir / (p.name + ".half.png")).string());
    manifest << p.name << ' ' << p.ppu << '\n';
  }
  manifest.close();
  if (!manifest) {
    std::fprintf(stderr, "tp_artgen: cannot write the manifest in %s\n", dir.c_str());
    return 1;
  }
  artgen::writeHouseAdverts(dir / "houseads", font);
  writeContactSheet(dir, list);
  for (int t = 0; t < 3; ++t) writeTablePreview(dir, t);
  writeAppIcons(dir / "icons" / "hicolor");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tp_artgen <output folder> <font file>\n");
    return 2;
  }
  try {
    return run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tp_artgen: %s\n", e.what());
    return 1;
  }
}
