#include "menus/BotonMenu.h"

#include "audio/Sonido.h"
#include "core/Eventos.h"

void BotonMenu::Start() { _anim = gameObject()->GetComponent<eng::Animator>(); }

// The engine sends the lift to the object the touch began on, wherever the
// finger is by then.
void BotonMenu::OnPointerUp() {
  if (!AccionableEnPausa && eng::E().Paused()) return;
  if (AlSoltar && !AlSoltar()) return;
  if (_anim) _anim->SetTrigger(disparo::On);
  Invoke([this] { FinUsado(); }, kEsperaAccion);
  if (OSonido) OSonido->PlayBotonClick();
}

// The pause is not looked at again: a touch accepted before a pause still acts.
void BotonMenu::FinUsado() {
  for (auto& accion : AccionPinchado)
    if (accion) accion();
  Click();
}
