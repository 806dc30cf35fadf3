/*
 * Raises the shared counter before reading it, so each pop-up draws above the one before.
 */
#include "fx/Fx20.h"

#include <string>

void Fx20::SetNumero(int numero, bool mas) {
  _numcapa += 1;
  _numero->sortingOrder = _numcapa;
  _numero->sortingLayer = _capa;
  _numero->text = (mas ? "+" : "") + std::to_string(numero);
}
