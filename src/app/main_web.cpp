// trespicos in the browser: the page's address gives the flags that make sense there
// (?lang=en&scene=Juego&tipo=1&seed=7&perfil=NAME; video=gl or video=cpu is WebVideo's),
// the profile is read from IndexedDB before the game starts, and the browser calls the
// frame loop once a display refresh.
//
// The page may drive the game as the headless mode does: window.tp("state") runs one
// command of the headless command table and returns what the desktop's headless mode
// prints for it. With guion=1 in the address the game takes no real-time frames, so
// only `wait` and `frames` (at the headless mode's fixed step) move it: scripts run
// the same on every run.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Guion.h"
#include "app/MesaOcupada.h"
#include "app/Opciones.h"
#include "app/Sesion.h"
#include "core/Formato.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "menus/BotonMenu.h"
#include "platform/DataDir.h"
#include "platform/Letterbox.h"
#include "platform/web/IdbStore.h"
#include "platform/web/WebVideo.h"
#include "roulette/CartaRuleta.h"
#include "roulette/Ruleta.h"
#include "table/Carta.h"
#include "table/Juego.h"

namespace {

Opciones opciones;
std::unique_ptr<Sesion> sesion;
bool guion = false;
double antes = 0;
constexpr double kPaso = 1.0 / 60;  // the headless mode's step

// The benchmark (tools/bench/web_bench.js): the table kept busy every real-time frame,
// and the time each frame took inside the game (update and drawing calls).
bool banco = false;
int bancoFrame = 0;
std::vector<double> bancoMs;

// The address's query as "key=value" lines, decoded, in a new C string the caller frees.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, tp_consulta, (), {
  var lineas = [];
  new URLSearchParams(location.search).forEach(function(v, k) {
    var t = k + v, limpio = true;
    for (var i = 0; i < t.length; ++i) limpio = limpio && t.charCodeAt(i) >= 32;
    if (limpio) lineas.push(k + "=" + v);
  });
  var todo = lineas.join(String.fromCharCode(10));
  var n = lengthBytesUTF8(todo) + 1;
  var p = _malloc(n);
  stringToUTF8(todo, p, n);
  return p;
});
// clang-format on

// The page's own origin ("https://host:port"), where the game's server is by default.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, tp_origen, (), {
  var o = /^https?:/.test(location.protocol) ? location.origin : "";
  var n = lengthBytesUTF8(o) + 1;
  var p = _malloc(n);
  stringToUTF8(o, p, n);
  return p;
});
// clang-format on

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, tp_avisar_pagina, (int estado, const char* texto), {
  if (typeof Module.alEstado === "function") Module.alEstado(estado, UTF8ToString(texto));
});
// clang-format on

