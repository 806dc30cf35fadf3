/*
 * Ties the animation's Destruir event to removal of its own object.
 */
#include "clock/FuegoReloj.h"

#include "core/Eventos.h"

void FuegoReloj::Events(eng::EventList& e) {
  e(evento::Destruir, [this] { gameObject()->Destroy(); });
}
