#pragma once

#include <string>

// One line of JSON telling what the player would see now: the scene, the
// language, the pause flag, the game type, every stored setting and, on the
// table, the table's state.
std::string EstadoJson();
