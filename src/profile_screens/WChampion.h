// The world-champion sign: shown in the player's language when the player,
// with a name, holds or equals a world record of any game type.
#pragma once

#include "engine/Engine.h"

class WChampion : public eng::Behaviour<WChampion> {
 public:
  eng::GameObject* _espa = nullptr;  // hidden in the scene until shown
  eng::GameObject* _ing = nullptr;

  void Start() override;
  void References(eng::RefVisitor& v) override {
    v("_espa", _espa);
    v("_ing", _ing);
  }
  // Whether a player with this name, best scores and world records holds one.
  static bool EsCampeon(const std::string& nombre, const int32_t records[3],
                        const int32_t wrecords[3]);
};
