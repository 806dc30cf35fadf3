// The phone-ish services of the machine.
#pragma once

#include <string>

namespace plat {

class Device {
 public:
  virtual ~Device() = default;
  // English name of the system language as the game's language list spells
  // it ("Spanish", "English", "ChineseSimplified", ..., "Unknown").
  virtual std::string SystemLanguage() = 0;
  // Culture name for number formatting, e.g. "es-ES", "en-US".
  virtual std::string Culture() = 0;
  virtual void Vibrate() = 0;
  // Only http and https addresses are opened; false otherwise or on failure.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Ends the frame loop after the current frame.
  virtual void Quit() = 0;
  virtual bool QuitRequested() = 0;
};

}  // namespace plat
