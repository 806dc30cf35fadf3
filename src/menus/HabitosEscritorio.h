// What a desktop player expects on top of the phone's touches: Esc closes the
// open panel of the scene's switcher, or else does what the scene binds (the
// menu's exit, the table's pause); losing the window's focus runs what the
// scene binds for it (the table's pause, as a phone suspending the app).
// A pad's Start closes the open panel too, or else does what the scene binds
// for it (the table's pause); B arrives as Esc.
#pragma once

#include <functional>

#include "engine/Engine.h"

class CanvasMenu;

class HabitosEscritorio : public eng::Behaviour<HabitosEscritorio> {
 public:
  CanvasMenu* _canvas = nullptr;       // the scene's switcher, if it has one
  std::function<void()> AlEscape;      // Esc with no panel open
  std::function<void()> AlPerderFoco;  // the window lost the focus
  // A pad's Start with no panel open (the table's pause); with one open, Start closes it.
  std::function<void()> AlPausa;

  void Update() override;
  void OnApplicationFocus(bool enfocada) override;
  void References(eng::RefVisitor& v) override { v.Optional("_canvas", _canvas); }

  void Escape();
};
