#include "menus/AccionExterna.h"

namespace {
void Ejecutar(const std::vector<std::function<void()>>& acciones) {
  for (const auto& a : acciones)
    if (a) a();
}
}  // namespace

void AccionExterna::UsarAccion() { Ejecutar(AccionPinchado); }

void AccionExterna::UsarAccion2() { Ejecutar(AccionPinchado2); }

void AccionExterna::OnAnimationEvent(std::string_view name) {
  if (name == "UsarAccion")
    UsarAccion();
  else if (name == "UsarAccion2")
    UsarAccion2();
}
