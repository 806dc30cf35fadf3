/*
 * Writes the table's figures into text labels and keeps the stage icon beside its number. Start
 * gives the visuals their layer and order and fills in the first texts; the setters then change
 * single labels, and Update notices a new stage text or camera scale by itself.
 */
#include "fx/Hud.h"

#include <array>

#include "core/Core.h"
#include "core/Eventos.h"
#include "core/Perfil.h"
#include "engine/Engine.h"

namespace {
constexpr int kOrdenWin = 22;
constexpr float kIconoAntes = 0.5f;  // from the stage icon's centre to its number, HUD units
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
  // Written directly, so the score's animation does not play at the start as it would through
  // SetPuntos.
  _puntos->text = "0";
  _record->text = _core->FormatoNumero(_perfil->DatosGetRecord(_core->TipoJuego));
  _wrecord->text = _core->FormatoNumero(_perfil->DatosGetWorldRecord(_core->TipoJuego));
}

void Hud::Update() {
  plat::Video* video = eng::E().services().video;
  eng::GameObject* num = _numStage->gameObject();
  if (!video || !num->ActiveInHierarchy()) return;
  const float ppu = eng::E().camera.PixelsPerUnit();
  // Measuring is skipped while neither the digits nor the scale has changed.
  if (_numStage->text == stageColocado_ && ppu == ppuColocado_) return;
  stageColocado_ = _numStage->text;
  ppuColocado_ = ppu;
  const eng::Vec2 escala = num->WorldScale();
  if (ppu <= 0 || escala.x == 0) return;
  const float px = _numStage->size * escala.y * ppu;
  const float ancho = video->MeasureText(_numStage->text, px, _numStage->bold) / ppu;
  // The icon is placed in the HUD's units, which a narrow window draws narrower.
  const float anchoLocal = ancho * num->localScale.x / escala.x;
  _imgStage->gameObject()->localPosition.x = num->localPosition.x - anchoLocal - kIconoAntes;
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

// Start resets this order, so the call counts only after it.
void Hud::SetWin() { _puntos->sortingOrder = kOrdenWin; }
