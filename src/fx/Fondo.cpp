/*
 * Swaps the felt and its light together, using one game-type index, and forwards light animations
 * as triggers.
 */
#include "fx/Fondo.h"

#include "core/Core.h"
#include "core/Eventos.h"

void Fondo::Start() {
  // Other scenes keep their pictures until SetFondo is called.
  if (EsJuego) SetFondo(_core->TipoJuego);
}

void Fondo::SetFondo(reglas::TipoJuego tipojuego) {
  const size_t t = reglas::Indice(tipojuego);
  _srfondo->sprite = SFondos[t];
  _srluz->sprite = SLuces[t];
}

void Fondo::AnimacionLuz() { _anim->SetTrigger(disparo::On); }

void Fondo::AnimacionFin() { _anim->SetTrigger(disparo::Fin); }

void Fondo::AnimacionOscuro() { _anim->SetTrigger(disparo::Off); }
