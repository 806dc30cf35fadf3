// A button drawn as a scene object with a collider and its own animator:
// lifting a touch that began on it plays the press animation and the click
// sound, and a quarter of a second later runs the actions bound to it.
#pragma once

#include <functional>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"

class Sonido;

class BotonMenu : public eng::Behaviour<BotonMenu> {
 public:
  static constexpr float kEsperaAccion = 0.25f;  // real seconds from the lift to the actions

  // --- settings of the scene ---------------------------------------------------
  Sonido* OSonido = nullptr;  // plays the click when set
  std::vector<std::function<void()>> AccionPinchado;
  bool AccionableEnPausa = false;  // also works while the game is paused
  // Asked at the lift, before anything happens; false refuses the touch (no
  // click, no actions). None: every lift is taken.
  std::function<bool()> AlSoltar;

  void Start() override;
  void OnPointerUp() override;
  // At rest while the game is paused (behind an open panel), unless it works then.
  bool TakesPresses() const override { return AccionableEnPausa || !eng::E().Paused(); }
  void References(eng::RefVisitor& v) override { v.Optional("OSonido", OSonido); }

 protected:
  // Runs after the bound actions; nothing here.
  virtual void Click() {}

 private:
  void FinUsado();
  eng::Animator* _anim = nullptr;  // found on the same object when the scene starts; trigger "On"
};
