#pragma once

#include <string>

namespace plat {

// The per-user folder for the saved profile (SDL's preference path), created
// if needed; "." when the machine has none.
std::string DefaultDataDir();

}  // namespace plat
