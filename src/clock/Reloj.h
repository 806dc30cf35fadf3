// The stage clock of fun and extreme: a countdown held by the pause, a
// shrinking bar and the whole seconds left, hurry states at 30 and 15
// seconds, 10 seconds off for every miss, the end of the game at zero, and
// the time left turned into points when a stage is cleared. In classic it
// stays hidden and only the miss sound and an empty count are left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "rules/TipoJuego.h"

class Sonido;
class Core;

class Reloj : public eng::Behaviour<Reloj> {
 public:
  // --- what the clock reports, set by the scene builder -----------------------
  Core* _core = nullptr;                  // the game type: classic has no clock
  std::function<void()> _finTiempo;       // the countdown reached zero (the table's IrGameOver)
  std::function<void(int)> _sumarPuntos;  // points of one step of the time bonus

  // --- references set in the scene --------------------------------------------
  Sonido* _sonido = nullptr;
  eng::GameObject* _imgReloj = nullptr;      // the clock picture
  eng::GameObject* _imgBarra = nullptr;      // the bar, scaled horizontally up to 176
  eng::GameObject* _hurry = nullptr;         // shown while the clock hurries
  eng::TextLabel* _numeroReloj = nullptr;    // whole seconds left
  eng::GameObject* _fxFuegoReloj = nullptr;  // template copied on every penalty
  std::string _capa = "Hud";                 // sorting layer of bar, number and picture

  // --- operations -----------------------------------------------------------------
  void PrimerInicio(reglas::TipoJuego tipojuego);
  void HurryReset();
  void SetReloj(int stage, int timepremio);
  void ActualizarReloj();
  void StartReloj();
  void FalloReloj();
  void PararRelojTotal();
  void PararCuentaReloj();
  // Sets the time left to what the rules read after `ms` of play and `fallos`
  // misses on this stage (cuenta_reloj::Restante), which the time bonus counts.
  void FijarTiempoJugado(int64_t ms, int fallos);
  void ContarPuntos();
  float GetTime() const { return _time; }
  bool IsRelojOn() const { return _relojOn; }
  bool IsHurry() const { return _hurryOn; }

  void References(eng::RefVisitor& v) override;

 private:
  eng::Routine CorriendoReloj();
  eng::Routine ContandoPuntos();

  reglas::TipoJuego _tipoJuego = reglas::TipoJuego::Clasico;
  int32_t _stage = 0;
  float _timeIni = 0;
  float _time = 0;         // may lie below 0 until the next step of a routine clamps it
  float _percentTime = 0;  // bar scale per second left
  bool _relojOn = false;
  bool _hurryOn = false;
};
