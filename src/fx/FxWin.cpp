#include "fx/FxWin.h"

#include "core/Core.h"
#include "core/Eventos.h"
#include "core/Perfil.h"

void FxWin::Inicio(int puntos) {
  if (puntos < _perfil->DatosGetWorldRecord(_core->TipoJuego)) return;
  _ejeWREspa->SetActive(Core::idiomaspa);
  _ejeWRIng->SetActive(!Core::idiomaspa);
}

void FxWin::Events(eng::EventList& e) {
  e(evento::Inicio, [this] { Inicio(_perfil->DatosGetRecord(_core->TipoJuego)); });
}
