#include "platform/sdl/SdlContext.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace plat {

namespace {
std::mutex gMutex;
std::weak_ptr<SdlContext> gCurrent;
constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
}  // namespace

std::shared_ptr<SdlContext> SdlContext::Acquire() {
  std::lock_guard lock(gMutex);
  if (auto live = gCurrent.lock()) return live;
  // Without a Wayland session SDL's Wayland probe prints an error about
  // XDG_RUNTIME_DIR before anything else: try only what the session offers
  // (X11, or the invisible window that FellBackOnInvisible reports).
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, set("DISPLAY") ? "x11" : "offscreen");
  if (SDL_Init(kSystems) != 0)
    throw std::runtime_error(std::string("SDL_Init failed: ") + SDL_GetError());
  IMG_Init(IMG_INIT_PNG);
  std::shared_ptr<SdlContext> made(new SdlContext());
  gCurrent = made;
  return made;
}

bool SdlContext::FellBackOnInvisible() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // Asking for "dummy" and getting it is no fallback.
  return !asked || name != asked;
}

SdlContext::~SdlContext() {
  IMG_Quit();
  SDL_Quit();
}

}  // namespace plat
