// Two fittings to the camera's view, which has the window's shape (at least
// 4:3 across, more than 10 units high on a window held upright):
// - `CubreVista`: a full-screen picture (a dimming veil) grows to cover the
//   whole view from wherever it stands, so no strip of the window stays bright;
// - `CabeEnVista`: an object laid out for the design screen (a panel) shrinks,
//   evenly in both directions, until its box lies inside the view, above a
//   strip kept clear at the bottom edge (the banner's). A panel of words
//   can instead be laid out again narrower and taller (`Medir`, `Disponer`),
//   where that lets it shrink less: a window held upright.
// Both follow a desktop window that changes size.
#pragma once

#include <functional>

#include "engine/Engine.h"

class CubreVista : public eng::Behaviour<CubreVista> {
 public:
  void Awake() override { Ajustar(); }
  void Update() override { Ajustar(); }
  void Ajustar();
};

class CabeEnVista : public eng::Behaviour<CabeEnVista> {
 public:
  eng::Vec2 Caja;        // world size of the contents at scale 1
  float Abajo = 0;       // world units kept clear at the view's bottom edge
  float Margen = 0.15f;  // world units kept clear at every edge
  // The box's size once laid out `ancho` wide at scale 1, and the laying out
  // itself; the box's own width lays it out as built. Both or neither.
  std::function<eng::Vec2(float ancho)> Medir;
  std::function<void(float ancho)> Disponer;

  void Awake() override { Ajustar(); }
  void OnEnable() override { vista_ = {-1, -1}; }  // its words may have changed meanwhile
  void Update() override { Ajustar(); }
  void Ajustar();

 private:
  eng::Vec2 vista_{-1, -1};  // the view the layout was chosen for
  eng::Vec2 caja_;           // the box as laid out
};
