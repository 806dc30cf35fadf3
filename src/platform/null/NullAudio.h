// Audio for headless runs and tests: nothing is heard, but every source keeps
// its state and a non-looping clip ends after its length divided by its pitch,
// measured in the frame time given to Update. The latest plays are logged for tests; a
// headless run of thousands of games, or a windowed game with no sound device, keeps no more.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

namespace plat {

class NullAudio final : public Audio {
 public:
  struct PlayRecord {
    SourceId source = -1;
    std::string clip;  // file stem of the clip's path, e.g. "click"
    float gain = 1;
    float pitch = 1;
    bool muted = false;
    bool loop = false;
  };

  struct SourceState {
    ClipId clip = -1;
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playing = false;
    float position = 0;  // seconds into the clip
  };

  ClipId LoadClip(const std::string& path) override;
  float ClipSeconds(ClipId clip) override;
  SourceId CreateSource() override;
  void DestroySource(SourceId s) override;
  void SetClip(SourceId s, ClipId clip) override;
  void SetGain(SourceId s, float gain) override;
  void SetPitch(SourceId s, float pitch) override;
  void SetLoop(SourceId s, bool loop) override;
  void SetMute(SourceId s, bool mute) override;
  void Play(SourceId s) override;
  void Stop(SourceId s) override;
  bool IsPlaying(SourceId s) override;
  void Update(float dt) override;

  // The last kMaxPlays plays of a source with a clip, oldest first (a play with no clip
  // sounds nothing and is not logged).
  static constexpr std::size_t kMaxPlays = 1024;
  const std::deque<PlayRecord>& Plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }
  // Nullptr for an unknown or destroyed source.
  const SourceState* State(SourceId s) const;
  const std::string& ClipName(ClipId clip) const;  // empty for an unknown clip
  size_t SourceCount() const { return sources_.size(); }

 private:
  struct Clip {
    std::string name;
    float seconds = 0;
  };
  SourceState* Find(SourceId s);

  std::vector<Clip> clips_;
  std::unordered_map<SourceId, SourceState> sources_;
  SourceId nextSource_ = 0;
  std::deque<PlayRecord> plays_;
};

}  // namespace plat
