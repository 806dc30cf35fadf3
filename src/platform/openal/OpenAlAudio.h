// Sound through OpenAL Soft. Every source is a flat, unattenuated 2D voice.
//
// Gain above 1: OpenAL Soft clamps a source's AL_GAIN to its AL_MAX_GAIN, which
// starts at 1.0, so a plain AL_GAIN of 2.0 sounds like 1.0. Each source's
// AL_MAX_GAIN is raised to its requested gain, bounded by the library's own
// limit (AL_GAIN_LIMIT_SOFT, 16 in OpenAL Soft), so 2.0 really plays twice as
// loud as 1.0.
//
// Mute keeps the requested gain and sends 0 to OpenAL; unmuting restores it.
//
// With no output device (alcOpenDevice fails) one line is logged and the
// backend goes on silently with the headless model: sources keep their state
// and a clip stops after its length divided by its pitch, counted by Update.
#pragma once

#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace plat {

class NullAudio;

class OpenAlAudio final : public Audio {
 public:
  // `deviceName` nullptr opens the default device.
  explicit OpenAlAudio(const char* deviceName = nullptr);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // Decodes with DecodePcm (Pcm.h), converted to 16-bit, mono or stereo.
  // A plain PCM file is only measured here (its header) and decoded when a
  // source first takes it, so clips a scene never plays hold no samples.
  ClipId LoadClip(const std::string& path) override;
  float ClipSeconds(ClipId clip) override;
  SourceId CreateSource() override;
  void DestroySource(SourceId s) override;
  void SetClip(SourceId s, ClipId clip) override;  // stops the source
  void SetGain(SourceId s, float gain) override;
  void SetPitch(SourceId s, float pitch) override;
  void SetLoop(SourceId s, bool loop) override;
  void SetMute(SourceId s, bool mute) override;
  void Play(SourceId s) override;
  void Stop(SourceId s) override;
  bool IsPlaying(SourceId s) override;
  void Update(float dt) override;

  bool Silent() const { return silent_ != nullptr; }

  // What OpenAL itself holds for a source, read back from the library.
  struct Readback {
    float gain = 0, maxGain = 0, pitch = 0;
    bool looping = false;
    bool hasBuffer = false;
  };
  Readback Inspect(SourceId s) const;

 private:
  struct Clip {
    std::string path;
    unsigned buffer = 0;  // 0 until decoded
    float seconds = 0;
    bool failed = false;  // decoding was tried and refused: logged once
  };
  struct Source {
    unsigned id = 0;
    bool alive = false;
    ClipId clip = -1;
    float gain = 1;
    bool mute = false;
  };
  Source* Find(SourceId s);
  const Source* Find(SourceId s) const;
  void ApplyGain(const Source& src);
  bool Upload(Clip& clip);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::unique_ptr<NullAudio> silent_;
  float gainLimit_ = 1;
  std::vector<Clip> clips_;
  std::vector<Source> sources_;  // indexed by SourceId; dead slots are reused
  bool sourceFailLogged_ = false;
};

}  // namespace plat
