// The table's head-up display: score, record, world record, stock count and
// stage. The table controller pushes every change; the HUD reads the profile
// only when it starts.
#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Render.h"

class Core;
class Perfil;

class Hud : public eng::Behaviour<Hud> {
 public:
  Core* _core = nullptr;  // the game type and the number format
  eng::SpriteRenderer* _imgStage = nullptr;
  eng::TextLabel* _puntos = nullptr;
  eng::TextLabel* _record = nullptr;
  eng::TextLabel* _wrecord = nullptr;
  eng::TextLabel* _numCartas = nullptr;
  eng::TextLabel* _numStage = nullptr;
  std::string capa = "Hud";
  int32_t orden = 0;
  eng::Animator* _anPuntos = nullptr;
  Perfil* _perfil = nullptr;  // the record and world record shown

  // Layers, the stage display hidden in extreme, the first texts.
  void Start() override;
  // The stage's number ends at its place left of the pause button and its icon stays just
  // left of the number, however many digits it has: the digits keep their size where a
  // narrow window draws the band closer together.
  void Update() override;

  void SetPuntos(int ptos);
  void SetNumeroCartas(int num);  // nothing shown for one card or none
  void SetStage(int stage);       // nothing in extreme
  void SetWin();                  // the score above the win effect

  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_imgStage", _imgStage);
    v("_puntos", _puntos);
    v("_record", _record);
    v("_wrecord", _wrecord);
    v("_numCartas", _numCartas);
    v("_numStage", _numStage);
    v("_anPuntos", _anPuntos);
    v("_perfil", _perfil);
  }

 private:
  std::string stageColocado_;  // the number and the scale the icon was placed for
  float ppuColocado_ = 0;
};
