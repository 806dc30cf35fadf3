#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "rules/LectorPosCartas.h"
#include "rules/Reglas.h"
#include "rules/Reparto.h"
#include "rules/TipoJuego.h"

// A stage as the rules see it, and its moves. The table shows this state
// with its cards, the bot chooses from it and the solver searches it.
namespace reglas {

// Which slots lie on each slot, from the layout.
struct Grafo {
  std::array<uint32_t, 28> hijos{};  // bit s set: slot s covers this one
  static Grafo De(const PosCartas& datos);
};

// A stage at some moment of play.
struct Etapa {
  TipoJuego tipoJuego = TipoJuego::Clasico;
  std::array<int8_t, 28> mesa{};        // value of each slot's card (also for slots already played)
  uint32_t tomadas = 0;                 // bit s set: slot s is empty
  std::vector<int8_t> mazo;             // the stock's values, the next to draw first
  int posMazo = 0;                      // cards of `mazo` already drawn
  int top = 0;                          // the waste top's value
  int _combo = 0;                       // cards played in a row since the last draw or miss
  int32_t _ptosTorre = kPtosTorreBase;  // the last tower's value (the base before any)
  bool _perfect = true;                 // no miss yet
  int32_t bonusTiempo = 0;              // the time bonus of a clear from here, for the solver

  // Towers taken: the empty peak tops.
  int Torres() const;
  int CartasEnMazo() const { return static_cast<int>(mazo.size()) - posMazo; }
  bool Limpia() const { return Torres() >= kTorres; }
};

// The stage a shuffled deck deals: its first 28 entries to slots 0 to 27,
// the next to the waste pile, the other 31 to the stock in order.
Etapa EtapaDeMazo(TipoJuego tipoJuego, const reparto::Mazo& m);

// The first stage a seed deals: the deck table shuffled once by a deal
// source seeded with `seed`, as the table deals it.
Etapa EtapaDeSemilla(TipoJuego tipoJuego, uint64_t seed);

// Whether the card of slot `zona` is covered: a child slot still holds one.
bool CartaTieneHijos(const Grafo& g, const Etapa& e, int zona);

// Whether slot `zona` holds a card that can be touched: there and uncovered.
bool SlotAbierto(const Grafo& g, const Etapa& e, int zona);

// Whether a move is left: a card in the stock, or an open card that goes on
// the waste top.
bool HayOpciones(const Grafo& g, const Etapa& e);

// What a touch on a table slot did, and what it earned.
struct Resultado {
  enum class Tipo {
    Nada,    // the slot is empty or covered: nothing happens
    Jugada,  // the card went to the waste pile
    Fallo,   // the card does not go on the waste top: a miss
  } tipo = Tipo::Nada;
  int32_t ptosCarta = 0;     // the card's own points
  int32_t ptosTorre = 0;     // the tower's value when the card was a peak top
  int32_t bonusPerfect = 0;  // the perfect bonus when the card cleared the stage without a miss
  int32_t bonusCombo = 0;    // the combo bonus of the card's place in its run
  bool limpia = false;       // the card was the third tower: the stage is cleared

  bool Jugada() const { return tipo == Tipo::Jugada; }
  bool Fallo() const { return tipo == Tipo::Fallo; }
  bool Torre() const { return ptosTorre > 0; }
  bool Perfect() const { return bonusPerfect > 0; }
  int32_t Puntos() const { return ptosCarta + ptosTorre + bonusPerfect + bonusCombo; }
};

// Touches the card of slot `zona`: it is played when its value is next to
// the waste top's, and then may be a tower, clear the stage and earn a combo
// bonus; otherwise it is a miss, which breaks the run and the perfect stage.
Resultado CartaSeleccionar(const Grafo& g, Etapa& e, int zona);

// Draws the stock's top card onto the waste pile, which breaks the run;
// false (and nothing changes) when the stock is empty.
bool MazoRobar(Etapa& e);

}  // namespace reglas
