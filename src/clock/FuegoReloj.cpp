#include "clock/FuegoReloj.h"

void FuegoReloj::OnAnimationEvent(std::string_view name) {
  if (name == "Destruir") gameObject()->Destroy();
}
