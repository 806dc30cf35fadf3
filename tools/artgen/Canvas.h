// Drawing helpers shared by every picture of the art generator.
//
// A Canvas is one cairo image surface whose context is scaled to world units, so the
// pictures are drawn in the same units the game places them in, whatever the pixel density.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace artgen {

struct Rgb {
  double r, g, b;
};

// Colour from 0xRRGGBB.
constexpr Rgb hex(std::uint32_t v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

class Canvas {
 public:
  // widthUnits x heightUnits world units at ppu pixels per unit; pixel sizes are rounded.
  Canvas(double widthUnits, double heightUnits, double ppu);
  // An exact pixel size, for pictures that the game measures in pixels.
  Canvas(int widthPx, int heightPx, double ppu);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  double ppu() const { return ppu_; }
  double width() const { return widthUnits_; }    // world units
  double height() const { return heightUnits_; }  // world units
  int widthPx() const { return widthPx_; }
  int heightPx() const { return heightPx_; }

  // Gaussian-like blur (three box passes) of every channel; radius in world units.
  void blur(double radiusUnits);
  // Throws std::runtime_error when cairo cannot write the file.
  void writePng(const std::string& path) const;
  // The picture averaged down to half its size (each 2x2 block one pixel), for windows
  // that show it at half size or less: they read a quarter of the pixels.
  void writeHalfPng(const std::string& path) const;

 private:
  void init();

  int widthPx_, heightPx_;
  double widthUnits_, heightUnits_, ppu_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Path helpers, all in the current user space.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A regular star with `points` tips, outer radius ro and inner radius ri, first tip up.
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points);

// The bold text face (DejaVu Sans Bold) loaded from a file. Exactly one per run.
class Font {
 public:
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

struct TextBox {
  double width, height;  // of the ink, in user units
};

// Ink size of `text` at em size `size`.
TextBox measureText(cairo_t* cr, const Font& font, const std::string& text, double size);
// Adds the outline of `text` to the current path with its ink centred on (cx, cy).
// `squeeze` scales it horizontally (1 = natural width).
void centredTextPath(cairo_t* cr, const Font& font, const std::string& text, double size, double cx,
                     double cy, double squeeze = 1.0);

// Deterministic small random source for noise and scattering.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  std::uint64_t next();
  double uniform();                    // [0, 1)
  double range(double lo, double hi);  // [lo, hi)

 private:
  std::uint64_t state_;
};

}  // namespace artgen
