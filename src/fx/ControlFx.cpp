/*
 * Plays the table's effects in two ways: short-lived ones are copied from templates under this
 * object and then placed, while banners and end effects are scene objects that are switched on.
 * The matching sound is started here too. StageIni and StageFin both choose their banner by the
 * game type, so the type must not change between the two calls.
 */
#include "fx/ControlFx.h"

#include "audio/Sonido.h"
#include "core/Core.h"
#include "fx/Fx20.h"
#include "fx/FxCombo.h"
#include "fx/FxGo.h"
#include "fx/FxStage.h"

namespace {
// Where the combo banner's firework goes off, whatever the banner's placement.
constexpr eng::Vec2 kFuegoCombo{4.f, -1.77f};
}  // namespace

eng::GameObject* ControlFx::Copiar(const eng::GameObject& plantilla) {
  return eng::E().Instantiate(plantilla, gameObject());
}

void ControlFx::CrearFx20(eng::Vec2 pos, int ptos) {
  Fx20* fx = eng::E().Instantiate(*_OFx20, gameObject());
  fx->SetNumero(ptos, true);
  fx->gameObject()->SetWorldPosition(pos);
}

// Unlike the card pop-ups, this one shows its number without a plus sign and adds a sound and a
// firework at the same spot.
void ControlFx::CrearFxTorre(eng::Vec2 pos, int ptos) {
  _sonido->PlayTorre();
  Fx20* fx = eng::E().Instantiate(*_OFxTorre, gameObject());
  fx->SetNumero(ptos, false);
  fx->gameObject()->SetWorldPosition(pos);
  Copiar(*_OFuegos)->SetWorldPosition(pos);
}

void ControlFx::CrearFxCuentaCartas(eng::Vec2 pos, int ptos) {
  Fx20* fx = eng::E().Instantiate(*_OfxCuentaCartas, gameObject());
  fx->SetNumero(ptos, true);
  fx->gameObject()->SetWorldPosition(pos);
}

void ControlFx::CrearCombo(int ptos) {
  Copiar(*_OFuegos)->SetWorldPosition(kFuegoCombo);
  _sonido->PlayCombo();
  FxCombo* fx = eng::E().Instantiate(*_OFxCombo, gameObject());
  fx->SetNumero(ptos);
}

void ControlFx::CrearPerfect() { _fxPerfect->SetActive(true); }

void ControlFx::StageIni(int stage) {
  if (_core->TipoJuego == reglas::TipoJuego::Extremo) {
    _OFxGo->gameObject()->SetActive(true);
    return;
  }
  _OFxStage->gameObject()->SetActive(true);
  _OFxStage->Inicio(stage);
}

void ControlFx::StageFin() {
  if (_core->TipoJuego == reglas::TipoJuego::Extremo)
    _OFxGo->Fin();
  else
    _OFxStage->Fin();
}

void ControlFx::GameOver(bool win) {
  // The music stops first, so the win or game-over sound does not play over it.
  _sonido->MusicaStop();
  if (win) {
    _fxWin->SetActive(true);
    _sonido->PlayWin();
  } else {
    _fxGOver->SetActive(true);
    _sonido->PlayGameOver();
  }
}

void ControlFx::CrearFuegos(bool sonido, bool hud) {
  eng::GameObject* fuego = Copiar(hud ? *_OFuegosHud : *_OFuegos);
  // Whole numbers are drawn, so fireworks land on a grid of one world unit.
  const int x = eng::E().RandomRange(-6, 6);
  const int y = eng::E().RandomRange(-1, 5);
  fuego->SetWorldPosition({static_cast<float>(x), static_cast<float>(y)});
  if (sonido) _sonido->PlayExplosion();
}

// The routine's first step runs within this call, so the current frame's time already counts
// towards the first firework. A count of 0 or less ends it at once.
void ControlFx::CrearRuletaPremio(int cantidad) { StartRoutine(FuegueandoRuleta(cantidad)); }

// Its own count rather than a wait: the time beyond each 0.1 s is dropped and
// a firework needs more than 0.1 s, so it falls on the frames it always has.
eng::Routine ControlFx::FuegueandoRuleta(int numero) {
  float tt = 0;
  while (numero > 0) {
    tt += eng::E().GameDeltaTime();
    // With frames of 0.04 s the sum goes 0.04, 0.08, 0.12, so a firework goes off on every third
    // frame and the extra 0.02 is lost. A single long frame still sets off just one.
    if (tt > 0.1f) {
      tt = 0;
      CrearFuegos(true, false);
      numero -= 1;
    }
    co_await eng::NextFrame{};
  }
}

// All are registered through the plain call rather than v.Optional, as the methods above use them
// without a null check.
void ControlFx::References(eng::RefVisitor& v) {
  v("_core", _core);
  v("_sonido", _sonido);
  v("_OFxStage", _OFxStage);
  v("_OFxGo", _OFxGo);
  v("_OFx20", _OFx20);
  v("_OFxTorre", _OFxTorre);
  v("_OfxCuentaCartas", _OfxCuentaCartas);
  v("_OFxCombo", _OFxCombo);
  v("_OFuegos", _OFuegos);
  v("_OFuegosHud", _OFuegosHud);
  v("_fxPerfect", _fxPerfect);
  v("_fxGOver", _fxGOver);
  v("_fxWin", _fxWin);
}
