/*
 * Start picks one of two coroutines by the load type; each waits before asking the core for its
 * scene.
 */
#include "menus/Loading.h"

#include "core/Core.h"

void Loading::Start() {
  if (Core::core->GetTipoCarga())
    StartRoutine(CargaJuego());
  else
    StartRoutine(CargaMenu());
}

eng::Routine Loading::CargaJuego() {
  co_await eng::WaitSeconds{kEsperaJuego};
  // The tests stop at the first false one: off Android the callback is not called, and the extra
  // wait is skipped.
  if (Core::core->EsAndroid() && MostrarIntersticial && MostrarIntersticial())
    co_await eng::WaitSeconds{kEsperaIntersticial};
  Core::core->CargarEscena("Juego", true);
}

eng::Routine Loading::CargaMenu() {
  if (CargarAds) CargarAds();
  co_await eng::WaitSeconds{kEsperaMenu};
  Core::core->CargarEscena("Menu", false);
}
