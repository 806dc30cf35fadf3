// The solver's cuts and its table of positions against a plain search of
// every line, from late positions of real deals where that is cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "rules/Etapa.h"
#include "rules/Reglas.h"
#include "solver/Solver.h"

namespace {

constexpr int32_t kLimpia = 1 << 24;

reglas::Grafo Mesa() {
  PosCartas pos;
  EXPECT_EQ(LeerArchivoPosCartas(TP_SOURCE_DIR "/data/poscartas", pos), "");
  return reglas::Grafo::De(pos);
}

bool Abierta(const reglas::Grafo& g, uint32_t tomadas, int s) {
  return !(tomadas >> s & 1u) &&
         (tomadas & g.hijos[static_cast<size_t>(s)]) == g.hijos[static_cast<size_t>(s)];
}

// Every line, with no bound: the best value, kLimpia added for a clear. The
// positions met are remembered by everything that decides what follows.
using Vistas = std::unordered_map<uint64_t, int32_t>;
int32_t Todas(const reglas::Grafo& g, const reglas::Etapa& e, uint32_t tomadas, int pos, int top,
              int combo, int32_t ptosTorre, Vistas& vistas) {
  const uint64_t clave =
      uint64_t{tomadas} | uint64_t(pos) << 28 | uint64_t(top) << 34 | uint64_t(combo) << 38;
  if (auto it = vistas.find(clave); it != vistas.end()) return it->second;
  int32_t mejor = 0;
  for (int s = 0; s < 28; ++s) {
    if (!Abierta(g, tomadas, s) || !reglas::Encaja(e.mesa[static_cast<size_t>(s)], top)) continue;
    const int c = reglas::HayCombos(e.tipoJuego) ? combo + 1 : 0;
    int32_t gano =
        reglas::kPtosCarta + (reglas::HayCombos(e.tipoJuego) ? reglas::BonusCombo(c) : 0);
    int32_t torre = ptosTorre;
    const uint32_t nuevas = tomadas | 1u << s;
    if (reglas::EsPicoSuperior(s)) {
      torre = reglas::SiguienteTorre(ptosTorre);
      gano += torre;
    }
    int32_t v;
    if ((nuevas & 7u) == 7u)
      v = gano + kLimpia + (e._perfect ? reglas::kBonusPerfect : 0) +
          reglas::BonusMazo(static_cast<int32_t>(e.mazo.size()) - pos) + e.bonusTiempo;
    else
      v = gano + Todas(g, e, nuevas, pos, e.mesa[static_cast<size_t>(s)], c, torre, vistas);
    mejor = std::max(mejor, v);
  }
  if (pos < static_cast<int>(e.mazo.size()))
    mejor = std::max(mejor, Todas(g, e, tomadas, pos + 1, e.mazo[static_cast<size_t>(pos)], 0,
                                  ptosTorre, vistas));
  vistas[clave] = mejor;
  return mejor;
}

// The position after `n` touches of the solver's own line, drawing instead
// of playing at every `desvio`-th touch while the stock lasts, so that most
// positions are off the best line.
reglas::Etapa Tras(const reglas::Grafo& g, reglas::Etapa e, size_t n, size_t desvio) {
  const auto linea = solver::Resolver(g, e).linea;
  for (size_t k = 0; k < n && k < linea.size(); ++k) {
    const bool robar = linea[k].Mazo() || (desvio && k % desvio == desvio - 1 &&
                                           e.posMazo < static_cast<int>(e.mazo.size()));
    if (robar) {
      if (!reglas::MazoRobar(e)) break;
      if (!linea[k].Mazo()) return Tras(g, e, n - k - 1, desvio);  // off the line: ask again
      continue;
    }
    EXPECT_TRUE(reglas::CartaSeleccionar(g, e, linea[k].slot).Jugada());
  }
  return e;
}

// The solver's line, played through the rules' own moves, earns what the
// solver says: it searches with the rules, not a copy of them.
TEST(Busqueda, ItsLinePlayedByTheRulesEarnsItsScore) {
  const reglas::Grafo g = Mesa();
  for (reglas::TipoJuego tipo : reglas::kTiposJuegoTodos)
    for (uint64_t seed : {3u, 7u, 40u}) {
      reglas::Etapa e = solver::EtapaDeSemilla(tipo, seed);
      const solver::Solucion s = solver::Resolver(g, e);
      int32_t puntos = 0;
      bool limpia = false;
      for (const solver::Toque& t : s.linea) {
        ASSERT_FALSE(limpia) << "a touch after the clear";
        if (t.Mazo()) {
          ASSERT_TRUE(reglas::MazoRobar(e));
          continue;
        }
        const reglas::Resultado r = reglas::CartaSeleccionar(g, e, t.slot);
        ASSERT_TRUE(r.Jugada()) << "slot " << t.slot;
        puntos += r.Puntos();
        limpia = r.limpia;
      }
      if (limpia) puntos += reglas::BonusMazo(e.CartasEnMazo()) + e.bonusTiempo;
      EXPECT_EQ(limpia, s.limpiable) << "tipo " << reglas::Entero(tipo) << " seed " << seed;
      EXPECT_EQ(puntos, s.puntos) << "tipo " << reglas::Entero(tipo) << " seed " << seed;
      if (!limpia) {
        EXPECT_FALSE(reglas::HayOpciones(g, e));
      }
    }
}

TEST(Busqueda, MatchesEveryLineFromLatePositions) {
  const reglas::Grafo g = Mesa();
  int probadas = 0;
  // Extreme plays as fun but for the time bonus, a constant added to a clear.
  for (reglas::TipoJuego tipo : {reglas::TipoJuego::Clasico, reglas::TipoJuego::Divertido})
    for (uint64_t seed : {7u, 27u, 41u})
      for (size_t desvio : {0u, 4u}) {
        reglas::Etapa e = solver::EtapaDeSemilla(tipo, seed);
        const size_t largo = solver::Resolver(g, e).linea.size();
        // About fourteen touches left: cheap enough for the plain search.
        e = Tras(g, e, largo > 14 ? largo - 14 : 0, desvio);
        e.mazo.resize(std::min<size_t>(e.mazo.size(), static_cast<size_t>(e.posMazo) + 6));
        if ((e.tomadas & 7u) == 7u) continue;
        const solver::Solucion s = solver::Resolver(g, e);
        Vistas vistas;
        const int32_t todas =
            Todas(g, e, e.tomadas, e.posMazo, e.top, e._combo, e._ptosTorre, vistas);
        EXPECT_EQ(s.limpiable, todas >= kLimpia)
            << "tipo " << reglas::Entero(tipo) << " seed " << seed << " desvio " << desvio;
        EXPECT_EQ(s.puntos, todas >= kLimpia ? todas - kLimpia : todas)
            << "tipo " << reglas::Entero(tipo) << " seed " << seed << " desvio " << desvio;
        ++probadas;
      }
  EXPECT_GT(probadas, 8);
}

}  // namespace

