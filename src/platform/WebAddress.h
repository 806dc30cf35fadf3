// The only addresses the game may hand to a browser.
#pragma once

#include <string_view>

namespace plat {

// True for "http://..." and "https://..." (scheme in any case) with a host part
// and no spaces or control characters.
bool IsWebAddress(std::string_view url);

}  // namespace plat
