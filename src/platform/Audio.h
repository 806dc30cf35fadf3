// Sound sources with clip, gain, pitch, loop and mute: the model the game's
// audio code is written against.
#pragma once

#include <string>

namespace plat {

using ClipId = int;    // -1 = none
using SourceId = int;  // -1 = none

class Audio {
 public:
  virtual ~Audio() = default;
  // Returns -1 and logs once when the file cannot be read.
  virtual ClipId LoadClip(const std::string& path) = 0;
  virtual float ClipSeconds(ClipId clip) = 0;
  virtual SourceId CreateSource() = 0;
  virtual void DestroySource(SourceId s) = 0;
  virtual void SetClip(SourceId s, ClipId clip) = 0;
  virtual void SetGain(SourceId s, float gain) = 0;
  virtual void SetPitch(SourceId s, float pitch) = 0;
  virtual void SetLoop(SourceId s, bool loop) = 0;
  virtual void SetMute(SourceId s, bool mute) = 0;
  virtual void Play(SourceId s) = 0;  // from the clip's start
  virtual void Stop(SourceId s) = 0;
  virtual bool IsPlaying(SourceId s) = 0;
  // Once per frame, with the frame's duration (the null backend ends clips by it).
  virtual void Update(float dt) = 0;
};

}  // namespace plat
