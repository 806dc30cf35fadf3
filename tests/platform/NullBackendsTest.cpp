/*
 * Exercises the backends that run without a sound card, a window or a system behind them, and that
 * record or count what they are asked to do. Audio time moves only through Update, so clip lengths
 * are tested without waiting. Those lengths come from WAV files written to a temporary folder, and
 * the header reader is tested on its own as well. The video side covers image sizes, draw counts
 * and estimated text widths; the device side covers language, opened links, vibration and
 * quitting.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/null/WavInfo.h"

namespace plat {
namespace {

using test::TempDir;
using test::WavShape;

// Gtest builds a new fixture for each test, so sources, the play log and the files don't carry
// over from one test to the next.
class NullAudioTest : public ::testing::Test {
 protected:
  // A one-second clip named "tick" and a half-second one named "click".
  void SetUp() override {
    // The shape reads channels, sample rate, bits, frames: 8000 frames at 8000 Hz last 1 s, and
    // 4000 last 0.5 s whatever the channel count.
    test::WriteWav(dir.File("tick.wav"), {1, 8000, 16, 8000});
    test::WriteWav(dir.File("click.wav"), {2, 8000, 16, 4000});
    tick = audio.LoadClip(dir.File("tick.wav"));
    click = audio.LoadClip(dir.File("click.wav"));
    // A failed load gives -1. A fatal failure in SetUp also keeps the test body from running with
    // a bad clip.
    ASSERT_GE(tick, 0);
    ASSERT_GE(click, 0);
  }
  // Declared before audio and so destroyed after it: the folder outlives the object that loaded
  // clips from it.
  TempDir dir;
  NullAudio audio;
  ClipId tick = -1, click = -1;
};

TEST_F(NullAudioTest, LogsEveryPlayWithTheSourceSettings) {
  const SourceId a = audio.CreateSource(), b = audio.CreateSource();
  audio.SetClip(a, click);
  audio.SetGain(a, 2.0f);
  audio.SetPitch(a, 1.2f);
  audio.Play(a);
  audio.SetClip(b, tick);
  audio.SetLoop(b, true);
  audio.SetMute(b, true);
  audio.SetGain(b, 0.6f);
  audio.Play(b);
  audio.Play(a);  // again: a second entry

  // Entries follow the order of the Play calls and hold the settings of that moment. The clip is
  // named by its file name without the extension, and mute is logged next to the gain instead of
  // turning it into 0.
  const auto& log = audio.Plays();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].source, a);
  EXPECT_EQ(log[0].clip, "click");
  EXPECT_FLOAT_EQ(log[0].gain, 2.0f);
  EXPECT_FLOAT_EQ(log[0].pitch, 1.2f);
  EXPECT_FALSE(log[0].muted);
  EXPECT_FALSE(log[0].loop);
  EXPECT_EQ(log[1].source, b);
  EXPECT_EQ(log[1].clip, "tick");
  EXPECT_FLOAT_EQ(log[1].gain, 0.6f);
  EXPECT_TRUE(log[1].muted);
  EXPECT_TRUE(log[1].loop);
  EXPECT_EQ(log[2].source, a);

  audio.ClearPlays();
  EXPECT_TRUE(audio.Plays().empty());
}

// A headless run plays thousands of games: the log keeps the latest plays, not all of them.
TEST_F(NullAudioTest, TheLogKeepsTheLatestPlaysOnly) {
  const SourceId s = audio.CreateSource();
  audio.SetClip(s, click);
  const size_t total = NullAudio::kMaxPlays * 50;
  for (size_t i = 0; i < total; ++i) {
    // The gain serves as a serial number: play i carries gain i. The last entry must then be total
    // - 1 and the first total - kMaxPlays, which shows that the oldest entries are the ones
    // dropped.
    audio.SetGain(s, static_cast<float>(i));
    audio.Play(s);
  }
  ASSERT_EQ(audio.Plays().size(), NullAudio::kMaxPlays);
  EXPECT_FLOAT_EQ(audio.Plays().back().gain, static_cast<float>(total - 1));
  EXPECT_FLOAT_EQ(audio.Plays().front().gain, static_cast<float>(total - NullAudio::kMaxPlays));
}

// A source without a clip must not leave a log entry either, or the log would report sounds nobody
// could hear.
TEST_F(NullAudioTest, PlayWithoutClipSoundsNothing) {
  const SourceId s = audio.CreateSource();
  audio.Play(s);
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_TRUE(audio.Plays().empty());
}

TEST_F(NullAudioTest, ClipEndsAfterItsLengthOverPitch) {
  struct Case {
    float pitch;
    float stillPlayingAt, stoppedBy;  // seconds of Update
  };
  // The one-second clip lasts 1 / pitch seconds: 0.5 s at pitch 2 and 2 s at pitch 0.5. Each pair
  // of times brackets that end, leaving room for float error.
  const Case cases[] = {{1.0f, 0.95f, 1.05f}, {2.0f, 0.45f, 0.55f}, {0.5f, 1.9f, 2.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    const SourceId s = audio.CreateSource();
    audio.SetClip(s, tick);
    audio.SetPitch(s, c.pitch);
    audio.Play(s);
    audio.Update(c.stillPlayingAt);
    EXPECT_TRUE(audio.IsPlaying(s));
    // Update takes the time passed since the last call, so only the difference is added to reach
    // stoppedBy.
    audio.Update(c.stoppedBy - c.stillPlayingAt);
    EXPECT_FALSE(audio.IsPlaying(s));
    audio.DestroySource(s);
  }
}

TEST_F(NullAudioTest, LoopKeepsPlayingAndStopEndsIt) {
  const SourceId s = audio.CreateSource();
  audio.SetClip(s, click);
  audio.SetLoop(s, true);
  audio.Play(s);
  for (int i = 0; i < 100; ++i) audio.Update(1 / 30.0f);  // 3.3 s of a 0.5 s clip
  EXPECT_TRUE(audio.IsPlaying(s));
  // The position wraps instead of growing: 3.33 s in is about 0.33 s into the seventh pass.
  EXPECT_LT(audio.State(s)->position, 0.5f);
  audio.Stop(s);
  EXPECT_FALSE(audio.IsPlaying(s));
}

TEST_F(NullAudioTest, PlayRestartsAndNewClipStops) {
  const SourceId s = audio.CreateSource();
  audio.SetClip(s, tick);
  audio.Play(s);
  audio.Update(0.8f);
  audio.Play(s);  // from the start again: a whole second left
  // Without the restart 1.6 s would have passed, more than the clip holds, so a source still
  // playing proves that the second Play began at zero.
  audio.Update(0.8f);
  EXPECT_TRUE(audio.IsPlaying(s));
  audio.SetClip(s, click);
  EXPECT_FALSE(audio.IsPlaying(s));
  EXPECT_EQ(audio.State(s)->clip, click);
}

TEST_F(NullAudioTest, StateIsInspectableAndDestroyedSourcesAreGone) {
  const SourceId s = audio.CreateSource();
  audio.SetClip(s, tick);
  audio.SetGain(s, 2.0f);
  audio.SetPitch(s, 0.75f);
  audio.SetLoop(s, true);
  audio.SetMute(s, true);
  audio.Play(s);
  // The pointer is read only while the source lives; after DestroySource, State answers null for
  // this id.
  const NullAudio::SourceState* st = audio.State(s);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->clip, tick);
  EXPECT_FLOAT_EQ(st->gain, 2.0f);  // mute keeps the asked-for gain
  EXPECT_FLOAT_EQ(st->pitch, 0.75f);
  EXPECT_TRUE(st->loop);
  EXPECT_TRUE(st->mute);
  EXPECT_TRUE(st->playing);

  audio.DestroySource(s);
  EXPECT_EQ(audio.State(s), nullptr);
  EXPECT_FALSE(audio.IsPlaying(s));
  audio.SetGain(s, 1);  // harmless on a dead source
  audio.Play(s);
  // The one entry is from the Play before the source was destroyed; the Play on the dead id adds
  // nothing.
  EXPECT_EQ(audio.Plays().size(), 1u);
}

TEST(WavInfo, LengthFromTheHeader) {
  TempDir dir;
  struct Case {
    const char* name;
    WavShape shape;
    float seconds;
  };
  // Seconds are frames over rate, so 22050 frames at 44100 Hz give 0.5 whatever the channels and
  // bits. The truncated file really holds 4000 frames of 2 bytes, 8000 bytes, and those 0.5 s must
  // win over the header's larger claim.
  const Case cases[] = {
      {"mono16", {1, 44100, 16, 22050}, 0.5f},
      {"stereo16", {2, 22050, 16, 22050}, 1.0f},
      {"mono8", {1, 8000, 8, 2000}, 0.25f},
      {"list chunk before fmt", {1, 8000, 16, 4000, true}, 0.5f},
      // A header that claims more than the file holds: only what is there counts.
      {"truncated", {1, 8000, 16, 4000, false, 100000}, 0.5f},
  };
  for (const Case& c : cases) {
    test::WriteWav(dir.File("a.wav"), c.shape);
    const auto info = ReadWavInfo(dir.File("a.wav"));
    ASSERT_TRUE(info) << c.name;
    EXPECT_NEAR(info->Seconds(), c.seconds, 1e-4) << c.name;
  }
}

TEST(WavInfo, RejectsWhatIsNotAWav) {
  TempDir dir;
  test::WriteBytes(dir.File("text.wav"), "hello, this is not a sound file at all");
  // The explicit length of 12 is needed because the text contains zero bytes; a plain literal
  // would be cut after "RIFF\4". This file is a RIFF of another type, the next one has the right
  // type but no chunks.
  test::WriteBytes(dir.File("riff.wav"), std::string("RIFF\4\0\0\0AVI ", 12));
  test::WriteBytes(dir.File("nodata.wav"), std::string("RIFF\4\0\0\0WAVE", 12));
  for (const char* name : {"text.wav", "riff.wav", "nodata.wav", "missing.wav"})
    EXPECT_FALSE(ReadWavInfo(dir.File(name))) << name;
  NullAudio audio;
  EXPECT_EQ(audio.LoadClip(dir.File("text.wav")), -1);
  // The id of a failed load can be asked for its length and gives 0.
  EXPECT_EQ(audio.ClipSeconds(-1), 0);
}

TEST(NullVideo, TexturesKeepTheirRealSize) {
  TempDir dir;
  test::WritePng(dir.File("carta.png"), 198, 264, {250, 245, 230});
  // The extension says PNG and the bytes don't, so the loader has to look at the content.
  test::WriteBytes(dir.File("fake.png"), "GIF89a not a png, really not");
  NullVideo video;
  int w = 0, h = 0;
  const TextureId t = video.LoadTexture(dir.File("carta.png"), &w, &h);
  EXPECT_GE(t, 0);
  EXPECT_EQ(w, 198);
  EXPECT_EQ(h, 264);
  EXPECT_EQ(video.LoadTexture(dir.File("fake.png"), &w, &h), -1);
  EXPECT_EQ(video.LoadTexture(dir.File("missing.png"), &w, &h), -1);
}

TEST(NullVideo, CountsDrawCallsPerFrame) {
  NullVideo video;
  video.BeginFrame({});
  // Texture 0 was never loaded; draws are counted without needing a valid id.
  for (int i = 0; i < 5; ++i) video.DrawTexture(0, {}, {});
  video.DrawText({});
  video.EndFrame();
  video.BeginFrame({});
  video.DrawTexture(0, {}, {});
  video.EndFrame();
  // Two kinds of counter: the totals run over both frames (5 + 1 = 6 textures), while the frame
  // ones cover just the latest frame and can still be read after EndFrame.
  EXPECT_EQ(video.Counts().frames, 2u);
  EXPECT_EQ(video.Counts().textures, 6u);
  EXPECT_EQ(video.Counts().texts, 1u);
  EXPECT_EQ(video.Counts().frameTextures, 1);
  EXPECT_EQ(video.Counts().frameTexts, 0);
  int w = 0, h = 0;
  video.WindowSize(&w, &h);
  EXPECT_EQ(w, 854);
  EXPECT_EQ(h, 480);
  EXPECT_FALSE(video.SaveScreenshot("/tmp/never.png"));
}

// The estimate is 0.55 * size for each character of the widest line. "<b>Año</b> 1" counts as 5:
// the tags add nothing, the space counts, and ñ is one character although it takes two bytes in
// UTF-8. In the last case the middle line, with 6, decides.
TEST(NullVideo, MeasuresTheWidestLineWithoutTags) {
  NullVideo video;
  EXPECT_FLOAT_EQ(video.MeasureText("Hola", 20, true), 0.55f * 20 * 4);
  EXPECT_FLOAT_EQ(video.MeasureText("<b>Año</b> 1", 20, false), 0.55f * 20 * 5);
  EXPECT_FLOAT_EQ(video.MeasureText("ab\nabcdef\nabc", 10, true), 0.55f * 10 * 6);
}

TEST(NullDevice, LanguageUrlsVibrationAndQuit) {
  NullDevice es("es");
  EXPECT_EQ(es.SystemLanguage(), "Spanish");
  EXPECT_EQ(es.Culture(), "es-ES");
  NullDevice tw("zh-Hant");
  EXPECT_EQ(tw.SystemLanguage(), "ChineseTraditional");

  EXPECT_TRUE(es.OpenUrl("http://127.0.0.1:8480/records/tp/"));
  // Links with http and https are accepted; a refused one returns false and must not show up in
  // OpenedUrls.
  EXPECT_FALSE(es.OpenUrl("file:///etc/passwd"));
  EXPECT_TRUE(es.OpenUrl("https://example.org/privacidad"));
  EXPECT_EQ(es.OpenedUrls(), (std::vector<std::string>{"http://127.0.0.1:8480/records/tp/",
                                                       "https://example.org/privacidad"}));
  es.Vibrate();
  es.Vibrate();
  EXPECT_EQ(es.Vibrations(), 2);
  EXPECT_FALSE(es.QuitRequested());
  es.Quit();
  EXPECT_TRUE(es.QuitRequested());
}

}  // namespace
}  // namespace plat
