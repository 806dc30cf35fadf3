/*
 * Compares a score with the world record when the clip event arrives; a score that only equals the
 * record also shows a banner.
 */
#include "fx/FxWin.h"

#include "core/Core.h"
#include "core/Eventos.h"

void FxWin::Inicio(int puntos) {
  if (puntos < Core::core->DatosGetWorldRecord()) return;
  _ejeWREspa->SetActive(Core::idiomaspa);
  _ejeWRIng->SetActive(!Core::idiomaspa);
}

void FxWin::Events(eng::EventList& e) {
  e(evento::Inicio, [this] { Inicio(Core::core->DatosGetRecord()); });
}
