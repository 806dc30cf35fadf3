// The stage banner shown while a stage is dealt; a scene object shown again
// at every deal and hidden by its closing animation.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/Render.h"
#include "fx/Fx.h"

class FxStage : public Fx {
 public:
  eng::TextLabel* _numero = nullptr;
  std::vector<eng::Renderer*> _renderes;
  eng::Animator* _anim = nullptr;

  // First activation: above everything else on the "Fx" layer.
  void Awake() override;
  void Inicio(int num);  // writes the stage number
  void Fin();            // plays the closing animation
  void Desactivar();     // the closing animation's last event (as every effect's)

  std::unique_ptr<eng::Component> Clone() const override {
    return std::make_unique<FxStage>(*this);
  }
  void References(eng::RefVisitor& v) override {
    v("_numero", _numero);
    v("_renderes", _renderes);
    v("_anim", _anim);
  }
};
