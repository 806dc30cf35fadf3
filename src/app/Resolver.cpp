/*
 * Copies the visible state of a table into the solver's own form, runs the solver on it and
 * returns its report as text. The game is only read, so it can be asked for mid-stage.
 */
#include "app/Resolver.h"

#include "clock/CuentaReloj.h"
#include "clock/Reloj.h"
#include "solver/Solver.h"
#include "table/Juego.h"
#include "table/Reglas.h"

std::string ResolverMesa(const Juego& j) {
  solver::Etapa e;
  e.tipoJuego = j.TipoJuegoMesa();
  for (size_t s = 0; s < 28; ++s) {
    // An empty slot is marked by its bit in `tomadas`: slot 3 sets 8.
    if (Carta* c = j.Mesa()[s])
      e.mesa[s] = static_cast<int8_t>(c->GetNumero());
    else
      e.tomadas |= 1u << s;
  }
  for (Carta* c : j.Mazo()) e.mazo.push_back(static_cast<int8_t>(c->GetNumero()));
  e.top = j.Poza()[0] ? j.Poza()[0]->GetNumero() : 0;
  e.combo = j.ComboActual();
  e.ptosTorre = reglas::kPtosTorreBase;
  // Replays the step once per tower already cleared to reach the current tower value.
  for (int t = 0; t < j.Torres(); ++t) e.ptosTorre = reglas::SiguienteTorre(e.ptosTorre);
  e.perfect = j.Perfect();
  // Moves count as instant: the clock keeps what it shows now.
  const float segundos = j._controlReloj ? j._controlReloj->GetTime() : 0.f;
  e.bonusTiempo = cuenta_reloj::BonusTiempo(e.tipoJuego, j.Stage(), segundos);
  PosCartas pos = j.DatosCartas();
  return solver::Informe(solver::Resolver(solver::Grafo::De(pos), e), j.Ptos());
}
