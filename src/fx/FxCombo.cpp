/*
 * Lifts the banner's renderers above the pop-ups without advancing their shared counter.
 */
#include "fx/FxCombo.h"

#include "core/Core.h"

void FxCombo::SetNumero(int numero) {
  for (eng::Renderer* r : _renderes) {
    r->sortingLayer = _capa;
    r->sortingOrder = _numcapa + 10;
  }
  _Txt2D->text = "+" + _core->FormatoNumero(numero);
}
