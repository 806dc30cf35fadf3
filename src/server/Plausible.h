// Figures no game can produce: a score beyond every award the rules give up to
// the stage reported, a combo longer than the table, a score or a stage
// without a game. Such a send is refused like a malformed one and stores
// nothing, so a made-up id cannot post a world record out of thin air.
#pragma once

#include <string>

#include "Store.h"

namespace tpserver {

// Empty when a game could have produced `f`; otherwise the reason, for a 400.
std::string ImpossibleFigures(const Figures& f);

}  // namespace tpserver
