#pragma once

#include "engine/Render.h"

// One fading ghost image of a card's trail. Its fade animation ends by
// calling Destuir.
class FxCarta : public eng::Behaviour<FxCarta> {
 public:
  eng::SpriteRenderer* _spr = nullptr;

  void Inicio(const eng::Sprite* sp);
  static void Reset();  // the next ghost takes order -1000
  void Destuir();
  static int Orden() { return _orden; }

  void Events(eng::EventList& e) override;
  void References(eng::RefVisitor& v) override { v("_spr", _spr); }

 private:
  static int _orden;
};