// A profile name: letters, digits, '-' and '_', at most 32; anything else is refused
// before it can name a database.
bool NombrePerfil(const std::string& n) {
  if (n.empty() || n.size() > 32) return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

// The query's flags as the desktop's command line, read by the same reader: a value
// it refuses stops the start as a bad flag does.
std::optional<int> LeerConsulta(Opciones& o) {
  char* crudo = tp_consulta();
  std::istringstream lineas(crudo ? crudo : "");
  std::free(crudo);
  std::vector<std::string> args{"trespicos"};
  std::string perfil, linea;
  bool servidor = false, web = false;
  while (std::getline(lineas, linea)) {
    const size_t igual = linea.find('=');
    const std::string k = linea.substr(0, igual),
                      v = igual == std::string::npos ? "" : linea.substr(igual + 1);
    if (k == "lang" || k == "scene" || k == "tipo" || k == "seed" || k == "server-url" ||
        k == "web-url") {
      args.push_back("--" + k);
      args.push_back(v);
      servidor = servidor || k == "server-url";
      web = web || k == "web-url";
    } else if (k == "reset" && v == "1") {
      args.push_back("--reset");
    } else if (k == "perfil") {
      perfil = v;
    } else if (k == "guion") {
      guion = v == "1";
    }
  }
  // The server the page came from, unless the address names another.
  char* origen = tp_origen();
  const std::string propio = origen ? origen : "";
  std::free(origen);
  if (!propio.empty() && !servidor) args.insert(args.end(), {"--server-url", propio});
  if (!propio.empty() && !web) args.insert(args.end(), {"--web-url", propio});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  if (auto code = LeerOpciones(static_cast<int>(argv.size()), argv.data(), o)) return code;
  if (!perfil.empty()) {
    if (!NombrePerfil(perfil)) {
      std::cerr << "trespicos: perfil must be 1 to 32 letters, digits, - or _\n";
      return 2;
    }
    o.dataDir = "/perfiles/" + perfil;
  }
  if (o.dataDir.empty()) o.dataDir = plat::DefaultDataDir();
  return std::nullopt;
}

void Bucle() {
  plat::Device& device = *sesion->platform().device;
  if (device.QuitRequested()) {
    emscripten_cancel_main_loop();
    sesion.reset();
    tp_avisar_pagina(2, "");
    return;
  }
  const double ahora = emscripten_get_now();
  const float dt = static_cast<float>((ahora - antes) / 1000);
  antes = ahora;
  if (guion) return;
  plat::Video& video = *sesion->platform().video;
  if (banco) {
    auto mesas = eng::E().FindComponents<Juego>();
    if (!mesas.empty()) OcuparMesa(*mesas.front(), bancoFrame++);
  }
  eng::E().Frame(dt, video.Visible());
  if (banco) bancoMs.push_back(emscripten_get_now() - ahora);
}

void Empezar() {
  sesion = std::make_unique<Sesion>(opciones);
  if (!sesion->Ok() || !sesion->engine().HasScene(opciones.scene)) {
    if (sesion->Ok()) std::cerr << "trespicos: no scene named \"" << opciones.scene << "\"\n";
    sesion.reset();
    tp_avisar_pagina(3, "the game could not start");
    return;
  }
  sesion->engine().LoadScene(opciones.scene);
  antes = emscripten_get_now();
  tp_avisar_pagina(1, "");
  emscripten_set_main_loop(Bucle, 0, 0);
}

}  // namespace

