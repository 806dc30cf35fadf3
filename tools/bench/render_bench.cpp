// trespicos-bench-render: CPU time per frame of the windowed renderer (run it
// under Xvfb, or SDL_VIDEODRIVER=offscreen for a machine without a display)
// while the table is busy: fireworks, ghost trails of played cards and score
// pop-ups. A game that ends reloads the table; the benchmark follows it into
// the new scene, so it runs any number of frames.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "RunMain.h"
#include "app/MesaOcupada.h"
#include "app/Opciones.h"
#include "app/Sesion.h"
#include "table/Juego.h"

namespace {
double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct Serie {
  std::vector<double> ms;
  void Add(double seconds) { ms.push_back(seconds * 1000); }
  // The mean too: a driver that queues frames does their work in a later one.
  void Print(const char* what) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("  %-44s median %7.2f ms, p99 %7.2f ms, mean %7.2f ms\n", what, ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 99 / 100)],
                sum / static_cast<double>(ms.size()));
  }
};

int Run(int argc, char** argv) {
  CLI::App app{"Renderer CPU time per frame on a busy table"};
  int frames = 1200, ancho = 1920;
  std::string carpeta = CarpetaDelPrograma();
  app.add_option("--frames", frames, "Frames to measure");
  app.add_option("--size", ancho, "Window width (height is 9/16 of it)");
  app.add_option("--build", carpeta, "Build folder holding data/ and assets/");
  CLI11_PARSE(app, argc, argv);

  const auto dir =
      std::filesystem::temp_directory_path() / ("trespicos-bench-" + std::to_string(::getpid()));
  Opciones o = OpcionesHeadless(carpeta, dir.string());
  o.headless = false;
  o.width = ancho;
  o.height = ancho * 9 / 16;
  o.tipo = 1;
  o.seed = 11;
  Sesion s(o);
  if (!s.Ok()) {
    std::fprintf(stderr,
                 "no window: set SDL_VIDEODRIVER=offscreen on a machine without a display\n");
    return 1;
  }
  s.engine().LoadScene("Juego");
  for (int i = 0; i < 6 * 60; ++i) s.engine().Frame(1.f / 60);
  // The table of the scene running now: a scene load frees the old one.
  auto mesa = [&]() -> Juego* {
    auto all = s.engine().FindComponents<Juego>();
    return all.empty() ? nullptr : all.front();
  };
  // The main thread runs the game and our renderer; a software GL driver
  // rasterises on threads of its own, which the process time adds in.
  Serie hilo, proceso, reloj;
  size_t dibujos = 0;
  int cargas = 0;
  for (int f = 0; f < frames; ++f) {
    Juego* j = mesa();
    if (j) OcuparMesa(*j, f);
    // Ids are never reused, unlike the addresses of freed objects.
    const uint64_t mesaAntes = j ? j->gameObject()->Id() : 0;
    const double h = Seconds(CLOCK_THREAD_CPUTIME_ID), p = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 w = Seconds(CLOCK_MONOTONIC);
    s.engine().Frame(1.f / 60);
    const double hh = Seconds(CLOCK_THREAD_CPUTIME_ID), pp = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 ww = Seconds(CLOCK_MONOTONIC);
    // A frame that loaded a scene measures the load, not a frame of play.
    Juego* despues = mesa();
    if (!despues || despues->gameObject()->Id() != mesaAntes) {
      ++cargas;
      continue;
    }
    hilo.Add(hh - h);
    proceso.Add(pp - p);
    reloj.Add(ww - w);
    dibujos += s.engine().LastDrawCount();
  }
  std::filesystem::remove_all(dir);
  if (hilo.ms.empty()) {
    std::fprintf(stderr, "no frame of play was measured\n");
    return 1;
  }
  std::printf(
      "%zu frames at %dx%d (%d scene loads left out), %zu things drawn a frame on average:\n",
      hilo.ms.size(), o.width, o.height, cargas, dibujos / hilo.ms.size());
  hilo.Print("CPU time of the main thread per frame:");
  proceso.Print("CPU time of the process per frame:");
  reloj.Print("wall time per frame:");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunMain("trespicos-bench-render", Run, argc, argv); }
