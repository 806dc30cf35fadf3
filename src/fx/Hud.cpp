#include "fx/Hud.h"

#include <array>

#include "core/Core.h"
#include "core/Eventos.h"
#include "core/Perfil.h"

namespace {
constexpr int kOrdenWin = 22;
}  // namespace

void Hud::Start() {
  const std::array<eng::Renderer*, 6> visuales{_puntos,    _record,   _wrecord,
                                               _numCartas, _imgStage, _numStage};
  for (eng::Renderer* r : visuales) {
    r->sortingOrder = orden;
    r->sortingLayer = capa;
  }
  if (_core->TipoJuego == reglas::TipoJuego::Extremo) {
    _imgStage->gameObject()->SetActive(false);
    _numStage->gameObject()->SetActive(false);
  }
  _puntos->text = "0";
  _record->text = _core->FormatoNumero(_perfil->DatosGetRecord(_core->TipoJuego));
  _wrecord->text = _core->FormatoNumero(_perfil->DatosGetWorldRecord(_core->TipoJuego));
}

void Hud::SetPuntos(int ptos) {
  _puntos->text = _core->FormatoNumero(ptos);
  _anPuntos->SetTrigger(disparo::On);
}

void Hud::SetNumeroCartas(int num) {
  _numCartas->text = num <= 1 ? std::string() : std::to_string(num);
}

void Hud::SetStage(int stage) {
  if (_core->TipoJuego == reglas::TipoJuego::Extremo) return;
  _numStage->text = std::to_string(stage);
}

void Hud::SetWin() { _puntos->sortingOrder = kOrdenWin; }
