#include "table/FxCarta.h"

int FxCarta::_orden = -1000;

void FxCarta::Inicio(const eng::Sprite* sp) {
  _spr->sprite = sp;
  _spr->sortingOrder = _orden;
  _orden += 1;
}

void FxCarta::Reset() { _orden = -1000; }

void FxCarta::Destuir() { gameObject()->Destroy(); }

void FxCarta::OnAnimationEvent(std::string_view name) {
  if (name == "Destuir") Destuir();
}
