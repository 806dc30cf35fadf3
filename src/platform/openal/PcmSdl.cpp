// Sound files decoded by SDL: any format SDL_LoadWAV reads.
#include <SDL.h>

#include <algorithm>

#include "platform/null/WavInfo.h"
#include "platform/openal/Pcm.h"

namespace plat {

// Loads the whole file, converts it to 16-bit samples and cuts it to whole frames. SDL owns the
// loaded data, so each way out after a successful load has to free it.
bool DecodePcm(const std::string& path, Pcm* out, std::string* why) {
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &data, &len)) {
    *why = SDL_GetError();
    return false;
  }
  const int channels = std::min<int>(wav.channels, 2);
  SDL_AudioCVT cvt;
  // The rate is the same on both sides, so the playing time does not change.
  const int need = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                                     static_cast<Uint8>(channels), wav.freq);
  if (need < 0) {
    *why = SDL_GetError();
    SDL_FreeWAV(data);
    return false;
  }
  if (need == 0) {
    out->bytes.assign(data, data + len);
  } else {
    // SDL converts in place, so the buffer must hold the largest intermediate result, not just the
    // input; len_cvt then tells how much of it is used.
    out->bytes.resize(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::copy(data, data + len, out->bytes.begin());
    cvt.buf = out->bytes.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      *why = SDL_GetError();
      SDL_FreeWAV(data);
      return false;
    }
    out->bytes.resize(static_cast<size_t>(cvt.len_cvt));
  }
  SDL_FreeWAV(data);
  out->channels = channels;
  out->rate = wav.freq;
  // A partial last frame would make alBufferData fail.
  const size_t frame = 2 * static_cast<size_t>(channels);
  // A stereo frame is 4 bytes, so 1003 bytes are cut to 1000.
  out->bytes.resize(out->bytes.size() / frame * frame);
  return true;
}

bool PcmSeconds(const std::string& path, float* seconds) {
  const std::optional<WavInfo> info = ReadWavInfo(path);
  // Only these two formats have frames of a fixed size that can be counted without decoding.
  if (!info || (info->format != 1 && info->format != 3)) return false;
  *seconds = info->Seconds();
  return true;
}

}  // namespace plat
