// trespicos: the game in a window, or headless for tests, bots and benchmarks.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Guion.h"
#include "app/Opciones.h"
#include "app/Sesion.h"

namespace {

int Ventana(const Opciones& o, plat::Video& video, plat::Device& device) {
  using clock = std::chrono::steady_clock;
  auto antes = clock::now();
  // The screenshot's time also counts frames held under a full-screen advert,
  // whose engine time stands still, so an advert can be photographed.
  double corrido = 0;
  auto siguiente = antes;
  while (!device.QuitRequested()) {
    // One frame per refresh of the display: vsync may already hold each frame to it
    // (then no wait is left here); a software renderer has none and would spin. While
    // nothing can be seen, nothing is drawn and the game runs slowly, or barely at all
    // when paused, just enough to notice the window coming back.
    const bool visible = video.Visible();
    const double hz = visible ? std::max(1, video.RefreshRate()) : eng::E().Paused() ? 2 : 10;
    const auto periodo =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1 / hz));
    siguiente += periodo;
    auto ahora = clock::now();
    if (siguiente > ahora) {
      std::this_thread::sleep_for(siguiente - ahora);
      ahora = clock::now();
    } else if (ahora - siguiente > periodo) {
      siguiente = ahora;  // far behind (a slow frame, a stop): no rush of frames to catch up
    }
    const float dt = std::chrono::duration<float>(ahora - antes).count();
    antes = ahora;
    eng::E().Frame(dt, visible);
    corrido += std::min(dt, 1.f / 3);
    if (!o.screenshot.empty() && corrido >= o.after) {
      if (!video.SaveScreenshot(o.screenshot)) {
        std::cerr << "trespicos: could not write the screenshot " << o.screenshot << "\n";
        return 1;
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Opciones o;
  if (auto code = LeerOpciones(argc, argv, o)) return *code;
  Sesion sesion(o);
  if (!sesion.Ok()) return 1;  // the session has said why, in one line
  if (!sesion.engine().HasScene(o.scene)) {
    std::cerr << "trespicos: no scene named \"" << o.scene << "\"\n";
    return 2;
  }
  sesion.engine().LoadScene(o.scene);
  if (!o.headless && o.script.empty())
    return Ventana(o, *sesion.platform().video, *sesion.platform().device);
  if (o.script.empty()) return EjecutarGuion(std::cin, o.step, std::cout, "stdin");
  std::ifstream f(o.script);
  if (!f) {
    std::cerr << "trespicos: cannot read the script " << o.script << "\n";
    return 2;
  }
  // A script in a window (no --headless) draws its frames and may take pictures.
  return EjecutarGuion(f, o.step, std::cout, o.script, !o.headless);
}
