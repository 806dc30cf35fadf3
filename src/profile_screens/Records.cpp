/*
 * Puts the profile's two scores for each game type, formatted by the core, in the labels at that
 * type's index, skipping missing labels.
 */
#include "profile_screens/Records.h"

#include "core/Core.h"
#include "core/Perfil.h"

void Records::Start() {
  Core* core = _core;
  if (!core || !_perfil) return;
  for (reglas::TipoJuego t : reglas::kTiposJuegoTodos) {
    const size_t i = reglas::Indice(t);
    if (TxtRecords[i]) TxtRecords[i]->text = core->FormatoNumero(_perfil->DatosGetRecord(t));
    if (TxtWRecords[i]) TxtWRecords[i]->text = core->FormatoNumero(_perfil->DatosGetWorldRecord(t));
  }
}
