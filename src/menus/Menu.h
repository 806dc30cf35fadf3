// The main menu: starts a game of the chosen type or leaves the application,
// in both cases playing the menu's exit animations first, and opens the
// records web page.
#pragma once

#include <string_view>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "rules/TipoJuego.h"

class ClienteServidor;
class Sonido;
class Core;

class Menu : public eng::Behaviour<Menu> {
 public:
  // --- settings of the scene ---------------------------------------------------
  Core* _core = nullptr;  // the game type, the scene change and the exit
  Sonido* _sonido = nullptr;
  eng::Animator* _animMenu = nullptr;     // triggers "Juego" and "Salir"; on this object
  eng::Animator* _animBotMenu = nullptr;  // the menu buttons; trigger "Fin"
  eng::Animator* _animTitulo = nullptr;   // the title; trigger "Fin"
  ClienteServidor* _servidor = nullptr;   // knows the records page

  void References(eng::RefVisitor& v) override {
    v("_core", _core);
    v("_servidor", _servidor);
    v("_sonido", _sonido);
    v("_animMenu", _animMenu);
    v("_animBotMenu", _animBotMenu);
    v("_animTitulo", _animTitulo);
  }
  // The menu's clips call IrJuego, CerrarApp and PlayMover.
  void Events(eng::EventList& e) override;

  void BotonIrJuego(reglas::TipoJuego tipojuego);
  void BotonIrOnline();
  void BotonSalirApp();
  // Whether a game type, the exit or a panel may still be chosen.
  bool Usable() const { return _usar && !_elegido; }
  // A lift on a game type or the exit: from then on, during its button's wait
  // and the exit animation, nothing else of the menu takes a touch (a panel
  // opened then would pause the next scene). False when one was chosen already.
  bool Elegir();

 private:
  void Fin(const char* trigger);
  void IrJuego();
  void CerrarApp();
  void PlayMover();
  bool _usar = true;
  bool _elegido = false;
};
