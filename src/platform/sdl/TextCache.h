// Text rendered with DejaVu Sans (Bold), found through fontconfig, at its real output
// size. Rendered texts are cached by (text, rendered size, outline width, bold,
// alignment): white pictures tinted when drawn, so colour and fading never make new ones.
// The cache keeps the most recently drawn texts, so a counter that changes every frame
// does not grow it.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/Presenter.h"

namespace plat::sdl {

struct TextKey {
  std::string text;
  int px = 0;
  int outline = 0;
  bool bold = false;
  TextAlign align = TextAlign::Center;
  bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
  size_t operator()(const TextKey& k) const;
};

// A rendered text block: white fill and outline pictures of the same size.
struct TextImage {
  Pic fill;
  Pic outline;  // empty without an outline
  int w = 0, h = 0;
  int pad = 0;  // outline width: the margin around the fill
};

class TextCache {
 public:
  static constexpr size_t kFontEntries = 48;

  // Starts SDL_ttf (counted: another window keeps it going) and reads the two fonts.
  TextCache(Presenter& out, TextFonts files, size_t entries);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // False (said once) when a font file cannot be read: texts are then not drawn.
  bool FontsAvailable();
  // Nullptr when there is nothing visible to draw.
  const TextImage* Rendered(const TextKey& key);
  // The widest line of `text` in design pixels, as drawn now at `scale` output pixels a
  // design pixel.
  float Measure(const std::string& text, float sizePx, bool bold, float scale);
  size_t Size() const { return texts_.Size(); }
  void Clear();

 private:
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
  // One laid-out line: its spans and their widths at the rendered size.
  struct LaidLine {
    std::vector<std::pair<const TextSpan*, int>> spans;
    int width = 0;
  };

  TTF_Font* Font(bool bold, int px, int outline);
  // Widths of each line's spans at `px`; false when a font cannot be had.
  bool Layout(const std::vector<TextLine>& lines, int px, std::vector<LaidLine>* out,
              int* lineSkip);

  Presenter& out_;
  TextFonts files_;
  std::vector<char> data_[2];  // regular, bold
  bool started_ = false;
  bool missingLogged_ = false;
  LruCache<long long, FontPtr> fonts_{kFontEntries};
  LruCache<TextKey, TextImage, TextKeyHash> texts_;
};

}  // namespace plat::sdl
