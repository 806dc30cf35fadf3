/*
 * Declares a component that remembers its sound settings and drives a platform source it creates
 * on demand. Getters answer from the stored fields, so they hold without any audio.
 */
#pragma once

#include "engine/Engine.h"

namespace eng {

// One sound source of the platform's audio, owned by a component.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  const AudioClip* clip() const { return clip_; }
  float volume() const { return volume_; }
  float pitch() const { return pitch_; }
  bool loop() const { return loop_; }
  bool mute() const { return mute_; }
  bool playOnAwake = false;

  void SetClip(const AudioClip* c);
  void SetVolume(float v);
  void SetPitch(float p);
  void SetLoop(bool l);
  void SetMute(bool m);
  void Play();
  void Stop();
  bool IsPlaying() const;
  plat::SourceId Source() const { return source_; }

  void Awake() override;
  void OnDestroy() override;
  // Goes through the copy constructor, so a clone has the settings but makes its own source.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }

 private:
  void Ensure();
  const AudioClip* clip_ = nullptr;
  float volume_ = 1, pitch_ = 1;
  bool loop_ = false, mute_ = false;
  // -1 while no source exists.
  plat::SourceId source_ = -1;
};

}  // namespace eng
