/*
 * Turns sound files into OpenAL buffers and plays them on OpenAL sources, both known to callers by
 * their index in a vector. The constructor settles the mode for the object's whole life: either a
 * context is current, or silent_ is set and the Audio calls are handed to it before they touch
 * OpenAL. A clip passes from LoadClip, which needs its length, through Upload, which decodes it,
 * to SetClip, which attaches its buffer to a source; Play needs that last step to have succeeded.
 */
#include "platform/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // OpenAL Soft's gain limit; Emscripten's OpenAL has none
#endif

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/null/NullAudio.h"
#include "platform/openal/Pcm.h"

namespace plat {

namespace {

constexpr float kMinPitch = 1.0f / 256;  // OpenAL wants a pitch above zero

}  // namespace

OpenAlAudio::OpenAlAudio(const char* deviceName) {
  device_ = alcOpenDevice(deviceName);
  if (device_) context_ = alcCreateContext(device_, nullptr);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    std::fprintf(stderr, "audio: no sound output (%s); the game goes on silently\n",
                 device_ ? "cannot create an OpenAL context" : "cannot open an OpenAL device");
    // The context goes before its device, since a device with a context left on it cannot be
    // closed. Both pointers are then null, which tells the destructor that there is nothing to
    // release.
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    silent_ = std::make_unique<NullAudio>();
    return;
  }
  // Our sources are flat 2D voices: no distance attenuation, no panning by position.
  alDistanceModel(AL_NONE);
  alListenerf(AL_GAIN, 1.0f);
  gainLimit_ = 1;
#ifdef AL_GAIN_LIMIT_SOFT
  if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) {
    const float limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
    // The limit stays at 1 or above in each branch, which std::clamp in ApplyGain relies on.
    if (limit > 1) gainLimit_ = limit;
  } else
#endif
  {
    // Other OpenAL implementations accept AL_MAX_GAIN above 1 too; keep a sane cap.
    gainLimit_ = 4;
  }
}

// The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so the
// sources go first. The context is released from use before it is destroyed, and the device is
// closed last.
OpenAlAudio::~OpenAlAudio() {
  if (!context_) return;
  for (const Source& s : sources_)
    if (s.alive) {
      alSourceStop(s.id);
      alDeleteSources(1, &s.id);
    }
  for (const Clip& c : clips_)
    if (c.buffer) alDeleteBuffers(1, &c.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// A file whose headers give its length is accepted undecoded, so a valid id does not promise that
// its samples can be decoded later. Other files are decoded at once, and -1 comes back if that
// fails. Loading the same path twice makes two separate clips.
ClipId OpenAlAudio::LoadClip(const std::string& path) {
  if (silent_) return silent_->LoadClip(path);
  Clip clip{path};
  if (!PcmSeconds(path, &clip.seconds) && !Upload(clip)) return -1;
  clips_.push_back(std::move(clip));
  return static_cast<ClipId>(clips_.size() - 1);
}

// Makes the clip's buffer at most once and answers whether it has one. A clip that failed before
// is not tried again.
bool OpenAlAudio::Upload(Clip& clip) {
  if (clip.buffer || clip.failed) return clip.buffer != 0;
  // Set ahead of the work so that both error returns below leave it set; the end of a successful
  // run clears it.
  clip.failed = true;
  const std::string& path = clip.path;
  Pcm pcm;
  std::string why;
  if (!DecodePcm(path, &pcm, &why)) {
    std::fprintf(stderr, "audio: cannot read sound \"%s\": %s\n", path.c_str(), why.c_str());
    return false;
  }
  // Drops an error left by an earlier call, so that the check below speaks for this buffer alone.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.bytes.data(),
               static_cast<ALsizei>(pcm.bytes.size()), pcm.rate);
  if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
    std::fprintf(stderr, "audio: OpenAL refused sound \"%s\" (error 0x%x)\n", path.c_str(),
                 static_cast<unsigned>(err));
    alDeleteBuffers(1, &buffer);
    return false;
  }
  // A sample is 2 bytes, so 176400 bytes of stereo are 44100 frames. The length counted here
  // replaces the one from the headers.
  const size_t frames = pcm.bytes.size() / (2 * static_cast<size_t>(pcm.channels));
  clip.buffer = buffer;
  clip.seconds = static_cast<float>(frames) / static_cast<float>(pcm.rate);
  clip.failed = false;
  return true;
}

float OpenAlAudio::ClipSeconds(ClipId clip) {
  if (silent_) return silent_->ClipSeconds(clip);
  if (clip < 0 || clip >= static_cast<ClipId>(clips_.size())) return 0;
  return clips_[static_cast<size_t>(clip)].seconds;
}

// A destroyed source gives nullptr, so calls on its id do nothing until CreateSource hands the
// same id out again. Callers should therefore forget an id once they destroy it.
OpenAlAudio::Source* OpenAlAudio::Find(SourceId s) {
  if (s < 0 || s >= static_cast<SourceId>(sources_.size())) return nullptr;
  Source& src = sources_[static_cast<size_t>(s)];
  return src.alive ? &src : nullptr;
}

const OpenAlAudio::Source* OpenAlAudio::Find(SourceId s) const {
  return const_cast<OpenAlAudio*>(this)->Find(s);
}

