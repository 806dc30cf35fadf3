// The table's one factory of transient effects: score pop-ups, the combo
// banner, fireworks, the stage and start banners, and the perfect, game-over
// and win effects. Copies become children of the controller's object.
#pragma once

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class Sonido;
class FxStage;
class FxGo;
class Fx20;
class FxCombo;
class Core;

class ControlFx : public eng::Behaviour<ControlFx> {
 public:
  Core* _core = nullptr;  // the game type
  Sonido* _sonido = nullptr;
  FxStage* _OFxStage = nullptr;  // a scene object, activated at every deal
  FxGo* _OFxGo = nullptr;        // the same, in extreme
  Fx20* _OFx20 = nullptr;        // templates to copy
  Fx20* _OFxTorre = nullptr;
  Fx20* _OfxCuentaCartas = nullptr;
  FxCombo* _OFxCombo = nullptr;
  eng::GameObject* _OFuegos = nullptr;
  eng::GameObject* _OFuegosHud = nullptr;
  eng::GameObject* _fxPerfect = nullptr;  // scene objects
  eng::GameObject* _fxGOver = nullptr;
  eng::GameObject* _fxWin = nullptr;

  void CrearFx20(eng::Vec2 pos, int ptos);
  void CrearFxTorre(eng::Vec2 pos, int ptos);
  void CrearFxCuentaCartas(eng::Vec2 pos, int ptos);
  void CrearCombo(int ptos);
  void CrearPerfect();
  void StageIni(int stage);
  void StageFin();
  void GameOver(bool win);
  void CrearFuegos(bool sonido, bool hud);
  void CrearRuletaPremio(int cantidad);

  void References(eng::RefVisitor& v) override;

 private:
  // One firework per 0.1 s of unpaused time until `numero` have gone off.
  eng::Routine FuegueandoRuleta(int numero);
  eng::GameObject* Copiar(const eng::GameObject& plantilla);
};
