#include "fx/FxWin.h"

#include "core/Core.h"
#include "core/Eventos.h"
#include "core/Perfil.h"

void FxWin::Inicio(int puntos) {
  // A world record of 0 means none is known yet (no server, or offline): a
  // personal best then is no world record.
  const int wrecord = _perfil->DatosGetWorldRecord(_core->TipoJuego);
  if (wrecord <= 0 || puntos < wrecord) return;
  _ejeWREspa->SetActive(Core::idiomaspa);
  _ejeWRIng->SetActive(!Core::idiomaspa);
}

void FxWin::Events(eng::EventList& e) {
  e(evento::Inicio, [this] { Inicio(_perfil->DatosGetRecord(_core->TipoJuego)); });
}
