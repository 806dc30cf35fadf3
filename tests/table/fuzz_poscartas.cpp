// Any bytes as a layout resource, through the table's own loader and the
// walks play makes over the graph it builds: either the table refuses the
// layout with a reason, or every link it holds names a slot, and walking it
// never reads outside the table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "table/Juego.h"

namespace {

Juego* Mesa() {
  static eng::Engine engine{eng::Services{}};
  static Juego* juego = [] {
    eng::GameObject* o = engine.CreateObject("mesa");
    o->SetActive(false);  // the loader alone: no scene, no deal
    return o->AddComponent<Juego>();
  }();
  return juego;
}

bool EsSlot(int32_t v) { return v >= -1 && v <= 27; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Juego* j = Mesa();
  j->CargarTexto(std::string(reinterpret_cast<const char*>(data), size));
  if (!j->ErrorDatos().empty()) return 0;
  for (int zona = 0; zona < 28; ++zona) {
    const auto& d = j->DatosCartas()[static_cast<size_t>(zona)];
    if (!d) __builtin_trap();  // a layout taken whole defines every slot
    for (int32_t v : d->GetPadres())
      if (!EsSlot(v)) __builtin_trap();
    for (int32_t v : d->GetHijos())
      if (!EsSlot(v)) __builtin_trap();
    j->CartaTieneHijos(zona);
    j->CartaActualizarPadres(zona);
  }
  return 0;
}
