// The win effect's world-record banners, one per language.
#pragma once

#include <string_view>

#include "engine/Engine.h"

class Core;
class Perfil;

class FxWin : public eng::Behaviour<FxWin> {
 public:
  Core* _core = nullptr;  // the game type
  eng::GameObject* _ejeWREspa = nullptr;
  eng::GameObject* _ejeWRIng = nullptr;
  Perfil* _perfil = nullptr;  // the records the banner compares with

  // Shows the banner in the player's language when `puntos` reaches the world
  // record of the current game type, once one is known; otherwise leaves both
  // as they are.
  void Inicio(int puntos);

  // Clip event "Inicio" of the win animation: the game just set a new record,
  // so the player's record is this game's score.
  void Events(eng::EventList& e) override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_ejeWREspa", _ejeWREspa);
    v("_ejeWRIng", _ejeWRIng);
    v("_perfil", _perfil);
  }
};
