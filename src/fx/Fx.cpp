#include "fx/Fx.h"

int32_t Fx::_numcapa = 0;
const std::string Fx::_capa = "Fx";

void Fx::Destruir() { gameObject()->Destroy(); }

void Fx::Desactivar() { gameObject()->SetActive(false); }

void Fx::OnAnimationEvent(std::string_view name) {
  if (name == "Destruir")
    Destruir();
  else if (name == "Desactivar")
    Desactivar();
}
