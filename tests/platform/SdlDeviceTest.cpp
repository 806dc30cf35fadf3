#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlDevice.h"

namespace plat {
namespace {

class SdlDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void SetUp() override {
    // SDL reads the locale from these on Linux; LANGUAGE and LC_ALL would win over LANG.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // Set anew before every test, so the locale one test changes does not reach the next.
    setenv("LANG", "de_AT.UTF-8", 1);
  }
};

TEST_F(SdlDeviceTest, LanguageFromTheSystemLocale) {
  // The empty override leaves the choice to the system: "de_AT.UTF-8" loses its encoding and
  // becomes "de-AT".
  SdlDevice device(SdlContext::Acquire(), "", nullptr);
  EXPECT_EQ(device.LocaleCode(), "de-AT");
  EXPECT_EQ(device.SystemLanguage(), "German");
  EXPECT_EQ(device.Culture(), "de-AT");
}

// LANG still says German here, so a Chinese answer can only come from the override.
TEST_F(SdlDeviceTest, OverrideWins) {
  SdlDevice device(SdlContext::Acquire(), "zh-Hant", nullptr);
  EXPECT_EQ(device.SystemLanguage(), "ChineseTraditional");
  EXPECT_EQ(device.Culture(), "zh-TW");
}

// As the headless device does: the window and the headless game send the same language.
TEST_F(SdlDeviceTest, NoLocaleIsEnglish) {
  setenv("LANG", "C.UTF-8", 1);
  SdlDevice device(SdlContext::Acquire(), "", nullptr);
  EXPECT_EQ(device.SystemLanguage(), "English");
  EXPECT_EQ(device.Culture(), "en-US");
}

TEST_F(SdlDeviceTest, VibrationFallsBackWithoutAController) {
  int shakes = 0;
  SdlDevice device(SdlContext::Acquire(), "", [&] { ++shakes; });
  device.Vibrate();
  device.Vibrate();
  EXPECT_EQ(shakes, 2);
  // With a null callback and no controller, Vibrate must simply return.
  SdlDevice silent(SdlContext::Acquire(), "", nullptr);
  silent.Vibrate();  // no controller, no fallback: nothing happens
}

TEST_F(SdlDeviceTest, OpensOnlyWebAddressesAndQuits) {
  SdlDevice device(SdlContext::Acquire(), "", nullptr);
  // Refused before reaching the system's browser launcher.
  EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(device.OpenUrl("javascript:alert(1)"));
  EXPECT_FALSE(device.OpenUrl("--help"));
  // The refused addresses must not have touched the quit flag.
  EXPECT_FALSE(device.QuitRequested());
  device.Quit();
  EXPECT_TRUE(device.QuitRequested());
}

}  // namespace
}  // namespace plat
