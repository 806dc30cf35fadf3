// tp_sfxgen: synthesises every sound and music loop of the game into WAV files.
//
//   tp_sfxgen <output folder>
//
// Each clip is brought to a set peak level and checked after quantisation. The limit of a
// clip leaves room for the gain the game plays it at (the click, the menu whoosh and the
// clock tick are played at gain 2.0), so nothing clips in the game's mix.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Sounds.h"

namespace {

using sfxgen::Samples;

struct Clip {
  std::string name;
  std::function<Samples()> make;
  double peakDb;    // level the clip is brought to
  double gameGain;  // the highest gain the game plays it at
};

constexpr double kLimitDb = -1.0;  // in the game's mix, after its gain

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tp_sfxgen <output folder>\n");
    return 2;
  }
  using namespace sfxgen;
  const std::vector<Clip> clips = {
      {"carta_0", cardLaid, -3.0, 0.4},
      {"carta_1", cardDrawn, -3.0, 0.4},
      {"error", wrongMove, -4.0, 0.8},
      {"torre", towerChime, -3.0, 0.6},
      {"combo", comboSparkle, -3.0, 0.6},
      {"explosion_0", [] { return firework(0); }, -3.0, 1.0},
      {"explosion_1", [] { return firework(1); }, -3.0, 1.0},
      {"explosion_2", [] { return firework(2); }, -3.0, 1.0},
      {"reloj", clockTick, -9.0, 2.0},
      {"win", winJingle, -3.0, 1.0},
      {"gameover", gameOverJingle, -3.5, 1.0},
      {"click", buttonClick, -7.5, 2.0},
      {"movmenu", menuWhoosh, -7.5, 2.0},
      {"piedra", stoneKnock, -3.0, 1.0},
      {"musica_juego", gameMusic, -6.0, 1.0},
      {"musica_menu", menuMusic, -6.0, 1.0},
      {"musica_carga", loadingMusic, -6.0, 1.0},
  };
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const Clip& c : clips) {
      Samples s = c.make();
      normalise(s, c.peakDb);
      const double limit = kLimitDb - 20 * std::log10(std::max(1.0, c.gameGain));
      writeWav((dir / (c.name + ".wav")).string(), s, limit);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tp_sfxgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
