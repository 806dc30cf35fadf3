// The game's version, "V 1." and the core's number, on a world-space label
// and on its shadow copies one sorting step behind it.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"

class Core;

class Version : public eng::Behaviour<Version> {
 public:
  Core* _core = nullptr;  // the game's version number
  int32_t Orden = 0;
  std::string Capa = "UI";
  eng::TextLabel* _txtVersion = nullptr;
  std::vector<eng::TextLabel*> _sombras;

  void Start() override;
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_txtVersion", _txtVersion);
    v("_sombras", _sombras);
  }
};
