/*
 * Ties the two clip events to ending the effect: one destroys its object, the other only
 * deactivates it for reuse.
 */
#include "fx/Fx.h"

#include "core/Eventos.h"

int32_t Fx::_numcapa = 0;
const std::string Fx::_capa = "Fx";

void Fx::Destruir() { gameObject()->Destroy(); }

void Fx::Desactivar() { gameObject()->SetActive(false); }

void Fx::Events(eng::EventList& e) {
  e(evento::Destruir, [this] { Destruir(); });
  e(evento::Desactivar, [this] { Desactivar(); });
}
