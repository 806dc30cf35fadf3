#include "clock/Reloj.h"

#include <algorithm>
#include <string>

#include "audio/Sonido.h"
#include "core/Core.h"
#include "rules/CuentaReloj.h"

namespace {

constexpr float kEscalaBarraLlena = 176.f;  // horizontal scale of the bar at full time
constexpr float kSegundosHurry = 30.f;
constexpr float kSegundosRapido = 15.f;

// The renderer of a visual: on the object itself, or on the child that
// carries the picture (the bar's sprite hangs under its pivot).
eng::Renderer* RendererDe(eng::GameObject* o) { return o->GetComponentInChildren<eng::Renderer>(); }

void Mostrar(eng::GameObject* o, const std::string& capa, int orden) {
  o->SetActive(true);
  if (eng::Renderer* r = RendererDe(o)) {
    r->sortingLayer = capa;
    r->sortingOrder = orden;
  }
}

}  // namespace

void Reloj::References(eng::RefVisitor& v) {
  v("_core", _core);
  v("_sonido", _sonido);
  v("_imgReloj", _imgReloj);
  v("_imgBarra", _imgBarra);
  v("_hurry", _hurry);
  v("_numeroReloj", _numeroReloj);
  v("_fxFuegoReloj", _fxFuegoReloj);
}

// In classic the visuals keep the hidden state the scene gives them.
void Reloj::PrimerInicio(reglas::TipoJuego tipojuego) {
  _tipoJuego = tipojuego;
  if (!reglas::HayReloj(_tipoJuego)) return;
  HurryReset();
  Mostrar(_imgBarra, _capa, 0);
  Mostrar(_numeroReloj->gameObject(), _capa, 1);
  Mostrar(_imgReloj, _capa, 2);
}

void Reloj::HurryReset() {
  _hurryOn = false;
  _hurry->SetActive(false);
  _sonido->SonidoVelocidadRapida(0);
}

void Reloj::SetReloj(int stage, int timepremio) {
  if (!reglas::HayReloj(_tipoJuego)) return;
  HurryReset();
  _stage = stage;
  _timeIni = cuenta_reloj::TiempoStage(_tipoJuego, stage, timepremio, _timeIni);
  _time = _timeIni;
  _percentTime = kEscalaBarraLlena / _timeIni;
  ActualizarReloj();
}

void Reloj::ActualizarReloj() {
  // The time may lie below 0 for one step of a routine before it is clamped;
  // the player never sees a negative clock or a mirrored bar.
  const float visible = std::max(_time, 0.f);
  _imgBarra->localScale = {_percentTime * visible, 1};
  _numeroReloj->text = std::to_string(static_cast<int32_t>(visible));
}

void Reloj::StartReloj() {
  if (reglas::HayReloj(_core->TipoJuego)) StartRoutine(CorriendoReloj());
}

// Once per frame, its own loop: misses take time off between steps, which a
// wait could not see. The hurry and the faster state are never entered in the
// same frame: a jump past both (misses) takes one more frame for the second.
eng::Routine Reloj::CorriendoReloj() {
  int32_t _rapido = 0;
  _relojOn = true;
  _sonido->PlayReloj();
  while (_time > 0 && _relojOn) {
    _time -= eng::E().GameDeltaTime();
    if (_time <= kSegundosHurry && _rapido == 0) {
      if (!_hurryOn) {
        _hurryOn = true;
        _hurry->SetActive(true);
      }
      _rapido = 1;
      _sonido->SonidoVelocidadRapida(1);
    } else if (_time <= kSegundosRapido && _rapido == 1) {
      _rapido = 2;
      _sonido->SonidoVelocidadRapida(2);
    }
    ActualizarReloj();
    co_await eng::NextFrame{};
  }
  if (_time <= 0) {
    _time = 0;
    ActualizarReloj();
    // A game over from elsewhere has already cleared _relojOn: no second call.
    if (_relojOn && _finTiempo) _finTiempo();
  }
  _sonido->StopReloj();
  HurryReset();
}

// The display waits for the countdown's next step, which also ends the game
// when the penalty took the last seconds.
void Reloj::FalloReloj() {
  _sonido->PlayError();
  if (!reglas::HayReloj(_core->TipoJuego)) return;
  _time -= cuenta_reloj::kPenalizacion;
  eng::E().Instantiate(*_fxFuegoReloj, gameObject());
}

// The countdown sees _relojOn cleared at its next step and ends quietly.
void Reloj::PararRelojTotal() {
  _relojOn = false;
  _sonido->StopReloj();
  HurryReset();
}

// The time left stays for the bonus count, and _relojOn stays set until the
// count has drained it: the table's point count waits for that.
void Reloj::PararCuentaReloj() {
  if (!reglas::HayReloj(_core->TipoJuego)) return;
  _sonido->StopReloj();
  StopAllRoutines();
  HurryReset();
}

void Reloj::FijarTiempoJugado(int64_t ms, int fallos) {
  if (!reglas::HayReloj(_tipoJuego)) return;
  _time = cuenta_reloj::Restante(_timeIni, ms, fallos);
  ActualizarReloj();
}

void Reloj::ContarPuntos() { StartRoutine(ContandoPuntos()); }

// 1.25 seconds of the clock per step, 0.03 s apart, each worth 0.05 of the
// rate; a chime every fourth step. Not held by the pause.
eng::Routine Reloj::ContandoPuntos() {
  const int32_t paso = cuenta_reloj::PuntosPaso(_tipoJuego, _stage);
  int32_t pcombo = 0;
  const float tt = cuenta_reloj::kTt;
  const float timeespera = 0.03f;
  while (_time > 0) {
    _time += tt * -25;
    if (_sumarPuntos) _sumarPuntos(paso);
    ActualizarReloj();
    pcombo += 1;
    if (pcombo == 4) {
      _sonido->PlayCombo();
      pcombo = 0;
    }
    co_await eng::WaitSeconds{timeespera};
  }
  _relojOn = false;
  _time = 0;
  ActualizarReloj();
}
