#pragma once

#include <cstdint>

#include "rules/TipoJuego.h"

// The rules of play and the points they give, as plain functions: the table
// controller plays by them and the deal solver searches with them, so the two
// can never disagree.
namespace reglas {

inline constexpr int32_t kPtosCarta = 21;       // a card played from the table
inline constexpr int32_t kPtosTorreBase = 250;  // doubled before each tower award
inline constexpr int32_t kBonusPerfect = 1000;  // three towers without a miss
inline constexpr int32_t kPtosCartaMazo = 30;   // each card left in the stock at a clear
inline constexpr int kTorres = 3;               // peak tops: taking all three clears the stage

// A table card of value `numero` goes on a waste top of value `top` when the
// two are neighbours; 1 and 10 are not.
constexpr bool Encaja(int numero, int top) { return numero == top + 1 || numero == top - 1; }

// Slots 0, 1 and 2 are the peak tops.
constexpr bool EsPicoSuperior(int slot) { return slot == 0 || slot == 1 || slot == 2; }

// What the tower after `ptosTorre` is worth: 500, 1000, 2000 from the base.
constexpr int32_t SiguienteTorre(int32_t ptosTorre) { return 2 * ptosTorre; }

// The bonus of the `combo`-th card of a run: 30, 60, 90... from the fourth.
constexpr int32_t BonusCombo(int32_t combo) { return combo >= 4 ? 30 * (combo - 3) : 0; }

// The stock bonus of a cleared stage.
constexpr int32_t BonusMazo(int32_t cartasEnMazo) { return kPtosCartaMazo * cartasEnMazo; }

}  // namespace reglas
