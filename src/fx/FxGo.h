// The start banner of extreme, shown instead of the stage banner.
#pragma once

#include <string_view>

#include "engine/Animator.h"

class FxGo : public eng::Behaviour<FxGo> {
 public:
  eng::Animator* _anim = nullptr;

  void Fin();         // plays the closing animation
  void Desactivar();  // the closing animation's last event

  void Events(eng::EventList& e) override;
  void References(eng::RefVisitor& v) override { v("_anim", _anim); }
};
