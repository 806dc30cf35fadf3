#include "app/Guion.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/Estado.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "table/Juego.h"

namespace {

std::vector<std::string> Palabras(const std::string& linea) {
  std::istringstream ss(linea);
  std::vector<std::string> w;
  for (std::string p; ss >> p;) w.push_back(p);
  return w;
}

template <class T>
bool Numero(const std::string& s, T& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool Segundos(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == 0 && !s.empty() && std::isfinite(v) && v >= 0;
}

Juego* MesaActual() {
  auto mesas = eng::E().FindComponents<Juego>();
  return mesas.empty() ? nullptr : mesas.front();
}

void Avanzar(long long frames, double step, bool dibujar) {
  for (long long i = 0; i < frames; ++i) {
    eng::E().Frame(static_cast<float>(step), dibujar);
    if (auto* d = eng::E().services().device; d && d->QuitRequested()) return;
  }
}

}  // namespace

int EjecutarGuion(std::istream& in, double step, std::ostream& out, const std::string& origen,
                  bool dibujar) {
  std::string linea;
  int numero = 0;
  auto error = [&](const std::string& que) {
    std::cerr << origen << ":" << numero << ": " << que << ": \"" << linea << "\"\n";
    return 2;
  };
  auto* device = eng::E().services().device;
  while (std::getline(in, linea)) {
    ++numero;
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const auto w = Palabras(linea);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& cmd = w[0];
    if (cmd == "seed" && w.size() == 2) {
      unsigned long long n;
      if (!Numero(w[1], n)) return error("seed takes a whole number");
      eng::E().Seed(n);
    } else if (cmd == "wait" && w.size() == 2) {
      double s;
      if (!Segundos(w[1], s)) return error("wait takes seconds");
      Avanzar(std::llround(s / step), step, dibujar);
    } else if (cmd == "frames" && w.size() == 2) {
      long long n;
      if (!Numero(w[1], n) || n < 0) return error("frames takes a whole number");
      Avanzar(n, step, dibujar);
    } else if (cmd == "sleep" && w.size() == 2) {
      double s;
      if (!Segundos(w[1], s)) return error("sleep takes seconds");
      std::this_thread::sleep_for(std::chrono::duration<double>(s));
    } else if (cmd == "tap" && w.size() == 3 && w[1] == "slot") {
      int n;
      if (!Numero(w[2], n) || n < 0 || n > 27) return error("tap slot takes a slot 0 to 27");
      Juego* j = MesaActual();
      if (!j) return error("tap slot needs the table scene");
      if (Carta* c = j->Mesa()[static_cast<size_t>(n)]) eng::E().TapCollider(c->_col);
    } else if (cmd == "tap" && w.size() == 2 && w[1] == "stock") {
      Juego* j = MesaActual();
      if (!j) return error("tap stock needs the table scene");
      if (!j->Mazo().empty()) eng::E().TapCollider(j->Mazo().front()->_col);
    } else if (cmd == "tap" && w.size() == 3 && w[1] == "button") {
      eng::GameObject* o = eng::E().FindObject(w[2]);
      auto* col = o ? o->GetComponent<eng::BoxCollider2D>() : nullptr;
      if (col && o->GetComponent<eng::Button>())
        eng::E().TapCollider(col);
      else
        std::cerr << origen << ":" << numero << ": no active button named \"" << w[2] << "\"\n";
    } else if (cmd == "type" && w.size() >= 2) {
      eng::TextField* f = eng::E().Focus();
      if (!f) {
        auto campos = eng::E().FindComponents<eng::TextField>();
        if (!campos.empty()) eng::E().SetFocus(f = campos.front());
      }
      if (!f) return error("type needs a text field on screen");
      const size_t desde = linea.find(w[1], linea.find("type") + 4);
      eng::E().InjectEvent({plat::InputKind::TextInput, 0, 0, 0, linea.substr(desde)});
      Avanzar(1, step, dibujar);
    } else if (cmd == "state" && w.size() == 1) {
      out << EstadoJson() << std::endl;
    } else if (cmd == "quit" && w.size() == 1) {
      return 0;
    } else {
      return error("unknown or malformed command");
    }
    if (device && device->QuitRequested()) return 0;
  }
  return 0;
}
