#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "rules/CuentaReloj.h"
#include "rules/Reglas.h"
#include "rules/Reparto.h"
#include "rules/TipoJuego.h"

// The most the rules let a game earn, for whoever must tell a real figure from
// a made-up one (the score server). Each bound adds up every award a stage can
// give at once, so no game reaches past it; the best lines the solver finds
// stay well below (docs/deals.md).
namespace reglas {

// The roulette's best prize; the table pays at most one roulette a stage.
inline constexpr int32_t kPremioRuletaMaximo = 4000;
// Seconds a watched video adds to the extreme clock.
inline constexpr int kSegundosVideoExtremo = 20;
// Cards in the stock when a stage is dealt: the deck less the table and the waste card.
inline constexpr int kCartasMazo = reparto::kCartas - reparto::kSlots - 1;

// The largest combo bonus one card can earn: the last of a run through every table card.
inline constexpr int32_t kBonusComboMaximo = BonusCombo(reparto::kSlots);

// Every combo bonus of a run through every table card.
constexpr int32_t BonusComboTotalMaximo() {
  int32_t suma = 0;
  for (int c = 1; c <= reparto::kSlots; ++c) suma += BonusCombo(c);
  return suma;
}

// The most stage `stage` (from 1) of `tipo` can give: every card, the three
// towers, the perfect bonus, a full stock, every combo of one long run, the
// clock's whole time, and the roulette's best prize.
inline int64_t PuntosMaximosEtapa(TipoJuego tipo, int stage) {
  int64_t p = int64_t{reparto::kSlots} * kPtosCarta;
  int32_t torre = kPtosTorreBase;
  for (int t = 0; t < kTorres; ++t) p += torre = SiguienteTorre(torre);
  p += kBonusPerfect + BonusMazo(kCartasMazo);
  if (HayCombos(tipo)) p += BonusComboTotalMaximo();
  p += cuenta_reloj::BonusTiempo(tipo, stage,
                                 cuenta_reloj::TiempoStage(tipo, stage, kSegundosVideoExtremo, 0));
  if (tipo != TipoJuego::Extremo) p += kPremioRuletaMaximo;
  return p;
}

// The most a game of `tipo` that reached stage `etapas` can score; extreme is
// one stage whatever it reports. Past the stage where the sum passes every
// score a 32-bit count can hold, it stops counting: any such score is
// possible then. Cheap for any `etapas`, as the server asks it per request.
inline int64_t PuntosMaximos(TipoJuego tipo, int64_t etapas) {
  constexpr int64_t kTope = INT32_MAX;
  if (etapas <= 0) return 0;
  if (tipo == TipoJuego::Extremo) return PuntosMaximosEtapa(tipo, 1);
  // Without a clock every stage gives the same.
  if (!HayReloj(tipo)) return std::min(etapas, kTope) * PuntosMaximosEtapa(tipo, 1);
  // Fun's later stages pay a higher time rate: its sums up to the cap, once.
  static const std::vector<int64_t> acumulado = [] {
    std::vector<int64_t> a{0};
    for (int s = 1; a.back() <= kTope; ++s)
      a.push_back(a.back() + PuntosMaximosEtapa(TipoJuego::Divertido, s));
    return a;
  }();
  return etapas < static_cast<int64_t>(acumulado.size()) ? acumulado[static_cast<size_t>(etapas)]
                                                         : acumulado.back();
}

}  // namespace reglas
