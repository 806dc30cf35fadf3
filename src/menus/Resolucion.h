// Fits a scene object to the screen's width: the artwork is laid out for the
// 854x480 design shape, and on a screen of another shape the object is
// stretched horizontally by the ratio of the two shapes, up to 1.85 (width
// over height). Beyond it the stretch stops and `desviox` keeps the excess.
// Below 4:3 the view keeps the 4:3 width and grows in height (see the camera),
// so the squeeze stops there and `desvioy` keeps how much taller the view is.
#pragma once

#include "engine/Engine.h"
#include "platform/Letterbox.h"

class Resolucion : public eng::Behaviour<Resolucion> {
 public:
  // A background also takes the excess beyond MaxAspect, and the height beyond
  // the design's below MinAspect, so that it covers a window of any shape while
  // the artwork above it stops stretching.
  bool Cubrir = false;

  void Awake() override { Ajustar(); }
  // A desktop window can change size while a scene runs; a phone's screen
  // does not. The fitting follows the window.
  void Update() override { Ajustar(); }

  float GetRes() const { return res2; }
  float GetDesvio() const { return desviox; }
  float GetDesvioY() const { return desvioy; }

  // The fitting for a screen of `ancho` x `alto` pixels, in 32-bit floats.
  void Ajustar(float ancho, float alto);

 private:
  void Ajustar();

  float ResW = 854;
  float ResH = 480;
  float MaxAspect = 1.85f;
  float MinAspect = plat::Letterbox::kMinAspect;  // narrowest shape the artwork follows
  float desviox = 1;
  float desvioy = 1;
  float res = 0;
  float res2 = 0;
  float BW = 0;
  float BH = 0;
};
