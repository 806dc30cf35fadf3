// Base of the table's transient effects: the shared drawing-order counter and
// layer, and the two ways an effect's animation ends it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Engine.h"

class Fx : public eng::Component {
 public:
  // Grows by one per score pop-up so that the newest lies on top. It lives as
  // long as the program and is never set back: effects of a later game still
  // lie above any left from an earlier one.
  static int32_t _numcapa;
  static const std::string _capa;  // "Fx"

  // Removes the effect's object (the end of a copied effect's animation).
  void Destruir();
  // Hides the effect's object (the end of a scene effect's animation).
  void Desactivar();

  // Clip events "Destruir" and "Desactivar" of the effect's animator.
  void Events(eng::EventList& e) override;
};
