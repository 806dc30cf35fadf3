#pragma once

#include <string>

class Juego;

// The solver's report for the table as it stands: whether the stage can
// still be cleared, the best score it can end with, and the line of touches.
std::string ResolverMesa(const Juego& j);
