#include "menus/Menu.h"

#include "audio/Sonido.h"
#include "core/ClienteServidor.h"
#include "core/Core.h"
#include "core/Eventos.h"

void Menu::Events(eng::EventList& e) {
  e(evento::IrJuego, [this] { IrJuego(); });
  e(evento::CerrarApp, [this] { CerrarApp(); });
  e(evento::PlayMover, [this] { PlayMover(); });
}

void Menu::Fin(const char* trigger) {
  if (_animMenu) _animMenu->SetTrigger(trigger);
  if (_animBotMenu) _animBotMenu->SetTrigger(disparo::Fin);
  if (_animTitulo) _animTitulo->SetTrigger(disparo::Fin);
}

// One choice per visit of the menu: a second tap while the menu plays out
// changes nothing.
void Menu::BotonIrJuego(reglas::TipoJuego tipojuego) {
  if (!_usar) return;
  _usar = false;
  _core->TipoJuego = tipojuego;
  Fin(disparo::Juego);
}

bool Menu::Elegir() {
  if (!Usable()) return false;
  _elegido = true;
  return true;
}

// Not held by the one-shot: the records page can be opened at any time.
void Menu::BotonIrOnline() {
  if (_servidor) _servidor->GetPaginaRecords();
}

// The ad manager goes at once and the application 5 seconds later, while the
// exit animation plays.
void Menu::BotonSalirApp() {
  if (!_usar) return;
  _usar = false;
  Fin(disparo::Salir);
  _core->CerrarApp();
}

void Menu::IrJuego() { _core->CargarEscena("Loading", true); }

// The exit animation has darkened the menu: the window goes at once, so that the
// application's last seconds (the advert network's shutdown) are not a black window
// that looks frozen.
void Menu::CerrarApp() {
  if (plat::Video* v = eng::E().services().video) v->Hide();
  _core->CerrarApp();
}

void Menu::PlayMover() {
  if (_sonido) _sonido->PlayMovmenu();
}
