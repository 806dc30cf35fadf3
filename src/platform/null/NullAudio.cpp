/*
 * Plays sounds in name only: it keeps each source's clip, settings and position in memory and
 * sends nothing to a speaker. LoadClip hands out the clip ids that SetClip takes, and Play needs a
 * clip set first. Time moves only through Update, which advances the playing sources and stops
 * those that reach their end. Calls with an unknown source id do nothing.
 */
#include "platform/null/NullAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/null/WavInfo.h"

namespace plat {

namespace {
// Pitch 0 would freeze a clip for ever; the real backend refuses it too.
constexpr float kMinPitch = 1.0f / 256;
}  // namespace

// The id is the clip's index in clips_, so loading one path twice gives two ids. "sfx/click.wav"
// is named "click".
ClipId NullAudio::LoadClip(const std::string& path) {
  const auto info = ReadWavInfo(path);
  if (!info) {
    std::fprintf(stderr, "audio: cannot read sound \"%s\"\n", path.c_str());
    return -1;
  }
  clips_.push_back({std::filesystem::path(path).stem().string(), info->Seconds()});
  return static_cast<ClipId>(clips_.size() - 1);
}

float NullAudio::ClipSeconds(ClipId clip) {
  if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return 0;
  return clips_[static_cast<size_t>(clip)].seconds;
}

const std::string& NullAudio::ClipName(ClipId clip) const {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::string kNone;
  if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return kNone;
  return clips_[static_cast<size_t>(clip)].name;
}

SourceId NullAudio::CreateSource() {
  // Ids count up and are not reused, so a destroyed source's id finds nothing.
  const SourceId id = nextSource_++;
  sources_.emplace(id, SourceState{});
  return id;
}

void NullAudio::DestroySource(SourceId s) { sources_.erase(s); }

NullAudio::SourceState* NullAudio::Find(SourceId s) {
  auto it = sources_.find(s);
  return it == sources_.end() ? nullptr : &it->second;
}

const NullAudio::SourceState* NullAudio::State(SourceId s) const {
  auto it = sources_.find(s);
  return it == sources_.end() ? nullptr : &it->second;
}

void NullAudio::SetClip(SourceId s, ClipId clip) {
  if (auto* st = Find(s)) {
    // A new clip stops the old one, as a real source must be stopped to change buffers.
    st->playing = false;
    st->position = 0;
    st->clip = clip >= 0 && clip < static_cast<ClipId>(clips_.size()) ? clip : -1;
  }
}

void NullAudio::SetGain(SourceId s, float gain) {
  if (auto* st = Find(s)) st->gain = std::max(0.0f, gain);
}

void NullAudio::SetPitch(SourceId s, float pitch) {
  // With the limit as first argument, std::max also turns a NaN into it.
  if (auto* st = Find(s)) st->pitch = std::max(kMinPitch, pitch);
}

void NullAudio::SetLoop(SourceId s, bool loop) {
  if (auto* st = Find(s)) st->loop = loop;
}

void NullAudio::SetMute(SourceId s, bool mute) {
  if (auto* st = Find(s)) st->mute = mute;
}

void NullAudio::Play(SourceId s) {
  auto* st = Find(s);
  if (!st || st->clip < 0) return;
  st->playing = true;
  st->position = 0;
  // The oldest entry makes room; muted plays are logged too.
  if (plays_.size() == kMaxPlays) plays_.pop_front();
  plays_.push_back({s, ClipName(st->clip), st->gain, st->pitch, st->mute, st->loop});
}

void NullAudio::Stop(SourceId s) {
  if (auto* st = Find(s)) {
    st->playing = false;
    st->position = 0;
  }
}

bool NullAudio::IsPlaying(SourceId s) {
  const auto* st = State(s);
  return st && st->playing;
}

void NullAudio::Update(float dt) {
  // Written this way round, the test also turns away NaN.
  if (!(dt > 0)) return;
  for (auto& [id, st] : sources_) {
    if (!st.playing) continue;
    const float length = ClipSeconds(st.clip);
    st.position += dt * st.pitch;
    if (st.position < length) continue;
    // The overshoot carries over: 2.25 s into a 2 s loop becomes 0.25. A looping clip of zero
    // length stops instead, as fmod by zero gives NaN.
    if (st.loop && length > 0)
      st.position = std::fmod(st.position, length);
    else
      Stop(id);
  }
}

}  // namespace plat
