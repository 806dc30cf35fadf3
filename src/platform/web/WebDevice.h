// The browser's services: the language from navigator.languages (or the address's
// lang=), vibration through navigator.vibrate, addresses opened in a new tab.
// Quitting stops the frame loop; the page then says the game has ended.
#pragma once

#include <functional>
#include <string>

#include "platform/Device.h"

namespace plat {

class WebDevice final : public Device {
 public:
  WebDevice(std::string localeOverride, std::function<void()> vibrateFallback);

  std::string SystemLanguage() override;
  std::string Culture() override;
  // A phone's motor where the browser has one; the fallback (a camera shake) elsewhere.
  void Vibrate() override;
  bool OpenUrl(const std::string& url) override;
  void Quit() override { quit_ = true; }
  bool QuitRequested() override { return quit_; }

 private:
  std::string LocaleCode() const;

  std::string override_;
  std::function<void()> fallback_;
  bool quit_ = false;
};

}  // namespace plat
