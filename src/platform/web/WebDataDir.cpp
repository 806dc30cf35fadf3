// The profile's "folder" in the browser: only a name, since the store lives in
// IndexedDB (IdbStore) under the name of the file it would be on the desktop.
#include "platform/DataDir.h"

namespace plat {

std::string DefaultDataDir() { return "/perfil"; }

}  // namespace plat
