// A score pop-up: the points of a played card, a tower or the counted stock.
#pragma once

#include "engine/Render.h"
#include "fx/Fx.h"

class Fx20 : public Fx {
 public:
  eng::TextLabel* _numero = nullptr;

  // Puts the pop-up on top of every earlier one and writes the number, with a
  // plus sign when `mas`; never with group separators.
  void SetNumero(int numero, bool mas);

  std::unique_ptr<eng::Component> Clone() const override { return std::make_unique<Fx20>(*this); }
  void References(eng::RefVisitor& v) override { v("_numero", _numero); }
};
