// Fits a scene object to the screen's width: the artwork is laid out for the
// 854x480 design shape, and on a screen of another shape the object is
// stretched horizontally by the ratio of the two shapes, up to 1.85 (width
// over height). Beyond it the stretch stops and `desviox` keeps the excess.
#pragma once

#include "engine/Engine.h"

class Resolucion : public eng::Behaviour<Resolucion> {
 public:
  // A background also takes the excess beyond MaxAspect, so that it covers a
  // window of any shape while the artwork above it stops stretching.
  bool Cubrir = false;

  void Awake() override { Ajustar(); }
  // A desktop window can change size while a scene runs; a phone's screen
  // does not. The fitting follows the window.
  void Update() override { Ajustar(); }

  float GetRes() const { return res2; }
  float GetDesvio() const { return desviox; }

  // The fitting for a screen of `ancho` x `alto` pixels, in 32-bit floats.
  void Ajustar(float ancho, float alto);

 private:
  void Ajustar();

  float ResW = 854;
  float ResH = 480;
  float MaxAspect = 1.85f;
  float desviox = 1;
  float res = 0;
  float res2 = 0;
  float BW = 0;
  float BH = 0;
};
