// trespicos-bot: a greedy player on the headless table. It plays whole games
// with the given seeds, a move every few frames like a quick player, and
// reports how far it got and how fast the headless table simulates.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "RunMain.h"
#include "app/Bot.h"
#include "app/Opciones.h"
#include "app/Sesion.h"
#include "table/Juego.h"

namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Greedy player of the headless Tres Picos table"};
  int tipo = 1, desde = 1, hasta = 20, cada = 6, etapasMax = 10;
  std::string carpeta = CarpetaDelPrograma();
  app.add_option("--tipo", tipo, "Game type: 0 classic, 1 fun, 2 extreme")->check(CLI::Range(0, 2));
  app.add_option("--from", desde, "First seed");
  app.add_option("--to", hasta, "Last seed");
  app.add_option("--every", cada, "Frames between moves")->check(CLI::PositiveNumber);
  app.add_option("--stages", etapasMax, "Stop a game after this many stages");
  app.add_option("--build", carpeta, "Build folder holding data/ and assets/");
  CLI11_PARSE(app, argc, argv);

  // The process id in the name keeps bots running at the same time out of each other's folders.
  const auto dir =
      std::filesystem::temp_directory_path() / ("trespicos-bot-" + std::to_string(::getpid()));
  long long framesTotal = 0, framesJuego = 0;
  double segJuego = 0;
  int partidas = 0, etapasLimpias = 0;
  long long puntosTotal = 0;
  const auto t0 = std::chrono::steady_clock::now();
  // Both ends count: the defaults 1 and 20 play twenty games. With --from above --to nothing is
  // played.
  for (int seed = desde; seed <= hasta; ++seed) {
    // Emptied before every game, so a seed's result can't depend on files left by the seed before
    // it.
    std::filesystem::remove_all(dir);
    Opciones o = OpcionesHeadless(carpeta, dir.string());
    o.tipo = tipo;
    o.seed = static_cast<unsigned long long>(seed);
    Sesion s(o);
    s.engine().LoadScene("Juego");
    // This pointer is kept for the whole game, so the loop below has to stop at game over, before
    // a new scene load could free the table.
    Juego* j = s.engine().FindComponents<Juego>().front();
    int etapaVista = 0, limpias = 0;
    // At 1/60 s a frame this is 30 simulated minutes, 108000 frames, a cap for a game that never
    // ends.
    for (long long f = 0; f < 60LL * 60 * 30; ++f) {
      // Read before the frame runs, so the frame that ends a stage still counts as play.
      const bool jugando = j->GetFase() == static_cast<int>(TipoFase::Juego);
      const auto a = std::chrono::steady_clock::now();
      s.engine().Frame(1.f / 60, false);
      if (jugando) {
        segJuego += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        ++framesJuego;
      }
      ++framesTotal;
      // Going from 0 to the first stage only records it; 1 to 2 counts one cleared stage, and a
      // fall back to a lower number counts none.
      if (j->Stage() != etapaVista) {
        if (etapaVista > 0 && j->Stage() > etapaVista) ++limpias;
        etapaVista = j->Stage();
      }
      if (j->GetFase() == static_cast<int>(TipoFase::GOver) || limpias >= etapasMax) break;
      // With the default 6, moves fall on frames 0, 6, 12 and so on, at most ten a simulated
      // second. The option check rules out zero, which would break the modulo.
      if (jugando && f % cada == 0) {
        Jugada jd = ElegirJugada(*j);
        if (jd.tipo == Jugada::Carta)
          s.engine().TapCollider(j->Mesa()[static_cast<size_t>(jd.slot)]->_col);
        if (jd.tipo == Jugada::Robar) s.engine().TapCollider(j->Mazo().front()->_col);
      }
    }
    // Extreme is one stage: cleared, it ends the game with its three towers taken.
    if (j->GetFase() == static_cast<int>(TipoFase::GOver) && j->Torres() >= 3) ++limpias;
    std::printf("seed %3d: stage %2d, %2d cleared, score %7d\n", seed, j->Stage(), limpias,
                j->Ptos());
    ++partidas;
    etapasLimpias += limpias;
    puntosTotal += j->Ptos();
  }
  std::filesystem::remove_all(dir);
  // Covers session set-up, scene loads and move choice as well, unlike segJuego, which times Frame
  // alone.
  const double seg = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%d games, %d stages cleared, mean score %.0f\n", partidas, etapasLimpias,
              partidas ? static_cast<double>(puntosTotal) / partidas : 0.0);
  std::printf(
      "simulated %lld frames in %.2f s: %.0f frames/s overall, %.0f frames/s while a stage is "
      "played\n",
      framesTotal, seg, framesTotal / seg, segJuego > 0 ? framesJuego / segJuego : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunMain("trespicos-bot", Run, argc, argv); }
