#include "menus/CanvasMenu.h"

#include "core/Eventos.h"

void CanvasMenu::Start() {
  ApagarTodosCanvas();
  // The menu always reopens after 0.3 s, whatever its scene holds; the
  // table's switcher keeps its scene's value.
  if (!CanvasJuego) TimeEsperaAnimacion = kEsperaMenu;
}

void CanvasMenu::Events(eng::EventList& e) {
  e(evento::ApagarTodosCanvas, [this] { ApagarTodosCanvas(); });
  e(evento::ActivarCanvasEspecifico, [this] { ActivarCanvasEspecifico(); });
  e(evento::PausaOn, [this] { PausaOn(); });
  e(evento::PausaOff, [this] { PausaOff(); });
}

void CanvasMenu::ActivarCanvasNumero(int num) {
  if (!_anim) return;
  if (CanvasJuego && !(EnJuego && EnJuego())) return;
  if (num != -1 && NumCanvas == -1) {
    NumCanvas = num;
    _anim->SetBool(disparo::On, true);
  } else if (num == NumCanvas) {
    NumCanvas = -1;
    _anim->SetBool(disparo::On, false);
  } else {
    NumCanvas = num;
    _anim->SetBool(disparo::On, false);
    // Already scheduled reopenings still run if the player taps again meanwhile.
    if (num != -1) Invoke([this] { ActivarAnimacion(); }, TimeEsperaAnimacion);
  }
}

// Skips the phase test above, and goes through closing and reopening even when no panel was open.
void CanvasMenu::ActivarCanvasVideo() {
  if (!_anim) return;
  NumCanvas = 1;
  _anim->SetBool(disparo::On, false);
  Invoke([this] { ActivarAnimacion(); }, TimeEsperaAnimacion);
}

void CanvasMenu::DesactivarCanvasVideo() {
  if (!_anim) return;
  NumCanvas = -1;
  _anim->SetBool(disparo::On, false);
}

void CanvasMenu::CerrarCanvas() {
  if (!_anim || NumCanvas == -1) return;
  NumCanvas = -1;
  _anim->SetBool(disparo::On, false);
}

void CanvasMenu::ActivarAnimacion() { _anim->SetBool(disparo::On, true); }

void CanvasMenu::ActivarCanvasEspecifico() {
  // NumCanvas can be back at -1 when the clip event arrives; then no panel is shown.
  if (NumCanvas >= 0 && static_cast<size_t>(NumCanvas) < SubCanvas.size() && SubCanvas[NumCanvas])
    SubCanvas[static_cast<size_t>(NumCanvas)]->SetActive(true);
}

void CanvasMenu::ApagarTodosCanvas() {
  for (eng::GameObject* p : SubCanvas)
    if (p) p->SetActive(false);
}

// The pause flag is the engine's, which holds game time with it.
void CanvasMenu::PausaOn() { eng::E().SetPaused(true); }
void CanvasMenu::PausaOff() { eng::E().SetPaused(false); }
