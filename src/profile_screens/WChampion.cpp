/*
 * Gathers the profile's records and world records into arrays indexed by game type, lets EsCampeon
 * judge them with the name, and activates one banner if it agrees.
 */
#include "profile_screens/WChampion.h"

#include "core/Core.h"
#include "core/Perfil.h"
#include "engine/UI.h"

bool WChampion::EsCampeon(const std::string& nombre, const int32_t records[3],
                          const int32_t wrecords[3]) {
  if (eng::Utf16Length(nombre) < 2) return false;
  // A world record of 0 counts as none, so 0 against 0 earns nothing.
  for (int t = 0; t < 3; ++t)
    if (records[t] >= wrecords[t] && wrecords[t] > 0) return true;
  return false;
}

void WChampion::Start() {
  Core* core = _core;
  if (!core || !_perfil) return;
  int32_t r[3], w[3];
  for (reglas::TipoJuego t : reglas::kTiposJuegoTodos) {
    r[reglas::Indice(t)] = _perfil->DatosGetRecord(t);
    w[reglas::Indice(t)] = _perfil->DatosGetWorldRecord(t);
  }
  if (!EsCampeon(_perfil->DatosGetNombre(), r, w)) return;
  eng::GameObject* banner = core->IdiomaEspanol() ? _espa : _ing;
  if (banner) banner->SetActive(true);
}
