// The records screen: the player's best score and the world record of each
// game type, filled once when the screen starts.
#pragma once

#include <array>

#include "engine/Engine.h"
#include "engine/Render.h"

class Core;
class Perfil;

class Records : public eng::Behaviour<Records> {
 public:
  Core* _core = nullptr;                         // the number format
  std::array<eng::TextLabel*, 3> TxtRecords{};   // by game type
  std::array<eng::TextLabel*, 3> TxtWRecords{};  // by game type
  Perfil* _perfil = nullptr;

  void Start() override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("TxtRecords", TxtRecords);
    v("TxtWRecords", TxtWRecords);
    v("_perfil", _perfil);
  }
};
