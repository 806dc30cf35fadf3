/*
 * Answers the game's questions about the machine through SDL. Language and culture both start from
 * LocaleCode, which is worked out anew at each call, with the override first. One controller
 * handle is kept between vibrations and checked before each use.
 */
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>

#include <cstdio>

#include "platform/Language.h"
#include "platform/WebAddress.h"

namespace plat {

namespace {
constexpr Uint32 kRumbleMs = 200;
}  // namespace

SdlDevice::SdlDevice(std::shared_ptr<SdlContext> sdl, std::string localeOverride,
                     std::function<void()> vibrateFallback)
    : sdl_(std::move(sdl)),
      override_(std::move(localeOverride)),
      fallback_(std::move(vibrateFallback)) {
  Controller();
}

SdlDevice::~SdlDevice() {
  // Runs before the members are destroyed, so `sdl_` still holds SDL up during the close.
  if (controller_) SDL_GameControllerClose(controller_);
}

std::string SdlDevice::LocaleCode() const {
  if (!override_.empty()) return override_;
  std::string code;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      code = locales[0].language;
      if (locales[0].country) code += std::string("-") + locales[0].country;
    }
    // Frees the whole list, strings included; `code` has its own copy by now.
    SDL_free(locales);
  }
  return LocaleOrDefault(code);
}

std::string SdlDevice::SystemLanguage() { return LanguageNameForCode(LocaleCode()); }

std::string SdlDevice::Culture() { return CultureForCode(LocaleCode()); }

SDL_GameController* SdlDevice::Controller() {
  // An unplugged controller is dropped first, which lets the loop below look for another.
  if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  // Controllers plugged in later are picked up at the next vibration.
  for (int i = 0; !controller_ && i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
  return controller_;
}

void SdlDevice::Vibrate() {
  SDL_GameController* pad = Controller();
  // A controller without rumble returns an error, so it too ends in the fallback.
  if (pad && SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, kRumbleMs) == 0) return;
  if (fallback_) fallback_();
}

bool SdlDevice::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    std::fprintf(stderr, "device: refused to open \"%s\": not an http or https address\n",
                 url.c_str());
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::fprintf(stderr, "device: cannot open \"%s\": %s\n", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace plat
