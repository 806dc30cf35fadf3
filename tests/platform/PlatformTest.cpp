/*
 * Checks the two factories that hand the game its complete set of video, audio, device and http.
 * The null set is checked for its concrete types and its fixed language, the SDL set by starting,
 * using and dropping it twice in one process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"

namespace plat {
namespace {

TEST(Platform, NullSetIsHeadless) {
  PlatformSet set = CreateNullPlatform({});
  ASSERT_TRUE(set.video && set.audio && set.device && set.http);
  EXPECT_NE(dynamic_cast<NullVideo*>(set.video.get()), nullptr);
  EXPECT_NE(dynamic_cast<NullAudio*>(set.audio.get()), nullptr);
  EXPECT_EQ(set.device->SystemLanguage(), "English");  // not the machine's
  EXPECT_EQ(CreateNullPlatform({"es"}).device->SystemLanguage(), "Spanish");
}

TEST(Platform, SdlSetStartsAndStopsCleanlyTwice) {
  // All four variables must be set before the set is created, since SDL and OpenAL choose their
  // drivers while starting.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);  // sanitizer-clean: no GL driver loaded
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  // Each round's set is destroyed at the end of the loop body, so the second round starts SDL
  // after a full shutdown.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Declared before the set because the callback holds a reference to it and must not outlive
    // it.
    int shakes = 0;
    SdlOptions options;
    options.width = 640;
    options.height = 360;
    options.lang = "es-MX";
    options.vibrate = [&] { ++shakes; };
    PlatformSet set = CreateSdlPlatform(options);
    int w = 0, h = 0;
    set.video->WindowSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(set.device->SystemLanguage(), "Spanish");
    EXPECT_EQ(set.device->Culture(), "es-MX");
    set.device->Vibrate();
    EXPECT_EQ(shakes, 1);
    set.video->BeginFrame({});
    set.video->EndFrame();
    EXPECT_GE(set.audio->CreateSource(), 0);
  }
}

}  // namespace
}  // namespace plat
