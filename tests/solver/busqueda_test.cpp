// The solver's cuts and its table of positions against a plain search of
// every line, from late positions of real deals where that is cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "solver/Solver.h"
#include "table/Reglas.h"

namespace {

constexpr int32_t kLimpia = 1 << 24;

solver::Grafo Mesa() {
  std::ifstream f(TP_SOURCE_DIR "/data/poscartas");
  std::ostringstream t;
  t << f.rdbuf();
  PosCartas pos;
  EXPECT_EQ(LeerPosCartas(t.str(), pos), "");
  return solver::Grafo::De(pos);
}

bool Abierta(const solver::Grafo& g, uint32_t tomadas, int s) {
  return !(tomadas >> s & 1u) && (tomadas & g.hijos[static_cast<size_t>(s)]) == g.hijos[static_cast<size_t>(s)];
}

// Every line, with no bound: the best value, kLimpia added for a clear. The
// positions met are remembered by everything that decides what follows.
using Vistas = std::unordered_map<uint64_t, int32_t>;
int32_t Todas(const solver::Grafo& g, const solver::Etapa& e, uint32_t tomadas, int pos, int top, int combo,
              int32_t ptosTorre, Vistas& vistas) {
  const uint64_t clave = uint64_t{tomadas} | uint64_t(pos) << 28 | uint64_t(top) << 34 | uint64_t(combo) << 38;
  if (auto it = vistas.find(clave); it != vistas.end()) return it->second;
  int32_t mejor = 0;
  for (int s = 0; s < 28; ++s) {
    if (!Abierta(g, tomadas, s) || !reglas::Encaja(e.mesa[static_cast<size_t>(s)], top)) continue;
    const int c = reglas::HayCombos(e.tipoJuego) ? combo + 1 : 0;
    int32_t gano = reglas::kPtosCarta + (reglas::HayCombos(e.tipoJuego) ? reglas::BonusCombo(c) : 0);
    int32_t torre = ptosTorre;
    const uint32_t nuevas = tomadas | 1u << s;
    if (reglas::EsPicoSuperior(s)) {
      torre = reglas::SiguienteTorre(ptosTorre);
      gano += torre;
    }
    int32_t v;
    if ((nuevas & 7u) == 7u)
      v = gano + kLimpia + (e.perfect ? reglas::kBonusPerfect : 0) +
          reglas::BonusMazo(static_cast<int32_t>(e.mazo.size()) - pos) + e.bonusTiempo;
    else
      v = gano + Todas(g, e, nuevas, pos, e.mesa[static_cast<size_t>(s)], c, torre, vistas);
    mejor = std::max(mejor, v);
  }
  if (pos < static_cast<int>(e.mazo.size()))
    mejor = std::max(mejor, Todas(g, e, tomadas, pos + 1, e.mazo[static_cast<size_t>(pos)], 0, ptosTorre, vistas));
  vistas[clave] = mejor;
  return mejor;
}

// The position after `n` touches of the solver's own line, drawing instead
// of playing at every `desvio`-th touch while the stock lasts, so that most
// positions are off the best line.
solver::Etapa Tras(const solver::Grafo& g, solver::Etapa e, size_t n, size_t desvio) {
  const auto linea = solver::Resolver(g, e).linea;
  for (size_t k = 0; k < n && k < linea.size(); ++k) {
    const bool robar = linea[k].Mazo() || (desvio && k % desvio == desvio - 1 &&
                                           e.posMazo < static_cast<int>(e.mazo.size()));
    if (robar) {
      if (e.posMazo >= static_cast<int>(e.mazo.size())) break;
      e.top = e.mazo[static_cast<size_t>(e.posMazo++)];
      e.combo = 0;
      if (!linea[k].Mazo()) return Tras(g, e, n - k - 1, desvio);  // off the line: ask again
      continue;
    }
    const int s = linea[k].slot;
    e.tomadas |= 1u << s;
    e.top = e.mesa[static_cast<size_t>(s)];
    e.combo = reglas::HayCombos(e.tipoJuego) ? e.combo + 1 : 0;
    if (reglas::EsPicoSuperior(s)) e.ptosTorre = reglas::SiguienteTorre(e.ptosTorre);
  }
  return e;
}

TEST(Busqueda, MatchesEveryLineFromLatePositions) {
  const solver::Grafo g = Mesa();
  int probadas = 0;
  // Extreme plays as fun but for the time bonus, a constant added to a clear.
  for (int tipo : {0, 1})
    for (uint64_t seed : {7u, 27u, 41u})
      for (size_t desvio : {0u, 4u}) {
        solver::Etapa e = solver::EtapaDeSemilla(tipo, seed);
        const size_t largo = solver::Resolver(g, e).linea.size();
        // About fourteen touches left: cheap enough for the plain search.
        e = Tras(g, e, largo > 14 ? largo - 14 : 0, desvio);
        e.mazo.resize(std::min<size_t>(e.mazo.size(), static_cast<size_t>(e.posMazo) + 6));
        if ((e.tomadas & 7u) == 7u) continue;
        const solver::Solucion s = solver::Resolver(g, e);
        Vistas vistas;
        const int32_t todas = Todas(g, e, e.tomadas, e.posMazo, e.top, e.combo, e.ptosTorre, vistas);
        EXPECT_EQ(s.limpiable, todas >= kLimpia) << "tipo " << tipo << " seed " << seed << " desvio " << desvio;
        EXPECT_EQ(s.puntos, todas >= kLimpia ? todas - kLimpia : todas)
            << "tipo " << tipo << " seed " << seed << " desvio " << desvio;
        ++probadas;
      }
  EXPECT_GT(probadas, 8);
}

}  // namespace

namespace {

// A whole deal, where the cuts matter most: an upper bound kept as if it
// were exact once cost this deal a line 150 points better.
TEST(Busqueda, MatchesEveryLineOverAWholeDeal) {
  const solver::Grafo g = Mesa();
  const solver::Etapa e = solver::EtapaDeSemilla(1, 7);
  const solver::Solucion s = solver::Resolver(g, e);
  Vistas vistas;
  const int32_t todas = Todas(g, e, e.tomadas, e.posMazo, e.top, e.combo, e.ptosTorre, vistas);
  EXPECT_TRUE(s.limpiable);
  EXPECT_EQ(s.puntos + kLimpia, todas);
}

}  // namespace
