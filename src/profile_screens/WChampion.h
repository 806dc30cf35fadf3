// The world-champion sign: shown in the player's language when the player,
// with a name, holds or equals a world record of any game type.
#pragma once

#include "engine/Engine.h"

class Core;
class Perfil;

class WChampion : public eng::Behaviour<WChampion> {
 public:
  Core* _core = nullptr;             // the language
  eng::GameObject* _espa = nullptr;  // hidden in the scene until shown
  eng::GameObject* _ing = nullptr;
  Perfil* _perfil = nullptr;  // the name, records and world records it judges

  void Start() override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_espa", _espa);
    v("_ing", _ing);
    v("_perfil", _perfil);
  }
  // Whether a player with this name, best scores and world records holds one.
  static bool EsCampeon(const std::string& nombre, const int32_t records[3],
                        const int32_t wrecords[3]);
};