namespace {

// Whole deals, where the cuts matter most: an upper bound kept as if it
// were exact once cost seed 7 a line 150 points better; a bound that held
// only against the window it was cut with, kept for later asks with a lower
// one, cost seeds 1 and 2 up to 210 points.
TEST(Busqueda, MatchesEveryLineOverWholeDeals) {
  const reglas::Grafo g = Mesa();
  for (reglas::TipoJuego tipo : {reglas::TipoJuego::Clasico, reglas::TipoJuego::Divertido})
    for (uint64_t seed : {7u, 1u, 2u}) {
      const reglas::Etapa e = solver::EtapaDeSemilla(tipo, seed);
      const solver::Solucion s = solver::Resolver(g, e);
      Vistas vistas;
      const int32_t todas =
          Todas(g, e, e.tomadas, e.posMazo, e.top, e._combo, e._ptosTorre, vistas);
      EXPECT_TRUE(s.limpiable) << "tipo " << reglas::Entero(tipo) << " seed " << seed;
      EXPECT_EQ(s.puntos + kLimpia, todas) << "tipo " << reglas::Entero(tipo) << " seed " << seed;
    }
}

// The game deals none of these; the solver says so rather than answer wrong.
TEST(Busqueda, RefusesAStageOutsideTheGame) {
  const reglas::Grafo g = Mesa();
  const reglas::Etapa buena = solver::EtapaDeSemilla(reglas::TipoJuego::Divertido, 3);
  std::vector<reglas::Etapa> malas(4, buena);
  malas[0].mesa[5] = 0;           // a card without a value
  malas[1].mazo.resize(40, 4);    // a stock longer than the deck's
  malas[2].tomadas = 1u << 3;     // a card gone with cards still on it
  malas[3]._ptosTorre = 1 << 14;  // towers past what a stage is worth
  for (size_t k = 0; k < malas.size(); ++k)
    EXPECT_THROW(solver::Resolver(g, malas[k]), std::invalid_argument) << k;
  EXPECT_NO_THROW(solver::Resolver(g, buena));
}

}  // namespace

