#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/TipoJuego.h"
#include "table/LectorPosCartas.h"

// An exact solver for one stage with every card known: the face-down table
// cards and the stock's order. It finds whether the stage can be cleared and
// the line of touches with the best stage score. Moves are taken as instant,
// so a cleared stage earns the clock's whole remaining time as its bonus.
namespace solver {

// Which slots lie on each slot, from the layout.
struct Grafo {
  std::array<uint32_t, 28> hijos{};  // bit s set: slot s covers this one
  static Grafo De(const PosCartas& datos);
};

// A stage as the table holds it at some moment of play.
struct Etapa {
  reglas::TipoJuego tipoJuego = reglas::TipoJuego::Clasico;
  std::array<int8_t, 28> mesa{};  // value of each slot's card (also for slots already played)
  uint32_t tomadas = 0;           // bit s set: slot s is empty
  std::vector<int8_t> mazo;       // the stock's values, the next to draw first
  int posMazo = 0;                // cards of `mazo` already drawn
  int top = 0;                    // the waste top's value
  int combo = 0;                  // cards played in a row so far
  int32_t ptosTorre = 250;        // the last tower's value (the base before any); the towers
                                  // taken are the empty peak tops of `tomadas`
  bool perfect = true;            // no miss yet
  int32_t bonusTiempo = 0;        // the time bonus of a clear from here
};

// One touch of the line: a table slot, or the stock (slot -1).
struct Toque {
  int slot = -1;
  bool Mazo() const { return slot < 0; }
};

struct Solucion {
  bool limpiable = false;
  int32_t puntos = 0;  // points the line earns from the stage as given
  std::vector<Toque> linea;
  uint64_t estados = 0;  // sets the table valued and positions the search visited
};

// Classic is valued outright over every set of empty slots and stock
// position; the types with combos search, bounded by that table. A stage
// the layout cannot hold, with a stock of 32 cards or more, or with a card
// outside 1 to 10 throws std::invalid_argument: the game deals none.
Solucion Resolver(const Grafo& g, const Etapa& e);

// The first stage a seed deals: the deck shuffled as the table shuffles it
// with its deal source seeded with `seed`, slots 0 to 27, then the waste card,
// then the stock.
Etapa EtapaDeSemilla(reglas::TipoJuego tipoJuego, uint64_t seed);

// The line as the headless mode reads it, one touch a line ("tap slot N",
// "tap stock").
std::string Guion(const std::vector<Toque>& linea);

// What the solver reports: clearable or not, the best score, then the line.
std::string Informe(const Solucion& s, int32_t puntosAntes);

}  // namespace solver
