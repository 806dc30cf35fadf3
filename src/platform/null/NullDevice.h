// The device for headless runs: fixed language, vibrations counted, addresses
// recorded instead of opened.
#pragma once

#include <string>
#include <vector>

#include "platform/Device.h"

namespace plat {

class NullDevice final : public Device {
 public:
  // A locale code such as "es" or "en-GB" (see Language.h).
  explicit NullDevice(const std::string& localeCode = "en-US");

  std::string SystemLanguage() override;
  std::string Culture() override;
  void Vibrate() override { ++vibrations_; }
  // Records http/https addresses and answers true; anything else is refused and logged.
  bool OpenUrl(const std::string& url) override;
  void Quit() override { quit_ = true; }
  bool QuitRequested() override { return quit_; }

  int Vibrations() const { return vibrations_; }
  const std::vector<std::string>& OpenedUrls() const { return urls_; }

 private:
  std::string code_;
  int vibrations_ = 0;
  std::vector<std::string> urls_;
  bool quit_ = false;
};

}  // namespace plat
