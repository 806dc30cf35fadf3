// The perfect effect of a stage cleared without a wrong click; a scene object
// shown again at every perfect.
#pragma once

#include <vector>

#include "engine/Render.h"
#include "fx/Fx.h"

class FxPerfect : public Fx {
 public:
  std::vector<eng::Renderer*> _renderes;

  // First activation: the effect takes the pop-ups' current order.
  void Awake() override;

  std::unique_ptr<eng::Component> Clone() const override {
    return std::make_unique<FxPerfect>(*this);
  }
  void References(eng::RefVisitor& v) override { v("_renderes", _renderes); }
};