namespace {

// The solver keeps its tables from one solve to the next on a thread, each
// solve's entries told apart by a stamp. Deals that start alike meet the same
// positions (the same cards taken, stock position, top and combo) with other
// values; what an earlier solve left must never answer for a later one, nor
// after the stamp has gone round.
bool Iguales(const solver::Solucion& a, const solver::Solucion& b) {
  if (a.limpiable != b.limpiable || a.puntos != b.puntos || a.linea.size() != b.linea.size())
    return false;
  for (size_t k = 0; k < a.linea.size(); ++k)
    if (a.linea[k].slot != b.linea[k].slot) return false;
  return true;
}

// The same solve on a thread of its own, with tables never used before.
solver::Solucion Nueva(const reglas::Grafo& g, const reglas::Etapa& e) {
  solver::Solucion s;
  std::thread([&] { s = solver::Resolver(g, e); }).join();
  return s;
}

std::vector<reglas::Etapa> Casos(const reglas::Grafo& g) {
  std::vector<reglas::Etapa> casos;
  // Deals whose waste cards match, so that their first positions are the
  // same, and late positions of two deals with the same cards taken, stock
  // position, top and combo.
  uint64_t pareja = 4;
  while (solver::EtapaDeSemilla(reglas::TipoJuego::Clasico, pareja).top !=
         solver::EtapaDeSemilla(reglas::TipoJuego::Clasico, 3).top)
    ++pareja;
  for (reglas::TipoJuego tipo : {reglas::TipoJuego::Clasico, reglas::TipoJuego::Divertido})
    for (uint64_t seed : {uint64_t{3}, pareja, uint64_t{41}})
      casos.push_back(solver::EtapaDeSemilla(tipo, seed));
  for (uint64_t seed : {7u, 27u}) {
    reglas::Etapa e = Tras(g, solver::EtapaDeSemilla(reglas::TipoJuego::Divertido, seed), 20, 0);
    casos.push_back(e);
  }
  reglas::Etapa otra = solver::EtapaDeSemilla(reglas::TipoJuego::Divertido, 41);
  otra.tomadas = casos.back().tomadas;
  otra.posMazo = casos.back().posMazo;
  otra.top = casos.back().top;
  otra._combo = casos.back()._combo;
  otra._ptosTorre = casos.back()._ptosTorre;
  casos.push_back(otra);
  return casos;
}

TEST(Busqueda, TablesKeptBetweenSolvesAnswerOnlyTheirOwn) {
  const reglas::Grafo g = Mesa();
  const std::vector<reglas::Etapa> casos = Casos(g);
  ASSERT_EQ(casos[0].top, casos[1].top);
  std::vector<solver::Solucion> frescas;
  for (const reglas::Etapa& e : casos) frescas.push_back(Nueva(g, e));
  // Each after all the others, twice over, on one thread.
  std::thread([&] {
    for (int vuelta = 0; vuelta < 2; ++vuelta)
      for (size_t k = 0; k < casos.size(); ++k)
        EXPECT_TRUE(Iguales(solver::Resolver(g, casos[k]), frescas[k]))
            << "case " << k << " round " << vuelta;
  }).join();
}

TEST(Busqueda, TablesKeptBetweenSolvesForgetAllWhenTheStampGoesRound) {
  const reglas::Grafo g = Mesa();
  const std::vector<reglas::Etapa> casos = Casos(g);
  // Fun deals, which search: classic has no stamped tables.
  const solver::Solucion fresca = Nueva(g, casos[4]);
  // A stage one touch from its clear: a solve that costs next to nothing.
  reglas::Etapa corta = casos[3];
  corta.tomadas = ((1u << 28) - 1) & ~1u;
  corta.top = corta.mesa[0] > 1 ? corta.mesa[0] - 1 : 2;
  std::thread([&] {
    // On a new thread the stamp starts afresh: the first solve writes with
    // the stamp the 65536th after it reuses.
    solver::Resolver(g, casos[3]);
    for (int k = 0; k < 65534; ++k) ASSERT_TRUE(solver::Resolver(g, corta).limpiable);
    EXPECT_TRUE(Iguales(solver::Resolver(g, casos[4]), fresca));
  }).join();
}

}  // namespace
