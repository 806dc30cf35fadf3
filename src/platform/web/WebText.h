// Text pictures for the browser's window, drawn by stb_truetype from the DejaVu Sans
// fonts shipped in the data (regular and bold), laid out as the desktop's SDL_ttf lays
// them: the font's em at the asked pixel size, lines one font height apart, the
// baseline one ascent below a line's top, kerning between letters. A picture is a
// white coverage mask (one byte a pixel), with an outline mask beside it when asked:
// the fill grown by the outline's width in every direction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Video.h"

namespace plat {

class WebText {
 public:
  struct Picture {
    int w = 0, h = 0, pad = 0;     // pad: the outline's width on every side
    std::vector<uint8_t> fill;     // w * h coverage
    std::vector<uint8_t> outline;  // w * h coverage, empty without an outline
  };

  WebText();
  ~WebText();
  WebText(const WebText&) = delete;
  WebText& operator=(const WebText&) = delete;

  // Reads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `fontDir`; false (logged once)
  // when either is missing or unreadable.
  bool Load(const std::string& fontDir);
  bool Ok() const;

  // `text` in the game's rich text ("<b>", lines at "\n"); everything bold with `bold`.
  // An empty picture (w == 0) when nothing is visible.
  Picture Render(const std::string& text, int px, int outline, bool bold, TextAlign align);
  // The widest line's width at `px`, in pixels.
  int Width(const std::string& text, int px, bool bold);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