extern "C" {

// One headless command; what the headless mode prints for it (its errors included).
EMSCRIPTEN_KEEPALIVE const char* tp_orden(const char* linea) {
  static std::string salida;
  if (!sesion) return salida = "the game has not started\n", salida.c_str();
  std::istringstream in(linea ? linea : "");
  std::ostringstream out, err;
  std::streambuf* cerr = std::cerr.rdbuf(err.rdbuf());
  // Frames are stepped without drawing: the page shows only what the command ends on
  // (it composites nothing while a script runs), so that one picture is drawn after it.
  EjecutarGuion(in, kPaso, out, "tp", false);
  std::cerr.rdbuf(cerr);
  if (sesion) eng::E().Render();
  salida = out.str() + err.str();
  return salida.c_str();
}

// Where on the page (CSS pixels from the canvas's corner, "x y") a finger would press
// "button NAME", "slot N" or "roulette I", as the headless `tap` commands press them, or the active
// "object NAME"; empty when there is no such thing on screen. For tests that touch the
// page as a player does.
EMSCRIPTEN_KEEPALIVE const char* tp_donde(const char* que) {
  static std::string salida;
  salida.clear();
  if (!sesion || !que) return salida.c_str();
  const std::string q = que;
  std::optional<eng::Vec2> mundo;
  if (q.rfind("button ", 0) == 0) {
    for (auto* col : eng::E().FindComponents<eng::BoxCollider2D>()) {
      eng::GameObject* o = col->gameObject();
      if (o->name != q.substr(7) ||
          !(o->GetComponent<eng::Button>() || o->GetComponent<BotonMenu>()))
        continue;
      mundo = o->LocalToWorld(col->offset);
      break;
    }
  } else if (q.rfind("object ", 0) == 0) {
    if (eng::GameObject* o = eng::E().FindObject(q.substr(7))) mundo = o->WorldPosition();
  } else if (q.rfind("roulette ", 0) == 0) {
    auto ruletas = eng::E().FindComponents<Ruleta>();
    const int n = std::atoi(q.c_str() + 9);
    if (!ruletas.empty() && n >= 0 && n < static_cast<int>(ruletas.front()->Cartas().size()))
      if (CartaRuleta* c = ruletas.front()->Cartas()[static_cast<size_t>(n)])
        mundo = c->gameObject()->WorldPosition();
  } else if (q.rfind("slot ", 0) == 0) {
    auto mesas = eng::E().FindComponents<Juego>();
    const int n = std::atoi(q.c_str() + 5);
    if (!mesas.empty() && n >= 0 && n < 28)
      if (Carta* c = mesas.front()->Mesa()[static_cast<size_t>(n)])
        mundo = c->gameObject()->WorldPosition();
  }
  if (!mundo) return salida.c_str();
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  const eng::Vec2 d = eng::E().camera.WorldToDesign(*mundo);
  const plat::Point p =
      plat::Letterbox::Fit(static_cast<int>(w), static_cast<int>(h)).ToOutput({d.x, d.y});
  salida = std::to_string(p.x) + " " + std::to_string(p.y);
  return salida.c_str();
}

// A number as the culture writes it here (the browser's Intl), for the tests that hold
// it against what ICU gives on the desktop.
EMSCRIPTEN_KEEPALIVE const char* tp_numero(const char* cultura, int numero) {
  static std::string salida;
  const formato::SimbolosNumero s = formato::SimbolosDeCultura(cultura ? cultura : "");
  salida = formato::NumeroAgrupado(numero, s.separador, s.menos);
  return salida.c_str();
}

// The benchmark's switch: on, the table is kept busy and frame times are kept.
EMSCRIPTEN_KEEPALIVE void tp_banco(int on) {
  banco = on != 0;
  bancoMs.clear();
}

// "frames median p99 mean" of the frame times kept, in ms, the frames the page drew,
// skipped (equal to the one shown) and drew only where they changed, and the CPU
// path's "composite-ms convert-ms pixels" (WebVideo::CpuCosts), since the start.
EMSCRIPTEN_KEEPALIVE const char* tp_banco_informe() {
  static std::string salida;
  std::vector<double> ms = bancoMs;
  std::sort(ms.begin(), ms.end());
  double suma = 0;
  for (double v : ms) suma += v;
  auto* video = sesion ? dynamic_cast<plat::WebVideo*>(sesion->platform().video.get()) : nullptr;
  const plat::WebVideo::CpuCost cpu = video ? video->CpuCosts() : plat::WebVideo::CpuCost{};
  char t[240];
  std::snprintf(t, sizeof t, "%zu %.3f %.3f %.3f %ld %ld %ld %.3f %.3f %ld", ms.size(),
                ms.empty() ? 0 : ms[ms.size() / 2],
                ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)],
                ms.empty() ? 0 : suma / static_cast<double>(ms.size()),
                video ? video->FramesDrawn() : 0, video ? video->FramesSkipped() : 0,
                video ? video->FramesDrawnInPart() : 0, cpu.composeMs, cpu.convertMs, cpu.pixels);
  return salida = t, salida.c_str();
}

// How many pixels of the canvas differ from the frame shown drawn whole: the check
// that drawing only what changed leaves the picture a whole drawing gives.
EMSCRIPTEN_KEEPALIVE long tp_pixeles_distintos() {
  auto* video = sesion ? dynamic_cast<plat::WebVideo*>(sesion->platform().video.get()) : nullptr;
  return video ? video->PixelsUnlikeWhole() : -1;
}

}  // extern "C"

int main() {
  if (auto code = LeerConsulta(opciones)) {
    tp_avisar_pagina(3, "the address holds a flag the game does not take");
    return *code;
  }
  plat::IdbStore::Load(opciones.dataDir + "/perfil.db", Empezar);
  return 0;
}
