// A copy of the clock's penalty fire: it plays its animation once and
// removes itself when the animation sends "Destruir". The clock never
// destroys its fires.
#pragma once

#include <string_view>

#include "engine/Engine.h"

class FuegoReloj : public eng::Behaviour<FuegoReloj> {
 public:
  void Events(eng::EventList& e) override;
};
