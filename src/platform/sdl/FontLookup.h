// Where the text fonts are: distributions keep fonts in different folders, so they are asked
// of fontconfig rather than assumed. DejaVu Sans (Bold) is the game's look; another sans-serif
// of the right weight keeps the texts readable; the fonts shipped in the game's data come last.
#pragma once

#include <string>

namespace plat {

struct TextFonts {
  std::string regular;  // font files SDL_ttf opens
  std::string bold;
};

// `shippedDir` is the data's font folder: a .ttf or .otf whose name holds "Bold" is the bold
// face, any other the regular one; a single file serves as both. `fontconfigFile` replaces the
// system's fontconfig configuration (empty: the system's). Throws std::runtime_error naming
// what was looked for when no font can be had.
TextFonts FindTextFonts(const std::string& shippedDir, const std::string& fontconfigFile = {});

}  // namespace plat
