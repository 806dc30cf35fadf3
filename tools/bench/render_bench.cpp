// trespicos-bench-render: CPU time per frame of the windowed renderer (run it
// under SDL_VIDEODRIVER=offscreen for a machine without a display) while the
// table is busy: fireworks, ghost trails of played cards and score pop-ups.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/Bot.h"
#include "app/Opciones.h"
#include "app/Sesion.h"
#include "fx/ControlFx.h"
#include "table/Juego.h"

namespace {
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renderer CPU time per frame on a busy table"};
  int frames = 1200, ancho = 1920;
  std::string carpeta = CarpetaDelPrograma();
  app.add_option("--frames", frames, "Frames to measure");
  app.add_option("--size", ancho, "Window width (height is 9/16 of it)");
  app.add_option("--build", carpeta, "Build folder holding data/ and assets/");
  CLI11_PARSE(app, argc, argv);

  const auto dir = std::filesystem::temp_directory_path() / ("trespicos-bench-" + std::to_string(::getpid()));
  Opciones o = OpcionesHeadless(carpeta, dir.string());
  o.headless = false;
  o.width = ancho;
  o.height = ancho * 9 / 16;
  o.tipo = 1;
  o.seed = 11;
  Sesion s(o);
  if (!s.Ok()) {
    std::fprintf(stderr, "no window: set SDL_VIDEODRIVER=offscreen on a machine without a display\n");
    return 1;
  }
  s.engine().LoadScene("Juego");
  Juego* j = s.engine().FindComponents<Juego>().front();
  for (int i = 0; i < 6 * 60; ++i) s.engine().Frame(1.f / 60);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    if (f % 6 == 0) j->_controlFx->CrearFuegos(false, f % 12 == 0);
    if (f % 4 == 0) {
      const eng::Vec2 p{static_cast<float>(f % 14) - 7.f, static_cast<float>(f % 5) - 1.f};
      j->_controlFx->CrearFx20(p, 21);
    }
    if (f % 8 == 0 && j->GetFase() == static_cast<int>(TipoFase::Juego)) {
      Jugada jd = ElegirJugada(*j);
      if (jd.tipo == Jugada::Carta) s.engine().TapCollider(j->Mesa()[static_cast<size_t>(jd.slot)]->_col);
      if (jd.tipo == Jugada::Robar) s.engine().TapCollider(j->Mazo().front()->_col);
    }
    const double a = CpuSeconds();
    s.engine().Frame(1.f / 60);
    ms.push_back((CpuSeconds() - a) * 1000);
  }
  std::filesystem::remove_all(dir);
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  std::printf("%d frames at %dx%d: CPU time per frame median %.2f ms, p99 %.2f ms\n", frames, o.width,
              o.height, median, p99);
  return 0;
}
