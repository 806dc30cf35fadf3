// The table's part of the keyboard and pad highlight: the cards that can be
// touched and the stock, in the table's rows (the peaks' rows from the top,
// the stock's row last), and the stock's top card for the draw key. Nothing
// while the table is not in play or a panel lies over it.
#pragma once

#include <vector>

#include "engine/Focus.h"

class Juego;
namespace eng {
class BoxCollider2D;
}

void ObjetivosMesa(const Juego& juego, std::vector<eng::FocusTarget>& out);
eng::BoxCollider2D* MazoParaRobar(const Juego& juego);
