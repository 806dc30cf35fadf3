#include "fx/FxWin.h"

#include "core/Core.h"

void FxWin::Inicio(int puntos) {
  if (puntos < Core::core->DatosGetWorldRecord()) return;
  _ejeWREspa->SetActive(Core::idiomaspa);
  _ejeWRIng->SetActive(!Core::idiomaspa);
}

void FxWin::OnAnimationEvent(std::string_view name) {
  if (name == "Inicio") Inicio(Core::core->DatosGetRecord());
}
