/*
 * Copies the counter once, in Awake, so pop-ups made afterwards get higher orders.
 */
#include "fx/FxPerfect.h"

void FxPerfect::Awake() {
  for (eng::Renderer* r : _renderes) {
    r->sortingLayer = _capa;
    r->sortingOrder = _numcapa;
  }
}
