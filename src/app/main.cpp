// trespicos: the game in a window, or headless for tests, bots and benchmarks.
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
  while (!device.QuitRequested()) {
    auto ahora = clock::now();
    // Without vsync (a software renderer) the loop would spin: keep at most
    // about 144 frames a second.
    constexpr auto kMinimo = std::chrono::microseconds(6900);
    if (ahora - antes < kMinimo) {
      std::this_thread::sleep_for(kMinimo - (ahora - antes));
      ahora = clock::now();
    }
    const float dt = std::chrono::duration<float>(ahora - antes).count();
    antes = ahora;
    eng::E().Frame(dt);
    if (!o.screenshot.empty() && eng::E().Now() >= o.after) {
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
  if (!o.headless) return Ventana(o, *sesion.platform().video, *sesion.platform().device);
  if (o.script.empty()) return EjecutarGuion(std::cin, o.step, std::cout, "stdin");
  std::ifstream f(o.script);
  if (!f) {
    std::cerr << "trespicos: cannot read the script " << o.script << "\n";
    return 2;
  }
  return EjecutarGuion(f, o.step, std::cout, o.script);
}
