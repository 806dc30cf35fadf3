// The desktop as a phone: language from SDL's preferred locales, vibration as
// a controller rumble, web addresses through SDL_OpenURL.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Device.h"

typedef struct _SDL_GameController SDL_GameController;

namespace plat {

class SdlContext;

class SdlDevice final : public Device {
 public:
  // `localeOverride` (e.g. "es", "en-GB", "zh-Hant"; empty for none) wins over
  // the system's locale. `vibrateFallback` runs when no controller can rumble.
  SdlDevice(std::shared_ptr<SdlContext> sdl, std::string localeOverride,
            std::function<void()> vibrateFallback);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  std::string SystemLanguage() override;
  std::string Culture() override;
  // Rumbles the first game controller for 200 ms, or runs the fallback.
  void Vibrate() override;
  bool OpenUrl(const std::string& url) override;
  void Quit() override { quit_ = true; }
  bool QuitRequested() override { return quit_; }

  // The locale code the answers come from: the override, else the system's
  // first preferred locale ("de-AT"), else empty.
  std::string LocaleCode() const;

 private:
  SDL_GameController* Controller();

  std::shared_ptr<SdlContext> sdl_;
  std::string override_;
  std::function<void()> fallback_;
  SDL_GameController* controller_ = nullptr;
  bool quit_ = false;
};

}  // namespace plat
