/*
 * Stacks each new trail ghost one sorting order above the last, through a counter shared by all
 * ghosts.
 */
#include "table/FxCarta.h"

#include "core/Eventos.h"

int FxCarta::_orden = -1000;

void FxCarta::Inicio(const eng::Sprite* sp) {
  _spr->sprite = sp;
  _spr->sortingOrder = _orden;
  _orden += 1;
}

void FxCarta::Reset() { _orden = -1000; }

void FxCarta::Destuir() { gameObject()->Destroy(); }

void FxCarta::Events(eng::EventList& e) {
  e(evento::Destuir, [this] { Destuir(); });
}
