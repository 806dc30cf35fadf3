/*
 * Holds a sound's settings as fields and mirrors them to a platform source. Ensure creates the
 * source on first need and hands it every stored setting, so setters also work before Awake or
 * without audio.
 */
#include "engine/AudioSource.h"

namespace eng {

namespace {
// Null without an engine or without audio, so callers test it.
plat::Audio* Backend() { return Engine::Exists() ? Engine::Get().services().audio : nullptr; }
}  // namespace

// source_ is left at -1: a shared source would be destroyed by both copies.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      playOnAwake(o.playOnAwake),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_),
      loop_(o.loop_),
      mute_(o.mute_) {}

AudioSource::~AudioSource() {
  if (source_ >= 0)
    if (auto* a = Backend()) a->DestroySource(source_);
}

void AudioSource::Ensure() {
  if (source_ >= 0) return;
  auto* a = Backend();
  // source_ stays -1, and the next call tries again.
  if (!a) return;
  source_ = a->CreateSource();
  a->SetClip(source_, clip_ ? clip_->id : -1);
  a->SetGain(source_, volume_);
  a->SetPitch(source_, pitch_);
  a->SetLoop(source_, loop_);
  a->SetMute(source_, mute_);
}

void AudioSource::Awake() {
  Ensure();
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
  if (source_ >= 0)
    if (auto* a = Backend()) a->DestroySource(source_);
  // Keeps the destructor from destroying the source a second time.
  source_ = -1;
}

void AudioSource::SetClip(const AudioClip* c) {
  clip_ = c;
  Ensure();
  // -1 stands for no clip.
  if (auto* a = Backend()) a->SetClip(source_, c ? c->id : -1);
}
void AudioSource::SetVolume(float v) {
  volume_ = v;
  Ensure();
  if (auto* a = Backend()) a->SetGain(source_, v);
}
void AudioSource::SetPitch(float p) {
  pitch_ = p;
  Ensure();
  if (auto* a = Backend()) a->SetPitch(source_, p);
}
void AudioSource::SetLoop(bool l) {
  loop_ = l;
  Ensure();
  if (auto* a = Backend()) a->SetLoop(source_, l);
}
void AudioSource::SetMute(bool m) {
  mute_ = m;
  Ensure();
  if (auto* a = Backend()) a->SetMute(source_, m);
}
void AudioSource::Play() {
  Ensure();
  if (auto* a = Backend(); a && clip_) a->Play(source_);
}
void AudioSource::Stop() {
  if (auto* a = Backend(); a && source_ >= 0) a->Stop(source_);
}
bool AudioSource::IsPlaying() const {
  auto* a = Backend();
  return a && source_ >= 0 && a->IsPlaying(source_);
}

}  // namespace eng
