#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/Etapa.h"
#include "rules/TipoJuego.h"

// An exact solver for one stage with every card known: the face-down table
// cards and the stock's order. It finds whether the stage can be cleared and
// the line of touches with the best stage score. Moves are taken as instant,
// so a cleared stage earns the clock's whole remaining time as its bonus.
namespace solver {

// The stage and the layout's graph are the rules' own.
using reglas::Etapa;
using reglas::Grafo;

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

// The first stage a seed deals (reglas::EtapaDeSemilla), with the time
// bonus of a clear at the stage's full time: moves count as instant.
Etapa EtapaDeSemilla(reglas::TipoJuego tipoJuego, uint64_t seed);

// The line as the headless mode reads it, one touch a line ("tap slot N",
// "tap stock").
std::string Guion(const std::vector<Toque>& linea);

// What the solver reports: clearable or not, the best score, then the line.
std::string Informe(const Solucion& s, int32_t puntosAntes);

}  // namespace solver
