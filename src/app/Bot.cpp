#include "app/Bot.h"

#include <algorithm>
#include <array>

#include "rules/Etapa.h"
#include "rules/Reglas.h"
#include "table/Juego.h"

namespace {

// Longest run from `top` through the open cards in `libres` (values, -1 = gone).
int Racha(std::array<int, 28>& libres, int top, int profundidad) {
  if (profundidad > 8) return 0;
  int mejor = 0;
  for (int s = 0; s < 28; ++s) {
    const int v = libres[static_cast<size_t>(s)];
    if (v < 0 || !reglas::Encaja(v, top)) continue;
    libres[static_cast<size_t>(s)] = -1;
    mejor = std::max(mejor, 1 + Racha(libres, v, profundidad + 1));
    libres[static_cast<size_t>(s)] = v;
  }
  return mejor;
}

}  // namespace

Jugada ElegirJugada(const Juego& juego) {
  if (juego.GetFase() != static_cast<int>(TipoFase::Juego) || !juego.Poza()[0]) return {};
  const reglas::Etapa& e = juego.EtapaMesa();
  // The open cards are the face-up ones: what a player sees.
  std::array<int, 28> libres;
  for (int s = 0; s < 28; ++s)
    libres[static_cast<size_t>(s)] =
        reglas::SlotAbierto(juego.GrafoMesa(), e, s) ? e.mesa[static_cast<size_t>(s)] : -1;
  Jugada mejor;
  int mejorRacha = 0;
  for (int s = 0; s < 28; ++s) {
    const int v = libres[static_cast<size_t>(s)];
    if (v < 0 || !reglas::Encaja(v, e.top)) continue;
    libres[static_cast<size_t>(s)] = -1;
    // A peak top is worth taking early; otherwise the longer run wins.
    const int r = 1 + Racha(libres, v, 0) + (reglas::EsPicoSuperior(s) ? 10 : 0);
    libres[static_cast<size_t>(s)] = v;
    if (r > mejorRacha) {
      mejorRacha = r;
      mejor = {Jugada::Carta, s};
    }
  }
  if (mejor.tipo == Jugada::Carta) return mejor;
  if (e.CartasEnMazo() > 0) return {Jugada::Robar, -1};
  return {};
}
