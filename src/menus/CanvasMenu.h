// A switcher of panels: one animator opens and closes a common frame, and the
// chosen panel is shown inside it. The table scene's own switcher
// (CanvasJuego) opens panels only during play; its panel 1 is the continue
// offer.
#pragma once

#include <functional>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"

class CanvasMenu : public eng::Behaviour<CanvasMenu> {
 public:
  static constexpr float kEsperaMenu = 0.3f;

  // --- settings of the scene ---------------------------------------------------
  bool CanvasJuego = false;
  // Whether the table is in play: its panels open only then. Read only when
  // CanvasJuego is set; unset, they never open.
  std::function<bool()> EnJuego;
  eng::Animator* _anim = nullptr;  // the frame's; bool "On" (true = open)
  std::vector<eng::GameObject*> SubCanvas;
  int32_t NumCanvas = -1;                   // the panel chosen; -1 = none
  float TimeEsperaAnimacion = kEsperaMenu;  // from closing the frame to reopening it

  void Start() override;
  // The frame's clips call ApagarTodosCanvas, ActivarCanvasEspecifico,
  // PausaOn and PausaOff; the switcher sits on the animator's object.
  void Events(eng::EventList& e) override;
  void References(eng::RefVisitor& v) override {
    v.Optional("_anim", _anim);
    v("SubCanvas", SubCanvas);
  }

  // Opens panel `num`, switches to it, or closes the frame (-1, or the open
  // panel's own number).
  void ActivarCanvasNumero(int num);
  void ActivarCanvasVideo();
  void DesactivarCanvasVideo();
  // Closes whatever sub-canvas is open, in play or not (the game's end closes
  // a pause opened in its last moments).
  void CerrarCanvas();

 private:
  void ActivarAnimacion();
  void ActivarCanvasEspecifico();
  void ApagarTodosCanvas();
  void PausaOn();
  void PausaOff();
};
