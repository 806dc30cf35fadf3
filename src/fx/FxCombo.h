// The combo banner with its points.
#pragma once

#include <vector>

#include "engine/Render.h"
#include "fx/Fx.h"

class Core;

class FxCombo : public Fx {
 public:
  Core* _core = nullptr;  // formats the points
  std::vector<eng::Renderer*> _renderes;
  eng::TextLabel* _Txt2D = nullptr;

  // Lays the banner 10 above the latest pop-up and writes "+" and the points,
  // grouped as the player's culture groups numbers.
  void SetNumero(int numero);

  std::unique_ptr<eng::Component> Clone() const override {
    return std::make_unique<FxCombo>(*this);
  }
  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_renderes", _renderes);
    v("_Txt2D", _Txt2D);
  }
};
