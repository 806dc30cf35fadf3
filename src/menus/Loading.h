// The pass-through between the main menu and the table: towards the menu it
// has every advert requested and waits 3 s; towards the table it waits
// 0.75 s and shows an interstitial when one is due (then 1 s more). Both
// waits are real seconds.
#pragma once

#include <functional>

#include "engine/Engine.h"

class Core;

class Loading : public eng::Behaviour<Loading> {
 public:
  static constexpr float kEsperaJuego = 0.75f;
  static constexpr float kEsperaIntersticial = 1.f;
  static constexpr float kEsperaMenu = 3.f;

  Core* _core = nullptr;  // the load target and the scene change

  // The ad manager as the scene binds it; unset when there is none, and then
  // the advert step is skipped (no request, no interstitial, no extra second).
  std::function<void()> CargarAds;            // requests banner, interstitial and video
  std::function<bool()> MostrarIntersticial;  // true when one is now on screen

  void Start() override;
  void References(eng::RefVisitor& v) override { v("_core", _core); }

 private:
  eng::Routine CargaJuego();
  eng::Routine CargaMenu();
};
