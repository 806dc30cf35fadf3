/*
 * Polls Esc and the pause press every frame; an open panel is closed first, and the scene's
 * callback runs only when none is open. Losing the focus runs its callback whether or not a panel
 * is open.
 */
#include "menus/HabitosEscritorio.h"

#include "menus/CanvasMenu.h"

void HabitosEscritorio::Update() {
  if (eng::E().EscapePressed()) Escape();
  if (eng::E().PausePressed()) {
    if (_canvas && _canvas->NumCanvas != -1)
      _canvas->ActivarCanvasNumero(-1);
    else if (AlPausa)
      AlPausa();
  }
}

void HabitosEscritorio::OnApplicationFocus(bool enfocada) {
  if (!enfocada && AlPerderFoco) AlPerderFoco();
}

void HabitosEscritorio::Escape() {
  if (_canvas && _canvas->NumCanvas != -1)
    _canvas->ActivarCanvasNumero(-1);
  else if (AlEscape)
    AlEscape();
}
