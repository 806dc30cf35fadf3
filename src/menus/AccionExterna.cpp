/*
 * Runs a bound list in its order, either from a direct call or from the clip event of the same
 * name.
 */
#include "menus/AccionExterna.h"

#include "core/Eventos.h"

namespace {
void Ejecutar(const std::vector<std::function<void()>>& acciones) {
  // Calling an empty std::function throws, so unset entries are skipped and the rest still run.
  for (const auto& a : acciones)
    if (a) a();
}
}  // namespace

void AccionExterna::UsarAccion() { Ejecutar(AccionPinchado); }

void AccionExterna::UsarAccion2() { Ejecutar(AccionPinchado2); }

void AccionExterna::Events(eng::EventList& e) {
  e(evento::UsarAccion, [this] { UsarAccion(); });
  e(evento::UsarAccion2, [this] { UsarAccion2(); });
}
