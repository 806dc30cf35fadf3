#include "fx/FxGo.h"

void FxGo::Fin() { _anim->SetTrigger("Off"); }

void FxGo::Desactivar() { gameObject()->SetActive(false); }

void FxGo::OnAnimationEvent(std::string_view name) {
  if (name == "Desactivar") Desactivar();
}
