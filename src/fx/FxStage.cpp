/*
 * Fixes the renderers' order once at a constant, apart from the shared counter; Inicio and Fin
 * then serve each showing.
 */
#include "fx/FxStage.h"

#include <string>

#include "core/Eventos.h"

void FxStage::Awake() {
  for (eng::Renderer* r : _renderes) {
    r->sortingLayer = _capa;
    r->sortingOrder = 1000;
  }
}

void FxStage::Inicio(int num) { _numero->text = std::to_string(num); }

void FxStage::Fin() { _anim->SetTrigger(disparo::Off); }

// The inherited clip event calls the base method directly, as it is not virtual; this one only
// forwards to it.
void FxStage::Desactivar() { Fx::Desactivar(); }
