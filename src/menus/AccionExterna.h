// A relay that lets a scene object, an animation or another control fire
// two lists of actions bound in the scene.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

class AccionExterna : public eng::Behaviour<AccionExterna> {
 public:
  std::vector<std::function<void()>> AccionPinchado;
  std::vector<std::function<void()>> AccionPinchado2;

  void UsarAccion();
  void UsarAccion2();
  // A clip on this object may call "UsarAccion" or "UsarAccion2".
  void Events(eng::EventList& e) override;
};
