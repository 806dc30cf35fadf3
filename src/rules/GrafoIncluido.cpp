#include <cstdio>
#include <cstdlib>

#include "PosCartasIncluidas.h"
#include "rules/Partida.h"

namespace partida {

const reglas::Grafo& GrafoIncluido() {
  static const reglas::Grafo grafo = [] {
    PosCartas datos;
    const std::string error = LeerPosCartas(kPosCartasIncluidas, datos);
    // The build checks the layout it carries; a broken one is no game at all.
    if (!error.empty()) {
      std::fprintf(stderr, "rules: the built-in layout: %s\n", error.c_str());
      std::abort();
    }
    return reglas::Grafo::De(datos);
  }();
  return grafo;
}

}  // namespace partida
