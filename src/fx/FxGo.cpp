/*
 * Closing takes two steps: Fin sets the trigger, then a clip event hides the object.
 */
#include "fx/FxGo.h"

#include "core/Eventos.h"

void FxGo::Fin() { _anim->SetTrigger(disparo::Off); }

void FxGo::Desactivar() { gameObject()->SetActive(false); }

void FxGo::Events(eng::EventList& e) {
  e(evento::Desactivar, [this] { Desactivar(); });
}
