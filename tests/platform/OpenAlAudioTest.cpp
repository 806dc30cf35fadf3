/*
 * Runs the real OpenAL backend against a driver that makes no sound, checking decoding, playback,
 * gain, pitch and the reuse of sources. Inspect reads back the state of a source, so the tests can
 * compare what was asked for with what was applied. Playback here follows the real clock, hence
 * the short clips and the waiting. The last test opens a device that doesn't exist and checks the
 * silent mode, where Update moves time instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestFiles.h"
#include "platform/openal/OpenAlAudio.h"

namespace plat {
namespace {

using test::TempDir;

class OpenAlTest : public ::testing::Test {
 protected:
  // OpenAL Soft's null driver mixes in real time without a sound card.
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

  // Polls every 5 ms and returns as soon as the source stops, so the limit costs time only on
  // failure. The check after the loop catches a stop during the last sleep. A steady clock keeps
  // changes of the system time out of the limit.
  static bool WaitUntilStopped(OpenAlAudio& audio, SourceId s, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (!audio.IsPlaying(s)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !audio.IsPlaying(s);
  }
  TempDir dir;
};

TEST_F(OpenAlTest, DecodesCommonWavShapes) {
  OpenAlAudio audio;
  // Fatal on purpose: in silent mode the checks below would no longer test the real device.
  ASSERT_FALSE(audio.Silent());
  struct Case {
    const char* name;
    test::WavShape shape;
    float seconds;
  };
  const Case cases[] = {
      {"mono16.wav", {1, 44100, 16, 11025}, 0.25f},
      {"stereo16.wav", {2, 22050, 16, 22050}, 1.0f},
      {"mono8.wav", {1, 8000, 8, 4000}, 0.5f},  // converted to 16 bits
      {"stereo24.wav", {2, 48000, 24, 12000}, 0.25f},
      {"listed.wav", {1, 8000, 16, 4000, true}, 0.5f},      // a chunk before "fmt "
      {"cut.wav", {1, 8000, 16, 4000, false, 8000}, 0.5f},  // plays what the file holds
  };
  // One source takes all the clips in turn, so each SetClip after the first also has to replace a
  // buffer that is already attached.
  const SourceId s = audio.CreateSource();
  for (const Case& c : cases) {
    test::WriteWav(dir.File(c.name), c.shape);
    const ClipId clip = audio.LoadClip(dir.File(c.name));
    ASSERT_GE(clip, 0) << c.name;
    // The length is read from the header at load and from the samples once a
    // source takes the clip: both must agree.
    EXPECT_NEAR(audio.ClipSeconds(clip), c.seconds, 1e-3) << c.name;
    audio.SetClip(s, clip);
    EXPECT_TRUE(audio.Inspect(s).hasBuffer) << c.name;
    EXPECT_NEAR(audio.ClipSeconds(clip), c.seconds, 1e-3) << c.name;
  }
  test::WriteBytes(dir.File("bad.wav"), "not a wav file, just words");
  EXPECT_EQ(audio.LoadClip(dir.File("bad.wav")), -1);
  EXPECT_EQ(audio.LoadClip(dir.File("missing.wav")), -1);
}

TEST_F(OpenAlTest, PlaysStopsAndEndsByItself) {
  OpenAlAudio audio;
  test::WriteWav(dir.File("short.wav"), {1, 44100, 16, 2205});  // 50 ms
  const ClipId clip = audio.LoadClip(dir.File("short.wav"));
  const SourceId s = audio.CreateSource();
  audio.SetClip(s, clip);
  audio.Play(s);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.Stop(s);
  EXPECT_FALSE(audio.IsPlaying(s));

  audio.Play(s);
  // The clip lasts 50 ms; 2 s is just a generous limit for a busy machine.
  EXPECT_TRUE(WaitUntilStopped(audio, s, 2.0));

  audio.SetLoop(s, true);
  audio.Play(s);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(audio.IsPlaying(s));  // three clip lengths later
  EXPECT_TRUE(audio.Inspect(s).looping);
  audio.SetClip(s, -1);  // a new clip (none) stops the old one
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_FALSE(audio.Inspect(s).hasBuffer);
}

TEST_F(OpenAlTest, GainAboveOneIsHonouredAndMuteKeepsIt) {
  OpenAlAudio audio;
  const SourceId s = audio.CreateSource();
  audio.SetGain(s, 2.0f);
  OpenAlAudio::Readback r = audio.Inspect(s);
  EXPECT_FLOAT_EQ(r.gain, 2.0f);
  EXPECT_GE(r.maxGain, 2.0f);  // otherwise OpenAL plays it at 1.0

  audio.SetMute(s, true);
  // Muting is done by giving OpenAL a gain of 0, so the requested 2.0 must be remembered
  // separately for the unmute to bring it back.
  EXPECT_FLOAT_EQ(audio.Inspect(s).gain, 0.0f);
  audio.SetMute(s, false);
  EXPECT_FLOAT_EQ(audio.Inspect(s).gain, 2.0f);

  audio.SetGain(s, 0.4f);
  r = audio.Inspect(s);
  EXPECT_FLOAT_EQ(r.gain, 0.4f);
  // The ceiling comes down again with the gain, but stops at 1.0 and doesn't follow it to 0.4.
  EXPECT_FLOAT_EQ(r.maxGain, 1.0f);

  audio.SetPitch(s, 0);  // OpenAL needs a positive pitch
  EXPECT_GT(audio.Inspect(s).pitch, 0.0f);
  audio.SetPitch(s, 1.25f);
  EXPECT_FLOAT_EQ(audio.Inspect(s).pitch, 1.25f);
}

TEST_F(OpenAlTest, DestroyedSourcesAreReusedAndIgnored) {
  OpenAlAudio audio;
  const SourceId a = audio.CreateSource();
  audio.DestroySource(a);
  EXPECT_FALSE(audio.IsPlaying(a));
  audio.Play(a);  // harmless
  const SourceId b = audio.CreateSource();
  // Since ids are slot numbers, an old copy of a now addresses b. Owners must forget an id once
  // they destroy it.
  EXPECT_EQ(b, a);  // the slot is reused
  EXPECT_FLOAT_EQ(audio.Inspect(b).gain, 1.0f);
}

TEST_F(OpenAlTest, WithoutADeviceItGoesOnSilently) {
  OpenAlAudio audio("no such sound card");
  ASSERT_TRUE(audio.Silent());
  test::WriteWav(dir.File("tick.wav"), {1, 8000, 16, 8000});  // 1 s
  const ClipId clip = audio.LoadClip(dir.File("tick.wav"));
  ASSERT_GE(clip, 0);
  EXPECT_NEAR(audio.ClipSeconds(clip), 1.0f, 1e-4);
  const SourceId s = audio.CreateSource();
  audio.SetClip(s, clip);
  audio.SetPitch(s, 2.0f);
  audio.SetGain(s, 2.0f);
  audio.Play(s);
  // The clip lasts 1 s / pitch 2 = 0.5 s. After 0.4 s it still plays, and after 0.6 s in total it
  // has ended, with no mixer involved.
  audio.Update(0.4f);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.Update(0.2f);
  EXPECT_FALSE(audio.IsPlaying(s));
}

}  // namespace
}  // namespace plat
