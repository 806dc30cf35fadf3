/*
 * Start picks one of two coroutines by the core's load target, and each ends by asking the core
 * for the next scene.
 */
#include "menus/Loading.h"

#include "core/Core.h"

void Loading::Start() {
  if (_core->GetTipoCarga())
    StartRoutine(CargaJuego());
  else
    StartRoutine(CargaMenu());
}

eng::Routine Loading::CargaJuego() {
  co_await eng::WaitSeconds{kEsperaJuego};
  // The order of the tests matters: off Android no interstitial is requested, and an unset
  // callback is never called, which would throw.
  if (_core->EsAndroid() && MostrarIntersticial && MostrarIntersticial())
    co_await eng::WaitSeconds{kEsperaIntersticial};
  _core->CargarEscena("Juego", true);
}

eng::Routine Loading::CargaMenu() {
  if (CargarAds) CargarAds();
  co_await eng::WaitSeconds{kEsperaMenu};
  _core->CargarEscena("Menu", false);
}
