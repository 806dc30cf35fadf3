#include "app/Resolver.h"

#include "clock/Reloj.h"
#include "rules/CuentaReloj.h"
#include "solver/Solver.h"
#include "table/Juego.h"

std::string ResolverMesa(const Juego& j) {
  reglas::Etapa e = j.EtapaMesa();
  // Moves count as instant: the clock keeps what it shows now.
  const float segundos = j._controlReloj ? j._controlReloj->GetTime() : 0.f;
  e.bonusTiempo = cuenta_reloj::BonusTiempo(e.tipoJuego, j.Stage(), segundos);
  return solver::Informe(solver::Resolver(j.GrafoMesa(), e), j.Ptos());
}