SourceId OpenAlAudio::CreateSource() {
  if (silent_) return silent_->CreateSource();
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) {
    if (!sourceFailLogged_)
      std::fprintf(stderr, "audio: OpenAL has no more sources (%zu in use)\n", sources_.size());
    sourceFailLogged_ = true;
    return -1;
  }
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0, 0, 0);
  alSourcef(id, AL_ROLLOFF_FACTOR, 0);
  // Taking the first dead slot leaves the ids of living sources unchanged, and the vector grows
  // when there is no dead slot. The slot is overwritten whole, so nothing of the former source's
  // gain, mute or clip remains.
  auto slot =
      std::find_if(sources_.begin(), sources_.end(), [](const Source& s) { return !s.alive; });
  if (slot == sources_.end()) slot = sources_.insert(sources_.end(), Source{});
  *slot = Source{id, true, -1, 1, false};
  ApplyGain(*slot);
  return static_cast<SourceId>(slot - sources_.begin());
}

void OpenAlAudio::DestroySource(SourceId s) {
  if (silent_) return silent_->DestroySource(s);
  if (Source* src = Find(s)) {
    alSourceStop(src->id);
    alDeleteSources(1, &src->id);
    *src = Source{};
  }
}

void OpenAlAudio::SetClip(SourceId s, ClipId clip) {
  if (silent_) return silent_->SetClip(s, clip);
  Source* src = Find(s);
  if (!src) return;
  // OpenAL refuses a new buffer on a playing source.
  alSourceStop(src->id);
  // The range test has to come before the index. Upload may decode the whole file here, so the
  // first use of a long clip costs time. If it fails, the source ends up with clip -1 and no
  // buffer, and Play ignores it.
  const bool known = clip >= 0 && clip < static_cast<ClipId>(clips_.size()) &&
                     Upload(clips_[static_cast<size_t>(clip)]);
  src->clip = known ? clip : -1;
  alSourcei(src->id, AL_BUFFER,
            known ? static_cast<ALint>(clips_[static_cast<size_t>(clip)].buffer) : 0);
}

// With a limit of 16, a gain of 2 sets both values to 2, 20 is cut to 16, 0.5 leaves the maximum
// at 1, and a negative gain becomes 0.
void OpenAlAudio::ApplyGain(const Source& src) {
  const float gain = std::clamp(src.gain, 0.0f, gainLimit_);
  alSourcef(src.id, AL_MAX_GAIN, std::max(1.0f, gain));
  alSourcef(src.id, AL_GAIN, src.mute ? 0.0f : gain);
}

void OpenAlAudio::SetGain(SourceId s, float gain) {
  if (silent_) return silent_->SetGain(s, gain);
  if (Source* src = Find(s)) {
    src->gain = gain;
    ApplyGain(*src);
  }
}

void OpenAlAudio::SetMute(SourceId s, bool mute) {
  if (silent_) return silent_->SetMute(s, mute);
  if (Source* src = Find(s)) {
    src->mute = mute;
    ApplyGain(*src);
  }
}

void OpenAlAudio::SetPitch(SourceId s, float pitch) {
  if (silent_) return silent_->SetPitch(s, pitch);
  // Zero and negative pitches become 1/256, so such a clip crawls on instead of being refused.
  if (Source* src = Find(s)) alSourcef(src->id, AL_PITCH, std::max(kMinPitch, pitch));
}

void OpenAlAudio::SetLoop(SourceId s, bool loop) {
  if (silent_) return silent_->SetLoop(s, loop);
  if (Source* src = Find(s)) alSourcei(src->id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudio::Play(SourceId s) {
  if (silent_) return silent_->Play(s);
  Source* src = Find(s);
  if (!src || src->clip < 0) return;
  // Playing a playing source restarts it from the clip's start.
  alSourcePlay(src->id);
}

void OpenAlAudio::Stop(SourceId s) {
  if (silent_) return silent_->Stop(s);
  if (Source* src = Find(s)) alSourceStop(src->id);
}

bool OpenAlAudio::IsPlaying(SourceId s) {
  if (silent_) return silent_->IsPlaying(s);
  const Source* src = Find(s);
  if (!src) return false;
  // This start value makes a failed query read as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(src->id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlAudio::Update(float dt) {
  // OpenAL mixes on its own thread; only the silent stand-in needs the clock.
  if (silent_) silent_->Update(dt);
}

// An unknown source gives a Readback of zeros, and so does any source in silent mode, where
// sources_ stays empty.
OpenAlAudio::Readback OpenAlAudio::Inspect(SourceId s) const {
  Readback r;
  const Source* src = Find(s);
  if (!src) return r;
  ALint looping = 0, buffer = 0;
  alGetSourcef(src->id, AL_GAIN, &r.gain);
  alGetSourcef(src->id, AL_MAX_GAIN, &r.maxGain);
  alGetSourcef(src->id, AL_PITCH, &r.pitch);
  alGetSourcei(src->id, AL_LOOPING, &looping);
  alGetSourcei(src->id, AL_BUFFER, &buffer);
  r.looping = looping == AL_TRUE;
  r.hasBuffer = buffer != 0;
  return r;
}

}  // namespace plat
