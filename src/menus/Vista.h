// Two fittings to the camera's view, which has the window's shape (at least
// 4:3 across, more than 10 units high on a window held upright):
// - `CubreVista`: a full-screen picture (a dimming veil) grows to cover the
//   whole view from wherever it stands, so no strip of the window stays bright;
// - `CabeEnVista`: an object laid out for the design screen (a panel) shrinks,
//   evenly in both directions, until its box lies inside the view, above a
//   strip kept clear at the bottom edge (the banner's).
// Both follow a desktop window that changes size.
#pragma once

#include "engine/Engine.h"

class CubreVista : public eng::Behaviour<CubreVista> {
 public:
  void Awake() override { Ajustar(); }
  void Update() override { Ajustar(); }
  void Ajustar();
};

class CabeEnVista : public eng::Behaviour<CabeEnVista> {
 public:
  eng::Vec2 Caja;     // world size of the contents at scale 1
  float Abajo = 0;    // world units kept clear at the view's bottom edge
  float Margen = 0.15f;  // world units kept clear at every edge

  void Awake() override { Ajustar(); }
  void Update() override { Ajustar(); }
  void Ajustar();
};
